// One editor frame (launch phase, advance, repaint area) on the real preview widget: a list whose
// rows go up every other tick across a 1024 x 768 preset shown at 600 x 449.
#include "EditorPreview.h"
#include "EditorRun.h"
#include "ListFile.h"

#include <benchmark/benchmark.h>

namespace {

class NullView : public tv::EditorRunView {
 public:
  explicit NullView(tv::EditorPreview* p) : preview_(p) {}
  void selectRows(int, int) override {}
  void setCurrentRow(int) override {}
  void showCurrentRow() override {}
  void updateRowStatus() override {}
  void insertRow() override {}
  void addRow() override {}
  void rowChanged(int) override {}
  void setModified() override {}
  std::string bannerText() const override { return "AB"; }
  bool dragFireAllowed() const override { return false; }
  int chosenType() const override { return 3; }
  int chosenColor() const override { return 1; }
  void setStatusWord(const std::string&) override {}
  void setMessage(const std::string&) override {}
  void showTimeBar(int, int, const std::string&, const std::string&) override {}
  void setButtons(const tv::RunButtons&) override {}
  void setPauseChecked(bool) override {}
  void setTimerOn(bool) override {}
  void clearPreview() override { preview_->clearToBlack(); }
  void framePainted() override { preview_->flush(); }

 private:
  tv::EditorPreview* preview_;
};

void BM_EditorFrame(benchmark::State& state) {
  const int gap = static_cast<int>(state.range(0));  // ticks between launches
  tv::EditorPreview preview;
  preview.resize(600, 449);
  preview.show();
  preview.setScreenMode(3);
  tv::ProgramList list;
  list.rows.clear();
  for (int i = 0; i < 4000; ++i) {
    list.rows.push_back({std::to_string(gap), tv::TypeNames()[static_cast<size_t>(1 + i % 9)],
                         tv::ColorNames()[static_cast<size_t>(1 + i % 9)], std::to_string(100 + (i * 97) % 824),
                         std::to_string(100 + (i * 61) % 568)});
  }
  NullView view(&preview);
  tv::EditorRun run(list, preview.burstSlots(), preview.context(), preview.random(), view);
  run.ResetRun();
  run.sbnPlayClick();
  for (int i = 0; i < 200; ++i) run.TimFireTimer();  // reach a steady number of live bursts
  for (auto _ : state) {
    if (run.PlayRow() >= list.rowCount() - 1) run.slbTimeChange(0);
    run.TimFireTimer();
  }
  state.counters["live"] = preview.burstSlots().size();
}
BENCHMARK(BM_EditorFrame)->Arg(1)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
