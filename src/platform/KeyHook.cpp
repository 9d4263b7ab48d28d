/*
 * Loads an optional hook library with dlopen, keeps its four entry points in one process-wide
 * table, and feeds it the application's X events through a native event filter. Until load
 * succeeds, the filter is not installed and SetHook and ResetHook find null pointers and return.
 */
#include "platform/KeyHook.h"

#include "platform/X11Connection.h"
#include "platform/X11HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <dlfcn.h>

bool winKeyHookActive = false;

namespace {

struct Library {
    void* handle = nullptr;
    void (*init)(xcb_connection_t*) = nullptr;
    int (*event)(const xcb_generic_event_t*) = nullptr;
    void (*set)() = nullptr;
    void (*reset)() = nullptr;
};

Library& library() {
    static Library lib;
    return lib;
}

class Events : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const Library& lib = library();
        if (!lib.event || eventType != QByteArrayLiteral("xcb_generic_event_t"))
            return false;
        // A hotkey press belongs to the hotkeys, whatever the hook holds.
        if (x11hotkeys::pressOf(message))
            return false;
        // A nonzero answer from the hook makes the filter return true, which stops Qt from
        // handling the event further.
        return lib.event(static_cast<const xcb_generic_event_t*>(message)) != 0;
    }
};

template <typename F> bool resolve(void* handle, const char* name, F& to) {
    to = reinterpret_cast<F>(::dlsym(handle, name));
    return to != nullptr;
}

} // namespace

namespace keyhook {

bool load(const QString& folder) {
    Library& lib = library();
    if (lib.handle)
        return true;
    const QString path = folder + QStringLiteral("/libhook.so");
    const QByteArray file = QFile::encodeName(path);
    // Checked first so that a missing file gets its own message rather than the loader's error
    // text.
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "vopakidock: no %s; the Super-key hook is not available\n", file.constData());
        return false;
    }
    void* handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "vopakidock: cannot load %s (%s); the Super-key hook is not available\n",
                     file.constData(), why ? why : "unknown error");
        return false;
    }
    // Symbols go into a local table and reach library() only when all four are found, so a partial
    // library leaves the table unchanged and is closed again.
    Library found;
    if (!resolve(handle, "HookInit", found.init) || !resolve(handle, "HookEvent", found.event) ||
        !resolve(handle, "SetHook", found.set) || !resolve(handle, "ResetHook", found.reset)) {
        std::fprintf(stderr, "vopakidock: %s is not the Super-key hook library; the hook is not available\n",
                     file.constData());
        ::dlclose(handle);
        return false;
    }
    found.handle = handle;
    lib = found;
    // init gets the connection before the filter is installed, so the hook sees no event before it
    // is set up. The filter object is static because Qt keeps only a pointer to it. It is
    // installed only if an application object exists at this point.
    lib.init(x11::connection());
    static Events events;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(&events);
    return true;
}

bool loaded() {
    return library().handle != nullptr;
}

void SetHook() {
    if (library().set)
        library().set();
}

void ResetHook() {
    if (library().reset)
        library().reset();
}

} // namespace keyhook
