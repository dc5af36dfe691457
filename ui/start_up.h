#pragma once
// The program's start: hand over to a running copy, or claim the guard and
// run the main window until it is closed.

#include <functional>
#include <memory>

#include <QString>

class QWidget;

namespace flarnom {

class SingleInstanceGuard;

// The pair by which copies of this program know each other.
inline constexpr char kGuardClass[] = "TApplication";
inline constexpr char kGuardTitle[] = "Flarnom1.0.0.3";

struct StartUpSteps {
  // Shows the modal "程序已经启动！" and returns once it is dismissed.
  std::function<void()> showAlreadyRunningMessage;
  // Creates the main window. Destroying it writes the settings back.
  std::function<std::unique_ptr<QWidget>()> createMainWindow;
  // Closes the window for SIGTERM, SIGINT or SIGHUP; its close() when not given.
  std::function<void(QWidget* window)> closeBySignal = nullptr;
  // Takes an absolute path given on the command line or handed over by a
  // later copy as the window's source folder; without it, a later copy's
  // window only comes forward.
  std::function<void(QWidget* window, const QString& path)> openFolder = nullptr;
};

// When another copy holds the guard: hands `path` over to that copy when one
// is given; when none is, or that copy does not confirm it, shows the message,
// then asks that copy to bring its window to the front. Either way returns 0
// without creating a window.
// Otherwise sets the application title to the guard title, creates and shows
// the main window, opens `path` in it when given, runs the message loop until
// the window is closed (or a signal closes it and ends every loop, a modal
// dialog's too), destroys the window and returns the loop's exit code.
int RunStartUp(SingleInstanceGuard& guard, const StartUpSteps& steps, const QString& path = {});

// Brings `window` forward whenever a later copy asks the guard for it, and
// hands the folders later copies give to `steps.openFolder`.
void AnswerComeForwardRequests(SingleInstanceGuard& guard, QWidget* window,
                               const StartUpSteps& steps = {});

// The message box of a second copy, captioned with the application title.
void ShowAlreadyRunningMessage();

}  // namespace flarnom
