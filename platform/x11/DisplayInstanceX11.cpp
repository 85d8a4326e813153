#include "DisplayInstance.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace tv {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

xcb_window_t OwnerOf(xcb_connection_t* c, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t owner = r ? r->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(r);
  return owner;
}

// A round trip: what was sent before has been done by the server.
void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

void SendClientMessage(xcb_connection_t* c, xcb_window_t to, xcb_atom_t type, uint32_t eventMask,
                       std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = to;
  ev.type = type;
  int k = 0;
  for (uint32_t d : data) ev.data.data32[k++] = d;
  xcb_send_event(c, 0, to, eventMask, reinterpret_cast<const char*>(&ev));
}

// The server's time now, as the owner of a selection must give it: the time stamp of a change to
// a property of our own window (an empty append, which changes nothing).
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  xcb_change_property(c, XCB_PROP_MODE_APPEND, w, property, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool ours = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                      reinterpret_cast<xcb_property_notify_event_t*>(e)->window == w;
    const xcb_timestamp_t time = ours ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
    std::free(e);
    if (ours) return time;
  }
  return XCB_CURRENT_TIME;  // the connection broke: the caller sees it
}

class XcbDisplayHold final : public DisplayHold {
 public:
  XcbDisplayHold(xcb_connection_t* c, xcb_window_t window, xcb_atom_t raise) : c_(c), window_(window), raise_(raise) {}
  // Closing the connection destroys the window, and with it the server lets the selection go.
  ~XcbDisplayHold() override { xcb_disconnect(c_); }
  XcbDisplayHold(const XcbDisplayHold&) = delete;
  XcbDisplayHold& operator=(const XcbDisplayHold&) = delete;

  int descriptor() const override { return xcb_get_file_descriptor(c_); }
  bool connected() const override { return xcb_connection_has_error(c_) == 0; }

  int takeRaiseRequests() override {
    int raises = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      switch (e->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
          const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
          if (m->window == window_ && m->type == raise_) ++raises;
          break;
        }
        case XCB_SELECTION_REQUEST: {
          // The selection holds no data: every conversion is refused, as the protocol asks.
          const auto* r = reinterpret_cast<const xcb_selection_request_event_t*>(e);
          xcb_selection_notify_event_t n;
          std::memset(&n, 0, sizeof n);
          n.response_type = XCB_SELECTION_NOTIFY;
          n.time = r->time;
          n.requestor = r->requestor;
          n.selection = r->selection;
          n.target = r->target;
          n.property = XCB_ATOM_NONE;
          xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
          xcb_flush(c_);
          break;
        }
        default: break;  // a SelectionClear (someone took it by force) changes nothing for the running copy
      }
      std::free(e);
    }
    return raises;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_atom_t raise_;
};

}  // namespace

DisplayClaim ClaimDisplay(const std::string& display, bool take) {
  DisplayClaim claim;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return claim;
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  const xcb_atom_t selection = it.rem ? Atom(c, "TARVELLE_S" + std::to_string(screenNumber)) : xcb_atom_t{XCB_ATOM_NONE};
  const xcb_atom_t raise = Atom(c, "TARVELLE_RAISE");
  if (selection == XCB_ATOM_NONE || raise == XCB_ATOM_NONE) {
    xcb_disconnect(c);
    return claim;
  }
  const xcb_window_t root = it.data->root;

  xcb_window_t window = XCB_WINDOW_NONE;
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  if (take) {
    // Hidden: input only, never mapped, out of the screen, not managed.
    window = xcb_generate_id(c);
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    time = ServerTime(c, window, selection);
  }

  // The look and the take under one grab of the server, so that no other copy comes between.
  xcb_grab_server(c);
  xcb_window_t owner = OwnerOf(c, selection);
  if (take && owner == XCB_WINDOW_NONE) {
    xcb_set_selection_owner(c, window, selection, time);
    owner = OwnerOf(c, selection);
  }
  xcb_ungrab_server(c);
  xcb_flush(c);

  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return claim;
  }
  if (take && owner == window) {
    // Told to all as a manager tells it: MANAGER on the root window.
    SendClientMessage(c, root, Atom(c, "MANAGER"), XCB_EVENT_MASK_STRUCTURE_NOTIFY, {time, selection, window, 0, 0});
    xcb_flush(c);
    claim.outcome = DisplayClaim::Outcome::Ours;
    claim.hold = std::make_unique<XcbDisplayHold>(c, window, raise);
    return claim;
  }
  if (owner == XCB_WINDOW_NONE) {
    claim.outcome = DisplayClaim::Outcome::Free;
  } else {
    // An empty event mask: the event goes to the client that made the owner's window.
    SendClientMessage(c, owner, raise, XCB_EVENT_MASK_NO_EVENT, {time, 0, 0, 0, 0});
    Sync(c);
    claim.outcome = DisplayClaim::Outcome::OtherCopy;
  }
  xcb_disconnect(c);
  return claim;
}

}  // namespace tv
