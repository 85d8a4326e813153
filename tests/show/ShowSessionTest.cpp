// The show's rules without its window: launch sources, list playback, banner, input and close.
#include "DeskRules.h"
#include "ShowSession.h"

#include "ListFile.h"
#include "RowName.h"
#include "ShowTestSupport.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using test::FakeGlyphRaster;
using test::FakeSoundPort;
using test::QuietSettings;
using test::RecordingCanvas;
using test::ScriptedRandom;

struct Launch {
  int tick;
  int type, color, x, y;
  std::string glyph;
};

class FakeGate : public PasswordGate {
 public:
  bool inUse = false;
  bool accept = true;
  int verifies = 0;
  std::vector<bool> pointer;  // every setPointerVisible call
  bool passwordInUse() override { return inUse; }
  bool verifyPassword() override {
    ++verifies;
    return accept;
  }
  void setPointerVisible(bool v) override { pointer.push_back(v); }
};

class ShowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = QuietSettings();
    random.fallback = 0;  // burst routines may draw (rainbow); launches are checked by their own scripts
  }

  ShowSession& make(int width = 1024, int height = 768) {
    session = std::make_unique<ShowSession>(settings, ShowEnvironment{&canvas, &random, &sound, &raster}, width,
                                            height);
    session->onLaunch = [this](int i) {
      const auto s = static_cast<size_t>(i);
      const TBurstSlots& t = session->burstSlots();
      launches.push_back({tick, t.BurstType[s], t.Color[s], t.X[s], t.Y[s], t.Glyph[s]});
    };
    session->setCloseHook([this] {
      closeLockedAtRequest = session->CloseLocked;
      ++closeRequests;
    });
    return *session;
  }

  // Activation with a list held in memory, as LoadShowList would leave it.
  ShowSession& makeWithList(const ProgramList& list, int width = 1024, int height = 768) {
    settings.FileFlag = true;
    settings.FileName = "list.fwl";
    make(width, height);
    session->Activate(true);
    EXPECT_FALSE(session->LoadList([list](const std::string&, ProgramList& out) {
      out = list;
      return false;
    }));
    return *session;
  }

  void runTicks(int n) {
    for (int k = 0; k < n; ++k) {
      ++tick;
      session->TimFireTimer();
    }
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& op : canvas.texts()) out.push_back(op.text);
    return out;
  }

  ShowSettings settings;
  RecordingCanvas canvas;
  ScriptedRandom random;
  FakeSoundPort sound;
  FakeGlyphRaster raster;
  std::unique_ptr<ShowSession> session;
  std::vector<Launch> launches;
  int tick = 0;
  int closeRequests = 0;
  bool closeLockedAtRequest = true;
};

ProgramList ListOf(std::vector<ListCells> rows, std::string banner = "") {
  ProgramList l;
  l.rows = std::move(rows);
  l.banner = std::move(banner);
  return l;
}

const std::string kA = Sjis("Ａ");
const std::string kB = Sjis("Ｂ");
const std::string kC = Sjis("Ｃ");

// ---------------------------------------------------------------------------------------------
// Random launches: the exact draws in their order.

struct RandomDrawCase {
  const char* name;
  int32_t randSpeed;
  int32_t randColor;
  std::vector<int> script;
  bool launches;
  int type, color;
  std::vector<int> ranges;
};

class RandomDrawOrder : public ShowFixture, public ::testing::WithParamInterface<RandomDrawCase> {};

