#pragma once
// Runs the show's engine headless, tick by tick, on a canvas of the asked size. Needs a
// QGuiApplication (fonts); no window. Sound goes to the port handed in (none: silent).
#include "RenderArgs.h"

#include <QFont>
#include <QImage>

#include <memory>
#include <string>

namespace tv {
class SoundPort;
struct ShowSettings;
}

namespace tv::render {

class RenderSession {
 public:
  // A settings or list file that cannot be read leaves the session not ok(), with the reason.
  explicit RenderSession(const RenderOptions& options, SoundPort* sound = nullptr);
  ~RenderSession();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // One tick of the show (the frame --out writes after that many ticks).
  void tick();
  // The show plays a list (and no random launches).
  bool playsList() const;
  // The last tick ended a pass of the list: the list starts again in the next one.
  bool passEnded() const;
  // The frame: the canvas, enlarged to --size when --scale is above 1.
  const QImage& image() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string error_;
};

// Ticks of one pass of the played list: up to and including the tick after which the list
// restarts. 0 when the options play no list; -1 when no pass ends within `limit` ticks.
int PassTicks(const RenderOptions& options, int limit);

QImage RenderShow(const RenderOptions& options);

// The font the show's character raster draws in for these settings (the screen font list's entry).
QFont GlyphFont(const ShowSettings& settings);

// As above; a settings or list file that cannot be read gives a null image and the reason.
QImage RenderShow(const RenderOptions& options, std::string* error);

}  // namespace tv::render
