// When nobody can see the show: the rule over what the display reports.
#include "RowName.h"
#include "Sight.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using testsupport::PrintTo;  // table rows print as their names

struct SightCase {
  const char* name;
  SightFacts facts;
  bool seen;
};

class SightRule : public ::testing::TestWithParam<SightCase> {};

TEST_P(SightRule, TheShowIsSeenUnlessBlankedOrEveryWindowHidden) {
  EXPECT_EQ(CanBeSeen(GetParam().facts), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SightRule,
    ::testing::Values(SightCase{"NoWindowWatched", {{}, false, false}, true},
                      SightCase{"OneWindowShown", {{false}, false, false}, true},
                      SightCase{"OneWindowHidden", {{true}, false, false}, false},
                      SightCase{"OneOfTwoHidden", {{true, false}, false, false}, true},
                      SightCase{"BothHidden", {{true, true}, false, false}, false},
                      SightCase{"ServerSaverBlanks", {{false}, true, false}, false},
                      SightCase{"MonitorAsleep", {{false, false}, false, true}, false},
                      SightCase{"BlankedWithoutWindows", {{}, true, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SightRule, OnlyTheServersOwnSaverBlanksWhenOnOrCycling) {
  using S = ServerSaverState;
  using K = ServerSaverKind;
  EXPECT_TRUE(ServerSaverShows(S::On, K::Blanked));
  EXPECT_TRUE(ServerSaverShows(S::On, K::Internal));
  EXPECT_TRUE(ServerSaverShows(S::Cycle, K::Blanked));
  EXPECT_FALSE(ServerSaverShows(S::On, K::External)) << "another program's saver window is watched as a window";
  EXPECT_FALSE(ServerSaverShows(S::Off, K::Blanked));
  EXPECT_FALSE(ServerSaverShows(S::Disabled, K::Internal));
}

TEST(SightRule, AWindowCoversItsParentWhenItReachesEveryEdge) {
  EXPECT_TRUE(CoversWhole(0, 0, 1920, 1080, 0, 1920, 1080));
  EXPECT_TRUE(CoversWhole(-10, -10, 2000, 1200, 0, 1920, 1080));
  EXPECT_TRUE(CoversWhole(0, 0, 1918, 1078, 1, 1920, 1080)) << "the border counts";
  EXPECT_FALSE(CoversWhole(1, 0, 1920, 1080, 0, 1920, 1080));
  EXPECT_FALSE(CoversWhole(0, 0, 1920, 1079, 0, 1920, 1080));
  EXPECT_FALSE(CoversWhole(0, 0, 960, 1080, 0, 1920, 1080));
  EXPECT_TRUE(CoversWhole(-32768, -32768, 65535, 65535, 65535, 1920, 1080)) << "no overflow";
}

}  // namespace
}  // namespace tv
