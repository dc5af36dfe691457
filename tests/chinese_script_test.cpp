/*
 * Checks the Chinese script conversions along the path a run takes, where OpenFormatTools puts a
 * converter into the OperationState and TransformName then uses it for the names. Further tests
 * cover when that converter is kept or replaced, what a failed opening reports, and how stray
 * bytes pass through.
 */
#include "formats/chinese_script.h"

#include <gtest/gtest.h>

#include "core/operation_codes.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;
using test::Utf8;

// Builds options that select one format operation: its number goes into cb1 and CheckBox3 is
// ticked, while the other fields keep their defaults.
RenameOptions FormatOptions(FormatOperation operation) {
  RenameOptions options;
  options.CheckBox3 = true;
  options.cb1 = static_cast<int>(operation);
  return options;
}

// Each conversion through the run's dispatch, with its converter opened once
// before the names, as a run opens it.
TEST(ChineseScript, EachConversionReadsPhrases) {
  struct Case {
    FormatOperation operation;
    const char* name;
    const char* expected;
  };
  // The first row needs phrases: 发 becomes 髮 in 头发 but 發 in 发展, which no table of single
  // characters could tell apart. The plain Taiwan conversion changes characters and gives 軟件,
  // while the phrase variant swaps the word itself and gives 軟體.
  const Case cases[] = {
      {FormatOperation::SimplifiedToTraditional, "头发 发展报告.txt", "頭髮 發展報告.txt"},
      {FormatOperation::TraditionalToSimplified, "頭髮 發展報告.TXT", "头发 发展报告.TXT"},
      {FormatOperation::SimplifiedToTaiwan, "里面的软件.doc", "裡面的軟件.doc"},
      {FormatOperation::TaiwanToSimplified, "裡面的軟件.doc", "里面的软件.doc"},
      {FormatOperation::SimplifiedToHongKong, "里面", "裏面"},
      {FormatOperation::HongKongToSimplified, "裏面", "里面"},
      {FormatOperation::SimplifiedToTaiwanPhrases, "软件 鼠标 内存", "軟體 滑鼠 記憶體"},
      {FormatOperation::TaiwanPhrasesToSimplified, "軟體 滑鼠 記憶體", "软件 鼠标 内存"},
      {FormatOperation::SimplifiedToTraditional, "IMG_头发2024 (final).JPG",
       "IMG_頭髮2024 (final).JPG"},
      {FormatOperation::SimplifiedToTraditional, "Ωmega ÄÖ.txt", "Ωmega ÄÖ.txt"},
  };
  for (const Case& c : cases) {
    const RenameOptions options = FormatOptions(c.operation);
    // A fresh state for each row, so no converter from the row before can be reused.
    OperationState state;
    ASSERT_EQ(OpenFormatTools(options, state), std::nullopt) << c.name;
    ASSERT_NE(state.converter, nullptr);
    EXPECT_EQ(Utf8(TransformName(options, state, Gb(c.name), 1)), c.expected) << c.name;
    // Without a converter opened, the format opens one for the name alone.
    EXPECT_EQ(Utf8(ApplyFormat(c.operation, Gb(c.name), 1, {})), c.expected) << c.name;
  }
}

TEST(ChineseScript, TheConverterIsOpenedOnceForItsConfiguration) {
  OperationState state;
  const RenameOptions toTraditional = FormatOptions(FormatOperation::SimplifiedToTraditional);
  ASSERT_EQ(OpenFormatTools(toTraditional, state), std::nullopt);
  const OpenccConverter* first = state.converter.get();
  // Opening again with the same options must leave the pointer unchanged, which shows that the
  // configuration was not loaded a second time.
  ASSERT_EQ(OpenFormatTools(toTraditional, state), std::nullopt);
  EXPECT_EQ(state.converter.get(), first);
  OperationState copy = state;  // a run's copy shares it
  EXPECT_EQ(copy.converter.get(), first);
  // The opposite direction needs another configuration, so the converter held in the state must be
  // replaced.
  ASSERT_EQ(OpenFormatTools(FormatOptions(FormatOperation::TraditionalToSimplified), state),
            std::nullopt);
  EXPECT_EQ(state.converter->config(), "t2s.json");
  // Other formats need nothing opened.
  OperationState none;
  EXPECT_EQ(OpenFormatTools(FormatOptions(FormatOperation::PinyinWordsPlain), none), std::nullopt);
  EXPECT_EQ(none.converter, nullptr);
}

TEST(ChineseScript, AConfigurationThatCannotBeReadIsSaid) {
  std::string error;
  EXPECT_EQ(OpenccConverter::Open("no-such-config.json", error), nullptr);
  EXPECT_NE(error.find("no-such-config.json"), std::string::npos) << error;
}

TEST(ChineseScript, BytesThatAreNoCharacterStay) {
  std::string error;
  const auto converter = OpenccConverter::Open("s2t.json", error);
  ASSERT_NE(converter, nullptr) << error;
  // FF starts no character, and 81 would start a two-byte one but the text ends there. Both must
  // stay in place while the phrase between them is converted.
  EXPECT_EQ(ConvertChineseScript("\xFF" + Gb("头发") + "\x81", *converter),
            "\xFF" + Gb("頭髮") + "\x81");
}

}  // namespace
}  // namespace flarnom
