#include "HackMain.h"

#include "AppPaths.h"
#include "HackOptions.h"
#include "HackScreen.h"
#include "HackWindow.h"
#include "PromptExit.h"
#include "QuitSignals.h"
#include "SightWatch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tv {
namespace {
constexpr int kEndAfterQuitMs = 200;
}  // namespace

int RunHackMode(int argc, char** argv, const std::vector<std::string>& args) {
  // First of all: a daemon may end us at any moment, also while we start.
  const int quitFd = InstallQuitSignals();

  const HackParse parsed = ParseHackOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "tarvelle: %s\n\n%s", parsed.error.c_str(), HackUsage().c_str());
    return 1;
  }
  std::string error;
  const std::optional<uint64_t> target = HackTargetWindow(parsed.options, std::getenv("XSCREENSAVER_WINDOW"), error);
  if (!error.empty()) {
    std::fprintf(stderr, "tarvelle: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<HackWindow> window = OpenHackWindow(target, error);
  if (!window) {
    std::fprintf(stderr, "tarvelle: %s\n", error.c_str());
    return 1;
  }

  {
    // The show draws into the daemon's window itself; Qt only lays out glyphs and plays sounds, so
    // it runs without a windowing system of its own (no second display connection, no window).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velyraスクリーンセーバー２"));

    ShowSettings settings = ReadShowWindowSettings(SettingsPath(), DataDir());
    ApplyHackOptions(parsed.options, settings);
    HackScreen screen(std::move(settings), std::move(window), parsed.options.sound);
    screen.setQuitQuery([] { return QuitSignalReceived() != 0; });
    QObject::connect(&screen, &HackScreen::windowGone, &app, &QCoreApplication::quit);
    screen.watchSight(OpenSightWatch(), target.value_or(SightWatch::kRootWindow));

    std::unique_ptr<QSocketNotifier> quit;
    if (quitFd >= 0) {
      quit = std::make_unique<QSocketNotifier>(quitFd, QSocketNotifier::Read);
      QObject::connect(quit.get(), &QSocketNotifier::activated, &app, [] {
        DrainQuitSignals();
        QCoreApplication::quit();
      });
    }
    screen.start();
    app.exec();
    // The window ended the show: the sound system's teardown must not keep us. (After a signal,
    // its alarm bounds the teardown.)
    if (QuitSignalReceived() == 0) EndProcessWithin(kEndAfterQuitMs);
  }
  // Ended by a daemon's signal: by that signal, as a hack that the daemon killed ends.
  if (const int signal = QuitSignalReceived()) EndBySignal(signal);
  return 0;
}

}  // namespace tv
