// Which rectangles the direct presenter sends for a changed region: joined where the server's copy
// of the gap costs less than a separate rectangle, whole rows where most of a band is sent anyway.
#include "PresentedRects.h"

#include "RowName.h"

#include <QRegion>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tv {
namespace {

using testsupport::PrintTo;

const QRect kCanvas(0, 0, 640, 480);  // half the width: 320

// The rectangles in changed are united into one QRegion, so their order and overlaps carry no
// meaning. sent is compared as a vector, so both the split and the order count: top to bottom,
// then left to right within a band.
struct PresentRow {
  const char* name;
  std::vector<QRect> changed;
  std::vector<QRect> sent;
};

class PresentedRectsTable : public ::testing::TestWithParam<PresentRow> {};

TEST_P(PresentedRectsTable, SendsTheseRectangles) {
  const PresentRow& row = GetParam();
  QRegion changed;
  for (const QRect& r : row.changed) changed += r;
  EXPECT_EQ(PresentedRects(changed, kCanvas), row.sent);
}

// Some rows traced: tiles at 0 and 116 leave a gap of 116 - 16 = 100 and join into columns 0 to
// 131. Two runs of 200 with a gap of 100 join to 500, over 320, so the band becomes 640 wide. Runs
// of 100 with 420 between them stay apart and add up to just 200, so that band keeps its two
// rectangles.
INSTANTIATE_TEST_SUITE_P(
    Regions, PresentedRectsTable,
    ::testing::Values(
        PresentRow{"nothing", {}, {}},
        PresentRow{"one_tile", {{32, 48, 16, 16}}, {{32, 48, 16, 16}}},
        PresentRow{"two_tiles_a_short_gap_apart_are_one", {{0, 0, 16, 16}, {116, 0, 16, 16}}, {{0, 0, 132, 16}}},
        PresentRow{"two_tiles_far_apart_stay_two", {{0, 0, 16, 16}, {400, 0, 16, 16}}, {{0, 0, 16, 16}, {400, 0, 16, 16}}},
        PresentRow{"a_gap_just_below_the_limit_is_joined",
                   {{0, 0, 16, 16}, {16 + kJoinGap - 1, 0, 16, 16}},
                   {{0, 0, 32 + kJoinGap - 1, 16}}},
        PresentRow{"a_gap_of_the_limit_is_not", {{0, 0, 16, 16}, {16 + kJoinGap, 0, 16, 16}},
                   {{0, 0, 16, 16}, {16 + kJoinGap, 0, 16, 16}}},
        PresentRow{"a_band_over_half_the_width_becomes_whole_rows", {{0, 32, 200, 16}, {300, 32, 200, 16}},
                   {{0, 32, 640, 16}}},
        PresentRow{"far_apart_runs_are_not_counted_as_covering_the_band",
                   {{0, 32, 100, 16}, {520, 32, 100, 16}},
                   {{0, 32, 100, 16}, {520, 32, 100, 16}}},
        PresentRow{"bands_of_the_same_span_one_under_the_other_are_one",
                   {{64, 0, 32, 16}, {64, 16, 32, 16}, {64, 32, 32, 16}},
                   {{64, 0, 32, 48}}},
        PresentRow{"whole_rows_one_under_the_other_are_one_block", {{0, 0, 400, 16}, {16, 16, 500, 16}},
                   {{0, 0, 640, 32}}},
        PresentRow{"bands_of_different_spans_stay_apart", {{64, 0, 32, 16}, {64, 16, 48, 16}},
                   {{64, 0, 32, 16}, {64, 16, 48, 16}}},
        PresentRow{"a_band_with_a_gap_between_does_not_join_the_one_above", {{64, 0, 32, 16}, {64, 32, 32, 16}},
                   {{64, 0, 32, 16}, {64, 32, 32, 16}}},
        PresentRow{"parts_beside_the_canvas_are_left_out", {{-8, -8, 24, 24}, {630, 470, 40, 40}},
                   {{0, 0, 16, 16}, {630, 470, 10, 10}}}));

// Whatever the region, the rectangles cover it, stay on the canvas and never overlap (an overlap
// would be copied twice).
TEST(PresentedRects, CoverTheRegionInsideTheCanvasWithoutOverlapForRandomTileSets) {
  // The fixed seed lets a failing round be repeated by its number.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    QRegion changed;
    const int tiles = 1 + static_cast<int>(random() % 300);
    for (int k = 0; k < tiles; ++k) {
      // Positions run from -16 to 640 across and from -16 to 480 down, so the outermost ones lie
      // wholly off the canvas and exercise the clipping.
      changed += QRect(static_cast<int>(random() % 42) * 16 - 16, static_cast<int>(random() % 32) * 16 - 16, 16, 16);
    }
    const std::vector<QRect> sent = PresentedRects(changed, kCanvas);
    QRegion covered;
    int64_t area = 0;
    for (const QRect& r : sent) {
      ASSERT_TRUE(kCanvas.contains(r)) << "round " << round;
      covered += r;
      area += int64_t{r.width()} * r.height();
    }
    int64_t coveredArea = 0;
    // Iterating a QRegion yields rectangles that do not overlap, so this is the true area of the
    // union. Two sent 16 x 16 rectangles sharing 8 columns would sum to 512 but cover 384.
    for (const QRect& r : covered) coveredArea += int64_t{r.width()} * r.height();
    // Covering more than the region is allowed here, since joined gaps and whole rows add
    // unchanged pixels.
    EXPECT_TRUE((changed & kCanvas).subtracted(covered).isEmpty()) << "round " << round;
    EXPECT_EQ(area, coveredArea) << "round " << round << ": overlapping rectangles";
  }
}

}  // namespace
}  // namespace tv
