// The canvas over an image: glyph cells from cached masks against QPainter's own text drawing,
// lines without their end point, dirty areas.
#include "Bursts.h"
#include "FontList.h"
#include "TestDoubles.h"
#include "RasterCanvas.h"
#include "RowName.h"
#include "SjisText.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <climits>
#include <functional>
#include <map>
#include <vector>
#include <cstdlib>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

// A busy background, so that any pixel a glyph must not touch (or must blend over) shows.
void FillPattern(QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    // 37 and 91 are odd, so red repeats after 256 columns and green after 256 rows. On the 64 x 48
    // canvases below no two pixels share a colour, and a glyph shifted by one pixel cannot hide in
    // the background.
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 37) & 255, (y * 91) & 255, ((x + y) * 53) & 255));
  }
}

// Gives the largest difference found in a single channel: (10, 20, 30) against (12, 20, 25) counts
// as 5. The loops follow a's size, so b has to be at least as large. where receives the first
// pixel with the worst difference and stays untouched when the images are equal.
int MaxChannelDiff(const QImage& a, const QImage& b, QPoint* where = nullptr) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      if (d > worst) {
        worst = d;
        if (where) *where = QPoint(x, y);
      }
    }
  }
  return worst;
}

struct FastPathCase {
  const char* name;
  int x, y;
};

class GlyphFastPath : public ::testing::TestWithParam<FastPathCase> {};

// Draws the same glyph on two canvases, once through glyphOut and once through glyphOutTextPath,
// and compares the whole images. That also catches pixels changed outside the cell or missing
// where the cell is cut by an edge.
TEST_P(GlyphFastPath, EqualsTheTextPathForEveryGlyphAndColour) {
  const auto& c = GetParam();
  const QSize size(64, 48);
  // The show's 12 px font, a larger one, and a slanted one whose ink reaches past its cells.
  for (int variant = 0; variant < 3; ++variant) {
    const int pixels = variant == 0 ? 12 : 20;
    QFont font = FontForName(Sjis("ＭＳ Ｐゴシック"), pixels);
    // The comma keeps setPixelSize inside the unbraced if. The two -1 arguments leave point size
    // and weight at Qt's defaults; the size then comes from the pixel size, as in the other
    // variants.
    if (variant == 2) font = QFont(QStringLiteral("DejaVu Serif"), -1, -1, true), font.setPixelSize(pixels);
    RasterCanvas fast(size, font), text(size, font);
    // Stops here if the font gave no fast glyphs, since the comparison below is meant to hold the
    // fast path against the text path.
    ASSERT_TRUE(fast.hasFastGlyphs());
    for (Glyph g : {Glyph::Dot, Glyph::Star, Glyph::HollowStar, Glyph::Asterisk}) {
      for (Rgb color : {kWhite, Rgb{248, 0, 0}, Rgb{38, 0, 0}, Rgb{0, 241, 200}, Rgb{1, 2, 3}, kBlack}) {
        // Both backgrounds are laid afresh for each glyph and colour. Otherwise the pixels of the
        // previous glyph would be part of the comparison, and a difference would be reported again
        // under later colours.
        FillPattern(fast.image());
        FillPattern(text.image());
        fast.setFontColor(color);
        text.setFontColor(color);
        fast.glyphOut(c.x, c.y, g);
        text.glyphOutTextPath(c.x, c.y, g);
        QPoint at;
        // One level per channel is tolerated for rounding in the blend; a difference of 2 fails.
        // In that case MaxChannelDiff has set the point that the message prints.
        EXPECT_LE(MaxChannelDiff(fast.image(), text.image(), &at), 1)
            << "glyph " << static_cast<int>(g) << " colour " << int(color.r) << "," << int(color.g) << ","
            << int(color.b) << " at " << at.x() << "," << at.y() << " font " << pixels << " px";
      }
    }
  }
}

