#pragma once
// Runs the show's engine headless for a number of ticks and returns the canvas.
// Needs a QGuiApplication (fonts); no window, no sound.
#include "RenderArgs.h"

#include <QImage>

namespace tv::render {

QImage RenderShow(const RenderOptions& options);

}  // namespace tv::render
