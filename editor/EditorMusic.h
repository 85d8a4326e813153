#pragma once
// The music of the editor's list: what new, open, save and save as do with it (the sidecar
// beside the list file follows the list; an appended list brings no music), and the music
// commands (attach, replace, remove). Plain C++; the window shows the messages it returns.
#include "ListCompanion.h"
#include "MusicLink.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tv {

class EditorMusic : public ListCompanion {
 public:
  // What the session tells of the list: new, opened, saved.
  void listCleared() override { clear(); }
  std::string listOpened(const std::string& sjisListPath) override { return opened(sjisListPath); }
  bool listSaved(const std::string& sjisListPath) override { return saved(sjisListPath); }

  const std::optional<MusicLink>& link() const { return link_; }

  // Called after every change of the link (open, new, attach, offset, remove).
  std::function<void()> onChanged;

  // New list: no music.
  void clear() { set(std::nullopt); }
  // The list was opened from sjisListPath: its music, if it has any. The message for the status
  // bar (Shift-JIS) when it names music that is not there or a sidecar that cannot be read;
  // empty otherwise. The list itself is opened either way.
  std::string opened(const std::string& sjisListPath);
  // The list was written to sjisListPath: the sidecar is written beside it (or an old one
  // removed when the list has no music). true when that FAILED.
  bool saved(const std::string& sjisListPath) const;

  // Attach or replace: the file (made absolute) at the given offset. Remove: no music.
  void attach(const std::filesystem::path& file, int32_t offsetMs = 0);
  void remove() { set(std::nullopt); }
  void setOffset(int32_t offsetMs);

 private:
  void set(std::optional<MusicLink> link) {
    link_ = std::move(link);
    if (onChanged) onChanged();
  }
  std::optional<MusicLink> link_;
};

}  // namespace tv
