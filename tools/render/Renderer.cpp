#include "Renderer.h"

#include "CanvasBlit.h"
#include "FontList.h"
#include "ListFile.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowSession.h"
#include "SjisQt.h"

#include <QFileInfo>

namespace tv::render {
namespace {

// A command-line path (local 8-bit) as the Shift-JIS path that settings and list files hold.
std::string SjisPath(const QString& path) { return SjisFromQString(path); }

}  // namespace

QImage RenderShow(const RenderOptions& o) { return RenderShow(o, nullptr); }

QImage RenderShow(const RenderOptions& o, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return QImage();
  };

  ShowSettings settings;
  if (!o.ini.empty()) {
    const QFileInfo ini(QString::fromLocal8Bit(o.ini.c_str()));
    if (!ini.isFile() || !ini.isReadable()) return fail("cannot read the settings file \"" + o.ini + "\"");
    settings = ReadShowWindowSettings(SjisPath(ini.absoluteFilePath()), SjisPath(ini.absolutePath() + '/'));
  } else {
    // Nothing goes up by itself without a settings file that says so.
    settings = DefaultShowSettings(std::string());
    settings.RandFlag = false;
  }
  if (!o.list.empty()) {
    settings.FileFlag = true;
    settings.RandFlag = false;
    settings.FileName = SjisPath(QString::fromLocal8Bit(o.list.c_str()));
  }

  const int scale = o.scale < 1 ? 1 : o.scale;
  const int width = o.width / scale, height = o.height / scale;
  RasterCanvas canvas(QSize(width, height), ShowCanvasFont());
  const std::vector<std::string> fonts = ScreenFontNames();
  const std::string glyphFont =
      fonts.empty() ? settings.Font : fonts[static_cast<size_t>(ChooseFontIndex(fonts, settings.Font))];
  QtGlyphRaster raster(FontForName(glyphFont, kDefaultFontPixels));
  MtRandom random(o.seed);

  ShowSession show(settings, ShowEnvironment{&canvas, &random, nullptr, &raster}, width, height);
  show.context().diagnosticMode = o.diagnostic;
  show.Activate(false);
  random.seed(o.seed);  // the activation seeds from the clock; a render is repeatable
  if (show.LoadList(&LoadShowList)) return fail("cannot open the list file \"" + o.list + "\"");

  // --burst launches go up in tick 1, as if clicked just before it.
  TBurstSlots& table = show.burstSlots();
  for (const BurstSpec& b : o.bursts) {
    const int i = table.ClaimFreeSlot();
    if (i < 0) break;
    const auto s = static_cast<size_t>(i);
    table.BurstType[s] = b.type;
    table.Color[s] = b.color;
    table.X[s] = b.x;
    table.Y[s] = b.y;
    table.Glyph[s] = settings.Special;
  }
  for (int tick = 1; tick <= o.ticks; ++tick) show.TimFireTimer();
  return scale == 1 ? canvas.image() : EnlargedCanvas(canvas.image(), scale);
}

}  // namespace tv::render
