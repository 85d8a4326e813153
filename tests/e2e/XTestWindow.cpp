// A window for the hack-mode tests to hand to the program, as a screen-saver daemon would: it
// creates a brown W x H top-level window on $DISPLAY, maps it, prints its id ("0x..."), then
// follows commands on its input, one per line, answering "ok" to each:
//   resize W H    change the window's size
//   destroy       destroy the window
// It ends at the end of its input.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  const int w = argc > 1 ? std::atoi(argv[1]) : 200;
  const int h = argc > 2 ? std::atoi(argv[2]) : 150;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  const xcb_screen_t* screen = it.data;
  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t values[] = {0x804020};  // background pixel: brown, a hue no blue show has
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, static_cast<uint16_t>(w),
                    static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                    values);
  xcb_map_window(c, win);
  // A round trip: the window exists and is mapped before anyone hears of it.
  std::free(xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr));
  std::printf("0x%x\n", win);
  std::fflush(stdout);

  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "resize") {
      uint32_t size[2] = {200, 150};
      in >> size[0] >> size[1];
      xcb_configure_window(c, win, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    } else if (cmd == "destroy") {
      xcb_destroy_window(c, win);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // done on the server
    std::printf("ok\n");
    std::fflush(stdout);
  }
  xcb_disconnect(c);
  return 0;
}