// The cuts are laid out for the 64 x 48 canvas: at x = 58 six columns are left before the right
// edge, at y = 40 eight rows before the bottom. FarOutside lies left of and below the canvas, so
// both images should keep the pattern.
INSTANTIATE_TEST_SUITE_P(Positions, GlyphFastPath,
                         ::testing::Values(FastPathCase{"Inside", 20, 15}, FastPathCase{"TopLeftCut", -5, -4},
                                           FastPathCase{"BottomRightCut", 58, 40}, FastPathCase{"LeftCut", -9, 20},
                                           FastPathCase{"TopCut", 30, -11}, FastPathCase{"FarOutside", -40, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterCanvas, GlyphCellIsFilledBlackBehindTheGlyph) {
  RasterCanvas canvas(QSize(40, 40), ShowCanvasFont());
  canvas.image().fill(qRgb(90, 90, 90));
  // With black ink on a black cell the glyph's shape drops out, so the loop can ask for exactly 0
  // at each pixel of the cell.
  canvas.setFontColor(kBlack);
  canvas.glyphOut(10, 10, Glyph::Dot);
  const QRect cell = canvas.glyphCell(10, 10, Glyph::Dot);
  // An empty cell would make the loops below run zero times and pass without checking a pixel.
  ASSERT_FALSE(cell.isEmpty());
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) ASSERT_EQ(canvas.image().pixel(x, y) & 0xFFFFFF, 0u);
  }
  // QRect::right() is the last column inside, so right() + 1 is the first one beyond the cell. The
  // grey of 90 per channel reads 0x5A5A5A and shows that the black fill ends at the cell.
  EXPECT_EQ(canvas.image().pixel(cell.right() + 1, cell.top()) & 0xFFFFFF, 0x5A5A5Au);
  EXPECT_EQ(canvas.image().pixel(cell.left(), cell.top() - 1) & 0xFFFFFF, 0x5A5A5Au);
}

TEST(RasterCanvas, DirtyAreaCoversEveryChangedPixel) {
  RasterCanvas canvas(QSize(200, 150), ShowCanvasFont());
  (void)canvas.takeDirtyRegion();
  // The explicit copy keeps the old pixels, while image() gives access to the picture that the
  // following calls change.
  const QImage before = canvas.image().copy();
  canvas.setFontColor({200, 100, 50});
  canvas.glyphOut(30, 40, Glyph::Star);
  canvas.glyphOut(190, 140, Glyph::Dot);  // partly outside
  canvas.setPenColor(kWhite);
  canvas.moveTo(100, 10);
  canvas.lineTo(150, 60);
  const QRegion dirty = canvas.takeDirtyRegion();
  int changed = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (before.pixel(x, y) != canvas.image().pixel(x, y)) {
        ++changed;
        EXPECT_TRUE(dirty.contains(QPoint(x, y))) << x << "," << y;
      }
    }
  }
  // Keeps the check above from passing on an empty drawing. The diagonal runs from (100, 10) to
  // (149, 59), which is 50 pixels, so more than 50 takes ink from the glyphs as well.
  EXPECT_GT(changed, 50);
  EXPECT_TRUE(canvas.takeDirtyRegion().isEmpty());  // taken
  // The glyph at (190, 140) reaches past the right and bottom edges, but the region has to be
  // clipped to the image.
  EXPECT_TRUE(QRect(0, 0, 200, 150).contains(dirty.boundingRect()));
}

// The tiles a drawing marks, on a 256 x 192 canvas (16 x 12 tiles of 16 pixels). The glyphs'
// cells are 12 x 13 pixels ("*" 4 x 13) in the show's font; each position keeps its cell, and a
// pixel or two of ink beyond it, inside the tiles named.
static_assert(RasterCanvas::kDirtyTile == 16, "the table below is laid out for 16-pixel tiles");

struct TileCase {
  const char* name;
  std::function<void(RasterCanvas&)> draw;
  std::vector<QRect> tiles;  // in tile units
  int rects;                 // rectangles of the region: neighbouring tiles merged
};

class DirtyTiles : public ::testing::TestWithParam<TileCase> {};

