// Reads the screen of the X display named by DISPLAY.
//
//   screenshot OUT.png [X Y W H]     saves the whole screen, or the part of it given, as a PNG
//   screenshot --pixel X Y [X Y...]  prints "X Y rrggbb" for each point, one line each
//
// Parts of the rectangle beyond the screen edges are left out; a rectangle wholly off the
// screen is an error. Only 32-bit pixmap formats are read (Xvfb's default depth 24 gives one).
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The rectangle to read and its pixels. On success grab() replaces x, y, w and h with the part
// that lies on the screen, so afterwards they describe what was read rather than what was asked,
// and rgb holds w*h values.
struct Grab {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xrrggbb, row by row
};

// Deleter so a unique_ptr releases an XCB reply, which the library allocates with malloc, through
// std::free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// Prints the reason and yields exit status 1, so main can return it directly.
int fail(const char* what) {
    std::fprintf(stderr, "screenshot: %s\n", what);
    return 1;
}

// The same message, for helpers that report failure as false.
bool failed(const char* what) {
    fail(what);
    return false;
}

// Counts the trailing zero bits, which is the position of the lowest set bit: 0xff00 gives 8. A
// zero mask gives 0.
int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// The bits of one colour channel, widened to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    // A visual with no bits for this channel yields 0 instead of dividing by zero below.
    if (!mask)
        return 0;
    const uint32_t v = (pixel & mask) >> shiftOf(mask);
    const uint32_t max = mask >> shiftOf(mask);
    // Scales v from 0..max to 0..255. A 5-bit mask 0xf800 gives max 31, so v 16 becomes 16*255/31
    // = 131. An 8-bit channel is taken as it is.
    return max == 255 ? v : v * 255 / max;
}

// Walks every allowed depth of the screen and each visual listed under it; nullptr when no visual
// has this id.
const xcb_visualtype_t* findVisual(const xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == id)
                return v.data;
    return nullptr;
}

// Reads a rectangle of the root window; on failure prints why and returns false.
bool grab(xcb_connection_t* c, Grab& g) {
    // Only the first screen of the display is read.
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // Clips to the screen, with exclusive right and bottom ends: x -10 with w 30 on a 1024-wide
    // screen gives x0 0 and x1 20.
    const int x0 = std::max(g.x, 0), y0 = std::max(g.y, 0);
    const int x1 = std::min(g.x + g.w, int(screen->width_in_pixels));
    const int y1 = std::min(g.y + g.h, int(screen->height_in_pixels));
    if (x1 <= x0 || y1 <= y0)
        return failed("the rectangle lies off the screen");
    // The request is overwritten by the clipped rectangle, which the GetImage below and the caller
    // both use.
    g = {x0, y0, x1 - x0, y1 - y0, {}};

    // The root visual's masks say where red, green and blue sit inside a pixel value.
    const xcb_visualtype_t* visual = findVisual(screen, screen->root_visual);
    if (!visual)
        return failed("cannot find the root visual");

    // A Z pixmap packs whole pixels scanline by scanline; the plane mask ~0u asks for every plane.
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(g.x), int16_t(g.y),
                                uint16_t(g.w), uint16_t(g.h), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(c, cookie, nullptr));
    // A null reply, as for a request the server refuses, is reported rather than read.
    if (!reply)
        return failed("GetImage failed");

    // The pixmap format for the reply's depth gives bits per pixel and scanline padding. If
    // several formats match, the last one wins; if none does, bpp stays 0 and is rejected.
    int bpp = 0, pad = 32;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == reply->depth) {
            bpp = f.data->bits_per_pixel;
            pad = f.data->scanline_pad;
        }
    if (bpp != 32)
        return failed("only 32-bit pixels are supported");

    const uint8_t* data = xcb_get_image_data(reply.get());
    // Bytes per row: the row's bits rounded up to a multiple of the pad, then divided by 8. With w
    // 3, bpp 32 and pad 32: (96+31)/32*32/8 = 12.
    const int stride = (g.w * bpp + pad - 1) / pad * pad / 8;
    // Keeps the loops below from reading past the end of the reply's data.
    if (xcb_get_image_data_length(reply.get()) < stride * g.h)
        return failed("short GetImage reply");
    // The server's image byte order decides how four bytes form one pixel value.
    const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

    g.rgb.resize(size_t(g.w) * size_t(g.h));
    for (int row = 0; row < g.h; ++row) {
        // Each row starts at its stride, so any padding bytes at the end of a row are skipped.
        const uint8_t* p = data + size_t(row) * size_t(stride);
        // Steps by 4 bytes per pixel, which only the bpp check above makes right.
        for (int col = 0; col < g.w; ++col, p += 4) {
            const uint32_t px =
                msbFirst ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                         : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            g.rgb[size_t(row) * size_t(g.w) + size_t(col)] = channel(px, visual->red_mask) << 16 |
                                                             channel(px, visual->green_mask) << 8 |
                                                             channel(px, visual->blue_mask);
        }
    }
    return true;
}

