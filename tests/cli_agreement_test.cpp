// What flarnom-cli says of a run (each file's JSON line and the summary), its
// journal and the target folder agree file by file, where names are taken,
// where names differ in case only, and for files without an extension.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli_agreement.h"
#include "cli_fixture.h"

namespace flarnom {
namespace {

using Tree = std::map<std::string, std::string>;

TEST_F(CliTest, JsonJournalAndTargetAgreeFileByFile) {
  const struct {
    const char* label;
    std::vector<std::string> options;
    Tree source, target;  // the target as it is before the run
  } cases[] = {
      {"a rename operation into a target whose names are taken",
       {"--name-mode", "replace", "--name", "n"},
       {{"a.txt", "A"},
        {"b.jpg", "B"},
        {"README", "R"},
        {"Makefile", "M"},
        {"sub/c.txt", "C"},
        {"sub/d.txt", "D"}},
       {{"n1.txt", "t1"}, {"b.jpg", "tb"}, {"sub/n5.txt", "t5"}, {"sub/c.txt", "tc"}}},
      {"all lower case, names that differ in case only",
       {"--format", "0"},
       {{"A.txt", "upper"},
        {"a.txt", "lower"},
        {"README", "R"},
        {"D.TXT", "D"},
        {"sub/X.JPG", "X"},
        {"sub/x.jpg", "x"}},
       {{"D.TXT", "td"}, {"readme", "tr"}}},
      {"files without an extension left out",
       {"--format", "1", "--skip-ext", "无扩展名"},
       {{"a.txt", "A"}, {"README", "R"}, {"sub/Makefile", "M"}},
       {{"A.TXT", "taken"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string from = src + std::to_string(++n), into = out + std::to_string(n);
    state = tmp / ("state" + std::to_string(n));  // a journal folder of its own
    for (const auto& [path, content] : c.source) test::WriteFile(from + "/" + path, content);
    for (const auto& [path, content] : c.target) test::WriteFile(into + "/" + path, content);
    const Tree before = test::TreeContents(into);
    std::vector<std::string> args = {"run", "--output", "json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {from, into});
    const CliResult r = Cli(args);
    test::ExpectRunAgrees(r.out, r.exitCode, test::NewestJournalText(state + "/flarnom/runs"), from,
                          into, before);
  }
}

}  // namespace
}  // namespace flarnom