TEST_P(RandomDrawOrder, DrawsRTypeColourXYInOrder) {
  const RandomDrawCase& c = GetParam();
  settings.RandSpeed = c.randSpeed;
  settings.RandColor = c.randColor;
  make(640, 480);
  session->Activate(true);
  random.values.assign(c.script.begin(), c.script.end());
  random.ranges.clear();
  random.fallback = -1;
  session->LaunchRandom();
  EXPECT_EQ(random.ranges, c.ranges);
  EXPECT_TRUE(random.values.empty()) << "script not used up";
  ASSERT_EQ(launches.size(), c.launches ? 1u : 0u);
  if (c.launches) {
    EXPECT_EQ(launches[0].type, c.type);
    EXPECT_EQ(launches[0].color, c.color);
    EXPECT_EQ(launches[0].x, 123);
    EXPECT_EQ(launches[0].y, 45);
    EXPECT_EQ(launches[0].glyph, Sjis("☆"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDrawOrder,
    ::testing::Values(
        RandomDrawCase{"NoLaunchWhenRIsNotZero", 16, 0, {5}, false, 0, 0, {16}},
        RandomDrawCase{"OneDrawEach", 16, 0, {0, 2, 1, 123, 45}, true, 3, 2, {16, 9, 8, 640, 480}},
        RandomDrawCase{"TypeOneDrawsAgain", 16, 0, {0, 0, 4, 0, 123, 45}, true, 5, 1, {16, 9, 9, 8, 640, 480}},
        RandomDrawCase{"TypeOneTwiceStaysLargeShell", 16, 0, {0, 0, 0, 0, 123, 45}, true, 1, 1,
                       {16, 9, 9, 8, 640, 480}},
        RandomDrawCase{"ColourEightDrawsAgain", 16, 0, {0, 8, 7, 2, 123, 45}, true, 9, 3, {16, 9, 8, 8, 640, 480}},
        RandomDrawCase{"ColourEightTwiceIsRainbow", 16, 0, {0, 8, 7, 7, 123, 45}, true, 9, 9,
                       {16, 9, 8, 8, 640, 480}},
        RandomDrawCase{"FixedColourDrawsNoColour", 16, 3, {0, 1, 123, 45}, true, 2, 3, {16, 9, 640, 480}},
        RandomDrawCase{"FixedBlack", 16, 8, {0, 1, 123, 45}, true, 2, 8, {16, 9, 640, 480}},
        RandomDrawCase{"SpeedOneLaunchesEveryTick", 1, 0, {0, 1, 0, 123, 45}, true, 2, 1, {1, 9, 8, 640, 480}},
        RandomDrawCase{"SpeedZeroActsAsOne", 0, 0, {0, 1, 0, 123, 45}, true, 2, 1, {1, 9, 8, 640, 480}},
        RandomDrawCase{"NegativeSpeedActsAsOne", -7, 0, {0, 1, 0, 123, 45}, true, 2, 1, {1, 9, 8, 640, 480}}),
    [](const auto& info) { return std::string(info.param.name); });

// Exact distributions: every branch of the draws is walked with its probability.
using Outcome = std::pair<int, int>;  // type, colour

std::map<Outcome, double> Explore(const std::function<void(ScriptedRandom&, std::vector<Launch>&)>& run) {
  std::map<Outcome, double> result;
  std::function<void(std::vector<int>, double)> walk = [&](std::vector<int> prefix, double p) {
    ScriptedRandom r;
    r.values.assign(prefix.begin(), prefix.end());
    std::vector<Launch> got;
    try {
      run(r, got);
    } catch (const std::runtime_error&) {
      const int n = r.ranges.back();
      for (int v = 0; v < n; ++v) {
        std::vector<int> next = prefix;
        next.push_back(v);
        walk(next, p / n);
      }
      return;
    }
    for (const Launch& l : got) result[{l.type, l.color}] += p;
  };
  walk({}, 1.0);
  return result;
}

std::map<int, double> Marginal(const std::map<Outcome, double>& m, bool type) {
  std::map<int, double> out;
  for (const auto& [k, p] : m) out[type ? k.first : k.second] += p;
  return out;
}

void ExpectDistribution(const std::map<int, double>& got, const std::map<int, double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [k, p] : want) {
    ASSERT_TRUE(got.count(k)) << "missing " << k;
    EXPECT_NEAR(got.at(k), p, 1e-12) << "value " << k;
  }
}

enum class Source { Random, Click, Drag };

std::map<Outcome, double> ExploreSource(Source source) {
  return Explore([source](ScriptedRandom& r, std::vector<Launch>& got) {
    RecordingCanvas canvas;
    ShowSettings s = QuietSettings();
    s.RandSpeed = 1;
    ShowSession session(s, ShowEnvironment{&canvas, &r, nullptr, nullptr}, 1, 1);
    session.ResetShow();
    session.onLaunch = [&](int i) {
      const auto k = static_cast<size_t>(i);
      got.push_back({0, session.burstSlots().BurstType[k], session.burstSlots().Color[k], 0, 0, {}});
    };
    switch (source) {
      case Source::Random: session.LaunchRandom(); break;
      case Source::Click: session.FormMouseDown(MouseButton::Left, 0, 0); break;
      case Source::Drag:
        session.MouseHeld = true;
        session.FormMouseMove(0, 0);
        break;
    }
  });
}

const std::map<int, double> kTypeOdds = {{1, 1.0 / 81}, {2, 10.0 / 81}, {3, 10.0 / 81}, {4, 10.0 / 81},
                                         {5, 10.0 / 81}, {6, 10.0 / 81}, {7, 10.0 / 81}, {8, 10.0 / 81},
                                         {9, 10.0 / 81}};

TEST(LaunchDistribution, RandomAndClickLaunchesShareTypeAndColourOdds) {
  const std::map<int, double> colours = {{1, 9.0 / 64}, {2, 9.0 / 64}, {3, 9.0 / 64}, {4, 9.0 / 64},
                                         {5, 9.0 / 64}, {6, 9.0 / 64}, {7, 9.0 / 64}, {9, 1.0 / 64}};
  for (Source s : {Source::Random, Source::Click}) {
    SCOPED_TRACE(s == Source::Random ? "random" : "click");
    const auto all = ExploreSource(s);
    ExpectDistribution(Marginal(all, true), kTypeOdds);
    ExpectDistribution(Marginal(all, false), colours);
  }
}

TEST(LaunchDistribution, DragColoursFavourRainbowLess) {
  const auto all = ExploreSource(Source::Drag);
  ExpectDistribution(Marginal(all, true), kTypeOdds);
  const std::map<int, double> colours = {{1, 39.0 / 280}, {2, 39.0 / 280}, {3, 39.0 / 280}, {4, 39.0 / 280},
                                         {5, 39.0 / 280}, {6, 39.0 / 280}, {7, 39.0 / 280}, {9, 7.0 / 280}};
  ExpectDistribution(Marginal(all, false), colours);
}

// ---------------------------------------------------------------------------------------------
// Input that ends the show.

struct InputCase {
  const char* name;
  bool mousePlay;
  int ticksFirst;
  std::function<void(ShowSession&)> input;
  int closeRequests;
  size_t launches;
};

class InputRules : public ShowFixture, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputRules, AsksToCloseOnlyWhenTheRulesSay) {
  const InputCase& c = GetParam();
  settings.MouseFlag = c.mousePlay;
  make();
  session->Activate(true);
  runTicks(c.ticksFirst);
  c.input(*session);
  EXPECT_EQ(closeRequests, c.closeRequests);
  if (c.closeRequests > 0) {
    EXPECT_FALSE(closeLockedAtRequest) << "CloseLocked must be cleared before the request";
  }
  EXPECT_EQ(launches.size(), c.launches);
}

void Key(ShowSession& s) { s.FormKeyDown(); }
void Right(ShowSession& s) { s.FormMouseDown(MouseButton::Right, 5, 5); }
void Middle(ShowSession& s) { s.FormMouseDown(MouseButton::Middle, 5, 5); }
void Left(ShowSession& s) { s.FormMouseDown(MouseButton::Left, 5, 5); }
void MoveOnce(ShowSession& s) { s.FormMouseMove(10, 10); }
void MoveSame(ShowSession& s) {
  s.FormMouseMove(10, 10);
  s.FormMouseMove(10, 10);
}
void MoveOther(ShowSession& s) {
  s.FormMouseMove(10, 10);
  s.FormMouseMove(10, 11);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputRules,
    ::testing::Values(InputCase{"KeyBeforeFirstTickIgnored", true, 0, Key, 0, 0},
                      InputCase{"KeyAfterFirstTickCloses", true, 1, Key, 1, 0},
                      InputCase{"KeyAfterFirstTickClosesPlain", false, 1, Key, 1, 0},
                      InputCase{"RightClickClosesAtOnceInMousePlay", true, 0, Right, 1, 0},
                      InputCase{"MiddleClickClosesAtOncePlain", false, 0, Middle, 1, 0},
                      InputCase{"LeftClickPlainAfterTickClosesAndLaunches", false, 1, Left, 1, 1},
                      InputCase{"LeftClickPlainBeforeTickOnlyLaunches", false, 0, Left, 0, 1},
                      InputCase{"LeftClickMousePlayNeverCloses", true, 3, Left, 0, 1},
                      InputCase{"FirstMoveOnlyRecorded", false, 1, MoveOnce, 0, 0},
                      InputCase{"MoveToSamePlaceKeepsShow", false, 1, MoveSame, 0, 0},
                      InputCase{"MoveElsewhereAfterTickCloses", false, 1, MoveOther, 1, 0},
                      InputCase{"MoveElsewhereBeforeTickKeepsShow", false, 0, MoveOther, 0, 0},
                      InputCase{"MovesInMousePlayNeverClose", true, 3, MoveOther, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowFixture, FirstPointerIsKeptAcrossLaterMoves) {
  settings.MouseFlag = false;
  make();
  session->Activate(true);
  session->FormMouseMove(7, 9);
  runTicks(1);
  session->FormMouseMove(7, 9);
  EXPECT_EQ(closeRequests, 0);
  EXPECT_EQ(session->FirstPointerX, 7);
  EXPECT_EQ(session->FirstPointerY, 9);
  session->FormMouseMove(8, 9);
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(ShowFixture, CloseIsRefusedWhileLockedAndGoesAheadAfterInput) {
  make();
  session->Activate(true);
  FakeGate gate;
  gate.inUse = true;
  EXPECT_FALSE(session->FormCloseQuery(gate)) << "a request from outside while the show runs";
  EXPECT_EQ(gate.verifies, 0);
  runTicks(1);
  session->FormKeyDown();
  gate.inUse = false;
  EXPECT_TRUE(session->FormCloseQuery(gate));
}

TEST_F(ShowFixture, WithoutShowSwitchTheCloseIsNotLocked) {
  make();
  session->Activate(false);
  FakeGate gate;
  EXPECT_TRUE(session->FormCloseQuery(gate));
}

TEST_F(ShowFixture, RefusedPasswordKeepsShowAndRestartsInputCounting) {
  settings.MouseFlag = false;
  make();
  session->Activate(true);
  runTicks(1);
  FakeGate gate;
  gate.inUse = true;
  gate.accept = false;
  session->FormKeyDown();
  ASSERT_EQ(closeRequests, 1);
  EXPECT_FALSE(session->FormCloseQuery(gate));
  EXPECT_EQ(gate.verifies, 1);
  EXPECT_EQ(gate.pointer, (std::vector<bool>{true, false})) << "pointer shown for the dialog, hidden again";
  EXPECT_TRUE(session->CloseLocked);
  EXPECT_FALSE(session->FrameStarted);
  session->FormKeyDown();
  EXPECT_EQ(closeRequests, 1) << "a key before the next tick is ignored";
  runTicks(1);
  session->FormKeyDown();
  EXPECT_EQ(closeRequests, 2);
  gate.accept = true;
  EXPECT_TRUE(session->FormCloseQuery(gate));
}

TEST_F(ShowFixture, PasswordInMousePlayLeavesPointerAlone) {
  make();
  session->Activate(false);
  FakeGate gate;
  gate.inUse = true;
  EXPECT_TRUE(session->FormCloseQuery(gate));
  EXPECT_EQ(gate.verifies, 1);
  EXPECT_TRUE(gate.pointer.empty());
}

TEST_F(ShowFixture, DestroyStopsSounds) {
  make();
  session->FormDestroy();
  EXPECT_EQ(sound.stops, 1);
}

TEST_F(ShowFixture, ActivationResetsShowAndSetsBannerState) {
  settings.TextTime = 13;
  make();
  session->Activate(true);
  EXPECT_EQ(random.seeds, 1);
  EXPECT_EQ(session->burstSlots().size(), 1);
  EXPECT_EQ(session->BannerPos, 1);
  EXPECT_EQ(session->BannerWait, 13);
  EXPECT_EQ(session->BannerTicks, 0);
  EXPECT_TRUE(session->CloseLocked);
  EXPECT_FALSE(session->FrameStarted);
}

// ---------------------------------------------------------------------------------------------
// Mouse play.

TEST_F(ShowFixture, ClickThenDragLaunchAtPointerUntilRelease) {
  settings.RandColor = 3;
  settings.Special = Sjis("★");
  make();
  session->Activate(true);
  random.fallback = -1;
  random.values = {2, 4, 5};
  random.ranges.clear();
  session->FormMouseDown(MouseButton::Left, 100, 200);
  EXPECT_TRUE(session->MouseHeld);
  session->FormMouseMove(101, 202);
  session->FormMouseMove(103, 204);
  session->FormMouseUp();
  session->FormMouseMove(110, 210);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(random.ranges, (std::vector<int>{9, 9, 9})) << "a fixed colour draws only the type";
  const int wantX[] = {100, 101, 103}, wantY[] = {200, 202, 204}, wantType[] = {3, 5, 6};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(launches[k].x, wantX[k]);
    EXPECT_EQ(launches[k].y, wantY[k]);
    EXPECT_EQ(launches[k].type, wantType[k]);
    EXPECT_EQ(launches[k].color, 3);
    EXPECT_EQ(launches[k].glyph, Sjis("★"));
  }
}

TEST_F(ShowFixture, DragColourEightThenLowDrawIsRainbow) {
  make();
  session->Activate(true);
  random.fallback = -1;
  session->MouseHeld = true;
  random.values = {2, 7, 1};  // type 3; colour 8 -> 9; r = 1 keeps the rainbow
  session->FormMouseMove(1, 1);
  random.values = {2, 7, 2, 4};  // type 3; colour 8 -> 9; r = 2 -> colour 1..7 drawn: 5
  session->FormMouseMove(1, 1);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].color, 9);
  EXPECT_EQ(launches[1].color, 5);
}

TEST_F(ShowFixture, LaunchIsDroppedWhenTheTableCannotGrow) {
  make();
  session->Activate(true);
  session->burstSlots().setEntryLimitForTest(1);
  random.fallback = -1;
  random.ranges.clear();
  session->FormMouseDown(MouseButton::Left, 3, 3);
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(random.ranges.empty()) << "nothing to draw for a dropped launch";
  EXPECT_EQ(session->burstSlots().size(), 1);
  EXPECT_EQ(session->burstSlots().Phase[0], 0);
}

// ---------------------------------------------------------------------------------------------
// List playback.

TEST_F(ShowFixture, TimesTenZeroFiveGoUpInTicksElevenElevenSixteen) {
  makeWithList(ListOf({{"10", "3", "1", "1", "2"}, {"0", "4", "2", "3", "4"}, {"5", "5", "3", "5", "6"}}));
  runTicks(20);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0].tick, 11);
  EXPECT_EQ(launches[1].tick, 11);
  EXPECT_EQ(launches[2].tick, 16);
  EXPECT_EQ(launches[1].type, 4);
  EXPECT_EQ(launches[1].color, 2);
  EXPECT_EQ(launches[2].x, 5);
  EXPECT_EQ(launches[2].y, 6);
}

