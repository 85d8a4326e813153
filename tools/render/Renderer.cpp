#include "Renderer.h"

#include "AppPaths.h"
#include "CanvasBlit.h"
#include "FileIo.h"
#include "FontList.h"
#include "ListTool.h"
#include "RenderSetup.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "Settings.h"
#include "ShowSession.h"
#include "SjisQt.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace tv::render {
namespace {

// A command-line path (local 8-bit) as the Shift-JIS path that settings and list files hold.
std::string SjisPath(const QString& path) { return SjisFromQString(path); }

}  // namespace

QFont GlyphFont(const ShowSettings& settings) {
  const std::vector<std::string> fonts = ScreenFontNames();
  const std::string glyphFont =
      fonts.empty() ? settings.Font : fonts[static_cast<size_t>(ChooseFontIndex(fonts, settings.Font))];
  return FontForName(glyphFont, kDefaultFontPixels);
}

// Display scale: the show runs on a (width / scale) x (height / scale) canvas, whose pixels
// become scale x scale blocks of the frame.
struct RenderSession::Parts {
  Parts(const ShowSettings& settings, const RenderOptions& o, SoundPort* sound)
      : scale(o.scale < 1 ? 1 : o.scale),
        canvas(QSize(o.width / scale, o.height / scale), ShowCanvasFont()),
        raster(GlyphFont(settings)),
        random(o.seed),
        show(settings, ShowEnvironment{&canvas, &random, sound, &raster}, o.width / scale, o.height / scale) {}
  int scale;
  RasterCanvas canvas;
  QtGlyphRaster raster;
  MtRandom random;
  ShowSession show;
  QImage enlarged;
  CanvasEnlarger enlarger;  // keeps `enlarged` up to date
};

RenderSession::RenderSession(const RenderOptions& o, SoundPort* sound) {
  std::string iniPath;
  if (!o.ini.empty()) {
    const QFileInfo ini(QString::fromLocal8Bit(o.ini.c_str()));
    if (!ini.isFile() || !ini.isReadable()) {
      error_ = "cannot read the settings file \"" + o.ini + "\"";
      return;
    }
    iniPath = SjisPath(ini.absoluteFilePath());
  }
  const std::string listPath = o.list.empty() ? std::string() : SjisPath(QString::fromLocal8Bit(o.list.c_str()));
  const ShowSettings settings = RenderShowSettings(iniPath, SettingsPath(), !o.bursts.empty(), listPath, DataDir());
  parts_ = std::make_unique<Parts>(settings, o, sound);
  if (!StartRenderSession(parts_->show, parts_->random, o)) {
    // The session fails only on the list: either its file cannot be read or the readers refuse it.
    std::string bytes;
    error_ = ReadWholeFile(listPath, bytes) ? "the list file \"" + o.list + "\" " + NotAListReason()
                                            : "cannot open the list file \"" + o.list + "\"";
  }
}

RenderSession::~RenderSession() = default;

void RenderSession::tick() { parts_->show.TimFireTimer(); }

bool RenderSession::playsList() const {
  const ShowSettings& s = parts_->show.settings();
  return s.FileFlag && !s.RandFlag;
}

bool RenderSession::passEnded() const {
  // Every tick counts ListTicks up after the launches; only the restart's reset leaves it at 0.
  return playsList() && parts_->show.ListTicks == 0 && parts_->show.ListRow == 0;
}

const QImage& RenderSession::image() const {
  Parts& p = *parts_;
  if (p.scale == 1) return p.canvas.image();
  // The enlarged frame is kept and only the canvas's changed runs are enlarged
  // into it again.
  const QImage& canvas = p.canvas.image();
  const std::vector<PixelRun> changed = p.canvas.takeChangedRuns();
  if (p.enlarged.size() != canvas.size() * p.scale) {
    p.enlarged = QImage(canvas.size() * p.scale, QImage::Format_RGB32);
    p.enlarger.enlargeAll(p.enlarged, canvas, p.scale);
  } else {
    p.enlarger.enlargeRuns(p.enlarged, canvas, changed, p.scale);
  }
  return p.enlarged;
}

int PassTicks(const RenderOptions& o, int limit) {
  RenderSession session(o);
  if (!session.ok()) return -1;
  if (!session.playsList()) return 0;
  for (int tick = 1; tick <= limit; ++tick) {
    session.tick();
    if (session.passEnded()) return tick;
  }
  return -1;
}

QImage RenderShow(const RenderOptions& o) { return RenderShow(o, nullptr); }

QImage RenderShow(const RenderOptions& o, std::string* error) {
  RenderSession session(o);
  if (!session.ok()) {
    if (error) *error = session.error();
    return QImage();
  }
  for (int tick = 1; tick <= o.ticks; ++tick) session.tick();
  return session.image();
}

}  // namespace tv::render