// Runs one drawing on a canvas with nothing marked and compares the marked region with the tiles
// of the row. The rectangle count is checked separately, because the same area can be split in
// different ways.
TEST_P(DirtyTiles, DrawingMarksExactlyTheTilesItTouches) {
  const TileCase& c = GetParam();
  RasterCanvas canvas(QSize(256, 192), ShowCanvasFont());
  ASSERT_EQ(canvas.takeDirtyRegion(), QRegion()) << "a new canvas has nothing to repaint";
  const QRect cell = canvas.glyphCell(0, 0, Glyph::Dot);
  // The table's positions leave little room around a cell. A substitute font with larger cells
  // would spill into neighbouring tiles, so the test stops here instead of reporting wrong tiles.
  ASSERT_LE(cell.width(), 13);
  ASSERT_LE(cell.height(), 14);
  canvas.setFontColor({255, 200, 0});
  canvas.setPenColor({0, 200, 255});
  c.draw(canvas);
  QRegion want;
  for (const QRect& t : c.tiles) want += QRect(t.x() * 16, t.y() * 16, t.width() * 16, t.height() * 16);
  want &= QRect(0, 0, 256, 192);
  const QRegion got = canvas.takeDirtyRegion();
  // The symmetric difference is empty just when both regions cover the same pixels, so a tile
  // marked needlessly fails as well as one left out.
  EXPECT_TRUE((got ^ want).isEmpty()) << "marked " << got.boundingRect().x() << "," << got.boundingRect().y() << " "
                                       << got.boundingRect().width() << "x" << got.boundingRect().height() << " in "
                                       << got.rectCount() << " rectangles";
  EXPECT_EQ(got.rectCount(), c.rects);
  EXPECT_TRUE(canvas.takeDirtyRegion().isEmpty()) << "taking the region clears it";
}

