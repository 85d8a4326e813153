#pragma once
// What the sound port hands to Qt Multimedia: only a RIFF/WAVE file whose format chunk names a
// sample format the decoder knows and whose data chunk is whole and not empty. Qt's decoder waits
// for the rest of a cut file forever (and its cache thread then blocks the program's exit), so a
// truncated, header-only or empty file is taken as unplayable and gets the default beep instead.
#include <QString>

class QIODevice;

namespace tv {

// Reads the chunk headers from the device's current position (a few bytes per chunk; the sample
// data is skipped, not read).
bool IsPlayableWave(QIODevice& device);
bool IsPlayableWaveFile(const QString& path);

}  // namespace tv
