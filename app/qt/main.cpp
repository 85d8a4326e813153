// Program entry: single-instance test, title, dispatch to exactly one main window.
#include "CommandLine.h"
#include "ShowTexts.h"
#include "ConfigEntry.h"
#include "EditorEntry.h"
#include "DisplayCheck.h"
#include "HackMain.h"
#include "HackOptions.h"
#include "PromptExit.h"
#include "ShowDesk.h"
#include "ScreenSaverServices.h"
#include "SingleInstance.h"
#include "ToolkitTranslations.h"
#include "XScreensaverInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Title() { return QString::fromUtf8(tv::kProgramCaption); }

// From the moment the last window has gone to the end of the process, whatever teardown does.
constexpr int kEndAfterLastWindowMs = 200;

void RaiseWindow(QWidget* w) {
  w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  w->show();
  w->raise();
  w->activateWindow();
}

// After a listen() that failed: false when another copy runs (and was asked to raise its window);
// true when this copy goes on without the rule, which it then says in one line.
bool RunsWithoutTheRule(const tv::SingleInstance& instance) {
  if (instance.otherCopyRuns() && tv::SingleInstance::AskRunningCopyToRaise()) return false;
  if (!instance.problem().isEmpty()) std::fprintf(stderr, "tarvelle: %s\n", instance.problem().toLocal8Bit().constData());
  return true;
}

// Runs the message loop until the main window closes; the window is gone when this returns.
void RunMainWindow(QApplication& app, QWidget* window, bool fullScreen) {
  QPointer<QWidget> guard(window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);

  tv::SingleInstance instance;
  if (!instance.listen([guard] {
        if (guard) RaiseWindow(guard);
      }) &&
      !RunsWithoutTheRule(instance)) {
    delete window;  // a copy that started beside this one took the name first
    return;
  }
  tv::LastWindowWatch lastWindow([&instance] { instance.close(); }, kEndAfterLastWindowMs);
  app.installEventFilter(&lastWindow);

  if (fullScreen) {
    window->showFullScreen();
  } else {
    window->show();
  }
  app.exec();
  delete guard.data();  // a window still there when the loop ended runs its destroy work now
  lastWindow.lastWindowGone();
}

// The show over every monitor, until its windows have closed.
void RunShow(QApplication& app) {
  tv::ShowDesk desk;
  QObject::connect(&desk, &tv::ShowDesk::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  tv::SingleInstance instance;
  if (!instance.listen([&desk] { desk.raiseAll(); }) && !RunsWithoutTheRule(instance)) {
    return;  // a copy that started beside this one took the name first
  }
  // Windows come and go while monitors change, so the desk says when the show has ended.
  tv::LastWindowWatch lastWindow([&instance] { instance.close(); }, kEndAfterLastWindowMs);
  QObject::connect(&desk, &tv::ShowDesk::finished, &lastWindow, [&lastWindow] { lastWindow.lastWindowGone(); });
  desk.start();
  app.exec();
  lastWindow.lastWindowGone();
}

}  // namespace

int main(int argc, char** argv) {
  switch (tv::InfoRequestOf(argc > 1 ? argv[1] : "")) {
    case tv::InfoRequest::Usage: std::fputs(tv::ProgramUsage().c_str(), stdout); return 0;
    case tv::InfoRequest::Version: std::fputs(tv::ProgramVersion().c_str(), stdout); return 0;
    case tv::InfoRequest::None: break;
  }
  // Hack mode (inside a screen-saver daemon's window) runs beside other copies: no single instance.
  if (const std::vector<std::string> args(argv + 1, argv + argc); tv::IsHackCommandLine(args)) {
    return tv::RunHackMode(argc, argv, args);
  }
  // Windowless work first: a display is needed only once a window is asked for.
  auto core = std::make_unique<QCoreApplication>(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--install-xscreensaver") return tv::RunInstallXScreensaver();
  // Every switch looks for a running copy on this display first; the show and the dialog also take
  // the display for themselves, the switches that make no window only look.
  const std::string first = argc > 1 ? argv[1] : "";
  const tv::StartAction action = tv::DispatchCommandLine(first);
  const bool makesAWindow = action == tv::StartAction::ShowRun || action == tv::StartAction::ConfigDialog;
  if (tv::SingleInstance::AskRunningCopyToRaise(makesAWindow)) return 0;

  QCoreApplication::setApplicationName(Title());
  const std::string second = argc > 2 ? argv[2] : "";
  const uintptr_t parentWindow = tv::ParentWindowHandle(second);
  switch (action) {
    case tv::StartAction::PasswordChange:
      tv::ChangeScreenSaverPassword(parentWindow);
      return 0;
    case tv::StartAction::Nothing:
      return 0;
    case tv::StartAction::ShowRun:
    case tv::StartAction::ConfigDialog:
      break;
  }
  core.reset();

  if (std::string why; !tv::DisplayUsable(why)) {
    std::fprintf(stderr, "tarvelle: %s\n", why.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(Title());
  if (action == tv::StartAction::ShowRun) {
    RunShow(app);
  } else {
    tv::LoadToolkitTranslations(app);  // the dialog's and the editor's file dialogs
    RunMainWindow(app, tv::CreateConfigDialog(&tv::RunListEditorWith), false);
  }
  return 0;
}