TEST_F(ShowFixture, WorkedExampleListLaunchesShellAndCharacterInTickEleven) {
  // The two rows as LoadShowList leaves them: names turned into codes, empty cells as written.
  makeWithList(ListOf({{"10", "1", "1", "320", "240"}, {"0", "9", "0", "100", "0"}}, kA + kB));
  runTicks(11);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].tick, 11);
  EXPECT_EQ(launches[0].type, 1);
  EXPECT_EQ(launches[0].color, 1);
  EXPECT_EQ(launches[0].x, 320);
  EXPECT_EQ(launches[0].y, 240);
  EXPECT_EQ(launches[1].tick, 11);
  EXPECT_EQ(launches[1].type, 9);
  EXPECT_EQ(launches[1].color, 0);
  EXPECT_EQ(launches[1].x, 100);
  EXPECT_EQ(launches[1].y, 0);
  EXPECT_EQ(launches[1].glyph, kA);
}

TEST_F(ShowFixture, TimeMinusOneStopsTheListForGood) {
  makeWithList(ListOf({{"0", "3", "1", "0", "0"}, {"-1", "3", "1", "0", "0"}, {"0", "3", "1", "0", "0"}}));
  runTicks(300);
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_EQ(session->ListRow, 1);
  EXPECT_EQ(session->ListTicks, 300);
}

