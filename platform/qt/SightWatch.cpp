/*
 * Chooses how to tell whether the show can be seen: OpenSightWatch() when Qt runs on xcb, else a
 * stub that ignores its windows and always answers seen.
 */
#include "SightWatch.h"

#include <QGuiApplication>

namespace tv {
namespace {

class AlwaysSeen : public SightWatch {
 public:
  void setWindows(const std::vector<uint64_t>&) override {}
  bool seen() const override { return true; }
};

}  // namespace

std::unique_ptr<SightWatch> AlwaysSeenWatch() { return std::make_unique<AlwaysSeen>(); }

std::unique_ptr<SightWatch> OpenSightWatchForToolkitWindows() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return AlwaysSeenWatch();
  return OpenSightWatch();
}

}  // namespace tv
