/*
 * Pins down how the ticked controls become an operation code and how that code steers
 * TransformName. Ticks builds the options, SelectRenameCode keeps its choice in OperationState,
 * and TransformName works from that state, storing a format code there itself in format mode. The
 * state outlives a call, so tests that reuse one depend on the order of their calls.
 */
#include "core/operation_codes.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "test_support.h"

namespace flarnom {
namespace {

// Name buttons in the order RadioButton1, 2, 3, 7; extension buttons 4, 5, 6, 8.
RenameOptions Ticks(bool box1, bool box2, int nameButton, int extButton) {
  RenameOptions o;
  o.CheckBox1 = box1;
  o.CheckBox2 = box2;
  o.RadioButton1 = nameButton == 1;
  o.RadioButton2 = nameButton == 2;
  o.RadioButton3 = nameButton == 3;
  o.RadioButton7 = nameButton == 7;
  o.RadioButton4 = extButton == 4;
  o.RadioButton5 = extButton == 5;
  o.RadioButton6 = extButton == 6;
  o.RadioButton8 = extButton == 8;
  return o;
}

TEST(SelectRenameCode, EveryStateOfTheControls) {
  const int nameButtons[] = {0, 1, 2, 3, 7};  // 0: none ticked
  const int extButtons[] = {0, 4, 5, 6, 8};
  const auto index = [](int button, const int* order) {
    for (int k = 0; k < 4; ++k) {
      if (order[k] == button) return k;
    }
    // Reached for 0, no button ticked; the negative index rules that group out in the conditions
    // below.
    return -1;
  };
  const int nameOrder[] = {1, 2, 3, 7}, extOrder[] = {4, 5, 6, 8};
  for (bool box1 : {false, true}) {
    for (bool box2 : {false, true}) {
      for (int n : nameButtons) {
        for (int e : extButtons) {
          const int i = index(n, nameOrder), j = index(e, extOrder);
          int expected = 99;  // "kept": the state starts at 99
          // With n 3 and e 5, i is 2 and j is 1, which gives 9 + 8 + 1 = 18. If both boxes are
          // ticked but one group has no button, the other group alone decides.
          if (box1 && box2 && i >= 0 && j >= 0)
            expected = 9 + 4 * i + j;
          else if (box2 && j >= 0)
            expected = 5 + j;
          else if (box1 && i >= 0)
            expected = 1 + i;
          // A new state for each combination, so that a kept code shows as 99; the formulas reach
          // 24 at most.
          OperationState state{99};
          EXPECT_EQ(SelectRenameCode(Ticks(box1, box2, n, e), state), expected)
              << box1 << box2 << " " << n << " " << e;
        }
      }
    }
  }
}

TEST(SelectRenameCode, NamedCases) {
  OperationState state;
  EXPECT_EQ(SelectRenameCode(Ticks(true, true, 3, 5), state), 18);
  EXPECT_EQ(SelectRenameCode(Ticks(true, true, 7, 8), state), 24);
  EXPECT_EQ(SelectRenameCode(Ticks(true, true, 2, 0), state), 2);
  EXPECT_EQ(SelectRenameCode(Ticks(false, true, 1, 8), state), 8);
  // Several ticked in a group: the last test that holds wins.
  RenameOptions both = Ticks(true, false, 1, 0);
  both.RadioButton3 = true;
  EXPECT_EQ(SelectRenameCode(both, state), 3);
}

TEST(SelectRenameCode, NeverResetsTheCode) {
  OperationState state;
  const RenameOptions none = Ticks(false, false, 1, 4);
  EXPECT_EQ(SelectRenameCode(none, state), 0);
  EXPECT_EQ(TransformName(none, state, "photo.jpg", 1), "");
  EXPECT_EQ(SelectRenameCode(Ticks(true, true, 2, 5), state), 14);
  EXPECT_EQ(SelectRenameCode(none, state), 14);
  // Code 14 is 9 + 4 + 1, buttons 2 and 5: text is added after the name and again after the
  // extension.
  EXPECT_EQ(TransformName(none, state, "a.b", 1), "atxt1.b.txt");
}

TEST(TransformName, FormatModeIgnoresTheRenameOptions) {
  OperationState state;
  RenameOptions o = Ticks(false, false, 2, 5);
  o.CheckBox3 = true;
  o.cb1 = 0;
  EXPECT_EQ(TransformName(o, state, "A.TXT", 1), "a.txt");
  // The code is 25 plus the list index, so index 10 gives 35 below and index 9 gives 34.
  EXPECT_EQ(state.OperationCode, 25);
  EXPECT_EQ(SelectRenameCode(o, state), 25);  // a pass relies on this to see a format pass
  o.cb1 = 10;
  TransformName(o, state, "x", 1);
  EXPECT_EQ(state.OperationCode, 35);
  o.cb1 = 9;
  TransformName(o, state, "no-such-page.htm", 1);
  EXPECT_EQ(state.OperationCode, 34);
  o.CheckBox1 = true;  // ticked again in format mode
  EXPECT_EQ(TransformName(o, state, "no-such-page.htm", 1), "");
  EXPECT_EQ(state.OperationCode, 34);
  // RadioButton2 has been ticked from the start, so CheckBox1 now makes it count and replaces the
  // format code.
  EXPECT_EQ(SelectRenameCode(o, state), 2);
}

TEST(TransformName, FirstFormatCodeFollowsRenameCodeCount) {
  OperationState state;
  RenameOptions o;
  o.CheckBox3 = true;
  o.cb1 = 0;
  EXPECT_EQ(SelectFormatCode(o, state), RenameCodeCount + 1);
}

TEST(RenameOptions, TrimAndSpinValue) {
  // The explicit length keeps the trailing NUL in the input; the blank between the letters
  // survives.
  EXPECT_EQ(TrimControlBytes(std::string(" \t\x01 a b \n\0", 10)), "a b");
  EXPECT_EQ(TrimControlBytes("   "), "");
  EXPECT_EQ(SpinEditValue("12"), 12);
  EXPECT_EQ(SpinEditValue(""), 1);
  EXPECT_EQ(SpinEditValue("1x"), 1);
  EXPECT_EQ(SpinEditValue("-4"), -4);
}

}  // namespace
}  // namespace flarnom