TEST_F(ShowFixture, LetterInTimeWritesMessageAndNextRowWaitsATick) {
  makeWithList(ListOf({{"0", "3", "1", "0", "0"}, {"x", "3", "1", "0", "0"}, {"1", "4", "1", "0", "0"}}));
  runTicks(1);
  ASSERT_EQ(launches.size(), 1u);
  const auto msgs = canvas.texts();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].text, "2" + Sjis(" 発目 不発 (記述に誤りがあります。)"));
  EXPECT_EQ(msgs[0].x, 0);
  EXPECT_EQ(msgs[0].y, 20);
  EXPECT_EQ(msgs[0].color, kWhite);
  runTicks(1);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[1].tick, 2);
  EXPECT_EQ(launches[1].type, 4);
}

TEST_F(ShowFixture, RowWithTimeZeroAfterABadRowIsNeverLaunched) {
  makeWithList(ListOf({{"abc", "3", "1", "0", "0"}, {"0", "4", "1", "0", "0"}}));
  runTicks(50);
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(texts(), std::vector<std::string>{"1" + Sjis(" 発目 不発 (記述に誤りがあります。)")});
}

TEST_F(ShowFixture, BadLeftInCharacterRowUsesNoBannerCharacter) {
  makeWithList(ListOf({{"0", "9", "1", "ab", "0"}, {"1", "9", "1", "5", "5"}}, kA + kB));
  runTicks(2);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].glyph, kA);
  EXPECT_EQ(session->ListCharCount, 1);
  EXPECT_EQ(texts(), std::vector<std::string>{"1" + Sjis(" 発目 不発 (記述に誤りがあります。)")});
}

