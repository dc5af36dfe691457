#pragma once
// What the system tells about where the program runs and whose it is, for
// placing the settings file and the run journals; the only environment
// variables the program reads are read here. All texts are in the internal code page; a fact the
// system does not give, or gives in bytes that are not UTF-8, is empty.

#include <string>

namespace flarnom {

class Codec;

struct ProgramLocation {
  std::string programPath;             // the running program file's full path
  bool programFolderWritable = false;  // whether a file can be made beside it
  std::string homeFolder;              // $HOME, else the user database's entry
  std::string configHome;              // $XDG_CONFIG_HOME as set (empty when unset)
  std::string stateHome;               // $XDG_STATE_HOME as set (empty when unset)
};

ProgramLocation QueryProgramLocation(Codec& codec);

// The process's current folder in the file system's form; empty when unknown.
std::string CurrentFolder();

}  // namespace flarnom
