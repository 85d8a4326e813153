#include "ButtonPictures.h"

#include "Colors.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tv {
namespace {

constexpr int S = kPictureSize;

QColor ColorOfCode(int code) {
  const Rgb c = Fade(ChannelsOf(code), 255);
  return QColor(c.r, c.g, c.b);
}

QPixmap Blank() {
  QPixmap pm(S, S);
  pm.fill(Qt::transparent);
  return pm;
}

// Dark blue night sky with a thin frame, the stage of every firework picture.
void Sky(QPainter& p) {
  p.setPen(QColor(60, 60, 80));
  p.setBrush(QColor(8, 10, 40));
  p.drawRoundedRect(QRectF(0.5, 0.5, S - 1, S - 1), 2, 2);
}

void Dot(QPainter& p, QPointF at, qreal r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(at, r, r);
}

// n points on a circle around the centre, angles in degrees from the right, counter-clockwise.
QPointF OnCircle(QPointF centre, qreal radius, qreal degrees) {
  const qreal a = qDegreesToRadians(degrees);
  return {centre.x() + radius * qCos(a), centre.y() - radius * qSin(a)};
}

void Ring(QPainter& p, QPointF centre, qreal radius, int n, qreal dotRadius, const QColor& c, qreal offset = 0) {
  for (int i = 0; i < n; ++i) Dot(p, OnCircle(centre, radius, offset + 360.0 * i / n), dotRadius, c);
}

void Rays(QPainter& p, QPointF centre, qreal inner, qreal outer, int n, const QColor& c) {
  p.setPen(QPen(c, 1.0, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < n; ++i) {
    const qreal deg = 360.0 * i / n;
    p.drawLine(OnCircle(centre, inner, deg), OnCircle(centre, outer, deg));
  }
}

}  // namespace

QPixmap ColorSwatchPicture(int code) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  const QRect box(1, 1, S - 2, S - 2);
  if (code == 0) {  // random: four colours, one per quarter
    const int h = box.width() / 2;
    p.fillRect(box.x(), box.y(), h, h, ColorOfCode(1));
    p.fillRect(box.x() + h, box.y(), box.width() - h, h, ColorOfCode(2));
    p.fillRect(box.x(), box.y() + h, h, box.height() - h, ColorOfCode(3));
    p.fillRect(box.x() + h, box.y() + h, box.width() - h, box.height() - h, ColorOfCode(4));
  } else if (code == 9) {  // rainbow: the seven colours as stripes
    static constexpr int kOrder[] = {1, 4, 2, 6, 3, 5, 7};
    for (int i = 0; i < 7; ++i) {
      const int x0 = box.x() + box.width() * i / 7, x1 = box.x() + box.width() * (i + 1) / 7;
      p.fillRect(x0, box.y(), x1 - x0, box.height(), ColorOfCode(kOrder[i]));
    }
  } else if (code >= 1 && code <= 8) {
    p.fillRect(box, ColorOfCode(code));
  } else {
    p.fillRect(box, Qt::gray);
  }
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, S - 1, S - 1);
  return pm;
}

