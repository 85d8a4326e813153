// The renderer executable, run as a user runs it.
#include "FontList.h"
#include "RasterCanvas.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

int RunRenderer(const QStringList& args, QString* err = nullptr) {
  QProcess p;
  p.start(QStringLiteral(TARVELLE_RENDER_EXE), args);
  if (!p.waitForFinished(60000)) return -1;
  if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

struct Blob {
  double sx = 0, sy = 0;
  int n = 0;
};

// 8-connected groups of non-black pixels.
std::vector<Blob> Blobs(const QImage& img) {
  std::vector<int> seen(static_cast<size_t>(img.width() * img.height()), 0);
  std::vector<Blob> out;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if ((img.pixel(x, y) & 0xFFFFFF) == 0 || seen[static_cast<size_t>(y * img.width() + x)]) continue;
      Blob b;
      std::vector<QPoint> stack{{x, y}};
      seen[static_cast<size_t>(y * img.width() + x)] = 1;
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        b.sx += p.x();
        b.sy += p.y();
        ++b.n;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int qx = p.x() + dx, qy = p.y() + dy;
            if (qx < 0 || qy < 0 || qx >= img.width() || qy >= img.height()) continue;
            const auto k = static_cast<size_t>(qy * img.width() + qx);
            if (seen[k] || (img.pixel(qx, qy) & 0xFFFFFF) == 0) continue;
            seen[k] = 1;
            stack.push_back({qx, qy});
          }
        }
      }
      out.push_back(b);
    }
  }
  return out;
}

TEST(RenderRun, PeonyAtPhaseThirtyOneShowsFortyDimRedDotsOnItsFourRadii) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("peony.png");
  QString err;
  ASSERT_EQ(RunRenderer({"--size", "800x600", "--ticks", "31", "--burst", "3,1,400,300", "--out", out}, &err), 0)
      << err.toStdString();
  const QImage img(out);
  ASSERT_EQ(img.size(), QSize(800, 600));

  int full = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const QRgb p = img.pixel(x, y);
      ASSERT_EQ(qGreen(p), 0) << x << "," << y;
      ASSERT_EQ(qBlue(p), 0) << x << "," << y;
      ASSERT_LE(qRed(p), 38) << x << "," << y;
      full += qRed(p) == 38;
    }
  }
  EXPECT_GT(full, 40 * 20);

  // Where a dot's ink sits inside its cell, measured on a dot drawn at (0, 0).
  tv::RasterCanvas ref(QSize(40, 40), tv::ShowCanvasFont());
  ref.setFontColor({38, 0, 0});
  ref.glyphOut(0, 0, tv::Glyph::Dot);
  const auto refBlobs = Blobs(ref.image());
  ASSERT_EQ(refBlobs.size(), 1u);
  const double cx = refBlobs[0].sx / refBlobs[0].n, cy = refBlobs[0].sy / refBlobs[0].n;

  const auto blobs = Blobs(img);
  ASSERT_EQ(blobs.size(), 40u);
  int onRadius[4] = {0, 0, 0, 0};
  const double radii[4] = {62, 93, 124, 155};
  for (const Blob& b : blobs) {
    EXPECT_NEAR(b.n, refBlobs[0].n, 2);  // a whole dot, nothing else
    const double r = std::hypot(b.sx / b.n - cx - 400, b.sy / b.n - cy - 300);
    for (int i = 0; i < 4; ++i) onRadius[i] += std::abs(r - radii[i]) <= 1.5;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(onRadius[i], 10) << "radius " << radii[i];
}

TEST(RenderRun, NothingLaunchedGivesABlackCanvasAndDiagnosticModeWritesTheSlotCount) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("none.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Status]\r\nRandFlag=0\r\nNoneFlag=1\r\nTextFlag=0\r\n");
  ini.close();
  const QString plain = dir.filePath("plain.png"), diag = dir.filePath("diag.png");
  ASSERT_EQ(RunRenderer({"--size", "200x100", "--ticks", "5", "--ini", ini.fileName(), "--out", plain}), 0);
  ASSERT_EQ(RunRenderer({"--size", "200x100", "--ticks", "5", "--ini", ini.fileName(), "--out", diag, "--diagnostic"}), 0);
  const QImage a(plain), b(diag);
  ASSERT_EQ(a.size(), QSize(200, 100));
  int litA = 0, litTextRow = 0, litElsewhere = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      litA += (a.pixel(x, y) & 0xFFFFFF) != 0;
      const bool lit = (b.pixel(x, y) & 0xFFFFFF) != 0;
      (y >= 20 && y < 36 ? litTextRow : litElsewhere) += lit;
    }
  }
  EXPECT_EQ(litA, 0);
  EXPECT_GT(litTextRow, 20);
  EXPECT_EQ(litElsewhere, 0);
}

