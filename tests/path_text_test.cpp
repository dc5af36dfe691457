/*
 * Runs pairs of folder and name through JoinPath and ChildPath side by side to pin down where the
 * two differ, then checks that WithTrailingSlash adds a slash only where one is missing and leaves
 * empty text empty.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace flarnom {
namespace {

// The walk's paths keep the folder text as given; every other join uses one "/".
TEST(PathText, JoinsWithOneSlashButTheWalkKeepsTheFolderText) {
  struct Row {
    std::string_view folder, name, joined, child;
  };
  // An absolute name replaces the folder in JoinPath, while ChildPath still puts the folder in
  // front of it.
  const Row table[] = {
      {"/src", "a.txt", "/src/a.txt", "/src/a.txt"},
      {"/src/", "a.txt", "/src/a.txt", "/src//a.txt"},
      {"/", "a.txt", "/a.txt", "//a.txt"},
      {"", "a.txt", "a.txt", "/a.txt"},
      {"/src", "/abs/p.htm", "/abs/p.htm", "/src//abs/p.htm"},
      {"/src", "", "/src/", "/src/"},
  };
  for (const Row& r : table) {
    EXPECT_EQ(JoinPath(r.folder, r.name), r.joined) << r.folder << " + " << r.name;
    EXPECT_EQ(ChildPath(r.folder, r.name), r.child) << r.folder << " + " << r.name;
  }
  EXPECT_EQ(WithTrailingSlash(""), "");
  EXPECT_EQ(WithTrailingSlash("/home/u"), "/home/u/");
  EXPECT_EQ(WithTrailingSlash("/home/u/"), "/home/u/");
}

}  // namespace
}  // namespace flarnom