struct BannerGlyphCase {
  const char* name;
  std::string banner;
  int rows;
  std::vector<std::string> glyphs;  // of the first rows + 1 launches: the last one after the restart
};

class ListBannerGlyphs : public ShowFixture, public ::testing::WithParamInterface<BannerGlyphCase> {};

TEST_P(ListBannerGlyphs, CharacterRowsTakeTwoBannerBytesEach) {
  const BannerGlyphCase& c = GetParam();
  makeWithList(ListOf(std::vector<ListCells>(static_cast<size_t>(c.rows), ListCells{"0", "9", "7", "10", "10"}),
                      c.banner));
  for (int k = 0; k < 500 && launches.size() < c.glyphs.size(); ++k) runTicks(1);
  ASSERT_GE(launches.size(), c.glyphs.size()) << "the list should have started again";
  for (size_t k = 0; k < c.glyphs.size(); ++k) EXPECT_EQ(launches[k].glyph, c.glyphs[k]) << "launch " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListBannerGlyphs,
    ::testing::Values(BannerGlyphCase{"TwoFullWidthFourRows", kA + kB, 4, {kA, kB, kA, kB, kA}},
                      BannerGlyphCase{"FullAndHalfWidthStraddle", kA + "B", 3, {kA, "B", kA.substr(1) + "B", kA}},
                      BannerGlyphCase{"OddRowCountRestartsFromFirst", kA + kB + kC, 2, {kA, kB, kA}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowFixture, EmptyBannerDrawsQuestionMarkWithMessage) {
  makeWithList(ListOf({{"0", "9", "1", "0", "0"}, {"0", "9", "1", "0", "0"}}));
  runTicks(1);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].glyph, Sjis("？"));
  EXPECT_EQ(launches[1].glyph, Sjis("？"));
  const std::string msg = Sjis(" 発目 不発（文字が入力されていません。）");
  EXPECT_EQ(texts(), (std::vector<std::string>{"1" + msg, "2" + msg}));
  EXPECT_EQ(session->ListCharCount, 2);
}

TEST_F(ShowFixture, RestartWaitsUntilNothingBurns) {
  // A peony burns 32 ticks: the list starts again only after it has gone out.
  makeWithList(ListOf({{"0", "3", "1", "50", "50"}}));
  runTicks(80);
  ASSERT_GE(launches.size(), 2u);
  EXPECT_EQ(launches[0].tick, 1);
  EXPECT_EQ(launches[1].tick, 34) << "tick 32 draws the last frame, tick 33 finds nothing live";
}

TEST_F(ShowFixture, RestartClearsMouseHeld) {
  makeWithList(ListOf({{"0", "0", "0", "0", "0"}}));
  session->MouseHeld = true;  // the left button went down without a burst left burning
  runTicks(2);                // the dud goes up and out; the tick after finds nothing live
  ASSERT_FALSE(session->MouseHeld);
  const size_t before = launches.size();
  session->FormMouseMove(2, 2);
  EXPECT_EQ(launches.size(), before) << "a drag still held launches nothing after the restart";
}

TEST_F(ShowFixture, ListOfMisfiresStillLetsAKeyEndTheShow) {
  // Such a list restarts in every tick; input must keep counting between ticks.
  makeWithList(ListOf({{"?", "3", "1", "0", "0"}}));
  runTicks(5);
  EXPECT_TRUE(launches.empty());
  session->FormKeyDown();
  EXPECT_EQ(closeRequests, 1);
}

TEST_F(ShowFixture, RandomWinsWhenBothFlagsAreSet) {
  settings.RandFlag = true;
  settings.RandSpeed = 16;
  makeWithList(ListOf({{"0", "3", "1", "777", "555"}}));
  random.fallback = 1;  // r = 1: no random launch in any tick
  random.ranges.clear();
  runTicks(5);
  EXPECT_TRUE(launches.empty()) << "the list is loaded but not played";
  EXPECT_EQ(session->ListRow, 0);
  EXPECT_EQ(random.ranges, (std::vector<int>{16, 16, 16, 16, 16}));
}

TEST_F(ShowFixture, FailedLoadKeepsEmptyGridAndFallsBackToRandom) {
  settings.FileFlag = true;
  settings.FileName = "missing.fwl";
  make();
  session->Activate(true);
  std::string asked;
  EXPECT_TRUE(session->LoadList([&](const std::string& path, ProgramList& out) {
    asked = path;
    out.rows.clear();  // a reader that gave up half-way
    return true;
  }));
  EXPECT_EQ(asked, "missing.fwl");
  EXPECT_EQ(session->list().rowCount(), 1);
  session->ListLoadFailed();
  EXPECT_TRUE(session->settings().RandFlag);
  EXPECT_TRUE(session->settings().FileFlag);
  random.fallback = 0;  // r = 0: a launch in every tick
  runTicks(3);
  EXPECT_EQ(launches.size(), 3u);
  EXPECT_EQ(session->ListRow, 0);
}

TEST_F(ShowFixture, NoListIsLoadedWithoutFileFlag) {
  make();
  session->Activate(true);
  bool called = false;
  EXPECT_FALSE(session->LoadList([&](const std::string&, ProgramList&) {
    called = true;
    return true;
  }));
  EXPECT_FALSE(called);
}