TEST(RenderRun, SameSeedSameImage) {
  QTemporaryDir dir;
  const QStringList common{"--size", "300x300", "--ticks", "12", "--burst", "9,9,150,150", "--burst", "1,9,150,200"};
  ASSERT_EQ(RunRenderer(common + QStringList{"--out", dir.filePath("a.png"), "--seed", "5"}), 0);
  ASSERT_EQ(RunRenderer(common + QStringList{"--out", dir.filePath("b.png"), "--seed", "5"}), 0);
  ASSERT_EQ(RunRenderer(common + QStringList{"--out", dir.filePath("c.png"), "--seed", "6"}), 0);
  const QImage a(dir.filePath("a.png")), b(dir.filePath("b.png")), c(dir.filePath("c.png"));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);  // rainbow colours follow the seed
}

struct BadRun {
  const char* name;
  QStringList args;
};

class RenderRunBad : public ::testing::TestWithParam<BadRun> {};

TEST_P(RenderRunBad, ExitsTwoWithAUsageLine) {
  QTemporaryDir dir;
  QStringList args = GetParam().args;
  args.replaceInStrings("OUT", dir.filePath("x.png"));
  QString err;
  EXPECT_EQ(RunRenderer(args, &err), 2);
  EXPECT_TRUE(err.contains("usage: tarvelle-render")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderRunBad,
                         ::testing::Values(BadRun{"NoArguments", {}},
                                           BadRun{"BadSize", {"--size", "800by600", "--ticks", "3", "--out", "OUT"}},
                                           BadRun{"BadBurst", {"--size", "80x60", "--ticks", "3", "--out", "OUT", "--burst", "12,1,4,3"}},
                                           BadRun{"Unknown", {"--size", "80x60", "--ticks", "3", "--out", "OUT", "--colour", "red"}},
                                           BadRun{"SizeNotAMultipleOfScale", {"--size", "81x60", "--ticks", "3", "--out", "OUT", "--scale", "2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame at --scale N is the frame of the canvas (W/N) x (H/N), every pixel an N x N block. The
// show is a busy one: a list of several types and colours (rainbow too) and random launches.
TEST(RenderRun, ScaledFrameIsTheSmallFrameEnlargedPixelForPixel) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("Tarvelle.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Status]\r\nRandSpeed=1\r\nRandFlag=1\r\nTextFlag=1\r\nTextTime=1\r\n[Sound]\r\n");
  ini.close();
  for (const int n : {2, 3}) {
    const int w = 240, h = 180;
    const QString small = dir.filePath(QStringLiteral("small%1.png").arg(n));
    const QString big = dir.filePath(QStringLiteral("big%1.png").arg(n));
    const QStringList common{"--ticks", "25", "--seed", "11", "--ini", ini.fileName(), "--burst", "5,9,40,50", "--burst",
                             "8,7,200,170"};
    QString err;
    ASSERT_EQ(RunRenderer(common + QStringList{"--size", QStringLiteral("%1x%2").arg(w).arg(h), "--out", small}, &err), 0)
        << err.toStdString();
    ASSERT_EQ(RunRenderer(common + QStringList{"--size", QStringLiteral("%1x%2").arg(w * n).arg(h * n), "--scale",
                                               QString::number(n), "--out", big},
                          &err),
              0)
        << err.toStdString();
    const QImage a = QImage(small).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(big).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), QSize(w, h));
    ASSERT_EQ(b.size(), QSize(w * n, h * n));
    int lit = 0, wrong = 0;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        const QRgb expected = a.pixel(x / n, y / n);
        if (b.pixel(x, y) != expected && wrong++ < 5) ADD_FAILURE() << "n=" << n << " at " << x << "," << y;
      }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) lit += (a.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(wrong, 0) << "n=" << n;
    EXPECT_GT(lit, 500) << "the frame holds a busy show";
  }
}

TEST(RenderRun, UnwritableOutputIsAnErrorNotACrash) {
  QTemporaryDir dir;
  QString err;
  EXPECT_EQ(RunRenderer({"--size", "10x10", "--ticks", "1", "--out", dir.filePath("missing/dir/x.png")}, &err), 1);
  EXPECT_TRUE(err.contains("cannot write")) << err.toStdString();
}

}  // namespace
