// The sight of the show on X11, over a connection of its own: events for the watched windows
// (StructureNotify for their mapping, VisibilityChange for being covered), SubstructureNotify on
// the root window when the show is drawn there, the screen-saver extension's notify events, and
// DPMS polled (it has no events): every second while the monitor is on, every tick while it sleeps.
#include "SightWatch.h"

#include "Sight.h"
#include "X11Shared.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <string>

namespace tv {
namespace {

constexpr int kDpmsPollAwakeMs = 1000;
constexpr int kDpmsPollAsleepMs = 50;  // one tick: the show goes on within one after waking

// Owns one xcb reply and frees it when the scope ends. A null p, from a failed request, is allowed
// and tests false. It must not be copied: both copies would free the same pointer.
template <class T>
struct Freed {
  T* p;
  ~Freed() { std::free(p); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Each source of change ends in a plain field; facts() gathers them, CanBeSeen() judges them and
// update() signals a changed verdict. Waiting for a reply can move events from the socket into
// xcb's queue, where the notifier no longer notices them, which is why setWindows() and the DPMS
// timer end with readEvents().
class X11SightWatch : public SightWatch {
 public:
  X11SightWatch(xcb_connection_t* c, int screenNumber) : c_(c) {
    auto s = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // Screens can only be stepped through. With a number past the end root_ stays 0, and
    // watchServerSaver() then does nothing.
    for (int i = 0; i < screenNumber && s.rem; ++i) xcb_screen_next(&s);
    if (s.rem) {
      root_ = s.data->root;
      rootWidth_ = s.data->width_in_pixels;
      rootHeight_ = s.data->height_in_pixels;
    }
    watchServerSaver();
    watchDpms();
    xcb_flush(c_);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11SightWatch::readEvents);
    // Taken after the saver and DPMS states were fetched, and stored directly, so construction
    // emits no signal.
    seen_ = CanBeSeen(facts());
  }
  ~X11SightWatch() override {
    // Goes before the connection: left to its parent, it would outlive the descriptor that
    // xcb_disconnect() closes.
    delete notifier_;
    xcb_disconnect(c_);
  }

  void setWindows(const std::vector<uint64_t>& windows) override {
    if (xcb_connection_has_error(c_)) return;
    std::map<xcb_window_t, Window> next;
    std::map<xcb_window_t, xcb_get_window_attributes_cookie_t> added;
    bool root = false;
    for (uint64_t id : windows) {
      if (id == kRootWindow || id == root_) {
        root = true;
        continue;
      }
      const auto w = static_cast<xcb_window_t>(id);
      if (auto old = windows_.find(w); old != windows_.end()) {
        // A window that stays keeps its state: the server reports visibility only when it changes,
        // so a fresh entry would make a covered window count as seen until the next event.
        next[w] = old->second;
        continue;
      }
      const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_VISIBILITY_CHANGE;
      xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
      // Asked behind the selection: every change after the answer comes as an event.
      added[w] = xcb_get_window_attributes(c_, w);
      next[w] = Window{};
    }
    for (const auto& [w, state] : windows_) {
      // Events already queued for a dropped window are ignored, as readEvents() finds no entry for
      // it.
      if (!next.count(w)) {
        const uint32_t none = 0;
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &none);
      }
    }
    if (root != watchesRoot_) {
      watchesRoot_ = root;
      const uint32_t mask = root ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0;
      xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    }
    for (const auto& [w, cookie] : added) {
      Freed<xcb_get_window_attributes_reply_t> a{xcb_get_window_attributes_reply(c_, cookie, nullptr)};
      // A window whose parent is unmapped (unviewable) still counts as mapped. Without a reply, as
      // for a window already destroyed, the default of mapped stays.
      if (a) next[w].mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    // Must be in place before readEvents(), which would otherwise look up the windows just added
    // in vain.
    windows_ = std::move(next);
    if (watchesRoot_) rootCovered_ = RootCovered();
    // The replies may have brought events along into the connection's queue.
    readEvents();
  }

  bool seen() const override { return seen_; }

 private:
  struct Window {
    bool mapped = true;     // as the server answered when the window was first watched
    bool obscured = false;  // fully covered (not known before the first event: seen)
  };

  void watchServerSaver() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_screensaver_id);
    if (!ext || !ext->present || !root_) return;
    // The server assigns each extension the base of its event numbers, so this one is known only
    // at run time.
    saverEvent_ = ext->first_event + XCB_SCREENSAVER_NOTIFY;
    // Selected before the state is queried, so a change after the answer still arrives as an
    // event.
    xcb_screensaver_select_input(c_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    Freed<xcb_screensaver_query_info_reply_t> info{
        xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr)};
    if (info) saverShows_ = ServerSaverShows(static_cast<ServerSaverState>(info->state), static_cast<ServerSaverKind>(info->kind));
  }

