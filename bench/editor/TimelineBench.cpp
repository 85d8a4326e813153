// The timeline over a list of 10,000 rows: the core's layout while scrolling and zooming (a frame
// at 60 fps has 16.7 ms), the Qt paint into an offscreen image, and one step of a drag of 1,000
// selected rows as the widget does it (the session's move, the cues anew, the paint).
#include "FGEdit.h"
#include "ListFile.h"
#include "ProgramListModel.h"
#include "SjisText.h"
#include "Timeline.h"
#include "TimelineWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 1200, kHeight = 96;

tv::ProgramList BigList() {
  tv::ProgramList list;
  list.rows.clear();
  for (int i = 0; i < kRows; ++i) {
    list.rows.push_back({std::to_string(i % 7 == 0 ? 0 : 1 + i % 9), tv::TypeNames()[static_cast<size_t>(1 + i % 9)],
                         tv::ColorNames()[static_cast<size_t>(1 + i % 9)], std::to_string(i % 1024),
                         std::to_string(i % 768)});
  }
  return list;
}

// A frame while scrolling: the view moves on, the cues in view and the ruler are laid out.
void BM_TimelineLayoutScroll(benchmark::State& state) {
  const tv::ProgramList list = BigList();
  tv::Timeline t;
  t.setSize(kWidth, kHeight);
  t.setList(list);
  t.zoomBy(t.spanMs() / (state.range(0) * 1000.0), 0);  // range(0) seconds across
  std::vector<tv::TimelineCueLayout> cues;
  const tv::EditorRowRange selection{4000, 4999};
  double px = 0;
  for (auto _ : state) {
    t.scrollByPx(7);
    if (t.startMs() + t.spanMs() >= t.extentEndMs()) t.scrollTo(0);
    t.layout(selection, cues);
    benchmark::DoNotOptimize(t.ruler());
    px += static_cast<double>(cues.size());
  }
  state.counters["cues"] = px / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimelineLayoutScroll)->Arg(10)->Arg(60)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame while zooming in and out about the middle.
void BM_TimelineLayoutZoom(benchmark::State& state) {
  const tv::ProgramList list = BigList();
  tv::Timeline t;
  t.setSize(kWidth, kHeight);
  t.setList(list);
  std::vector<tv::TimelineCueLayout> cues;
  int step = 0;
  for (auto _ : state) {
    t.zoomBy((step++ / 20) % 2 == 0 ? 1.25 : 0.8, kWidth / 2.0);
    t.layout(std::nullopt, cues);
    benchmark::DoNotOptimize(t.ruler());
  }
}
BENCHMARK(BM_TimelineLayoutZoom)->Unit(benchmark::kMicrosecond);

// The cues of a list anew (after any edit).
void BM_TimelineSetList(benchmark::State& state) {
  const tv::ProgramList list = BigList();
  tv::Timeline t;
  t.setSize(kWidth, kHeight);
  for (auto _ : state) t.setList(list);
}
BENCHMARK(BM_TimelineSetList)->Unit(benchmark::kMicrosecond);

struct Window {
  QTemporaryDir dir;
  std::unique_ptr<tv::TfrmGEdit> editor;
  Window() {
    const QString ini = dir.filePath(QStringLiteral("Tarvelle.ini"));
    editor = std::make_unique<tv::TfrmGEdit>(nullptr, tv::Utf16ToSjis(ini.toStdU16String()), "");
    editor->resize(kWidth + 200, 700);
    editor->show();
    const tv::ProgramList list = BigList();
    editor->listModel().replaceWith([&](tv::ProgramList& l) {
      l = list;
      return true;
    });
    editor->SelectRows(4000, 4999);
    QCoreApplication::processEvents();
    editor->pnlTimeline->refresh();
    QCoreApplication::processEvents();
  }
};

// The Qt paint of a frame into an offscreen image; range(0) seconds across (100000: the whole list).
void BM_TimelinePaint(benchmark::State& state) {
  Window w;
  tv::TimelineWidget& widget = *w.editor->pnlTimeline;
  tv::Timeline& t = widget.timeline();
  t.showWhole();
  t.zoomBy(t.spanMs() / (state.range(0) * 1000.0), 0);
  QImage img(widget.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    t.scrollByPx(7);
    if (t.startMs() + t.spanMs() >= t.extentEndMs()) t.scrollTo(0);
    QPainter p(&img);
    widget.paintInto(p);
  }
  state.counters["width"] = widget.width();
}
BENCHMARK(BM_TimelinePaint)->Arg(10)->Arg(60)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One step of dragging 1,000 selected rows: the move through the session (its grid told of the two
// cells), the cues anew and the frame painted, as the widget's mouse move does.
void BM_TimelineDragThousandRows(benchmark::State& state) {
  Window w;
  tv::TimelineWidget& widget = *w.editor->pnlTimeline;
  tv::EditorSession& session = w.editor->session();
  QImage img(widget.size(), QImage::Format_RGB32);
  int direction = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.MoveRows({4000, 4999}, direction));
    direction = -direction;  // to and fro by a tick
    widget.timeline().setList(session.list());
    QPainter p(&img);
    widget.paintInto(p);
  }
}
BENCHMARK(BM_TimelineDragThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
