/*
 * Checks that a slash or a NUL in an edit box is reported when the selected operation would put
 * that text into a name, and ignored otherwise. Ticks gives the controls in short form, Options
 * turns it into RenameOptions, and the tests add texts and call FindUnusableNameText. The
 * operation state passed along counts when no rename box is ticked.
 */
#include "core/name_text_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace flarnom {
namespace {

struct Ticks {
  bool name = false;        // CheckBox1
  bool extension = false;   // CheckBox2
  int nameButton = 1;       // 1, 2, 3 or 7
  int extensionButton = 4;  // 4, 5, 6 or 8
};

// Each flag is a comparison, so at most one button of a group is ticked; the texts keep their
// defaults.
RenameOptions Options(Ticks ticks) {
  RenameOptions o;
  o.CheckBox1 = ticks.name;
  o.CheckBox2 = ticks.extension;
  o.RadioButton1 = ticks.nameButton == 1;
  o.RadioButton2 = ticks.nameButton == 2;
  o.RadioButton3 = ticks.nameButton == 3;
  o.RadioButton7 = ticks.nameButton == 7;
  o.RadioButton4 = ticks.extensionButton == 4;
  o.RadioButton5 = ticks.extensionButton == 5;
  o.RadioButton6 = ticks.extensionButton == 6;
  o.RadioButton8 = ticks.extensionButton == 8;
  return o;
}

TEST(NameTextCheck, FindsTheBadTextThatTheOperationUses) {
  using enum NameTextBox;
  struct Case {
    const char* what;
    Ticks ticks;
    // A pointer to member, so that a row can name the one edit box its text goes into.
    std::string RenameOptions::*field;
    std::string text;
    std::optional<NameTextBox> found;
  };
  // The length is given because a string made from the bare literal would end at the NUL and hold
  // just "a".
  const std::string nul("a\0b", 3);
  const Case cases[] = {
      {"new name replaces the name", {true, false, 1}, &RenameOptions::Edit4, "a/b", Edit4},
      {"new name before the name", {true, false, 3}, &RenameOptions::Edit4, "/", Edit4},
      {"NUL in the new name", {true, false, 2}, &RenameOptions::Edit4, nul, Edit4},
      {"extension text unused by a name operation",
       {true, false, 1},
       &RenameOptions::Edit5,
       "x/y",
       std::nullopt},
      {"new extension", {false, true, 1, 4}, &RenameOptions::Edit5, "x/y", Edit5},
      {"extension after the extension", {false, true, 1, 5}, &RenameOptions::Edit5, nul, Edit5},
      {"name text unused by an extension operation",
       {false, true, 1, 6},
       &RenameOptions::Edit4,
       "a/b",
       std::nullopt},
      {"replacement in the name", {true, false, 7}, &RenameOptions::Edit8, "w/s", Edit8},
      {"replacement in the extension unused",
       {true, false, 7},
       &RenameOptions::Edit10,
       "/",
       std::nullopt},
      {"replacement in the extension", {false, true, 1, 8}, &RenameOptions::Edit10, nul, Edit10},
      {"both parts replaced", {true, true, 7, 8}, &RenameOptions::Edit10, "/", Edit10},
      {"new name with the extension partly replaced",
       {true, true, 1, 8},
       &RenameOptions::Edit5,
       "/",
       std::nullopt},
      {"new name and extension", {true, true, 2, 6}, &RenameOptions::Edit5, "a/", Edit5},
      {"a find text never breaks a name",
       {true, false, 7},
       &RenameOptions::Edit7,
       "a/b",
       std::nullopt},
  };
  for (const Case& c : cases) {
    RenameOptions options = Options(c.ticks);
    options.*c.field = c.text;
    const auto found = FindUnusableNameText(options, OperationState{});
    // A mismatch ends the test here, since c.found is dereferenced below and must then hold a
    // value.
    ASSERT_EQ(found.has_value(), c.found.has_value()) << c.what;
    if (found) {
      EXPECT_EQ(found->box, *c.found) << c.what;
      // The expected character follows from the row's text: '/' for "w/s", '\0' for nul.
      EXPECT_EQ(found->found, c.text.find('/') != std::string::npos ? '/' : '\0') << c.what;
    }
  }
}

TEST(NameTextCheck, TheFirstBadTextIsNamed) {
  RenameOptions options = Options({true, true, 1, 4});
  options.Edit4 = "a/b";
  options.Edit5 = "c/d";
  EXPECT_EQ(FindUnusableNameText(options, {})->box, NameTextBox::Edit4);
}

TEST(NameTextCheck, FollowsTheCodeTheRunWillUse) {
  RenameOptions options = Options({});
  options.Edit4 = "a/b";
  // No rename box ticked: the run keeps the code it has, here "new name before".
  EXPECT_EQ(FindUnusableNameText(options, OperationState{3})->box, NameTextBox::Edit4);
  // With code 0 there is no operation to carry over, so the same text goes into no name.
  EXPECT_FALSE(FindUnusableNameText(options, OperationState{0}));
  // Format mode takes no text from the boxes.
  options = Options({true, true});
  options.CheckBox3 = true;
  options.cb1 = 0;
  options.Edit4 = "a/b";
  // Both rename boxes are ticked and the state holds a rename code, yet format mode takes
  // precedence over them.
  EXPECT_FALSE(FindUnusableNameText(options, OperationState{1}));
}

}  // namespace
}  // namespace flarnom
