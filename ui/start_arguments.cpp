/*
 * Sorts the command line into paths and options in one pass, then settles on a single action.
 * Nothing is printed or looked up on disk here: the caller gets the paths as typed, and the help
 * and version texts as strings.
 */
#include "ui/start_arguments.h"

#ifndef FLARNOM_VERSION
#error "FLARNOM_VERSION is set by the build from the project's version"
#endif

namespace flarnom {

StartArguments ReadStartArguments(const QStringList& arguments) {
  StartArguments read;
  bool help = false, version = false, optionsEnded = false;
  for (const QString& argument : arguments) {
    // An empty argument and a lone "-" are paths too, being shorter than two characters. After
    // "--" the first test sends everything here, so "-- -h" gives the path "-h".
    if (optionsEnded || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
      read.paths << argument;
    } else if (argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      help = true;
    } else if (argument == QLatin1String("--version") || argument == QLatin1String("-V")) {
      version = true;
    } else if (read.unknownOption.isEmpty()) {
      // Options match by their exact spelling, so "-hV" ends up here.
      read.unknownOption = argument;
    }
  }
  // Decided after the loop so that the order of the options does not matter: "-x --help" gives
  // kHelp, with "-x" still in unknownOption.
  if (help) {
    read.action = StartArguments::Action::kHelp;
  } else if (version) {
    read.action = StartArguments::Action::kVersion;
  } else if (!read.unknownOption.isEmpty()) {
    read.action = StartArguments::Action::kUnknownOption;
  }
  return read;
}

QString StartHelpText() {
  return QStringLiteral(
      "Usage: flarnom [OPTION]... [FOLDER]...\n"
      "Opens Flarnom's window (in Chinese) with FOLDER as its source folder, as if\n"
      "it had been chosen with the source folder's button.\n"
      "\n"
      "A file stands for the folder it is in, and a file:// URI for its local path.\n"
      "Of several, the first folder is taken; when none is a folder, the folder of\n"
      "the first file. When nothing is at the path, the window says so.\n"
      "When Flarnom already runs, its window takes FOLDER and comes to the front;\n"
      "while it is renaming, it keeps its run and says that it is busy.\n"
      "\n"
      "  -h, --help     show this help and exit\n"
      "  -V, --version  show the version and exit\n"
      "  --             what follows is a FOLDER, even when it starts with '-'\n");
}

QString StartVersionText() { return QStringLiteral("flarnom " FLARNOM_VERSION "\n"); }

}  // namespace flarnom
