#include "BurstSlots.h"

#include "Bursts.h"

#include <new>
#include <stdexcept>

namespace tv {
namespace {
// "同時打上数 " and " 発  " in Shift-JIS.
const std::string kCountPrefix = "\x93\xAF\x8E\x9E\x91\xC5\x8F\xE3\x90\x94 ";
const std::string kCountSuffix = " \x94\xAD  ";
}  // namespace

bool TBurstSlots::ResizeSlots(int32_t newTop) {
  const int64_t n = int64_t{newTop} + 1;
  try {
    if (n < 0 || (entryLimit_ >= 0 && n > entryLimit_)) throw std::bad_alloc();
    const auto size = static_cast<size_t>(n);
    Phase.resize(size, 0);
    BurstType.resize(size, 0);
    Color.resize(size, 0);
    X.resize(size, 0);
    Y.resize(size, 0);
    Glyph.resize(size);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  }
  if (ctx_.diagnosticMode && !ctx_.isEditor()) {
    ctx_.canvas->setFontColor(kWhite);
    ctx_.canvas->textOut(0, 20, kCountPrefix + std::to_string(n) + kCountSuffix);
  }
  return false;
}

int TBurstSlots::ClaimFreeSlot() {
  int32_t i = 0;
  int found = -1;
  while (found < 0) {
    if (i <= Top && Phase[static_cast<size_t>(i)] == 0) {
      Phase[static_cast<size_t>(i)] = 1;
      found = i;
    }
    ++i;
    if (i > Top) {
      const int32_t oldTop = Top;
      Top = i;
      if (ResizeSlots(Top)) {
        // Could not grow: keep Top matching the arrays and drop the launch.
        Top = oldTop;
        if (found >= 0) Phase[static_cast<size_t>(found)] = 0;
        return -1;
      }
    }
  }
  return found;
}

bool TBurstSlots::AdvanceBursts() {
  int32_t last = 0;
  bool idle = true;
  for (int32_t i = 0; i <= Top; ++i) {
    const auto s = static_cast<size_t>(i);
    if (Phase[s] <= 0) continue;
    if (BurstType[s] == 0) {
      Phase[s] = 0;
    } else {
      Phase[s] = RunBurst(ctx_, BurstType[s], Phase[s], Color[s], X[s], Y[s], Glyph[s]);
    }
    last = i;
    idle = false;
  }
  if (last < Top) {
    Top = last;
    ResizeSlots(Top);  // shrinking cannot fail
  }
  return idle;
}

void TBurstSlots::ResetSlots() {
  Top = 0;
  if (ResizeSlots(0)) Top = static_cast<int32_t>(Phase.size()) - 1;
  if (Top < 0) return;
  Phase[0] = BurstType[0] = Color[0] = X[0] = Y[0] = 0;
}

}  // namespace tv
