#pragma once
// TBurstSlots: the burst slot table, six parallel arrays of Top+1 entries (indexes 0..Top).
// Phase 0 = free; 1 and up = live, the frame the next advance draws.
#include "BurstContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class TBurstSlots {
 public:
  explicit TBurstSlots(BurstContext& ctx) : ctx_(ctx) {}

  std::vector<int32_t> Phase, BurstType, Color, X, Y;
  std::vector<std::string> Glyph;  // Shift-JIS; the text a character burst draws
  int32_t Top = -1;                // empty until the first reset

  // Sets all arrays to newTop+1 entries, keeping the leading ones and zero-filling new ones.
  // The caller sets Top first. Returns true when the resize FAILED (allocation). In diagnostic
  // mode writes "同時打上数 N 発  " in white at (0, 20).
  bool ResizeSlots(int32_t newTop);

  // Finds a free slot, marks it phase 1 and grows the table when the search passes Top (also after
  // the probe that found it, so the last entry always has a free one behind it). Returns the index,
  // or -1 when the table could not grow: Top and the arrays then stay as they were and the caller
  // drops its launch.
  int ClaimFreeSlot();

  // One tick: every live slot draws its frame (a dud is freed), then the table shrinks to the
  // highest slot that was live. Returns true when no slot was live (idle).
  bool AdvanceBursts();

  // The slot part of the show's reset: one entry, zeroed but for Glyph.
  void ResetSlots();

  int32_t size() const { return Top + 1; }

  // Test seam: a resize to more entries than this fails as if memory had run out.
  void setEntryLimitForTest(int64_t limit) { entryLimit_ = limit; }

 private:
  BurstContext& ctx_;
  int64_t entryLimit_ = -1;
};

}  // namespace tv
