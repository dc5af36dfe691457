/*
 * Collects the paths and environment values for ProgramLocation. QueryProgramLocation takes them
 * as the system's bytes and passes each text through Internal, which turns one the codec rejects
 * into an empty string; CurrentFolder returns its bytes unconverted.
 */
#include "platform/program_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/codec.h"

namespace flarnom {
namespace {

std::string ReadProgramPath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    // readlink cuts a long path without an error and adds no terminator, so a full buffer may hold
    // only part of it: 4096 bytes read into 4096 lead to another try with 8192.
    if (static_cast<std::size_t>(got) < buffer.size()) return std::string(buffer.data(), got);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ReadHomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and then leaves `found` null.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_dir ? found->pw_dir : "";
  }
  return {};
}

std::string Internal(Codec& codec, const std::string& native) {
  std::optional<std::string> internal = codec.Utf8ToInternal(native);
  return internal ? *internal : std::string();
}

}  // namespace

ProgramLocation QueryProgramLocation(Codec& codec) {
  const std::string program = ReadProgramPath();
  const std::size_t slash = program.rfind('/');
  // The slash is kept, so "/prog" gives "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash + 1);
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* stateHome = std::getenv("XDG_STATE_HOME");

  ProgramLocation location;
  location.programPath = Internal(codec, program);
  location.programFolderWritable = !program.empty() && ::access(folder.c_str(), W_OK) == 0;
  location.homeFolder = Internal(codec, ReadHomeFolder());
  location.configHome = configHome ? Internal(codec, configHome) : std::string();
  location.stateHome = stateHome ? Internal(codec, stateHome) : std::string();
  return location;
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only ERANGE means the buffer was too small; a larger one would not cure other errors.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace flarnom
