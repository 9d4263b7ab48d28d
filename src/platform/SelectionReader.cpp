#include "platform/SelectionReader.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>

namespace selectionreader {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A list of copied files, read only to tell copied files from text; a longer one is taken as text.
constexpr qint64 kUriListCap = 64 * 1024;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c, int screenNo) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
        if (i == screenNo)
            return it.data->root;
    return XCB_WINDOW_NONE;
}

enum class Got { Data, Refused, TooLarge, NoAnswer };

struct Transfer {
    Got got = Got::NoAnswer;
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    qint64 size = 0;
};

class Reader {
public:
    Reader(xcb_connection_t* c, const Limits& limits) : m_c(c), m_limits(limits) { m_clock.start(); }

    bool init(int screenNo) {
        m_clipboard = internAtom(m_c, "CLIPBOARD");
        m_property = internAtom(m_c, "VOPAKIDOCK_CLIPBOARD");
        m_incr = internAtom(m_c, "INCR");
        const xcb_window_t root = rootOf(m_c, screenNo);
        if (m_clipboard == XCB_ATOM_NONE || m_property == XCB_ATOM_NONE || m_incr == XCB_ATOM_NONE ||
            root == XCB_WINDOW_NONE)
            return false;
        m_window = xcb_generate_id(m_c);
        // Property changes tell when the owner has put the next part of a long text.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, 0, m_window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        return true;
    }

    xcb_atom_t clipboard() const { return m_clipboard; }

    // Asks the owner for the selection as `target` and takes what it sends, up to `maxBytes`. The window
    // goes with the connection: an answer coming after we gave up finds nobody.
    Transfer fetch(xcb_atom_t target, qint64 maxBytes) {
        Transfer t;
        xcb_convert_selection(m_c, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        Reply<xcb_generic_event_t> notify = waitFor([this](const xcb_generic_event_t* e) {
            return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t*>(e)->requestor == m_window;
        });
        if (!notify)
            return t;
        if (reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE) {
            t.got = Got::Refused;
            return t;
        }
        Reply<xcb_get_property_reply_t> reply = property(maxBytes);
        if (!reply)
            return t;
        t.type = reply->type;
        if (reply->type != m_incr) {
            t.bytes = valueOf(reply.get());
            t.size = t.bytes.size() + reply->bytes_after;
            t.got = t.size > maxBytes ? Got::TooLarge : Got::Data;
            if (t.got == Got::TooLarge)
                t.bytes.clear();
            return t;
        }
        // A long text comes in parts: each part is put after the last was deleted, an empty part ends it.
        // The first value is a lower bound of the whole size.
        const QByteArray hint = valueOf(reply.get());
        if (hint.size() >= 4) {
            quint32 bound = 0;
            std::memcpy(&bound, hint.constData(), 4);
            if (qint64(bound) > maxBytes) {
                t.got = Got::TooLarge;
                t.size = bound;
                return t;
            }
        }
        t.type = XCB_ATOM_NONE;
        for (;;) {
            Reply<xcb_generic_event_t> next = waitFor([this](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return p->window == m_window && p->atom == m_property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!next) {
                t.bytes.clear();
                return t;
            }
            Reply<xcb_get_property_reply_t> part = property(maxBytes - t.bytes.size());
            if (!part) {
                t.bytes.clear();
                return t;
            }
            if (t.type == XCB_ATOM_NONE)
                t.type = part->type;
            const QByteArray bytes = valueOf(part.get());
            t.size = t.bytes.size() + bytes.size() + part->bytes_after;
            if (t.size > maxBytes) {
                // An owner that sends without end is left here; nothing of it is kept.
                t.got = Got::TooLarge;
                t.bytes.clear();
                return t;
            }
            if (bytes.isEmpty()) {
                t.got = Got::Data;
                return t;
            }
            t.bytes += bytes;
        }
    }

    QList<xcb_atom_t> atomsOf(const Transfer& t) const {
        QList<xcb_atom_t> atoms;
        if (t.got != Got::Data || t.type != XCB_ATOM_ATOM)
            return atoms;
        for (qsizetype at = 0; at + 4 <= t.bytes.size(); at += 4) {
            xcb_atom_t a = 0;
            std::memcpy(&a, t.bytes.constData() + at, 4);
            atoms.append(a);
        }
        return atoms;
    }

private:
    // Reads our property (deleting it, which tells the owner of a long text to send the next part), as
    // much as `maxBytes` and one byte more, so that a longer value shows.
    Reply<xcb_get_property_reply_t> property(qint64 maxBytes) {
        const qint64 words = std::min<qint64>((std::max<qint64>(maxBytes, 0) + 4) / 4, 0x3fffffff);
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(
                m_c,
                xcb_get_property(m_c, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t(words)),
                nullptr),
            &std::free);
    }

    static QByteArray valueOf(xcb_get_property_reply_t* reply) {
        const int length = xcb_get_property_value_length(reply);
        return length > 0 ? QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length)
                          : QByteArray();
    }

