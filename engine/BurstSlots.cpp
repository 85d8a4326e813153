#include "BurstSlots.h"

#include "Bursts.h"

#include <bit>
#include <new>
#include <stdexcept>

namespace tv {
namespace {
// "同時打上数 " and " 発  " in Shift-JIS.
const std::string kCountPrefix = "\x93\xAF\x8E\x9E\x91\xC5\x8F\xE3\x90\x94 ";
const std::string kCountSuffix = " \x94\xAD  ";
}  // namespace

void SlotBitSet::shapeLevels() {
  size_t words = (size_ + 63) / 64;
  size_t k = 0;
  for (;; ++k) {
    if (k == levels_.size()) levels_.emplace_back();
    levels_[k].resize(words, 0);
    if (words <= 1) break;
    words = (words + 63) / 64;
  }
  levels_.resize(k + 1);
}

void SlotBitSet::refreshLevel(size_t k, size_t firstWord) {
  const std::vector<uint64_t>& below = levels_[k - 1];
  std::vector<uint64_t>& level = levels_[k];
  for (size_t w = firstWord; w < level.size(); ++w) {
    uint64_t v = 0;
    const size_t end = std::min(below.size(), (w + 1) * 64);
    for (size_t j = w * 64; j < end; ++j) v |= uint64_t{below[j] != 0} << (j % 64);
    level[w] = v;
  }
}

void SlotBitSet::refreshSummaries(size_t firstWord) {
  for (size_t k = 1; k < levels_.size(); ++k) refreshLevel(k, firstWord /= 64);
}

void SlotBitSet::resize(size_t n) {
  const size_t old = size_;
  const size_t levelsBefore = levels_.size();
  size_ = n;
  shapeLevels();
  std::vector<uint64_t>& bits = levels_[0];
  if (n > old && n - old <= 64) {
    // The table grows an entry at a time as launches claim past its end: a few bit updates.
    for (size_t k = levelsBefore; k < levels_.size(); ++k) refreshLevel(k, 0);
    for (size_t i = old; i < n; ++i) setBit(i, true);
    return;
  }
  if (n > old) {
    for (size_t i = old; i < n && i % 64 != 0; ++i) bits[i / 64] |= uint64_t{1} << (i % 64);
    for (size_t w = (old + 63) / 64; w < bits.size(); ++w) bits[w] = ~uint64_t{0};
  }
  if (n % 64 != 0) bits.back() &= (uint64_t{1} << (n % 64)) - 1;
  refreshSummaries(std::min(old, n) / 64);
}

void SlotBitSet::setBit(size_t i, bool on) {
  size_t w = i;
  for (std::vector<uint64_t>& level : levels_) {
    uint64_t& word = level[w / 64];
    const uint64_t before = word;
    const uint64_t bit = uint64_t{1} << (w % 64);
    word = on ? word | bit : word & ~bit;
    // The level above changes only when this word went from empty to not or back.
    if ((before == 0) == (word == 0)) return;
    w /= 64;
  }
}

size_t SlotBitSet::lowest() const {
  if (levels_.back().empty() || levels_.back()[0] == 0) return npos;
  size_t w = 0;
  for (size_t k = levels_.size(); k-- > 0;) w = w * 64 + static_cast<size_t>(std::countr_zero(levels_[k][w]));
  return w;
}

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
  free_.resize(static_cast<size_t>(n));
  if (ctx_.diagnosticMode && !ctx_.isEditor()) {
    ctx_.canvas->setFontColor(kWhite);
    ctx_.canvas->textOut(0, 20, kCountPrefix + std::to_string(n) + kCountSuffix);
  }
  return false;
}

bool TBurstSlots::grow() {
  const int32_t oldTop = Top;
  Top = oldTop + 1;
  if (ResizeSlots(Top)) {
    Top = oldTop;
    return false;
  }
  return true;
}

void TBurstSlots::SyncFreeSlots() {
  free_.assign(Phase.size(), [this](size_t i) { return Phase[i] == 0; });
}

// The probe walks 0, 1, ... and grows the table each time it passes Top, also after the probe
// that found the slot. So: the lowest free slot below Top is taken as it is; the free slot at Top
// is taken and one entry added behind it; with none free, one entry is added, taken, and one more
// added behind it. A failed growth drops the launch with Top and the arrays as they stood.
int TBurstSlots::ClaimFreeSlot() {
  if (Top < 0 || Phase.size() != static_cast<size_t>(Top) + 1) return claimByProbing();
  if (free_.size() != Phase.size()) SyncFreeSlots();
  const size_t lowest = free_.lowest();
  int32_t found = 0;
  if (lowest != SlotBitSet::npos) {
    found = static_cast<int32_t>(lowest);
  } else {
    if (!grow()) return -1;
    found = Top;
  }
  const auto s = static_cast<size_t>(found);
  Phase[s] = 1;
  free_.erase(s);
  if (found == Top && !grow()) {
    Phase[s] = 0;
    free_.insert(s);
    return -1;
  }
  return found;
}

int TBurstSlots::claimByProbing() {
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
  SyncFreeSlots();
  return found;
}

bool TBurstSlots::AdvanceBursts(const std::function<bool()>& stop) {
  int32_t last = 0;
  bool idle = true;
  for (int32_t i = 0; i <= Top; ++i) {
    if (stop && i % kStopCheckSlots == kStopCheckSlots - 1 && stop()) {
      SyncFreeSlots();  // the slots freed so far are claimable
      return false;
    }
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
  // Every phase was just visited: the free set starts each tick's launches exact.
  SyncFreeSlots();
  return idle;
}

void TBurstSlots::ResetSlots() {
  Top = 0;
  if (ResizeSlots(0)) Top = static_cast<int32_t>(Phase.size()) - 1;
  if (Top < 0) return;
  Phase[0] = BurstType[0] = Color[0] = X[0] = Y[0] = 0;
  SyncFreeSlots();  // one entry
}

}  // namespace tv
