// A list played to music: the list's ticks follow the music's position (a fake audio clock here),
// never the frame timer, and the list starts again when the music loops.
#include "MusicListClock.h"
#include "ShowSession.h"
#include "ShowTestSupport.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tv {
namespace {

// A show that plays `list` (Type and Color as codes), silent, on a 640 x 480 canvas.
struct ListShow {
  explicit ListShow(const ProgramList& list) {
    random.fallback = 0;
    session.Activate(false);
    EXPECT_FALSE(session.LoadList([&list](const std::string&, ProgramList& out) {
      out = list;
      return false;
    }));
  }
  ShowSettings settings = test::QuietSettings();
  test::RecordingCanvas canvas;
  test::ScriptedRandom random;
  ShowSession session{Prepared(settings), ShowEnvironment{&canvas, &random, nullptr, nullptr}, 640, 480};

 private:
  static ShowSettings Prepared(ShowSettings s) {
    s.FileFlag = true;
    s.RandFlag = false;
    s.FileName = "list.fwl";
    return s;
  }
};

TEST(MusicListClock, TickNIsDueAtTheOffsetPlusNMinusOneTicks) {
  const MusicListClock clock(1000, 60000);
  struct Case {
    int64_t position;
    int64_t due;
  };
  for (const Case& c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{1049, 1}, Case{1050, 2}, Case{60000, 1181}}) {
    EXPECT_EQ(clock.dueAt(c.position), c.due) << c.position << " ms";
  }
}

TEST(MusicListClock, RunsWhatIsDueCatchesUpInStepsAndStartsOverWithTheMusic) {
  MusicListClock clock(0, 1500);
  EXPECT_EQ(clock.update(0).ticks, 1);
  EXPECT_EQ(clock.update(30).ticks, 0) << "the frame came before the music moved on a tick";
  EXPECT_EQ(clock.update(50).ticks, 1);
  EXPECT_EQ(clock.update(40).ticks, 0) << "a clock that jitters back runs nothing";
  EXPECT_EQ(clock.update(1000).ticks, MusicListClock::kMaxCatchUp) << "after a stall: a few at a time";
  int caughtUp = 0;
  while (clock.ticksRun() < clock.dueAt(1000)) caughtUp += clock.update(1000).ticks;
  EXPECT_EQ(clock.ticksRun(), 21);
  const ListSteps wrap = clock.update(20);
  EXPECT_TRUE(wrap.newPass);
  EXPECT_EQ(wrap.ticks, 1);
  EXPECT_EQ(clock.ticksRun(), 1);
}

// Rows one second (20 ticks) apart, played to a 95 s track with its tick 0 at 2.5 s, by a frame
// timer that is late, early and stalls now and then: for ten minutes every row goes up within one
// tick of its place in the music, and the list starts again with every pass of the track.
TEST(MusicListClock, TenMinutesToTheAudioClockStayWithinOneTick) {
  constexpr int64_t kLength = 95'000, kOffset = 2'500;
  ProgramList list;
  list.rows.clear();
  for (int r = 0; r < 40; ++r) list.rows.push_back({r == 0 ? "0" : "20", "8", "1", "100", "100"});  // flashes
  ListShow show(list);
  ShowSession& session = show.session;
  MusicListClock clock(kOffset, kLength);  // the same rule as the session's, to compare against
  int64_t audioMs = 0;  // the fake audio clock: real time, the track looping
  FollowMusic(session, kOffset, kLength, [&] { return audioMs % kLength; });
  std::vector<std::pair<int64_t, int>> launches;  // (music position, row)
  session.onLaunch = [&](int) { launches.emplace_back(audioMs % kLength, session.ListRow); };  // before ListRow moves on

  std::mt19937 rng(5);
  std::uniform_int_distribution<int> interval(40, 62);
  int64_t worstLag = 0;
  while (audioMs < 10 * 60 * 1000) {
    audioMs += (rng() % 500 == 0) ? 400 : interval(rng);  // now and then a stall of 0.4 s
    session.TimFireTimer();
    clock.update(audioMs % kLength);
    const int64_t lag = clock.dueAt(audioMs % kLength) - clock.ticksRun();
    worstLag = std::max(worstLag, lag);
  }
  EXPECT_LE(clock.dueAt(audioMs % kLength) - clock.ticksRun(), 1);
  EXPECT_GE(clock.dueAt(audioMs % kLength) - clock.ticksRun(), 0);
  EXPECT_LE(worstLag, 8) << "a stall is made up within a frame or two";

  // Each row's place: offset + (20 x its index) ticks; the frame that launches it is the first
  // one at or after that, so at most one late frame (62 ms) after it, unless a stall intervened.
  ASSERT_GT(launches.size(), 6u * 40u) << "six passes of the track, each with the whole list";
  int onTime = 0;
  for (const auto& [at, row] : launches) {
    const int64_t place = kOffset + 20LL * MusicListClock::kTickMs * row;
    EXPECT_GE(at, place) << "row " << row << " went up before its place in the music";
    if (at - place <= 62) ++onTime;
  }
  EXPECT_GE(onTime, static_cast<int>(launches.size()) - 12) << "only launches right after a stall are later";
}

TEST(MusicListClock, WithoutAPositionTheListGoesByTheFrameTimer) {
  ProgramList list;
  list.rows = {{"3", "8", "1", "10", "10"}};
  ListShow show(list);
  ShowSession& session = show.session;
  FollowMusic(session, 0, 10000, [] { return int64_t{-1}; });
  int launchedIn = 0, tick = 0;
  session.onLaunch = [&](int) { launchedIn = tick; };
  for (tick = 1; tick <= 6; ++tick) session.TimFireTimer();
  EXPECT_EQ(launchedIn, 4) << "Time 3: the fourth tick, as without music";
  // The flash (15 ticks) burns out and the list starts again at its end, as without music.
  for (; tick <= 6 + 16; ++tick) session.TimFireTimer();
  EXPECT_EQ(session.ListRow, 0) << "restarted at the list's end";
}

TEST(MusicListClock, ToMusicTheListWaitsForTheMusicToStartAgain) {
  ProgramList list;
  list.rows = {{"0", "8", "1", "10", "10"}};
  ListShow show(list);
  int64_t heard = 0;
  FollowMusic(show.session, 0, 3000, [&heard] { return heard; });
  for (int k = 0; k < 40; ++k) {
    heard += 50;
    show.session.TimFireTimer();
  }
  EXPECT_EQ(show.session.ListRow, 1) << "the flash has burnt out, but the music plays on: no restart";
  heard = 20;  // the music's loop
  show.session.TimFireTimer();
  EXPECT_EQ(show.session.ListRow, 1) << "the pass began again and its first row went up at once";
  EXPECT_EQ(show.session.ListTicks, 1);
}

TEST(ShowPlaysListMusic, OnlyAPlayedListWithTheMusicSwitchOn) {
  struct Case {
    bool file, random, music;
    const char* name;
    bool plays;
  };
  for (const Case& c : {Case{true, false, true, "list.fwl", true}, Case{true, false, false, "list.fwl", false},
                        Case{true, true, true, "list.fwl", false}, Case{false, false, true, "list.fwl", false},
                        Case{true, false, true, "", false}}) {
    ShowSettings s = test::QuietSettings();
    s.FileFlag = c.file;
    s.RandFlag = c.random;
    s.sound.music = c.music;
    s.FileName = c.name;
    EXPECT_EQ(ShowPlaysListMusic(s), c.plays) << c.file << c.random << c.music << " \"" << c.name << "\"";
  }
}

}  // namespace
}  // namespace tv
