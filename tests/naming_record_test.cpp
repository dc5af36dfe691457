// The live preview's walks after an edit take names made ahead for the files
// the walk before named: whatever changed in between, the plan must be the
// one a walk naming in turn gives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>

#include "core/pass.h"
#include "core/step_text.h"
#include "plan_text.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

using test::Gb;

// The numbering is compiled in with the rules, so a walk that differs in numbering alone still
// needs a program of its own.
std::shared_ptr<const StepProgram> Program(const std::vector<std::string>& rules,
                                           const RenameOptions& options, Numbering numbering) {
  StepList steps;
  std::string error;
  for (const std::string& rule : rules) steps.steps.push_back(*ParseStepText(rule, error));
  steps.numbering = numbering;
  return StepProgram::Compile(steps, options, error);
}

// One row of the test: what happens between two walks, and how each is set up. The defaults let a
// row give only what it alters, but the fields are filled by position, so a row that sets
// untickTxt must also write out before and numbering.
struct Change {
  const char* name;
  std::function<void(const std::string& root)> make;      // on the tree between the two walks
  std::vector<std::string> before = {"template/{name}"};  // the first walk's steps
  Numbering numbering = {};                               // the second walk's
  bool untickTxt = false;                                 // the second walk leaves .txt out
  bool firstUntickedTxt = false;                          // the first walk left .txt out
  // The second walk's steps.
  std::vector<std::string> after = {"template/{parent}_{name}-{n}", "regex/(\\d+)-(\\d+)$/$2-$1/i"};
};

// Adds the extension unticked and ticks those not listed, so files with other extensions stay in
// the walk.
ExtensionList AllBut(const char* extension) {
  ExtensionList list;
  list.SetTicked(list.Add(extension), false);
  list.TickUnlisted();
  return list;
}

const Change kChanges[] = {
    {"nothing", [](const std::string&) {}},
    {"a file added before the others",
     [](const std::string& root) { test::WriteFile(root + "/src/a/0.jpg", "new"); }},
    {"a file gone midway",
     [](const std::string& root) { std::remove((root + "/src/a/f050.jpg").c_str()); }},
    {"a file renamed",
     [](const std::string& root) {
       // h.txt sorts after every g name, so the file moves from among the others to the end of its
       // folder and those in between move up one place.
       std::rename((root + "/src/b/g010.txt").c_str(), (root + "/src/b/h.txt").c_str());
     }},
    {"a folder renamed, its place kept",
     [](const std::string& root) {
       // c still comes after a, so the files keep their order while {parent} gives c instead of b:
       // names recorded under the old folder no longer fit.
       std::rename((root + "/src/b").c_str(), (root + "/src/c").c_str());
     }},
    {"a folder added between the others",
     [](const std::string& root) { test::WriteNumberedFiles(root + "/src/ab", "k%d.jpg", 3); }},
    {"files the first walk left out", [](const std::string&) {}, {"regex/^z/y"}, {}, false, true},
    {"another numbering",
     [](const std::string&) {},
     {"template/{name}"},
     {OrderKey::Listing, false, 7, 3, true}},
    {"an extension left out", [](const std::string&) {}, {"template/{name}"}, {}, true},
    {"steps that read the file",
     [](const std::string& root) { test::WriteFile(root + "/src/a/f003.jpg", "longer now"); },
     {"template/{name}"},
     {},
     false,
     false,
     {"template/{name}-{size}-{n}"}},
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages;
// otherwise it would print the struct as raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class NamingRecordTest : public ::testing::TestWithParam<Change> {};

// Plans once to fill a record, changes the tree, then plans the new steps three ways: in turn
// without a record, with the first walk's record, and with the second's. The last two must match
// the first.
TEST_P(NamingRecordTest, TheWalkAfterAnEditPlansAsNamingInTurnDoes) {
  const Change& c = GetParam();
  test::TempTree tmp;
  const std::string root = tmp / "t";
  test::WriteNumberedFiles(root + "/src/a", "f%03d.jpg", 150);
  test::WriteNumberedFiles(root + "/src/b", "g%03d.txt", 90);
  test::WriteNumberedFiles(root + "/src", "top%d.jpg", 5);
  test::WriteFile(root + "/out/a/f007-2.jpg", "there before");  // a clash for the counter
  RenameOptions options;
  ExtensionList all;
  all.TickUnlisted();

  RunRequest first = test::Request(Gb(root + "/src"), Gb(root + "/out"), options,
                                   c.firstUntickedTxt ? AllBut(".txt") : all, 4);
  first.steps = Program(c.before, options, {});
  // The caller supplies the record and the walk fills it; the second walk reads it as namedBefore.
  first.namesSeen = std::make_shared<NamingRecord>();
  test::PlanText(first);
  // Guards against a record too small to test anything. The bound also fits the row whose first
  // walk leaves .txt out, where 150 + 5 = 155 files remain of 245.
  ASSERT_GT(first.namesSeen->size(), 150u);

  c.make(root);
  // The copy keeps source, target, options and worker count. It also copies the pointer to the
  // first record, so namesSeen has to be replaced below, or the walk would write into the record
  // it reads from.
  RunRequest second = first;
  second.steps = Program(c.after, options, c.numbering);
  second.namedBefore = first.namesSeen;
  second.namesSeen = std::make_shared<NamingRecord>();
  // Chosen anew, so an extension the first walk left out does not stay out by way of the copy.
  second.list = c.untickTxt ? AllBut(".txt") : all;
  RunRequest inTurn = second;
  // Without earlier names and with a single worker, files are named one after another, which gives
  // the plan the others are held to.
  inTurn.namedBefore = nullptr;
  inTurn.workers = 1;
  const std::string expected = test::PlanText(inTurn);
  EXPECT_EQ(test::PlanText(second), expected);
  // The second walk's own record serves a third as well.
  RunRequest third = second;
  // Nothing changes on disk after the second walk, so the same expected plan applies.
  third.namedBefore = second.namesSeen;
  third.namesSeen = nullptr;
  EXPECT_EQ(test::PlanText(third), expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, NamingRecordTest, ::testing::ValuesIn(kChanges));

}  // namespace
}  // namespace flarnom
