#pragma once
// TBurstSlots: the burst slot table, six parallel arrays of Top+1 entries (indexes 0..Top).
// Phase 0 = free; 1 and up = live, the frame the next advance draws.
#include "BurstContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

// A set of indices 0..size()-1 as bits, with summary levels above them (a bit per word of the level
// below, set while that word has a bit set), so that the lowest member is found by one word scan
// per level: a few steps for any table size (4 levels reach 16 million entries).
class SlotBitSet {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  size_t size() const { return size_; }
  // Grows with new members (indices size()..n-1 all in the set) or drops the indices from n up.
  void resize(size_t n);
  void insert(size_t i) { setBit(i, true); }
  void erase(size_t i) { setBit(i, false); }
  bool contains(size_t i) const { return (levels_[0][i / 64] >> (i % 64)) & 1; }
  // The lowest member, or npos when the set is empty.
  size_t lowest() const;
  // Rebuilds the set as the indices i where member(i) is true, for i below n.
  template <typename Member>
  void assign(size_t n, Member member) {
    size_ = n;
    shapeLevels();
    std::vector<uint64_t>& bits = levels_[0];
    for (size_t w = 0; w < bits.size(); ++w) {
      uint64_t v = 0;
      const size_t end = std::min<size_t>(64, n - w * 64);
      for (size_t b = 0; b < end; ++b) v |= uint64_t{member(w * 64 + b)} << b;
      bits[w] = v;
    }
    refreshSummaries(0);
  }

 private:
  void setBit(size_t i, bool on);
  // Sizes every level for size_ entries (new words zero) and drops levels no longer needed.
  void shapeLevels();
  // Recomputes the summary words over level-0 words from `firstWord` on.
  void refreshSummaries(size_t firstWord);
  // Recomputes the words of level k (>= 1) from `firstWord` on out of level k - 1.
  void refreshLevel(size_t k, size_t firstWord);

  size_t size_ = 0;
  std::vector<std::vector<uint64_t>> levels_ = {{}};  // [0]: one bit per index; the last: one word
};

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
  // The result is the lowest free slot, as a probe from slot 0 would find it, but it is looked up
  // in a bit set of the free slots (a few word scans for any table size), so a list that launches
  // hundreds of thousands of bursts in one tick costs no more per launch than a single launch.
  int ClaimFreeSlot();

  // One tick: every live slot draws its frame (a dud is freed), then the table shrinks to the
  // highest slot that was live. Returns true when no slot was live (idle).
  // `stop`, when given, is asked between slots (every kStopCheckSlots): true leaves the rest of
  // the table as it is, not shrunk, and returns false (the tick was cut short).
  bool AdvanceBursts(const std::function<bool()>& stop = {});
  static constexpr int32_t kStopCheckSlots = 256;

  // The slot part of the show's reset: one entry, zeroed but for Glyph.
  void ResetSlots();

  int32_t size() const { return Top + 1; }

  // Test seam: a resize to more entries than this fails as if memory had run out.
  void setEntryLimitForTest(int64_t limit) { entryLimit_ = limit; }

  // The free-slot set follows every change the table makes itself (claims, the advance, resizes).
  // Code that writes Phase directly calls this before the next claim; the advance rebuilds the
  // set anyway.
  void SyncFreeSlots();

 private:
  // Top := Top + 1 and the arrays with it; false (Top unchanged) when the resize failed.
  bool grow();
  // The probe from slot 0, for a table whose Top and arrays disagree (or an empty table).
  int claimByProbing();

  BurstContext& ctx_;
  int64_t entryLimit_ = -1;
  SlotBitSet free_;  // indexes whose Phase is 0
};

}  // namespace tv
