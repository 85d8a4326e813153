// The configuration dialog's close writes 36 keys in one safe replacement of the file; the windows'
// reads take each key from one read of the file. These show what that costs for an ordinary file
// and for a 10 MB one of bare line feeds.
#include "Settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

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

// Some 10 MB of bare line feeds between the keys of both sections.
std::string LargeIniFile(const char* name) {
  const std::string ini = (std::filesystem::temp_directory_path() / name).string();
  const std::string feeds(3'500'000, '\n');
  std::ofstream(ini, std::ios::binary) << "[Status]\nRandSpeed=5\n" << feeds << "Left=7\n" << feeds
                                       << "[Sound]\nPlay3=0\n" << feeds << "Next=1\n";
  return ini;
}

void BM_ReadShowSettings10MB(benchmark::State& state) {
  const std::string ini = LargeIniFile("tarvelle-bench-read-10mb.ini");
  for (auto _ : state) benchmark::DoNotOptimize(tv::ReadShowSettings(ini, "/opt/tarvelle/"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(ini)));
  std::filesystem::remove(ini);
}
BENCHMARK(BM_ReadShowSettings10MB)->Unit(benchmark::kMillisecond);

void BM_ReadDialogSettings10MB(benchmark::State& state) {
  const std::string ini = LargeIniFile("tarvelle-bench-dialog-10mb.ini");
  for (auto _ : state) benchmark::DoNotOptimize(tv::ReadDialogSettings(ini, "/opt/tarvelle/", 0, 0));
  std::filesystem::remove(ini);
}
BENCHMARK(BM_ReadDialogSettings10MB)->Unit(benchmark::kMillisecond);

void BM_WriteDialogSettings10MB(benchmark::State& state) {
  const std::string ini = LargeIniFile("tarvelle-bench-write-10mb.ini");
  tv::DialogSettings d;
  d.sound = tv::DefaultSoundSettings("/opt/tarvelle/");
  for (auto _ : state) {
    if (tv::WriteDialogSettings(ini, d).failed) state.SkipWithError("write failed");
  }
  std::filesystem::remove(ini);
}
BENCHMARK(BM_WriteDialogSettings10MB)->Unit(benchmark::kMillisecond);

}  // namespace
