#pragma once
// The tree the resume tests stop a run in and go on from: names the run
// takes in the target, a file of the target in a copy's place, files without
// an extension, an extension left out (".skip"), a folder there and folders
// the run makes.

#include <filesystem>
#include <map>
#include <string>

#include "temp_tree.h"

namespace flarnom::test {

inline void MakeResumeSource(const std::string& src) {
  for (const auto& [path, content] : std::map<std::string, std::string>{{"a.txt", "A"},
                                                                        {"b.jpg", "B"},
                                                                        {"README", "R"},
                                                                        {"c.txt", "C"},
                                                                        {"x.skip", "X"},
                                                                        {"sub/d.txt", "D"},
                                                                        {"sub/Makefile", "M"},
                                                                        {"sub/deeper/e.txt", "E"},
                                                                        {"sub/deeper/f.jpg", "F"},
                                                                        {"new/g.txt", "G"},
                                                                        {"new/n2.txt", "H"}}) {
    WriteFile(src + "/" + path, content);
  }
}

// The target as it is before any run, made afresh.
inline void MakeResumeTarget(const std::string& target) {
  std::filesystem::remove_all(target);
  WriteFile(target + "/n1.txt", "there 1");
  WriteFile(target + "/b.jpg", "there b");
  WriteFile(target + "/sub/n6.txt", "there 6");
}

}  // namespace flarnom::test
