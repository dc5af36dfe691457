#include "formats/page_title.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

// A fresh folder under the system's temporary folder (no dot in its path),
// open as a folder descriptor too; removed with everything in it.
class PageFolder {
 public:
  PageFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flarnom-page-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~PageFolder() {
    close(fd_);
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  void Write(const std::string& utf8Name, std::string_view bytes) const {
    std::ofstream(path_ + "/" + utf8Name, std::ios::binary).write(bytes.data(), bytes.size());
  }
  // The result for the page, asked for by its full path (UTF-8 test text).
  std::string ByFullPath(const std::string& utf8Name, int32_t counter) const {
    return NameFromPageTitle(Gb(path_ + "/" + utf8Name), counter);
  }
  // The result for the page, asked for by its bare name in the folder.
  std::string InFolder(const std::string& utf8Name, int32_t counter) const {
    return NameFromPageTitle(Gb(utf8Name), counter, FolderRef{fd_, path_});
  }

 private:
  std::string path_;
  int fd_ = -1;
};

struct PageCase {
  const char* what;
  const char* name;     // UTF-8
  std::string content;  // the page's bytes
  int32_t counter;
  const char* expected;  // UTF-8; "" for the empty result
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(PageTitle, NameFromTitleCounterAndExtension) {
  const PageCase cases[] = {
      {"plain", "index.htm", "<html>\r\n<head><title>Abc</title></head>\r\n", 1, "abc1.htm"},
      {"upper-case tags", "index.htm", "<TITLE>Abc</TITLE>", 1, "abc1.htm"},
      {"GBK page", "index.htm", "<title>\xCA\xD7\xD2\xB3</title>", 3, "首页3.htm"},
      {"UTF-8 page", "index.htm", "<title>首页</title>", 3, "首页3.htm"},
      {"attributes", "index.htm", "<title lang=en>Abc</title>", 1, "lang=en>abc1.htm"},
      {"empty title", "index.htm", "<title></title>", 2, "2.htm"},
      {"title over lines", "index.htm", "<title>\nAbc\n</title>\n<title>X</title>", 1, "1.htm"},
      {"earlier title on the line", "index.htm",
       "<meta name=\"title\" content=\"x\"><title>Abc</title>", 1,
       " content=\"x\"><title>abc1.htm"},
      {"closing tag first", "index.htm", "</title><title>Abc</title>", 1, "1.htm"},
      {"no dot", "index", "<title>Abc</title>", 1, "abc1"},
      {"two dots", "index.en.htm", "<title>Abc</title>", 1, "abc1.en.htm"},
      {"Chinese file name", "首页.HTML", "<title>Abc</title>", 7, "abc7.HTML"},
      {"blanks kept", "a.htm", "<title> A b </title>", 1, " a b 1.htm"},
      {"slash kept", "a.htm", "<title>a/b</title>", 1, "a/b1.htm"},
      {"lone CR lines", "a.htm", "x\r<title>Abc</title>\ry", 1, "abc1.htm"},
      {"lone CR cuts the title", "a.htm", "<title>Abc\r</title>", 1, "1.htm"},
      {"LF cuts the title", "a.htm", "<title>Abc\n</title>", 1, "1.htm"},
      {"no line break at the end", "a.htm", "<title>Abc</title>", 1, "abc1.htm"},
      {"not a page", "notes.txt", "hello\nworld\n", 1, ""},
      {"empty file", "a.htm", "", 1, ""},
      {"NUL before the title", "a.htm", std::string("x\0<title>Abc</title>", 20), 1, ""},
      {"NUL inside the title", "a.htm", std::string("<title>Ab\0c</title>", 19), 1, "1.htm"},
      // 學 is 8C 57: its trail byte is "W" and stays as it is.
      {"trail byte letter", "a.htm", "<TITLE>\x8C\x57</TITLE>", 1, "學1.htm"},
      // B0 74 is one character whose trail byte is "t": it does not start a "title".
      {"title inside a character", "a.htm", "\xB0tItle>Abc</title>", 1, "1.htm"},
      {"negative counter", "a.htm", "<title>x</title>", -5, "x-5.htm"},
      {"title past the first 64 KiB", "a.htm", Repeat('x', 65530) + "<title>Abc</title>", 1,
       "abc1.htm"},
  };
  PageFolder folder;
  for (const PageCase& c : cases) {
    folder.Write(c.name, c.content);
    EXPECT_EQ(Utf8(folder.ByFullPath(c.name, c.counter)), c.expected) << c.what;
    EXPECT_EQ(Utf8(folder.InFolder(c.name, c.counter)), c.expected) << c.what;
  }
}

TEST(PageTitle, TitleIsReadInThePagesCharset) {
  const std::string title = "<title>首页</title>";
  const PageCase cases[] = {
      {"UTF-8 mark", "a.htm", "\xEF\xBB\xBF" + title, 3, "首页3.htm"},
      {"UTF-16LE mark", "a.htm",
       std::string("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0\x96\x99\x75\x98<\0/\0t\0i\0t\0l\0e\0>\0", 36), 3,
       "首页3.htm"},
      {"UTF-16BE mark", "a.htm",
       std::string("\xFE\xFF\0<\0T\0I\0T\0L\0E\0>\x99\x96\x98\x75\0<\0/\0T\0I\0T\0L\0E\0>", 36), 3,
       "首页3.htm"},
      {"meta charset utf-8", "a.htm", "<meta charset=\"utf-8\">\n" + title, 3, "首页3.htm"},
      {"meta charset gbk", "a.htm", "<meta charset=gbk><title>\xCA\xD7\xD2\xB3</title>", 3,
       "首页3.htm"},
      // C2 BC is 录 in GBK and ¼ in UTF-8: only a declaration tells.
      {"GBK that is valid UTF-8", "a.htm", "<title>\xC2\xBC</title>", 1, "¼1.htm"},
      {"declared GBK", "a.htm",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB2312\">\r\n"
       "<title>\xC2\xBC</title>",
       1, "录1.htm"},
      {"declared after the title line", "a.htm", "<title>\xC2\xBC</title>\n<meta charset=gbk>", 1,
       "¼1.htm"},
      {"big5", "a.htm", "<meta charset='big5'><title>\xAD\xBA\xAD\xB6</title>", 3, "首頁3.htm"},
      {"latin-1 read as windows-1252", "a.htm",
       "<meta charset=iso-8859-1><title>Caf\xE9 \x80</title>", 1, "café €1.htm"},
      {"unknown label ignored", "a.htm", "<meta charset=nonsense-9>" + title, 3, "首页3.htm"},
      // Not UTF-8 after all: the bytes are taken as they are.
      {"declared UTF-8, bytes GBK", "a.htm", "<meta charset=utf-8><title>\xCA\xD7\xD2\xB3</title>",
       3, "首页3.htm"},
      // Undeclared: the title's own bytes decide, wherever the title stands.
      {"UTF-8 title past 64 KiB of ASCII", "a.htm", std::string(70 * 1024, 'a') + "\n" + title, 3,
       "首页3.htm"},
      {"GBK title past 64 KiB of ASCII", "a.htm",
       std::string(70 * 1024, 'a') + "\n<title>\xCA\xD7\xD2\xB3</title>", 3, "首页3.htm"},
      {"GBK before a UTF-8 title", "a.htm", "<!-- \xCA\xD7 -->\n" + title, 3, "首页3.htm"},
      // E9 A1 B5 54: read as GBK, the "T" would be the trail of B5; in UTF-8 it is a letter.
      {"UTF-8 title lower-cased by characters", "a.htm", "<title>页Title</title>", 1,
       "页title1.htm"},
  };
  PageFolder folder;
  for (const PageCase& c : cases) {
    folder.Write(c.name, c.content);
    EXPECT_EQ(Utf8(folder.InFolder(c.name, c.counter)), c.expected) << c.what;
  }
}

TEST(PageTitle, NoPageGivesEmptyResult) {
  PageFolder folder;
  EXPECT_EQ(folder.InFolder("missing.htm", 1), "");
  EXPECT_EQ(folder.ByFullPath("missing.htm", 1), "");
  EXPECT_EQ(folder.InFolder("missing/a.htm", 1), "");

  mkdir((folder.path() + "/dir.htm").c_str(), 0755);
  folder.Write("dir.htm/index.htm", "<title>x</title>");
  EXPECT_EQ(folder.InFolder("dir.htm", 1), "");
  EXPECT_EQ(folder.ByFullPath("dir.htm", 1), "");

  // Opening a pipe would wait for a writer.
  ASSERT_EQ(mkfifo((folder.path() + "/pipe.htm").c_str(), 0644), 0);
  EXPECT_EQ(folder.InFolder("pipe.htm", 1), "");

  // 81 20 is no GB18030 character: the name has no file-system form.
  EXPECT_EQ(NameFromPageTitle("\x81\x20.htm", 1, FolderRef{folder.fd(), folder.path()}), "");
}

TEST(PageTitle, FolderDotsAreNotTheExtension) {
  PageFolder folder;
  mkdir((folder.path() + "/site.v2").c_str(), 0755);
  folder.Write("site.v2/index.htm", "<title>Abc</title>");
  EXPECT_EQ(folder.ByFullPath("site.v2/index.htm", 1), "abc1.htm");
  EXPECT_EQ(folder.ByFullPath("site.v2/index", 1), "");
}

// A file that is there but cannot be read: its full path and the system's reason.
void ExpectReadError(std::string_view pageFile, const FolderRef& folder, const std::string& path,
                     const std::string& reason) {
  try {
    NameFromPageTitle(pageFile, 1, folder);
    ADD_FAILURE() << "no error for " << path;
  } catch (const PageReadError& error) {
    const std::string message = Utf8(error.what());
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
}

TEST(PageTitle, PageThatCannotBeReadThrows) {
  // Write-only even for the superuser: opening it for reading is refused.
  const std::string writeOnly = "/proc/sys/vm/drop_caches";
  // Reading a process's memory at address 0 fails.
  const std::string unreadable = "/proc/self/mem";
  if (access(writeOnly.c_str(), F_OK) != 0 || access(unreadable.c_str(), F_OK) != 0) {
    GTEST_SKIP() << "no /proc";
  }
  ExpectReadError(writeOnly, {}, writeOnly, "Permission denied");
  ExpectReadError(unreadable, {}, unreadable, "Input/output error");

  const int vm = open("/proc/sys/vm", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ExpectReadError("drop_caches", FolderRef{vm, "/proc/sys/vm/"}, writeOnly, "Permission denied");
  close(vm);
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes `start`, then `size` bytes of `fill`, then `end`, a mebibyte at a time.
void WriteLargeFile(const std::string& path, std::string_view start, std::size_t size, char fill,
                    std::string_view end) {
  std::ofstream out(path, std::ios::binary);
  out << start;
  const std::string block(1 << 20, fill);
  for (std::size_t left = size; left > 0;) {
    const std::size_t n = std::min(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  out << end;
}

TEST(PageTitle, LargeFilesWithoutLineBreaksStayInBoundedMemory) {
  constexpr std::size_t k64MiB = 64u << 20;
  PageFolder folder;
  const long before = PeakResidentKiB();

  WriteLargeFile(folder.path() + "/plain.htm", "", k64MiB, 'a', "");
  EXPECT_EQ(folder.InFolder("plain.htm", 1), "");

  // A title far longer than any file name is kept cut; the name stays invalid.
  WriteLargeFile(folder.path() + "/long.htm", "<title>", 8u << 20, 'X', "</title>");
  const std::string name = folder.InFolder("long.htm", 1);
  EXPECT_EQ(name, Repeat('x', 4096) + "1.htm");

  // Without a closing tag on its line the title is empty.
  WriteLargeFile(folder.path() + "/open.htm", "<title>", 4u << 20, 'x', "");
  EXPECT_EQ(folder.InFolder("open.htm", 1), "1.htm");

  EXPECT_LT(PeakResidentKiB() - before, 16 * 1024) << "peak memory grew with the file size";
}

}  // namespace
}  // namespace flarnom
