// Reading and writing a 100,000-row fireworks list through the real file functions; the target is
// under 200 ms for each.
#include "ListFile.h"
#include "SjisText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kRows = 100'000;

tv::ProgramList BigList() {
  tv::ProgramList list;
  list.rows.resize(kRows);
  std::mt19937 rng(7);
  for (int r = 0; r < kRows; ++r) {
    int type = static_cast<int>(rng() % 10), color = static_cast<int>(rng() % 10);
    list.rows[r] = {std::to_string(rng() % 40), tv::TypeNames()[type], tv::ColorNames()[color],
                    std::to_string(rng() % 1024), std::to_string(rng() % 768)};
  }
  list.banner = tv::Sjis("ここに文字を入力");
  return list;
}

std::string TempListPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("tarvelle-bench-") + name + ".fwl")).string();
}

void BM_WriteListFile100k(benchmark::State& state) {
  const tv::ProgramList list = BigList();
  const std::string path = TempListPath("write");
  for (auto _ : state) {
    if (tv::WriteListFile(path, list, [](const std::string&) {})) state.SkipWithError("write failed");
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteListFile100k)->Unit(benchmark::kMillisecond);

void BM_ReadListFile100k(benchmark::State& state) {
  const std::string path = TempListPath("read");
  tv::WriteListFile(path, BigList());
  for (auto _ : state) {
    tv::ProgramList list;
    if (tv::ReadListFile(path, list, [](const std::string&) {})) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(list.rows.data());
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadListFile100k)->Unit(benchmark::kMillisecond);

void BM_LoadShowList100k(benchmark::State& state) {
  const std::string path = TempListPath("show");
  tv::WriteListFile(path, BigList());
  for (auto _ : state) {
    tv::ProgramList list;
    if (tv::LoadShowList(path, list)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(list.rows.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadShowList100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
