// Opening a list of 100,000 rows in the editor: the reader into the grid's model, and the whole
// open command of the window (dialog answered in place, progress dots, model reset, first row shown);
// and the undo history that 200 single-cell edits of that list keep.
#include "EditorPrompts.h"
#include "FGEdit.h"
#include "ListFile.h"
#include "ListGrid.h"
#include "ProgramListModel.h"
#include "SjisText.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 100000;

struct Fixture {
  QTemporaryDir dir;
  QString listPath;
  std::string sjisPath;
  bool ok = false;

  Fixture() {
    listPath = dir.filePath(QStringLiteral("big.fwl"));
    sjisPath = tv::Utf16ToSjis(listPath.toStdU16String());
    tv::ProgramList list;
    list.rows.clear();
    const std::string names[] = {tv::Sjis("一尺玉"), tv::Sjis("菊"), tv::Sjis("牡丹"), tv::Sjis("文字")};
    for (int i = 0; i < kRows; ++i)
      list.rows.push_back({std::to_string(i % 40), names[i % 4], tv::Sjis("赤"), std::to_string(i % 1024),
                           std::to_string(i % 768)});
    list.banner = tv::Sjis("ここに文字を入力");
    ok = dir.isValid() && !tv::WriteListFile(sjisPath, list);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

class AnswerWith : public tv::EditorPrompts {
 public:
  explicit AnswerWith(QString path) : path_(std::move(path)) {}
  QString chooseOpenFile(QWidget*, const QString&) override { return path_; }
  QString chooseSaveFile(QWidget*, const QString&) override { return {}; }
  Answer ask(QWidget*, const QString&) override { return Answer::No; }
  void showError(QWidget*, const QString& text) override { error = text; }
  void showMessage(QWidget*, const QString&) override {}
  QString error;

 private:
  QString path_;
};

void BM_ReadIntoModel(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError("could not write the list file");
    return;
  }
  tv::ProgramListModel model;
  tv::ListGrid grid;
  grid.setModel(&model);
  grid.resize(194, 400);
  grid.show();
  for (auto _ : state) {
    const bool failed = model.replaceWith([&](tv::ProgramList& list) { return tv::ReadListFile(f.sjisPath, list); });
    if (failed || model.rowCount() != kRows) state.SkipWithError("reading failed");
    QCoreApplication::processEvents();
  }
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ReadIntoModel)->Unit(benchmark::kMillisecond);

void BM_EditorOpenCommand(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError("could not write the list file");
    return;
  }
  const QString ini = f.dir.filePath(QStringLiteral("Tarvelle.ini"));
  tv::TfrmGEdit editor(nullptr, tv::Utf16ToSjis(ini.toStdU16String()), "");
  auto prompts = std::make_unique<AnswerWith>(f.listPath);
  AnswerWith* answers = prompts.get();
  editor.setPrompts(std::move(prompts));
  editor.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    editor.mnuOpenClick();
    QCoreApplication::processEvents();
    if (!answers->error.isEmpty() || editor.list().rowCount() != kRows) state.SkipWithError("open failed");
  }
  state.counters["rows"] = editor.list().rowCount();
}
BENCHMARK(BM_EditorOpenCommand)->Unit(benchmark::kMillisecond);

// The history of 200 single-cell edits, each typed into the Left field of another row of the
// 100,000-row list, in the real window: the time of one edit with its step, the undo of all 200,
// and the bytes the history holds for them (counter history_bytes; the list itself holds some 16 MB).
void BM_EditHistoryOfCellEdits(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok) {
    state.SkipWithError("could not write the list file");
    return;
  }
  const QString ini = f.dir.filePath(QStringLiteral("Tarvelle.ini"));
  tv::TfrmGEdit editor(nullptr, tv::Utf16ToSjis(ini.toStdU16String()), "");
  editor.setPrompts(std::make_unique<AnswerWith>(f.listPath));
  editor.show();
  QCoreApplication::processEvents();
  tv::EditorSession& session = editor.session();
  std::size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor.mnuOpenClick();  // a fresh list, an empty history
    QCoreApplication::processEvents();
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) {
      session.setCurrentCell(i * 499, tv::kColLeft);
      session.fieldEdited(tv::kColLeft, u"999");
    }
    bytes = session.history().bytes();
    steps = session.history().undoCount();
    while (session.history().canUndo()) session.mnuUndoClick();
    if (editor.list().rows[499][tv::kColLeft] != "499") state.SkipWithError("the undo did not restore the cells");
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["history_bytes"] = static_cast<double>(bytes);
  state.counters["rows"] = editor.list().rowCount();
}
BENCHMARK(BM_EditHistoryOfCellEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