// Tile numbers are pixel positions divided by 16. A cell at (34, 33) covers columns 34 to 45 and
// rows 33 to 45, inside tile (2, 2), which spans 32 to 47. At (26, 26) it covers 26 to 37 and 26
// to 38, crosses 32 both ways and marks four tiles, which form a single rectangle.
INSTANTIATE_TEST_SUITE_P(
    Drawings, DirtyTiles,
    ::testing::Values(
        TileCase{"OneGlyph", [](RasterCanvas& c) { c.glyphOut(34, 33, Glyph::Dot); }, {QRect(2, 2, 1, 1)}, 1},
        TileCase{"GlyphOverATileCorner", [](RasterCanvas& c) { c.glyphOut(26, 26, Glyph::Star); },
                 {QRect(1, 1, 2, 2)}, 1},
        TileCase{"TwoGlyphsInOppositeCorners",
                 [](RasterCanvas& c) {
                   c.glyphOut(2, 1, Glyph::Dot);
                   c.glyphOut(242, 177, Glyph::Star);
                 },
                 {QRect(0, 0, 1, 1), QRect(15, 11, 1, 1)}, 2},
        TileCase{"GlyphsInOneRowWithAGap",
                 [](RasterCanvas& c) {
                   // Columns 34 to 45 lie in tile 2 and 50 to 61 in tile 3; being neighbours they
                   // merge into one rectangle two tiles wide. Column 130 starts in tile 8, which
                   // stays a second rectangle.
                   c.glyphOut(34, 97, Glyph::Dot);
                   c.glyphOut(50, 97, Glyph::Dot);
                   c.glyphOut(130, 97, Glyph::Asterisk);
                 },
                 {QRect(2, 6, 2, 1), QRect(8, 6, 1, 1)}, 2},
        TileCase{"LongLevelLine",
                 [](RasterCanvas& c) {
                   c.moveTo(5, 100);
                   c.lineTo(250, 100);
                 },
                 {QRect(0, 6, 16, 1)}, 1},
        TileCase{"DiagonalLineMarksItsTilesNotItsBox",
                 [](RasterCanvas& c) {
                   // The line passes from (15, 15) straight to (16, 16), so it touches four tiles
                   // on the diagonal. Marking its bounding box would give 4 x 4 = 16 tiles.
                   c.moveTo(0, 0);
                   c.lineTo(64, 64);  // (63, 63) is its last pixel
                 },
                 {QRect(0, 0, 1, 1), QRect(1, 1, 1, 1), QRect(2, 2, 1, 1), QRect(3, 3, 1, 1)}, 4},
        TileCase{"LineEndingOnATileEdge",
                 [](RasterCanvas& c) {
                   c.moveTo(40, 10);
                   c.lineTo(40, 32);  // the end point (40, 32) would be the first pixel of tile row 2
                 },
                 {QRect(2, 0, 1, 2)}, 1},
        TileCase{"Text", [](RasterCanvas& c) { c.textOut(97, 64, "A"); }, {QRect(6, 4, 1, 1)}, 1},
        TileCase{"CellClippedAtTheLeftAndBottom", [](RasterCanvas& c) { c.glyphOut(-6, 184, Glyph::Dot); },
                 {QRect(0, 11, 1, 1)}, 1},
        TileCase{"CellClippedAtTheRight", [](RasterCanvas& c) { c.glyphOut(250, 33, Glyph::HollowStar); },
                 {QRect(15, 2, 1, 1)}, 1},
        TileCase{"CellAndLineWhollyOutside",
                 [](RasterCanvas& c) {
                   c.glyphOut(-100, -100, Glyph::Dot);
                   c.glyphOut(300, 50, Glyph::Dot);
                   c.moveTo(-50, 300);
                   c.lineTo(400, 300);
                 },
                 {}, 0},
        TileCase{"TwoRowsWithTheSameRunsMakeOneBand",
                 [](RasterCanvas& c) {
                   // Rows 26 to 38 cross the tile edge at 32. Both tile rows then hold the same
                   // two runs, so the region has two rectangles 32 pixels high rather than four of
                   // 16.
                   c.glyphOut(34, 26, Glyph::Dot);   // tiles (2, 1) and (2, 2)
                   c.glyphOut(130, 26, Glyph::Dot);  // tiles (8, 1) and (8, 2)
                 },
                 {QRect(2, 1, 1, 2), QRect(8, 1, 1, 2)}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A checkerboard of marked tiles is 450 runs: the region comes as one rectangle per band instead,
// from the band's first tile to its last, still covering every marked tile.
TEST(RasterCanvas, BusyRegionBecomesOneRectanglePerBand) {
  const int t = RasterCanvas::kDirtyTile;
  RasterCanvas canvas(QSize(60 * t, 30 * t), ShowCanvasFont());
  (void)canvas.takeDirtyRegion();
  // Marks 30 tiles in each of 15 tile rows. The offset (2, 1) keeps the 4 x 13 cell inside its
  // tile, so the tiles between stay unmarked.
  for (int ty = 0; ty < 30; ty += 2)
    for (int tx = 0; tx < 60; tx += 2) canvas.glyphOut(tx * t + 2, ty * t + 1, Glyph::Asterisk);
  const QRegion got = canvas.takeDirtyRegion();
  QRegion want;
  // The last marked tile is number 58, so a band is 59 tiles wide, not 60.
  for (int ty = 0; ty < 30; ty += 2) want += QRect(0, ty * t, 59 * t, t);
  EXPECT_TRUE((got ^ want).isEmpty());
  EXPECT_EQ(got.rectCount(), 15);
  // Below the limit the tiles stay apart.
  for (int tx = 0; tx < 60; tx += 2) canvas.glyphOut(tx * t + 2, 1, Glyph::Asterisk);
  // A single tile row gives 30 runs, which are returned as they are. Together with the case above,
  // this places the limit somewhere between 30 and 450 runs.
  EXPECT_EQ(canvas.takeDirtyRegion().rectCount(), 30);
}

TEST(RasterCanvas, ResizeAndMarkAllRepaintTheWholeImage) {
  RasterCanvas canvas(QSize(100, 70), ShowCanvasFont());
  (void)canvas.takeDirtyRegion();
  // One side grows and the other shrinks, and still the whole new size is due for repainting, not
  // just the added strip.
  canvas.resize(QSize(130, 50));
  EXPECT_EQ(canvas.takeDirtyRegion(), QRegion(0, 0, 130, 50));
  // A fill through image() goes past the canvas's drawing calls, so markAllDirty has to report it.
  canvas.image().fill(Qt::red);
  canvas.markAllDirty();
  EXPECT_EQ(canvas.takeDirtyRegion(), QRegion(0, 0, 130, 50));
}

// A canvas wider than 64 tiles keeps a tile row in more than one word: a run across the word
// boundary stays one rectangle.
TEST(RasterCanvas, TileRunAcrossWordsStaysOneRectangle) {
  const int t = RasterCanvas::kDirtyTile;
  RasterCanvas canvas(QSize(80 * t, 40), ShowCanvasFont());
  (void)canvas.takeDirtyRegion();
  canvas.moveTo(62 * t + 1, 1);
  // The end point 65 * 16 + 1 = 1041 is left out, so the last pixel is 1040, the first column of
  // tile 65. With 64 bits to a word, the run crosses from tile 63 to tile 64.
  canvas.lineTo(65 * t + 1, 1);                // tiles 62 to 65
  canvas.glyphOut(72 * t + 1, 1, Glyph::Dot);  // tile 72, well apart
  const QRegion got = canvas.takeDirtyRegion();
  // The two expected rectangles do not overlap, so the chained ^ is empty just when the region
  // equals their union.
  EXPECT_TRUE((got ^ QRegion(62 * t, 0, 4 * t, t) ^ QRegion(72 * t, 0, t, t)).isEmpty());
  EXPECT_EQ(got.rectCount(), 2);
}

// The changed runs after a first drawing and a second one over it: every pixel whose value
// changed lies in a run, the runs lie in the image, row by row, left to right, apart, and a
// drawing that leaves its pixels as they were marks no run (while its tiles are still dirty).
struct ChangeCase {
  const char* name;
  std::function<void(RasterCanvas&)> again;
  bool changes;  // whether the second drawing changes any pixel
};

class ChangedRuns : public ::testing::TestWithParam<ChangeCase> {};

// Sets its own colours, so that a second call repeats the scene pixel for pixel whatever was set
// in between. The rows of the table below reuse these positions and colours; a change here has to
// be carried over to them.
void DrawScene(RasterCanvas& c) {
  c.setFontColor({255, 200, 0});
  c.glyphOut(34, 33, Glyph::Dot);
  c.glyphOut(120, 70, Glyph::Star);
  c.glyphOut(250, 100, Glyph::HollowStar);  // partly outside
  c.setPenColor({0, 200, 255});
  c.moveTo(10, 150);
  c.lineTo(200, 120);
}

TEST_P(ChangedRuns, HoldEveryChangedPixelAndNoneForADrawingOverItself) {
  const ChangeCase& c = GetParam();
  RasterCanvas canvas(QSize(260, 180), ShowCanvasFont());
  (void)canvas.takeChangedRuns();
  DrawScene(canvas);
  (void)canvas.takeDirtyRegion();
  (void)canvas.takeChangedRuns();
  const QImage before = canvas.image().copy();
  c.again(canvas);
  const std::vector<PixelRun> runs = canvas.takeChangedRuns();
  EXPECT_TRUE(canvas.takeChangedRuns().empty()) << "taking the runs clears them";
  std::vector<std::vector<char>> inRun(180, std::vector<char>(260, 0));
  // Row -1 lies before the image, so the first run passes the order check even when it is in row
  // 0.
  PixelRun last{-1, 0, 0};
  for (const PixelRun& r : runs) {
    // Also guards the indexing of inRun below: a run outside the 260 x 180 image ends the test
    // before it is used.
    ASSERT_TRUE(r.y >= 0 && r.y < 180 && r.x >= 0 && r.w > 0 && r.x + r.w <= 260) << r.y << ": " << r.x << "+" << r.w;
    // Within a row a run has to start beyond the end of the last one. After x = 5, w = 3, which
    // covers 5 to 7, a run at 8 would touch and fails, while one at 9 passes.
    ASSERT_TRUE(r.y > last.y || r.x > last.x + last.w) << "row " << r.y << " out of order or touching";
    for (int x = r.x; x < r.x + r.w; ++x) inRun[r.y][x] = 1;
    last = r;
  }
  int changed = 0;
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 260; ++x) {
      if (before.pixel(x, y) == canvas.image().pixel(x, y)) continue;
      ++changed;
      // Checked in this direction alone: a run may also hold unchanged pixels, because changes are
      // recorded in spans.
      EXPECT_TRUE(inRun[y][x]) << "changed pixel " << x << "," << y << " in no run";
    }
  }
  if (c.changes) {
    EXPECT_GT(changed, 0);
  } else {
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(runs.empty()) << runs.size() << " runs for a drawing that changed nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ChangedRuns,
    ::testing::Values(ChangeCase{"TheSameSceneAgain", [](RasterCanvas& c) { DrawScene(c); }, false},
                      ChangeCase{"TheSameCellsInAnotherColour",
                                 [](RasterCanvas& c) {
                                   c.setFontColor({10, 250, 90});
                                   c.glyphOut(34, 33, Glyph::Dot);
                                   c.glyphOut(120, 70, Glyph::Star);
                                   c.glyphOut(250, 100, Glyph::HollowStar);
                                 },
                                 true},
                      ChangeCase{"BlackCellsOverTheGlyphs",
                                 [](RasterCanvas& c) {
                                   // A black glyph is a plain black cell, so what changes is the
                                   // ink that the first scene left there.
                                   c.setFontColor(kBlack);
                                   c.glyphOut(34, 33, Glyph::Dot);
                                   c.glyphOut(120, 70, Glyph::Star);
                                 },
                                 true},
                      ChangeCase{"BlackCellsOnBlack",
                                 [](RasterCanvas& c) {
                                   // The cells are painted over a part of the image that is still
                                   // black, so the values stay the same and no run may come out.
                                   // The second cell is cut by the left and bottom edges.
                                   c.setFontColor(kBlack);
                                   c.glyphOut(150, 5, Glyph::Dot);
                                   c.glyphOut(-5, 170, Glyph::Star);
                                 },
                                 false},
                      ChangeCase{"TheLineAgainInItsColour",
                                 [](RasterCanvas& c) {
                                   c.setPenColor({0, 200, 255});
                                   c.moveTo(10, 150);
                                   c.lineTo(200, 120);
                                 },
                                 false},
                      ChangeCase{"ALineAcrossTheGlyphs",
                                 [](RasterCanvas& c) {
                                   // Rises 90 rows over 259 columns: at x = 40 it is near y = 34,
                                   // inside the first glyph's cell, and at x = 255 near y = 109,
                                   // inside the third one's.
                                   c.setPenColor(kWhite);
                                   c.moveTo(0, 20);
                                   c.lineTo(259, 110);
                                 },
                                 true},
                      ChangeCase{"AGlyphOverlappingAnother",
                                 [](RasterCanvas& c) {
                                   // Columns 40 to 45 and rows 38 to 45 belong to both cells.
                                   // There the new black cell wipes out old ink, besides adding
                                   // its own.
                                   c.setFontColor({255, 200, 0});
                                   c.glyphOut(40, 38, Glyph::Star);
                                 },
                                 true},
                      ChangeCase{"Text", [](RasterCanvas& c) { c.textOut(60, 100, "Tarvelle"); }, true},
                      ChangeCase{"AllChangedThroughTheImage",
                                 [](RasterCanvas& c) {
                                   c.image().fill(Qt::red);
                                   c.markAllDirty();
                                 },
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The runs are kept apart from the tiles: taking the region leaves the runs, and the other way.
TEST(RasterCanvas, ChangedRunsAndDirtyRegionAreTakenApart) {
  RasterCanvas canvas(QSize(100, 60), ShowCanvasFont());
  (void)canvas.takeDirtyRegion();
  (void)canvas.takeChangedRuns();
  canvas.setPenColor(kWhite);
  canvas.moveTo(3, 5);
  canvas.lineTo(40, 5);
  EXPECT_FALSE(canvas.takeDirtyRegion().isEmpty());
  const std::vector<PixelRun> runs = canvas.takeChangedRuns();
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().y, 5);
  EXPECT_LE(runs.front().x, 3);
  // The line's last pixel is 39, so 40 is the exclusive end that the last run has to reach. The
  // next check lets it go at most one span further.
  EXPECT_GE(runs.back().x + runs.back().w, 40);
  EXPECT_LE(runs.back().x + runs.back().w, 40 + PixelCanvas::kChangeSpan) << "spans, not tiles";
  canvas.moveTo(3, 50);
  canvas.lineTo(10, 50);
  EXPECT_FALSE(canvas.takeChangedRuns().empty());
  EXPECT_FALSE(canvas.takeDirtyRegion().isEmpty()) << "the runs taken, the tiles stay";
}

TEST(RasterCanvas, LineLeavesOutItsEndPointAndClipsAtTheEdge) {
  RasterCanvas canvas(QSize(20, 20), ShowCanvasFont());
  canvas.setPenColor({255, 0, 0});
  canvas.moveTo(2, 5);
  canvas.lineTo(8, 5);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(canvas.image().pixel(x, 5), qRgb(255, 0, 0)) << x;
  EXPECT_EQ(canvas.image().pixel(8, 5), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.image().pixel(1, 5), qRgb(0, 0, 0));
  // A diagonal that leaves the image: the visible part is drawn, nothing crashes.
  canvas.moveTo(15, 15);
  // The line keeps to x = y, so it passes through (0, 0) on its way out, and clipping must not
  // bend it off that pixel.
  canvas.lineTo(-200, -200);
  EXPECT_EQ(canvas.image().pixel(15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.image().pixel(0, 0), qRgb(255, 0, 0));
  // A zero-length line draws nothing.
  canvas.setPenColor({0, 255, 0});
  // Start and end are the same point, and the end point is left out, so no pixel remains.
  canvas.moveTo(10, 2);
  canvas.lineTo(10, 2);
  EXPECT_EQ(canvas.image().pixel(10, 2), qRgb(0, 0, 0));
}

TEST(RasterCanvas, ResizeKeepsTheDrawingAndFillsNewAreaBlack) {
  RasterCanvas canvas(QSize(20, 20), ShowCanvasFont());
  canvas.setPenColor(kWhite);
  canvas.moveTo(0, 3);
  // With the end point left out, x = 20 draws up to column 19, the last one before the resize.
  canvas.lineTo(20, 3);
  canvas.resize(QSize(40, 30));
  EXPECT_EQ(canvas.image().pixel(19, 3), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.image().pixel(30, 3), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.image().pixel(5, 25), qRgb(0, 0, 0));
}

TEST(RasterCanvas, MessageTextIsDrawnOverABlackBox) {
  RasterCanvas canvas(QSize(200, 60), ShowCanvasFont());
  canvas.image().fill(qRgb(90, 90, 90));
  canvas.setFontColor(kWhite);
  canvas.textOut(0, 20, Sjis("同時打上数 3 発  "));
  int white = 0, black = 0;
  for (int x = 0; x < 60; ++x) {
    for (int y = 20; y < 32; ++y) {
      const QRgb p = canvas.image().pixel(x, y) & 0xFFFFFF;
      // Counts bright pixels with equal red and blue as text. The grey background of 90 is neither
      // above 128 nor 0, so it adds to neither count, and black can come just from the box.
      white += qRed(p) > 128 && qRed(p) == qBlue(p);
      black += p == 0;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 100);
  EXPECT_EQ(canvas.image().pixel(5, 5) & 0xFFFFFF, 0x5A5A5Au);  // above the box: untouched
}

TEST(RasterCanvas, LineBetweenFarPointsIsCutToTheImage) {
  RasterCanvas canvas(QSize(50, 20), ShowCanvasFont());
  canvas.setPenColor({0, 0, 255});
  // The two ends are 2^32 - 1 apart, more than an int can hold and far too many steps to walk
  // pixel by pixel, so the line has to be cut before it is drawn.
  canvas.moveTo(INT_MIN, 5);
  canvas.lineTo(INT_MAX, 5);
  for (int x = 0; x < 50; ++x) EXPECT_EQ(canvas.image().pixel(x, 5), qRgb(0, 0, 255)) << x;
  EXPECT_EQ(canvas.image().pixel(10, 4), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.takeDirtyRegion(), QRegion(0, 0, 50, RasterCanvas::kDirtyTile));  // its row of tiles
  canvas.moveTo(INT_MAX, INT_MAX);  // wholly outside
  // x stays within 3 of INT_MAX while y crosses the image's rows, so the line misses the canvas
  // and no tile may be marked.
  canvas.lineTo(INT_MAX - 3, INT_MIN);
  EXPECT_TRUE(canvas.takeDirtyRegion().isEmpty());
}

// List files may hold any 32-bit origin: every type runs its whole life there without hanging or
// touching the canvas.
TEST(RasterCanvas, BurstsAtFarOriginsDrawNothingAndEnd) {
  RasterCanvas canvas(QSize(64, 48), ShowCanvasFont());
  test::ScriptedRandom random;
  random.fallback = 0;
  test::FakeGlyphRaster raster;
  GlyphMask m;
  // Sets every bit of the mask, so a burst that draws from it has the most dots to place.
  m.column.fill(0xFFFF);
  raster.masks["G"] = m;
  for (auto variant : {EngineVariant::Show, EngineVariant::Editor}) {
    BurstContext ctx;
    ctx.canvas = &canvas;
    ctx.random = &random;
    ctx.raster = &raster;
    ctx.variant = variant;
    ctx.scaleX = ctx.scaleY = 1000;
    // The last two origins keep one coordinate within the canvas (y = 20, x = 30), so the far one
    // alone has to keep the drawing off. An offset added near the limits must not wrap round into
    // view.
    const std::pair<int, int> origins[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, 20}, {30, INT_MIN}};
    for (const auto& [x, y] : origins) {
      for (int type = 1; type <= 9; ++type) {
        int phase = 1, calls = 0;
        // RunBurst returns the next phase, and 0 ends the burst. The cap of 200 calls turns a
        // burst that does not end into a failure below instead of an endless loop.
        while (phase != 0 && calls < 200) {
          phase = RunBurst(ctx, type, phase, 7, x, y, "G");
          ++calls;
        }
        EXPECT_EQ(phase, 0) << "type " << type;
      }
    }
  }
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(canvas.image().pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
  }
}

// Rainbow large shell on the real canvas: each frame takes a fresh colour, and what an older
// frame left uncovered keeps the colour it was drawn in. Which frame touched a pixel last is found
// by drawing every phase alone over a grey that no drawing produces.
TEST(RasterCanvas, RainbowTrailFramesKeepTheirOwnColours) {
  const QSize size(1400, 1400);
  const int ox = 700, oy = 600;
  const int phases[3] = {60, 61, 62};
  // 0 stands for a pixel that none of the three frames touched.
  std::vector<int> lastPhase(static_cast<size_t>(size.width() * size.height()), 0);
  for (int phase : phases) {
    RasterCanvas alone(size, ShowCanvasFont());
    alone.image().fill(qRgb(1, 1, 1));
    test::ScriptedRandom unused;
    BurstContext ctx;
    ctx.canvas = &alone;
    ctx.random = &unused;
    BurstLargeShell(ctx, phase, 7, ox, oy);
    // Black cell pixels differ from the grey too, so they count as touched. Later phases overwrite
    // earlier entries, which leaves the last frame at each pixel; this needs phases in the order
    // they are drawn below.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if ((alone.image().pixel(x, y) & 0xFFFFFF) != 0x010101) lastPhase[static_cast<size_t>(y * size.width() + x)] = phase;
  }

  RasterCanvas canvas(size, ShowCanvasFont());
  test::ScriptedRandom random{0, 1, 2};  // red, green, blue
  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  // The three frames go onto one canvas without clearing, so a later frame hides an earlier one
  // just where it draws. The return value shows that the burst moves on by one phase per call.
  for (int phase : phases) EXPECT_EQ(BurstLargeShell(ctx, phase, 9, ox, oy), phase + 1);

  std::map<int, int> lit;  // phase -> lit pixels left from it
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb p = canvas.image().pixel(x, y);
      if ((p & 0xFFFFFF) == 0) continue;
      const int phase = lastPhase[static_cast<size_t>(y * size.width() + x)];
      ASSERT_NE(phase, 0) << "lit pixel no frame drew at " << x << "," << y;
      const int own = phase == 60 ? qRed(p) : phase == 61 ? qGreen(p) : qBlue(p);
      // The sum equals the frame's own channel just when the other two are 0. In phase 60, (200,
      // 0, 0) gives 200 and passes, while (200, 10, 0) gives 210 and fails.
      ASSERT_EQ(qRed(p) + qGreen(p) + qBlue(p), own) << "phase " << phase << " at " << x << "," << y;
      ++lit[phase];
    }
  }
  // A phase without lit pixels has no entry; lit[phase] then creates one with 0, and the check
  // fails as it should.
  for (int phase : phases) EXPECT_GT(lit[phase], 100) << "frame of phase " << phase << " still shows";
}

}  // namespace
}  // namespace tv
