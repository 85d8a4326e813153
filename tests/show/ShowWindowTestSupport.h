#pragma once
// Driving a show window by hand in tests: its ticks run by the test, its updates painted on request
// and what the platform shows of it.
#include "FScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>

namespace tv::test {

// Lets the window handle its pending updates and paint them.
inline void Settle() {
  for (int k = 0; k < 3; ++k) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The pixels of an image that are not black.
inline int64_t LitPixels(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int64_t lit = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) lit += (row[x] & 0xFFFFFF) != 0;
  }
  return lit;
}

// What the platform shows in the window now (on X11, the server's pixels), not a fresh rendering.
inline QImage OnScreen(TfrmScreen& w) {
  return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A shown, activated window whose ticks the test runs, with nothing left to paint.
inline void StartByHand(TfrmScreen& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.FormActivate();
  w.stopFrameTimerForTest();
  Settle();
}

}  // namespace tv::test
