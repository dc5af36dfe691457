/*
 * Gives a test its own scratch directory for as long as the object lives, and moves whole files as
 * raw bytes so that contents compare exactly. Fixtures go through the same reader, from the folder
 * the build names in FLARNOM_TEST_DATA.
 */
#pragma once
// Files for tests: a fresh temporary folder, whole-file reads and writes, fixtures.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace flarnom::test {

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the X's in place, so path_ is taken from the buffer only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "flarnom-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // A destructor must not throw, so errors are dropped; the root regains its owner bits first in
    // case a test took them away.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a misspelt fixture name raises no
  // error here.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of tests/data, whole.
inline std::string Fixture(std::string_view name) {
  return ReadBytes(std::string(FLARNOM_TEST_DATA) + "/" + std::string(name));
}

}  // namespace flarnom::test
