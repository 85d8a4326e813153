#pragma once
// Something kept beside the list file that follows the list through new, open and save (the
// Linux editor's music link, "<list>.fwl.music"). The session tells it; a face without one gives
// none. An appended list brings no companion of its own.
#include <string>

namespace tv {

class ListCompanion {
 public:
  virtual ~ListCompanion() = default;
  // New list: nothing beside it.
  virtual void listCleared() = 0;
  // The list was opened from sjisListPath. A message for the panel (Shift-JIS), or empty.
  virtual std::string listOpened(const std::string& sjisListPath) = 0;
  // The list was written to sjisListPath. true when writing the companion FAILED (the save then
  // counts as failed: a saved list would lose it).
  virtual bool listSaved(const std::string& sjisListPath) = 0;
};

}  // namespace tv
