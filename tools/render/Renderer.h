#pragma once
// Runs the show's engine headless for a number of ticks and returns the canvas.
// Needs a QGuiApplication (fonts); no window, no sound.
#include "RenderArgs.h"

#include <QImage>

#include <string>

namespace tv::render {

QImage RenderShow(const RenderOptions& options);

// As above; a settings or list file that cannot be read gives a null image and the reason.
QImage RenderShow(const RenderOptions& options, std::string* error);

}  // namespace tv::render
