#pragma once
// Real temporary folders for the tests of the file system, the survey and the pass.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace flarnom::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it (read-only folders included) at the end. Open to every user, so a test
// can let an unprivileged child process walk it.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& path() const { return root_; }
  // `path()` + "/" + relative (UTF-8, as on disk).
  std::string operator/(std::string_view relative) const;

 private:
  std::string root_;
};

// Writes a file, making its missing folders.
void WriteFile(const std::string& path, std::string_view content = {});
std::string ReadFile(const std::string& path);
void MakeFolders(const std::string& path);
mode_t ModeOf(const std::string& path);  // permission bits, links followed
bool Exists(const std::string& path);    // anything, links not followed

// Every file below `root` (relative path -> content); a folder is listed as
// "name/" -> "<folder>", so empty folders show too. Links are not followed
// ("<link>"); pipes, sockets and devices show as "<other>".
std::map<std::string, std::string> TreeContents(const std::string& root);

inline TempTree::TempTree() {
  std::string pattern = (std::filesystem::temp_directory_path() / "flarnom-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  std::filesystem::permissions(root_, std::filesystem::perms::all);
}

// Removes `name` in `parentFd` with everything below it, one level at a time
// (paths may be longer than one call takes), making folders writable first.
inline void RemoveBelow(int parentFd, const char* name) {
  if (::unlinkat(parentFd, name, 0) == 0) return;
  ::fchmodat(parentFd, name, 0700, 0);
  const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
    std::vector<std::string> names;
    for (dirent* e; (e = ::readdir(dir));) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
        names.push_back(e->d_name);
      }
    }
    for (const auto& child : names) RemoveBelow(::dirfd(dir), child.c_str());
    ::closedir(dir);
  }
  ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

inline TempTree::~TempTree() { RemoveBelow(AT_FDCWD, root_.c_str()); }

inline std::string TempTree::operator/(std::string_view relative) const {
  return root_ + "/" + std::string(relative);
}

inline void WriteFile(const std::string& path, std::string_view content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// `count` files in `folder` named by the printf `pattern` with 0, 1, ..., each holding its name.
inline void WriteNumberedFiles(const std::string& folder, const char* pattern, int count) {
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    WriteFile(folder + "/" + name, name);
  }
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void MakeFolders(const std::string& path) { std::filesystem::create_directories(path); }

inline mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::map<std::string, std::string> TreeContents(const std::string& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    if (entry.is_symlink()) {
      contents[relative] = "<link>";
    } else if (entry.is_directory()) {
      contents[relative + "/"] = "<folder>";
    } else if (!entry.is_regular_file()) {
      contents[relative] = "<other>";  // a pipe would block a read
    } else {
      contents[relative] = ReadFile(entry.path().string());
    }
  }
  return contents;
}

}  // namespace flarnom::test
