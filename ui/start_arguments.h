#pragma once
// The window program's command line: flarnom [OPTION]... [FOLDER]...

#include <QString>
#include <QStringList>

namespace flarnom {

struct StartArguments {
  enum class Action { kRun, kHelp, kVersion, kUnknownOption };
  Action action = Action::kRun;
  QStringList paths;      // what is not an option, in order ("--" ends the options)
  QString unknownOption;  // the first one, for kUnknownOption
};

// `arguments` without the program's own name. Help or version asked for
// anywhere among the options wins over an unknown option.
StartArguments ReadStartArguments(const QStringList& arguments);

// What --help prints.
QString StartHelpText();

// What --version prints.
QString StartVersionText();

}  // namespace flarnom
