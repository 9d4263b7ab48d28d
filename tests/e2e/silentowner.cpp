// Takes the CLIPBOARD selection and misbehaves as its owner: a program that hangs or runs wild while it
// holds the clipboard. Prints "owner" once it holds it; runs until it is killed or loses it.
// Usage: silentowner                  never answers a request at all
//        silentowner --targets-only   lists its formats (text among them) but never sends the text
//        silentowner --incr-forever [MS]
//                                     sends the text in parts that never end, a part of 4 KiB every
//                                     MS milliseconds (default 0: as fast as they are taken)
//        silentowner --incr-parts N   behaves, for once: sends N parts of 4 KiB of "x", then the
//                                     empty part that ends a text sent in parts
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

void notify(xcb_connection_t* c, const xcb_selection_request_event_t* r, xcb_atom_t property) {
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = r->time;
    n.requestor = r->requestor;
    n.selection = r->selection;
    n.target = r->target;
    n.property = property;
    xcb_send_event(c, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool parts = mode == "--incr-forever" || mode == "--incr-parts";
    const int partDelayMs = mode == "--incr-forever" && argc > 2 ? std::atoi(argv[2]) : 0;
    const int partCount = mode == "--incr-parts" && argc > 2 ? std::atoi(argv[2]) : -1;
    if (!mode.empty() && mode != "--targets-only" && !parts) {
        std::fprintf(stderr, "silentowner: unknown mode %s\n", mode.c_str());
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "silentowner: no display\n");
        return 1;
    }
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t incr = atom(c, "INCR");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    xcb_set_selection_owner(c, w, clipboard, XCB_CURRENT_TIME);
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool holds = owner && owner->owner == w;
    std::free(owner);
    if (!holds) {
        std::fprintf(stderr, "silentowner: could not take the clipboard\n");
        return 1;
    }
    std::printf("owner\n");
    std::fflush(stdout);

    // The transfer in parts under way: the requestor's window and property, and the parts sent.
    xcb_window_t to = XCB_WINDOW_NONE;
    xcb_atom_t toProperty = XCB_ATOM_NONE;
    int sent = 0;
    const std::string part(4096, 'x');
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(e);
            break; // losing the clipboard ends the program
        }
        if (type == XCB_SELECTION_REQUEST && !mode.empty()) {
            const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
            if (r->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, XCB_ATOM_ATOM, 32, 2,
                                    offered);
                notify(c, r, r->property);
            } else if (r->target == utf8 && parts) {
                // Watch the requestor's property: each deletion asks for the next part.
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, r->requestor, XCB_CW_EVENT_MASK, &mask);
                const uint32_t lowerBound = 1000;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r->requestor, r->property, incr, 32, 1,
                                    &lowerBound);
                notify(c, r, r->property);
                to = r->requestor;
                toProperty = r->property;
                sent = 0;
            }
            // Anything else (the text in --targets-only) is never answered.
            xcb_flush(c);
        } else if (type == XCB_PROPERTY_NOTIFY && to != XCB_WINDOW_NONE) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->window == to && p->atom == toProperty && p->state == XCB_PROPERTY_DELETE) {
                if (partDelayMs > 0)
                    usleep(useconds_t(partDelayMs) * 1000);
                const bool last = partCount >= 0 && sent == partCount;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, toProperty, utf8, 8,
                                    last ? 0 : uint32_t(part.size()), part.data());
                xcb_flush(c);
                if (last)
                    to = XCB_WINDOW_NONE;
                ++sent;
            }
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}