QPixmap FireworkPicture(int type) {
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  Sky(p);
  const QPointF c(S / 2.0, S / 2.0);
  const QColor gold(255, 200, 60), red(255, 70, 70), white(255, 255, 255), green(90, 255, 120), cyan(90, 220, 255),
      pink(255, 120, 220);
  switch (type) {
    case 1:  // large shell: a big double ring
      Ring(p, c, 6.0, 16, 0.8, gold);
      Ring(p, c, 3.5, 8, 0.8, red, 22.5);
      Dot(p, c, 1.0, white);
      break;
    case 2:  // chrysanthemum: trailing rays with bright tips
      Rays(p, c, 1.5, 5.5, 12, QColor(255, 150, 60));
      Ring(p, c, 6.2, 12, 0.9, gold);
      break;
    case 3:  // peony: a ring of plain stars
      Ring(p, c, 5.5, 12, 1.1, red);
      Ring(p, c, 2.5, 6, 0.9, pink, 30);
      break;
    case 4:  // thousand-ring: many small rings
      Ring(p, QPointF(5, 5), 2.2, 6, 0.6, cyan);
      Ring(p, QPointF(11, 5), 2.2, 6, 0.6, gold);
      Ring(p, QPointF(5, 11), 2.2, 6, 0.6, green);
      Ring(p, QPointF(11, 11), 2.2, 6, 0.6, pink);
      break;
    case 5: {  // butterfly: two pairs of wings
      p.setPen(QPen(pink, 1.1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(1.5, 3, 6, 5));
      p.drawEllipse(QRectF(8.5, 3, 6, 5));
      p.drawEllipse(QRectF(3, 8, 4.5, 4.5));
      p.drawEllipse(QRectF(8.5, 8, 4.5, 4.5));
      p.setPen(QPen(white, 1.2));
      p.drawLine(QPointF(8, 3.5), QPointF(8, 13));
      break;
    }
    case 6: {  // willow: branches that droop from the top
      p.setPen(QPen(gold, 1.0));
      p.setBrush(Qt::NoBrush);
      const QPointF top(8, 3);
      for (int dx : {-6, -3, 3, 6}) {
        QPainterPath path(top);
        path.quadTo(QPointF(8 + dx * 1.1, 1.5), QPointF(8 + dx, 14));
        p.drawPath(path);
      }
      p.drawLine(top, QPointF(8, 14));
      Dot(p, top, 1.2, white);
      break;
    }
    case 7:  // fire pillar: a column of sparks rising from the ground
      p.fillRect(QRectF(6.5, 5, 3, 10), QColor(255, 120, 30));
      p.fillRect(QRectF(7.25, 3, 1.5, 12), QColor(255, 230, 120));
      Dot(p, QPointF(4.5, 6), 0.7, gold);
      Dot(p, QPointF(11.5, 4.5), 0.7, gold);
      Dot(p, QPointF(4, 10), 0.7, red);
      Dot(p, QPointF(12, 9), 0.7, red);
      break;
    case 8:  // flash: a white starburst
      Rays(p, c, 0, 7, 8, QColor(255, 255, 200));
      Rays(p, c, 0, 4, 16, white);
      Dot(p, c, 2.2, white);
      break;
    case 9: {  // character: the letter 字 in lights
      QFont f("IPAGothic");
      f.setPixelSize(12);
      f.setBold(true);
      p.setFont(f);
      p.setPen(gold);
      p.drawText(QRect(0, 0, S, S), Qt::AlignCenter, QStringLiteral("字"));
      break;
    }
    default:
      break;
  }
  return pm;
}

QPixmap SpeakerPicture() {
  QPixmap pm = Blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor body(40, 40, 40);
  QPainterPath cone;
  cone.moveTo(1.5, 5.5);
  cone.lineTo(4.5, 5.5);
  cone.lineTo(8.5, 2);
  cone.lineTo(8.5, 14);
  cone.lineTo(4.5, 10.5);
  cone.lineTo(1.5, 10.5);
  cone.closeSubpath();
  p.setPen(QPen(body, 1.0));
  p.setBrush(QColor(110, 110, 110));
  p.drawPath(cone);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 90, 200), 1.3, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(6, 5, 6, 6), -55 * 16, 110 * 16);
  p.drawArc(QRectF(4, 2.5, 11, 11), -55 * 16, 110 * 16);
  return pm;
}

QPixmap DimmedPicture(const QPixmap& picture) {
  QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int grey = qGray(row[x]) / 2 + 64;
      row[x] = qRgba(grey, grey, grey, qAlpha(row[x]) * 3 / 4);
    }
  }
  return QPixmap::fromImage(img);
}

}  // namespace tv