// Parses decimal and rejects an empty string, trailing characters ("12px") and values outside the
// 16-bit range that X coordinates use. "-5" is accepted.
bool toInt(const char* s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < -32768 || v > 32767)
        return false;
    out = int(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool pixels = argc >= 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--pixel");
    // Pixel mode needs whole X Y pairs, so argc must be even and at least 4 ("--pixel 1 2" gives
    // 4). Picture mode takes the file alone (argc 2) or the file and four numbers (6). A usage
    // error exits with 2.
    if (argc < 2 || (pixels && (argc < 4 || argc % 2 != 0)) || (!pixels && argc != 2 && argc != 6)) {
        std::fprintf(stderr,
                     "usage: screenshot OUT.png [X Y W H]\n       screenshot --pixel X Y [X Y ...]\n");
        return 2;
    }
    std::vector<int> numbers;
    // Every argument after the first must be a number in both modes; argv[1] is the file name or
    // --pixel.
    for (int i = 2; i < argc; ++i) {
        int v = 0;
        if (!toInt(argv[i], v))
            return fail("coordinates must be whole numbers");
        numbers.push_back(v);
    }

    // A null display name makes xcb use DISPLAY. The connection object exists even on error and
    // still has to be disconnected.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return fail("cannot open the display");
    }
    int status = 0;
    if (pixels) {
        // Each point is read alone as a 1x1 grab. An off-screen point stops the loop with status
        // 1, after the lines already printed.
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            Grab g{numbers[i], numbers[i + 1], 1, 1, {}};
            if (!grab(c, g)) {
                status = 1;
                break;
            }
            // The point is printed as given; clipping leaves a 1x1 rectangle that lies on the
            // screen unchanged.
            std::printf("%d %d %06x\n", numbers[i], numbers[i + 1], unsigned(g.rgb[0]));
        }
    } else {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Without a rectangle, the whole first screen is read.
        Grab g{0, 0, screen->width_in_pixels, screen->height_in_pixels, {}};
        if (numbers.size() == 4)
            g = {numbers[0], numbers[1], numbers[2], numbers[3], {}};
        // Checked before grab, which would otherwise report a non-positive size as lying off the
        // screen.
        if (g.w <= 0 || g.h <= 0) {
            status = fail("width and height must be positive");
        } else if (!grab(c, g)) {
            status = 1;
        } else {
            // Format_RGB32 stores 0xffrrggbb, so each pixel gets the alpha byte ff added to the
            // grabbed 0xrrggbb.
            QImage image(g.w, g.h, QImage::Format_RGB32);
            for (int row = 0; row < g.h; ++row) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
                for (int col = 0; col < g.w; ++col)
                    line[col] = 0xff000000u | g.rgb[size_t(row) * size_t(g.w) + size_t(col)];
            }
            if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG"))
                status = fail("cannot write the picture");
        }
    }
    // Reached on every path once the connection is open, whatever the status.
    xcb_disconnect(c);
    return status;
}
