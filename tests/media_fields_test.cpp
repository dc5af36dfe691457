// Photo and music fields read from small real files that the test makes
// with Exiv2 and TagLib, and the promise that reading changes nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

#include "core/step_program.h"
#include "core/step_text.h"
#include "media_samples.h"
#include "rules/media_field_reader.h"
#include "temp_tree.h"
#include "test_files.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

using test::MakeMp3;
using test::MakePhoto;

// "fLaC" and a STREAMINFO block (44.1 kHz, two channels, 16 bits), no frames.
void MakeFlac(const std::string& path, const char* album, const char* title, unsigned track) {
  // The lengths are passed explicitly because the literals contain NULs, which would otherwise end
  // them early. The block header announces 0x22, or 34, bytes: 4 at the end of this piece, then 6,
  // 8 and 16. Changing one piece means keeping that sum, or the block no longer matches its
  // header.
  std::string bytes("fLaC\x80\x00\x00\x22\x10\x00\x10\x00", 12);
  bytes += std::string(6, '\0');
  bytes += std::string("\x0A\xC4\x42\xF0\x00\x00\x00\x00", 8);
  bytes += std::string(16, '\0');
  test::WriteFile(path, bytes);
  TagLib::FLAC::File file(path.c_str());
  // The argument true creates the comment block, since the new file has none. The file object owns
  // it, so it must not be deleted here.
  TagLib::Ogg::XiphComment* tag = file.xiphComment(true);
  tag->setAlbum(TagLib::String(album, TagLib::String::UTF8));
  tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
  tag->setTrack(track);
  // In a helper this assertion returns from the helper only; the calling test records the failure
  // and goes on.
  ASSERT_TRUE(file.save());
}

