// The configuration dialog's close writes 36 keys, each a separate safe replacement of the file;
// this shows what that costs.
#include "Settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_WriteDialogSettings(benchmark::State& state) {
  const std::string ini = (std::filesystem::temp_directory_path() / "tarvelle-bench-settings.ini").string();
  tv::DialogSettings d;
  d.sound = tv::DefaultSoundSettings("/opt/tarvelle/");
  for (auto _ : state) {
    if (tv::WriteDialogSettings(ini, d).failed) state.SkipWithError("write failed");
  }
  std::filesystem::remove(ini);
}
BENCHMARK(BM_WriteDialogSettings)->Unit(benchmark::kMillisecond);

void BM_ReadShowSettings(benchmark::State& state) {
  const std::string ini = (std::filesystem::temp_directory_path() / "tarvelle-bench-read.ini").string();
  tv::DialogSettings d;
  d.sound = tv::DefaultSoundSettings("/opt/tarvelle/");
  tv::WriteDialogSettings(ini, d);
  for (auto _ : state) benchmark::DoNotOptimize(tv::ReadShowSettings(ini, "/opt/tarvelle/"));
  std::filesystem::remove(ini);
}
BENCHMARK(BM_ReadShowSettings)->Unit(benchmark::kMillisecond);

}  // namespace