  void watchDpms() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_dpms_id);
    if (!ext || !ext->present) return;
    Freed<xcb_dpms_capable_reply_t> capable{xcb_dpms_capable_reply(c_, xcb_dpms_capable(c_), nullptr)};
    if (!capable || !capable->capable) return;
    dpmsTimer_ = new QTimer(this);
    connect(dpmsTimer_, &QTimer::timeout, this, [this] {
      pollDpms();
      readEvents();  // also what the reply brought along
    });
    // Sets the first state and starts the timer, which must exist by then.
    pollDpms();
  }

  void pollDpms() {
    if (xcb_connection_has_error(c_)) return;
    Freed<xcb_dpms_info_reply_t> info{xcb_dpms_info_reply(c_, xcb_dpms_info(c_), nullptr)};
    // Asleep needs DPMS enabled and a level other than on (standby, suspend or off). A missing
    // reply counts as awake.
    monitorAsleep_ = info && info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    // start() on a running timer restarts it with the new interval, so the pace follows the latest
    // answer.
    dpmsTimer_->start(monitorAsleep_ ? kDpmsPollAsleepMs : kDpmsPollAwakeMs);
  }

  // One mapped window (of any client) covers the whole root window.
  bool RootCovered() {
    Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)};
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.p);
    const int n = xcb_query_tree_children_length(tree.p);
    std::vector<xcb_get_window_attributes_cookie_t> attrs;
    std::vector<xcb_get_geometry_cookie_t> geometry;
    // All requests go out before the first reply is awaited, so n windows cost about one round
    // trip instead of 2n.
    for (int i = 0; i < n; ++i) {
      attrs.push_back(xcb_get_window_attributes(c_, children[i]));
      geometry.push_back(xcb_get_geometry(c_, children[i]));
    }
    bool covered = false;
    // No early exit once covered: every cookie's reply has to be collected and freed.
    for (int i = 0; i < n; ++i) {
      Freed<xcb_get_window_attributes_reply_t> a{xcb_get_window_attributes_reply(c_, attrs[static_cast<size_t>(i)], nullptr)};
      Freed<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c_, geometry[static_cast<size_t>(i)], nullptr)};
      // A child destroyed since the tree query has no reply and is skipped. Input-only windows
      // draw nothing, so they cover nothing.
      if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) continue;
      covered = covered || CoversWhole(g->x, g->y, g->width, g->height, g->border_width, rootWidth_, rootHeight_);
    }
    return covered;
  }

  void readEvents() {
    // A burst of root changes only sets this flag, so the costly RootCovered() runs once after the
    // queue is empty.
    bool rootChanged = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      // The top bit marks events that a client made with SendEvent; the type is in the rest.
      const uint8_t type = e->response_type & 0x7f;
      // Errors of unchecked requests arrive here with type 0, and saverEvent_ is 0 without the
      // extension: the first test keeps such an error from being read as a saver event.
      if (saverEvent_ && type == saverEvent_) {
        const auto* n = reinterpret_cast<xcb_screensaver_notify_event_t*>(e);
        saverShows_ = ServerSaverShows(static_cast<ServerSaverState>(n->state), static_cast<ServerSaverKind>(n->kind));
      } else if (type == XCB_VISIBILITY_NOTIFY) {
        const auto* v = reinterpret_cast<xcb_visibility_notify_event_t*>(e);
        if (auto w = windows_.find(v->window); w != windows_.end())
          w->second.obscured = v->state == XCB_VISIBILITY_FULLY_OBSCURED;
      } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY ||
                 type == XCB_CONFIGURE_NOTIFY || type == XCB_REPARENT_NOTIFY) {
        // The event's window is the first field after the sequence in all of these.
        const auto* any = reinterpret_cast<xcb_map_notify_event_t*>(e);
        // `event` is the window the selection was made on, `window` the one that changed. A
        // watched child of the root therefore reports twice, once for each selection.
        if (any->event == root_ && watchesRoot_) {
          rootChanged = true;
        } else if (auto w = windows_.find(any->window); w != windows_.end()) {
          if (type == XCB_MAP_NOTIFY) w->second.mapped = true;
          if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) w->second.mapped = false;
        }
      }
      std::free(e);
    }
    // Returns before update(), so the last verdict stands.
    if (xcb_connection_has_error(c_)) {
      notifier_->setEnabled(false);  // the display went away: whoever draws there finds out
      if (dpmsTimer_) dpmsTimer_->stop();
      return;
    }
    if (rootChanged) rootCovered_ = RootCovered();
    update();
  }

  SightFacts facts() const {
    SightFacts f;
    // An unmapped window is hidden whatever its last visibility event said.
    for (const auto& [id, w] : windows_) f.windowHidden.push_back(!w.mapped || w.obscured);
    if (watchesRoot_) f.windowHidden.push_back(rootCovered_);
    f.serverSaverShows = saverShows_;
    f.monitorAsleep = monitorAsleep_;
    return f;
  }

  void update() {
    const bool now = CanBeSeen(facts());
    if (now == seen_) return;
    seen_ = now;
    emit seenChanged(seen_);
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  int rootWidth_ = 0, rootHeight_ = 0;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* dpmsTimer_ = nullptr;
  uint8_t saverEvent_ = 0;
  std::map<xcb_window_t, Window> windows_;
  bool watchesRoot_ = false;
  bool rootCovered_ = false;
  bool saverShows_ = false;
  bool monitorAsleep_ = false;
  bool seen_ = true;
};

}  // namespace

// The watch takes over the connection and closes it in its destructor. Without a display the error
// text is dropped and AlwaysSeenWatch() stands in.
std::unique_ptr<SightWatch> OpenSightWatch() {
  int screen = 0;
  std::string error;
  xcb_connection_t* c = x11::ConnectDisplay(screen, error);
  if (!c) return AlwaysSeenWatch();
  return std::make_unique<X11SightWatch>(c, screen);
}

}  // namespace tv