    // The next event that `match` accepts; other events are dropped. Nothing when the owner takes
    // longer than an answer may, the whole reading runs out of time, it is cancelled or the
    // connection breaks.
    Reply<xcb_generic_event_t> waitFor(const std::function<bool(const xcb_generic_event_t*)>& match) {
        const qint64 until = std::min<qint64>(m_clock.elapsed() + m_limits.answerMs, m_limits.wholeMs);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                if (match(e))
                    return Reply<xcb_generic_event_t>(e, &std::free);
                std::free(e);
            }
            if (xcb_connection_has_error(m_c))
                return Reply<xcb_generic_event_t>(nullptr, &std::free);
            if (m_limits.cancel && m_limits.cancel->load())
                return Reply<xcb_generic_event_t>(nullptr, &std::free);
            const qint64 left = until - m_clock.elapsed();
            if (left <= 0)
                return Reply<xcb_generic_event_t>(nullptr, &std::free);
            // Short waits, so that a cancel is seen soon.
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<qint64>(left, 100)));
        }
    }

    xcb_connection_t* m_c;
    const Limits& m_limits;
    QElapsedTimer m_clock;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
};

// Every line of the list names a local file (comments aside): what a file manager puts on the clipboard
// for copied files, together with their names as text.
bool onlyLocalFiles(const QByteArray& uriList) {
    bool any = false;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!line.startsWith("file:"))
            return false;
        any = true;
    }
    return any;
}

} // namespace

Result readClipboardText(const QByteArray& displayName, const Limits& limits) {
    Result result;
    result.status = Status::NoAnswer;
    int screenNo = 0;
    Connection c(xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNo));
    if (xcb_connection_has_error(c.get()))
        return result;
    Reader reader(c.get(), limits);
    if (!reader.init(screenNo))
        return result;

    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c.get(), xcb_get_selection_owner(c.get(), reader.clipboard()), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        result.status = Status::NoText;
        return result;
    }

    const xcb_atom_t utf8 = internAtom(c.get(), "UTF8_STRING");
    const xcb_atom_t plainUtf8 = internAtom(c.get(), "text/plain;charset=utf-8");
    const xcb_atom_t plain = internAtom(c.get(), "text/plain");
    const xcb_atom_t text = internAtom(c.get(), "TEXT");
    const xcb_atom_t uriList = internAtom(c.get(), "text/uri-list");
    const xcb_atom_t targetsAtom = internAtom(c.get(), "TARGETS");

    const Transfer targetList = reader.fetch(targetsAtom, 64 * 1024);
    if (targetList.got == Got::NoAnswer)
        return result;
    const QList<xcb_atom_t> targets = reader.atomsOf(targetList);

    xcb_atom_t target = utf8; // an owner that does not list its formats is asked for text all the same
    if (!targets.isEmpty()) {
        target = XCB_ATOM_NONE;
        for (const xcb_atom_t wanted : {utf8, plainUtf8, xcb_atom_t(XCB_ATOM_STRING), plain, text}) {
            if (wanted != XCB_ATOM_NONE && targets.contains(wanted)) {
                target = wanted;
                break;
            }
        }
        if (target == XCB_ATOM_NONE) {
            result.status = Status::NoText;
            return result;
        }
        if (uriList != XCB_ATOM_NONE && targets.contains(uriList)) {
            const Transfer files = reader.fetch(uriList, kUriListCap);
            if (files.got == Got::NoAnswer)
                return result;
            if (files.got == Got::Data && onlyLocalFiles(files.bytes)) {
                result.status = Status::NoText;
                return result;
            }
        }
    }

    const Transfer data = reader.fetch(target, limits.maxBytes);
    switch (data.got) {
    case Got::NoAnswer:
        return result;
    case Got::Refused:
        result.status = Status::NoText;
        return result;
    case Got::TooLarge:
        result.status = Status::TooLarge;
        result.size = data.size;
        return result;
    case Got::Data:
        break;
    }
    result.status = Status::Text;
    result.size = data.bytes.size();
    result.text =
        data.type == XCB_ATOM_STRING ? QString::fromLatin1(data.bytes) : QString::fromUtf8(data.bytes);
    return result;
}

} // namespace selectionreader
