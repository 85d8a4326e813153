#pragma once
// The music as the timeline under the preview draws it: the track's loudness over the time in
// view, its onsets (short grey marks at the bottom) and beats (yellow marks at the top).
#include "ListMusic.h"

class QPainter;
class QRect;

namespace tv {

// Draws the part of the track from startMs on, msPerPx to a pixel, into band.
void PaintMusicOverview(QPainter& p, const QRect& band, const music::MusicOverview& overview, double startMs,
                        double msPerPx);

}  // namespace tv