// What reading may not change: the bytes and the last-write and change times.
struct Untouched {
  std::string bytes;
  struct timespec modified {
  }, changed{};
  explicit Untouched(const std::string& path) : bytes(test::ReadFile(path)) {
    // lstat describes a link itself rather than its target, whereas the bytes are read through the
    // path.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    modified = st.st_mtim;
    changed = st.st_ctim;
  }
  bool operator==(const Untouched& o) const {
    return bytes == o.bytes && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

class MediaFields : public ::testing::Test {
 protected:
  // The reader gets this descriptor and a bare file name instead of a full path, so it must stay
  // open until the last read of a test.
  void SetUp() override { folder = ::open(tmp.path().c_str(), O_RDONLY | O_DIRECTORY); }
  void TearDown() override { ::close(folder); }
  test::TempTree tmp;
  int folder = -1;
  MediaFieldReader reader;
};

TEST_F(MediaFields, PhotoDateAndCameraFromExif) {
  MakePhoto(tmp / "p.jpg", "2023:05:01 12:34:56", "Camera X");
  const Untouched before(tmp / "p.jpg");
  const PhotoFields fields = reader.ReadPhoto(folder, "p.jpg");
  EXPECT_EQ(fields.date, "2023:05:01 12:34:56");
  EXPECT_EQ(fields.model, "Camera X");
  // The photo is made without a maker, and a field that is absent must come back as no value, not
  // as an empty text.
  EXPECT_FALSE(fields.make);
  EXPECT_TRUE(Untouched(tmp / "p.jpg") == before);
}

TEST_F(MediaFields, MusicTagsFromMp3AndFlac) {
  MakeMp3(tmp / "a.mp3", "歌手", "第一首", 3);
  MakeFlac(tmp / "b.flac", "专辑", "Second", 12);
  // Both snapshots come after all writing, so a difference later can only stem from the reads.
  const Untouched mp3(tmp / "a.mp3"), flac(tmp / "b.flac");
  const AudioFields a = reader.ReadAudio(folder, "a.mp3");
  EXPECT_EQ(a.artist, "歌手");
  EXPECT_EQ(a.title, "第一首");
  EXPECT_EQ(a.track, 3);
  EXPECT_FALSE(a.album);
  const AudioFields b = reader.ReadAudio(folder, "b.flac");
  EXPECT_EQ(b.album, "专辑");
  EXPECT_EQ(b.title, "Second");
  EXPECT_EQ(b.track, 12);
  EXPECT_TRUE(Untouched(tmp / "a.mp3") == mp3);
  EXPECT_TRUE(Untouched(tmp / "b.flac") == flac);
}

// The link points to a photo with a valid date, so an empty result shows that it was not followed.
// The other files show that a matching extension is not enough, and that failures give empty
// fields rather than an error.
TEST_F(MediaFields, NothingFromOtherFilesOrThroughLinks) {
  MakePhoto(tmp / "p.jpg", "2023:05:01 12:34:56", nullptr);
  ASSERT_EQ(::symlink("p.jpg", (tmp / "link.jpg").c_str()), 0);
  test::WriteFile(tmp / "not.jpg", "plain text");
  test::WriteFile(tmp / "not.mp3", "plain text");
  EXPECT_FALSE(reader.ReadPhoto(folder, "link.jpg").date);
  EXPECT_FALSE(reader.ReadPhoto(folder, "not.jpg").date);
  EXPECT_FALSE(reader.ReadPhoto(folder, "missing.jpg").date);
  EXPECT_FALSE(reader.ReadAudio(folder, "not.mp3").title);
  EXPECT_FALSE(reader.ReadAudio(folder, "p.jpg").title);
}

TEST_F(MediaFields, TemplatesReadThemForTheFileInHand) {
  MakePhoto(tmp / "p.jpg", "2023:05:01 12:34:56", "X/Y");
  MakeMp3(tmp / "s.mp3", "AC/DC", "T.N.T.", 7);
  struct Row {
    const char* rule;
    const char* file;
    const char* expected;
    // The field expression that found no value, as the runner reports it; empty when the template
    // could be filled.
    const char* missing;
  };
  // Alternatives split by "|" are tried from left to right. s.mp3 has neither an album nor a
  // camera model, so the name shrinks to its extension and the whole expression is reported
  // missing. In the track row, 7 becomes 07 and the title's own last dot stays before ".mp3",
  // giving two dots. YYYY.mp3 is a marker for the loop below, not a literal result.
  const Row table[] = {
      {"template/{exif.date:%Y-%m-%d_%H%M%S}", "p.jpg", "2023-05-01_123456.jpg", ""},
      {"template/{exif.date}", "p.jpg", "20230501.jpg", ""},
      // A "/" of a field would make no file name.
      {"template/{exif.model}", "p.jpg", "X_Y.jpg", ""},
      {"template/{audio.track:02} - {audio.title}", "s.mp3", "07 - T.N.T..mp3", ""},
      {"template/{audio.artist}", "s.mp3", "AC_DC.mp3", ""},
      {"template/{audio.album|exif.model}", "s.mp3", ".mp3", "audio.album|exif.model"},
      {"template/{exif.date|mtime:%Y}", "s.mp3", "YYYY.mp3", ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.rule);
    std::string error;
    StepList list;
    list.steps.push_back(*ParseStepText(row.rule, error));
    auto program = StepProgram::Compile(list, {}, error);
    ASSERT_TRUE(program) << error;
    StepRunner runner(*program, &reader);
    StepFile file;
    file.name = file.diskName = row.file;
    // The runner needs the folder to read fields of the file in hand: the name alone would not say
    // where p.jpg or s.mp3 lies.
    file.folder = FolderRef{folder, tmp.path()};
    std::string missing;
    const std::string made = runner.NewName(file, missing);
    // This year comes from the file's last-write time and so depends on when the test runs. Only
    // the shape is checked: four digits beginning with 20 plus the four characters of ".mp3" make
    // 8.
    if (std::string_view(row.expected) == "YYYY.mp3") {
      // The photo's date is missing: the file's own year stands in.
      EXPECT_EQ(made.size(), 8u) << made;
      EXPECT_TRUE(made.ends_with(".mp3") && made.starts_with("20")) << made;
    } else {
      EXPECT_EQ(made, row.expected);
    }
    EXPECT_EQ(missing, row.missing);
  }
  // The year and size of the file itself.
  struct stat st {};
  ::stat((tmp / "s.mp3").c_str(), &st);
  StepList list;
  std::string error;
  list.steps.push_back(*ParseStepText("template/{size}", error));
  auto program = StepProgram::Compile(list, {}, error);
  StepRunner runner(*program, &reader);
  StepFile file;
  file.name = file.diskName = "s.mp3";
  file.folder = FolderRef{folder, tmp.path()};
  std::string missing;
  // The expected size is taken from the file on disk, because tagging decides how long the sample
  // becomes.
  EXPECT_EQ(runner.NewName(file, missing), std::to_string(st.st_size) + ".mp3");
}

}  // namespace
}  // namespace flarnom
