// Lines read from the last to the first, a block at a time: across block
// borders, lines longer than a block, and a text that ends early.

#include "history/backward_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace flarnom {
namespace {

// Drives BackwardLines over in-memory strings: this reader stands for the file, AllBackward drains
// the lines, and the tests compare them or the error returned. The string is held by reference, so
// it must outlive the reader. An offset at or past its end yields 0 bytes with result 0, not an
// error.
TextReadAt ReaderOf(const std::string& text) {
  return [&text](uint64_t offset, std::span<char> room, std::size_t& got) {
    got = offset >= text.size() ? 0 : std::min<std::size_t>(room.size(), text.size() - offset);
    std::copy_n(text.data() + offset, got, room.data());
    return 0;
  };
}

std::vector<std::string> AllBackward(BackwardLines& lines) {
  std::vector<std::string> out;
  for (;;) {
    std::string_view line;
    bool got = false;
    EXPECT_EQ(lines.Previous(line, got), 0);
    if (!got) return out;
    // Copied before the next call, so the list does not depend on how long the view stays valid.
    out.emplace_back(line);
  }
}

TEST(BackwardLines, GivesEachLineLastFirstWhateverTheBlock) {
  const std::string longLine(1000, 'x');
  struct Case {
    const char* what;
    std::string head;  // before the lines, not read
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"short lines", "", {"a", "bc", "def"}},
      {"empty lines among them", "", {"", "a", "", ""}},
      {"a line longer than the block", "", {"a", longLine, "b"}},
      {"the first line longer than the block", "", {longLine, "c"}},
      {"after a header", "{\"journal\"}\n", {"r1", "r2"}},
      {"no lines", "head\n", {}},
  };
  for (const Case& c : cases) {
    std::string text = c.head;
    for (const std::string& line : c.lines) text += line + "\n";
    // Blocks of 1 and 3 bytes put borders inside lines; 64 KiB holds each whole text at once.
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
      BackwardLines lines(ReaderOf(text), c.head.size(), text.size(), block);
      std::vector<std::string> expected = c.lines;
      std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(AllBackward(lines), expected);
    }
  }
}

TEST(BackwardLines, AReadThatFailsOrEndsEarlyIsAnError) {
  BackwardLines failing(
      [](uint64_t, std::span<char>, std::size_t& got) {
        // Differs from EIO, so the check shows that the reader's own error is passed on.
        got = 0;
        return EIO + 1;
      },
      0, 10);
  std::string_view line;
  bool got = true;
  EXPECT_EQ(failing.Previous(line, got), EIO + 1);
  EXPECT_FALSE(got);

  const std::string shorter = "a\nb\n";
  // The end is given as 8 but the text holds 4 bytes; the reader returns 0, so EIO comes from
  // BackwardLines itself.
  BackwardLines early(ReaderOf(shorter), 0, shorter.size() + 4);
  EXPECT_EQ(early.Previous(line, got), EIO);
  EXPECT_FALSE(got);
}

}  // namespace
}  // namespace flarnom
