#pragma once
// Which rectangles to hand an X server that copies the changed region out of shared memory (the
// show window's direct presenting, hack mode's shared image).
#include <QRect>
#include <QRegion>

#include <vector>

namespace tv {

// The rectangles to send for the changed `region` inside `bounds` (the canvas), none overlapping
// another, chosen for what the server's copy costs: every rectangle row is a separate small copy
// that starts at a cold memory line, while whole rows of the canvas follow each other in memory and
// copy at full speed. So runs of one band less than kJoinGap pixels apart go as one rectangle, a
// band that covers more than half the width is widened to whole rows (neighbouring whole bands are
// then one block of memory), and bands of equal spans below each other are joined.
// The enlarged frame of a display scale goes with kScaledJoinGap instead: its changed tiles are
// small and far apart (on a 3840 x 2160 screen at scale 2 the server's share of a busy show fell
// by a fifth or more from 192).
constexpr int kJoinGap = 192;
constexpr int kScaledJoinGap = 32;
std::vector<QRect> PresentedRects(const QRegion& region, const QRect& bounds, int joinGap = kJoinGap);

}  // namespace tv
