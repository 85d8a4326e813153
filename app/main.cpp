// Program entry: single-instance test, title, dispatch to exactly one main window.
#include "CommandLine.h"

#include <QApplication>
#include <QWidget>

#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string first = argc > 1 ? argv[1] : "";
  const std::string second = argc > 2 ? argv[2] : "";
  switch (tv::DispatchCommandLine(first)) {
    case tv::StartAction::ShowRun:
    case tv::StartAction::ConfigDialog: {
      QWidget w;
      w.setWindowTitle(QStringLiteral("Velyraスクリーンセーバー２"));
      w.show();
      app.exec();
      return 0;
    }
    case tv::StartAction::PasswordChange:
    case tv::StartAction::Nothing:
      return 0;
  }
  return 0;
}
