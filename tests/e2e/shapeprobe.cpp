// Prints the X Shape bounding region of a window as "x y w h" lines, one rectangle each.
// Usage: shapeprobe WINDOW-ID
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shapeprobe WINDOW-ID\n");
        return 2;
    }
    // Base 0 accepts decimal, 0x hexadecimal or leading-0 octal ids; text without digits gives 0.
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "shapeprobe: cannot open the display\n");
        return 1;
    }
    auto cookie = xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING);
    xcb_generic_error_t* err = nullptr;
    // A null reply, as for a window that does not exist, ends with status 1.
    auto* reply = xcb_shape_get_rectangles_reply(c, cookie, &err);
    if (!reply) {
        std::fprintf(stderr, "shapeprobe: no shape for window %s\n", argv[1]);
        xcb_disconnect(c);
        return 1;
    }
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    const int n = xcb_shape_get_rectangles_rectangles_length(reply);
    // One line per rectangle, in the order the server lists them, in the window's own coordinates.
    for (int i = 0; i < n; ++i)
        std::printf("%d %d %d %d\n", r[i].x, r[i].y, r[i].width, r[i].height);
    // XCB replies are allocated with malloc, so they are released with std::free.
    std::free(reply);
    xcb_disconnect(c);
    return 0;
}