TEST_F(ShowFixture, ListFromFileWorkedExample) {
  // Through the real reader: the example file's four lines.
  const std::string bytes = "1\r\n10," + Sjis("一尺玉") + "," + Sjis("赤") + ",320,240\r\n0," + Sjis("文字") +
                            ",,100,0\r\n" + kA + kB + "\r\n";
  const auto path = std::filesystem::temp_directory_path() / ("show-example-" + std::to_string(std::random_device{}()) + ".fwl");
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  ProgramList list;
  const bool failed = LoadShowList(path.string(), list);
  std::filesystem::remove(path);
  ASSERT_FALSE(failed);
  makeWithList(list);
  runTicks(11);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].type, 1);
  EXPECT_EQ(launches[0].color, 1);
  EXPECT_EQ(launches[1].type, 9);
  EXPECT_EQ(launches[1].glyph, kA);
  EXPECT_EQ(launches[1].tick, 11);
}

// ---------------------------------------------------------------------------------------------
// Banner text.

class BannerFixture : public ShowFixture {
 protected:
  ShowSession& makeBanner(std::string text, int32_t time, int32_t n = 5, int32_t m = 4, int w = 1024, int h = 768,
                          int32_t color = 7) {
    settings.TextFlag = true;
    settings.TextName = std::move(text);
    settings.TextTime = time;
    settings.TextNumber = n;
    settings.TextLine = m;
    settings.TextColor = color;
    make(w, h);
    session->Activate(true);
    return *session;
  }
};

TEST_F(BannerFixture, ThreeLettersOnFiveByFourGrid) {
  makeBanner(kA + kB + kC, 20);
  runTicks(95);
  ASSERT_EQ(launches.size(), 4u);
  const int wantTick[] = {21, 41, 61, 91}, wantX[] = {170, 340, 510, 170};
  const std::string wantGlyph[] = {kA, kB, kC, kA};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(launches[k].tick, wantTick[k]) << k;
    EXPECT_EQ(launches[k].x, wantX[k]) << k;
    EXPECT_EQ(launches[k].y, 153) << k;
    EXPECT_EQ(launches[k].glyph, wantGlyph[k]) << k;
    EXPECT_EQ(launches[k].type, 9);
    EXPECT_EQ(launches[k].color, 7);
  }
}

TEST_F(BannerFixture, TextTimeZeroSendsWholeTextInOneTick) {
  makeBanner(kA + kB + kC, 0);
  runTicks(62);
  ASSERT_EQ(launches.size(), 9u);
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(launches[k].tick, 1 + 30 * static_cast<int>(k / 3)) << k;
  EXPECT_EQ(launches[3].glyph, kA);
}

TEST_F(BannerFixture, TwentyFirstCharacterTakesTheFirstCell) {
  std::string text;
  for (int k = 0; k < 21; ++k) text += Sjis("字");
  makeBanner(text, 0);
  runTicks(1);
  ASSERT_EQ(launches.size(), 21u);
  EXPECT_EQ(launches[19].x, 170 * 5);
  EXPECT_EQ(launches[19].y, 153 * 4);
  EXPECT_EQ(launches[20].x, launches[0].x);
  EXPECT_EQ(launches[20].y, launches[0].y);
  EXPECT_EQ(launches[0].x, 170);
  EXPECT_EQ(launches[0].y, 153);
}

TEST_F(BannerFixture, EmptyTextLaunchesEmptyGlyphOncePerPass) {
  makeBanner("", 20);
  runTicks(85);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0].tick, 21);
  EXPECT_EQ(launches[1].tick, 51);
  EXPECT_EQ(launches[2].tick, 81);
  EXPECT_EQ(launches[0].glyph, "");
}

TEST_F(BannerFixture, HalfWidthTailGivesTheLastByteAlone) {
  makeBanner(kA + "B", 0);
  runTicks(1);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].glyph, kA);
  EXPECT_EQ(launches[1].glyph, "B");
}

TEST_F(BannerFixture, GridBelowOneCellIsOneCell) {
  makeBanner(kA + kB, 0, 0, -3, 1000, 600);
  runTicks(1);
  ASSERT_EQ(launches.size(), 2u);
  for (const Launch& l : launches) {
    EXPECT_EQ(l.x, 500);
    EXPECT_EQ(l.y, 300);
  }
}

TEST_F(BannerFixture, RandomColourIsOneToSeven) {
  makeBanner(kA + kB, 0, 5, 4, 1024, 768, 0);
  random.fallback = -1;
  random.values = {0, 6};
  random.ranges.clear();
  session->LaunchBanner();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(random.ranges, (std::vector<int>{7, 7}));
  EXPECT_EQ(launches[0].color, 1);
  EXPECT_EQ(launches[1].color, 7);
}

TEST_F(BannerFixture, BannerGoesOnAcrossListRestarts) {
  settings.FileFlag = true;
  makeBanner(kA + kB, 20);
  ASSERT_FALSE(session->LoadList([](const std::string&, ProgramList& out) {
    out = ListOf({{"0", "0", "0", "0", "0"}});
    return false;
  }));
  runTicks(41);
  std::vector<int> bannerTicks;
  int duds = 0;
  for (const Launch& l : launches) {
    if (l.type == 9) bannerTicks.push_back(l.tick);
    if (l.type == 0) ++duds;
  }
  EXPECT_GE(duds, 10) << "the one-dud list starts again every other tick before the banner burns";
  EXPECT_EQ(bannerTicks, (std::vector<int>{21, 41}));
}

// ---------------------------------------------------------------------------------------------
// The window's settings as it takes them.

