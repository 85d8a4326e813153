// How much memory the settings sequences take for a large settings file. The whole program's
// operator new is counted here, so this test has a binary of its own.
#include "Settings.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> g_liveBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) return nullptr;
  const std::size_t live = g_liveBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = g_peakBytes.load();
  while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_liveBytes.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace tv {
namespace {

// The most memory allocated at once while f runs, beyond what was allocated before it.
std::size_t PeakBytesDuring(const std::function<void()>& f) {
  const std::size_t before = g_liveBytes.load();
  g_peakBytes.store(before);
  f();
  const std::size_t peak = g_peakBytes.load() - before;
  ::testing::Test::RecordProperty("peak_bytes", std::to_string(peak));
  return peak;
}

// Some 10 MB of bare line feeds around the keys, in both sections the windows read.
std::string LargeSettingsText() {
  const std::string feeds(3'500'000, '\n');
  return "[Status]\nRandSpeed=5\n" + feeds + "Left=7\nFileFlag=1\n" + feeds + "[Sound]\nPlay3=0\n" + feeds +
         "Next=1\n[Edit]\nWidth=900\n";
}

struct LargeSettingsFile : ::testing::Test {
  test::TempFolder dir;
  std::string ini = dir.file("Tarvelle.ini");
  std::string text = LargeSettingsText();
  void SetUp() override { test::WriteBytes(ini, text); }
  std::size_t limit() const { return 3 * text.size(); }
};

TEST_F(LargeSettingsFile, ShowReadTakesLessThanThreeTimesTheFile) {
  ShowSettings s;
  EXPECT_LT(PeakBytesDuring([&] { s = ReadShowSettings(ini, "/d/"); }), limit());
  EXPECT_EQ(s.RandSpeed, 5);
  EXPECT_TRUE(s.FileFlag);
  EXPECT_FALSE(s.sound.play[3]);
  EXPECT_TRUE(s.sound.next);
}

TEST_F(LargeSettingsFile, DialogReadTakesLessThanThreeTimesTheFile) {
  DialogSettings d;
  EXPECT_LT(PeakBytesDuring([&] { d = ReadDialogSettings(ini, "/d/", 1, 2); }), limit());
  EXPECT_EQ(d.Left, 7);
  EXPECT_EQ(d.Top, 2);
  EXPECT_TRUE(d.sound.next);
}

TEST_F(LargeSettingsFile, EditorReadTakesLessThanThreeTimesTheFile) {
  EditSettings e;
  SoundSettings sound;
  EXPECT_LT(PeakBytesDuring([&] {
              e = ReadEditSettings(ini, 1024, 768);
              sound = ReadSoundSettings(ini, "/d/");
            }),
            limit());
  EXPECT_EQ(e.Width, 900);
  EXPECT_FALSE(sound.play[3]);
}

TEST_F(LargeSettingsFile, WriteSequencesTakeLessThanThreeTimesTheFile) {
  DialogSettings d;
  d.sound = DefaultSoundSettings("/d/");
  d.RandSpeed = 9;
  WriteOutcome dialog, editor;
  EXPECT_LT(PeakBytesDuring([&] { dialog = WriteDialogSettings(ini, d); }), limit());
  EXPECT_FALSE(dialog.failed);
  EditSettings e;
  e.Max = true;
  EXPECT_LT(PeakBytesDuring([&] { editor = WriteEditSettings(ini, e); }), limit());
  EXPECT_FALSE(editor.failed);
  EXPECT_EQ(ReadShowSettings(ini, "/d/").RandSpeed, 9);
  EXPECT_EQ(ReadEditSettings(ini, 1024, 768).Width, 900);  // kept while maximised
  EXPECT_TRUE(ReadEditSettings(ini, 1024, 768).Max);
}

}  // namespace
}  // namespace tv
