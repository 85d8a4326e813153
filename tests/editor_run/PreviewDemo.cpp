// Shows an editor preview playing a list, to look at the scaled bursts under Xvfb.
// Usage: tarvelle-preview-demo [LIST.fwl] [--preset N] [--size WxH]
//        tarvelle-preview-demo --help-viewer [WORD]   (the help viewer, on its finder with WORD)
// Without a list file it plays a built-in one that sends up every burst type across the preset.
#include "EditorPreview.h"
#include "EditorRun.h"
#include "HelpViewer.h"
#include "ListFile.h"
#include "SjisText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// A view with no grid: the run's state words and messages go to a label under the preview.
class DemoView : public tv::EditorRunView {
 public:
  DemoView(tv::EditorPreview* preview, QLabel* status, QTimer* timer)
      : preview_(preview), status_(status), timer_(timer) {}
  void selectRows(int, int) override {}
  void setCurrentRow(int) override {}
  void showCurrentRow() override {}
  void updateRowStatus() override {}
  void insertRow() override {}
  void addRow() override {}
  void rowChanged(int) override {}
  void setModified() override {}
  std::string bannerText() const override { return banner; }
  bool dragFireAllowed() const override { return false; }
  int chosenType() const override { return 3; }
  int chosenColor() const override { return 1; }
  void setStatusWord(const std::string& s) override { word_ = s; show(); }
  void setMessage(const std::string& s) override { message_ = s; show(); }
  void showTimeBar(int, int position, const std::string&, const std::string& max) override {
    row_ = std::to_string(position + 1) + "/" + max;
    show();
  }
  void setButtons(const tv::RunButtons&) override {}
  void setPauseChecked(bool) override {}
  void setTimerOn(bool on) override { on ? timer_->start(tv::EditorRun::kTimerIntervalMs) : timer_->stop(); }
  void clearPreview() override { preview_->clearToBlack(); }
  void framePainted() override { preview_->flush(); }
  std::string banner;

 private:
  void show() {
    status_->setText(QString::fromStdU16String(tv::SjisToUtf16(word_ + "  " + row_ + "  " + message_)));
  }
  tv::EditorPreview* preview_;
  QLabel* status_;
  QTimer* timer_;
  std::string word_, message_, row_;
};

tv::ProgramList BuiltInList() {
  tv::ProgramList list;
  list.rows.clear();
  const auto& t = tv::TypeNames();
  const auto& c = tv::ColorNames();
  // Time, type, colour, left, top in 640 x 480 pixels.
  const struct { int time, type, color, x, y; } rows[] = {
      {0, 1, 1, 320, 200}, {6, 2, 2, 140, 150}, {0, 3, 3, 500, 150}, {8, 4, 4, 200, 300},
      {0, 5, 5, 440, 300}, {8, 6, 6, 320, 120}, {6, 7, 7, 100, 420}, {0, 8, 9, 540, 380},
      {6, 9, 4, 260, 220}, {0, 9, 1, 380, 220}, {10, 3, 9, 320, 360}};
  for (const auto& r : rows) {
    list.rows.push_back({std::to_string(r.time), t[static_cast<size_t>(r.type)], c[static_cast<size_t>(r.color)],
                         std::to_string(r.x), std::to_string(r.y)});
  }
  list.banner = tv::Sjis("花火");
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc >= 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--help-viewer")) {
    auto help = tv::HelpFile::load(TARVELLE_HELP_FILE);
    if (!help) return 1;
    tv::HelpViewer viewer(*help);
    viewer.show();
    if (argc >= 3) {
      viewer.showFinder();
      viewer.queryField()->setText(QString::fromLocal8Bit(argv[2]));
    } else {
      viewer.showContents();
    }
    return app.exec();
  }
  int preset = 1;
  QSize size(480, 360);
  tv::ProgramList list = BuiltInList();
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("--preset") && i + 1 < argc) {
      preset = QString::fromLocal8Bit(argv[++i]).toInt();
    } else if (a == QLatin1String("--size") && i + 1 < argc) {
      const QStringList wh = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else {
      const std::string path = tv::Utf16ToSjis(a.toStdU16String());
      if (tv::ReadListFile(path, list)) {
        std::fprintf(stderr, "cannot read the list file %s\n", argv[i]);
        return 1;
      }
    }
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("preview demo"));
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* preview = new tv::EditorPreview;
  preview->setFixedSize(size);
  layout->addWidget(preview);
  auto* status = new QLabel;
  layout->addWidget(status);
  QTimer timer;

  DemoView view(preview, status, &timer);
  view.banner = list.banner;
  tv::EditorRun run(list, preview->burstSlots(), preview->context(), preview->random(), view);
  QObject::connect(&timer, &QTimer::timeout, [&run] { run.TimFireTimer(); });
  // Loop the list as the show does: start again once a playback has stopped by itself.
  QTimer restart;
  QObject::connect(&restart, &QTimer::timeout, [&run] {
    if (!run.Running()) run.sbnPlayClick();
  });

  window.show();
  preview->setScreenMode(preset);
  run.ResetRun();
  run.refreshTimeBar();
  run.sbnPlayClick();
  restart.start(500);
  return app.exec();
}