class TempFolder {
 public:
  TempFolder() : path_(std::filesystem::temp_directory_path() / ("show-settings-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string dir() const { return path_.string() + "/"; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

TEST(ShowWindowSettings, NoFileGivesDefaultsAndSilencesMissingSounds) {
  TempFolder exe;
  exe.write("BigFire.wav", "RIFF");  // only the large shell's default sound exists
  const ShowSettings s = ReadShowWindowSettings(exe.dir() + "Tarvelle.ini", exe.dir());
  EXPECT_TRUE(s.RandFlag);
  EXPECT_FALSE(s.FileFlag);
  EXPECT_FALSE(s.TextFlag);
  EXPECT_TRUE(s.MouseFlag);
  EXPECT_EQ(s.RandSpeed, 16);
  EXPECT_EQ(s.Font, Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(s.sound.pyrolan[1], exe.dir() + "BigFire.wav");
  EXPECT_TRUE(s.sound.play[1]);
  for (int t = 2; t <= 9; ++t) EXPECT_FALSE(s.sound.play[t]) << "type " << t << ": Tarvelle.wav is missing";
}

TEST(ShowWindowSettings, FileValuesReachTheSession) {
  TempFolder exe;
  exe.write("Tarvelle.ini", "[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=x.fwl\r\nTextNumber=0\r\n");
  const ShowSettings s = ReadShowWindowSettings(exe.dir() + "Tarvelle.ini", exe.dir());
  EXPECT_FALSE(s.RandFlag);
  EXPECT_TRUE(s.FileFlag);
  EXPECT_EQ(s.FileName, "x.fwl");
  EXPECT_EQ(s.TextNumber, 0) << "values are taken as written; the banner copes with them";
}

// A plain seeded generator: the launches below are checked for every draw it may give.
class SeededRandom : public RandomSource {
 public:
  int uniform(int n) override { return n < 1 ? 0 : static_cast<int>(gen_() % static_cast<unsigned>(n)); }
  void seedFromClock() override {}

 private:
  std::mt19937 gen_{7};
};

TEST(ShowWindowSettings, SpeedOneAndColourThreeFromTheFileLaunchABlueBurstEveryTick) {
  TempFolder exe;
  exe.write("Tarvelle.ini", "[Status]\r\nRandSpeed=1\r\nRandColor=3\r\n");
  RecordingCanvas canvas;
  SeededRandom random;
  FakeGlyphRaster raster;
  ShowSession show(ReadShowWindowSettings(exe.dir() + "Tarvelle.ini", exe.dir()),
                   ShowEnvironment{&canvas, &random, nullptr, &raster}, 800, 600);
  int tick = 0;
  std::map<int, std::vector<int>> colours;  // tick -> colour of every launch in it
  std::map<int, int> types;                 // type -> launches
  show.onLaunch = [&](int i) {
    colours[tick].push_back(show.burstSlots().Color[static_cast<size_t>(i)]);
    ++types[show.burstSlots().BurstType[static_cast<size_t>(i)]];
  };
  show.Activate(true);
  for (tick = 1; tick <= 200; ++tick) show.TimFireTimer();
  for (int t = 1; t <= 200; ++t) EXPECT_EQ(colours[t], std::vector<int>{3}) << "tick " << t;
  EXPECT_GE(types.size(), 8u) << "the types are still drawn at random";
}

// ---------------------------------------------------------------------------------------------
// Helpers of the window.

TEST(ShowHelpers, FontIndexIsLastEqualEntryElseZero) {
  const std::vector<std::string> names = {"Arial", "Gothic", "gothic", "Gothic", "Mono"};
  EXPECT_EQ(ChooseFontIndex(names, "Gothic"), 3);
  EXPECT_EQ(ChooseFontIndex(names, "gothic"), 2);
  EXPECT_EQ(ChooseFontIndex(names, "GOTHIC"), 0);
  EXPECT_EQ(ChooseFontIndex(names, "Mono"), 4);
  EXPECT_EQ(ChooseFontIndex({}, "Mono"), 0);
}

TEST(ShowHelpers, ShowSwitchIsSlashOrDashSWhole) {
  for (const char* yes : {"/s", "-s", "/S", "-S"}) EXPECT_TRUE(IsShowSwitch(yes)) << yes;
  for (const char* no : {"", "/s:1", "/sx", "s", "/c", "/p"}) EXPECT_FALSE(IsShowSwitch(no)) << no;
}

// ---------------------------------------------------------------------------------------------
// A tick cut short for waiting input, and the input that would end the show.

ProgramList SameTickRows(int n) { return ListOf(std::vector<ListCells>(static_cast<size_t>(n), ListCells{"0", "3", "1", "300", "300"})); }

TEST_F(ShowFixture, TickAskedToStopEndsBetweenLaunchesAndDrawsNothing) {
  makeWithList(SameTickRows(1000));
  int asked = 0;
  session->setTickInterrupt([&] { return ++asked >= 10; });
  runTicks(1);
  EXPECT_TRUE(session->tickCutShort());
  EXPECT_EQ(launches.size(), 10u) << "stopped after the tenth launch";
  EXPECT_EQ(session->ListRow, 10);
  EXPECT_TRUE(canvas.ops.empty()) << "a tick cut short before its advance draws nothing";
  EXPECT_EQ(asked, 10) << "not asked again once it has said stop";
}

TEST_F(ShowFixture, TickAskedToStopDuringTheAdvanceLeavesTheRestOfTheTable) {
  makeWithList(SameTickRows(1000));
  runTicks(1);  // a thousand peonies burn, all in their second frame now
  const TBurstSlots& slots = session->burstSlots();
  ASSERT_EQ(slots.size(), 1000);
  const int32_t second = slots.Phase[0];
  int asked = 0;
  session->setTickInterrupt([&] { return ++asked >= 2; });  // asked every 256 slots of the advance
  runTicks(1);
  EXPECT_TRUE(session->tickCutShort());
  EXPECT_EQ(slots.Phase[0], second + 1) << "the slots before the stop drew their frame";
  EXPECT_EQ(slots.Phase[999], second) << "the advance went on after the stop";
  EXPECT_EQ(slots.size(), 1000);
}

TEST_F(ShowFixture, TickThatIsNeverStoppedDrawsWhatATickWithoutTheQuestionDraws) {
  const ProgramList list = SameTickRows(700);
  makeWithList(list);
  runTicks(40);
  const std::vector<test::CanvasOp> plain = canvas.ops;
  const size_t plainLaunches = launches.size();

  canvas.clear();
  launches.clear();
  tick = 0;
  makeWithList(list);
  int asked = 0;
  session->setTickInterrupt([&] {
    ++asked;
    return false;
  });
  runTicks(40);
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(session->tickCutShort());
  EXPECT_EQ(launches.size(), plainLaunches);
  ASSERT_EQ(canvas.ops.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    ASSERT_TRUE(canvas.ops[i].kind == plain[i].kind && canvas.ops[i].x == plain[i].x && canvas.ops[i].y == plain[i].y)
        << "op " << i;
  }
}

struct WouldCloseCase {
  const char* name;
  bool mousePlay;
  bool frameStarted;
  bool pointerRecorded;
  ShowSession::InputKind kind;
  MouseButton button;
};

class InputThatEndsTheShow : public ShowFixture, public ::testing::WithParamInterface<WouldCloseCase> {};

// The held-input judge agrees with what the handler then does.
TEST_P(InputThatEndsTheShow, JudgedAsTheHandlerActs) {
  const WouldCloseCase& c = GetParam();
  settings.MouseFlag = c.mousePlay;
  make();
  session->FrameStarted = c.frameStarted;
  if (c.pointerRecorded) {
    session->FirstPointerX = 10;
    session->FirstPointerY = 10;
  }
  const bool judged = session->InputWouldClose(c.kind, c.button);
  switch (c.kind) {
    case ShowSession::InputKind::Key: session->FormKeyDown(); break;
    case ShowSession::InputKind::MouseDown: session->FormMouseDown(c.button, 50, 50); break;
    case ShowSession::InputKind::MouseMove: session->FormMouseMove(50, 50); break;
  }
  EXPECT_EQ(judged, closeRequests > 0);
}

using IK = ShowSession::InputKind;
INSTANTIATE_TEST_SUITE_P(
    Input, InputThatEndsTheShow,
    ::testing::Values(WouldCloseCase{"key", true, true, false, IK::Key, MouseButton::Other},
                      WouldCloseCase{"keyBeforeTheFirstTick", true, false, false, IK::Key, MouseButton::Other},
                      WouldCloseCase{"rightClick", true, false, false, IK::MouseDown, MouseButton::Right},
                      WouldCloseCase{"middleClick", true, true, false, IK::MouseDown, MouseButton::Middle},
                      WouldCloseCase{"leftClickInMousePlay", true, true, false, IK::MouseDown, MouseButton::Left},
                      WouldCloseCase{"leftClickInPlainMode", false, true, false, IK::MouseDown, MouseButton::Left},
                      WouldCloseCase{"leftClickBeforeTheFirstTick", false, false, false, IK::MouseDown, MouseButton::Left},
                      WouldCloseCase{"firstMoveInPlainMode", false, true, false, IK::MouseMove, MouseButton::Other},
                      WouldCloseCase{"laterMoveInPlainMode", false, true, true, IK::MouseMove, MouseButton::Other},
                      WouldCloseCase{"laterMoveBeforeTheFirstTick", false, false, true, IK::MouseMove, MouseButton::Other},
                      WouldCloseCase{"moveInMousePlay", true, true, true, IK::MouseMove, MouseButton::Other}),
    [](const ::testing::TestParamInfo<WouldCloseCase>& info) { return std::string(info.param.name); });

// A desk of two shows: only a refused password holds both; a close refused by the close lock (a
// request from outside) leaves every show as it was.
TEST(DeskClose, OnlyARefusedPasswordHoldsEveryShow) {
  RecordingCanvas canvas;
  ScriptedRandom random;
  random.fallback = 0;
  ShowSession a(QuietSettings(), ShowEnvironment{&canvas, &random, nullptr, nullptr}, 100, 100);
  ShowSession b(QuietSettings(), ShowEnvironment{&canvas, &random, nullptr, nullptr}, 100, 100);
  a.Activate(true);
  b.Activate(true);
  a.TimFireTimer();
  b.TimFireTimer();
  FakeGate gate;
  gate.inUse = true;
  gate.accept = false;
  const std::vector<ShowSession*> both{&a, &b};

  EXPECT_FALSE(QueryDeskClose(a, gate, both));  // from outside: the close lock refuses it
  EXPECT_EQ(gate.verifies, 0);
  EXPECT_TRUE(a.FrameStarted);
  EXPECT_TRUE(b.FrameStarted);

  a.CloseLocked = false;  // as an input handler leaves it before it asks
  EXPECT_FALSE(QueryDeskClose(a, gate, both));
  EXPECT_EQ(gate.verifies, 1);
  EXPECT_FALSE(a.FrameStarted);
  EXPECT_FALSE(b.FrameStarted);
  EXPECT_TRUE(a.CloseLocked);

  gate.accept = true;
  a.CloseLocked = false;
  EXPECT_TRUE(QueryDeskClose(a, gate, both));
}

}  // namespace
}  // namespace tv
