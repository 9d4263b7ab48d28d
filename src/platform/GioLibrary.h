#pragma once

#include "platform/LateLibrary.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

// The desktop's file types and default applications (GIO) are loaded when first needed: to open a
// document or an address, to start a launcher file, to ask for a file's type. A launcher that sits
// waiting at the screen edge does not carry them (about a megabyte with what they bring along), and
// starts without them. GLib itself comes with the toolkit.
#define VOPAKI_GIO_FUNCTIONS(X)                                                                              \
    X(g_object_unref)                                                                                        \
    X(g_file_new_for_path)                                                                                   \
    X(g_file_query_info)                                                                                     \
    X(g_file_info_get_content_type)                                                                          \
    X(g_content_type_guess)                                                                                  \
    X(g_content_type_can_be_executable)                                                                      \
    X(g_app_info_get_default_for_type)                                                                       \
    X(g_app_info_get_executable)                                                                             \
    X(g_app_info_launch)                                                                                     \
    X(g_app_info_launch_default_for_uri)                                                                     \
    X(g_app_launch_context_new)                                                                              \
    X(g_app_launch_context_unsetenv)                                                                         \
    X(g_desktop_app_info_new_from_filename)

struct GioLibrary {
    static constexpr const char* kSoname = "libgio-2.0.so.0";
    VOPAKI_GIO_FUNCTIONS(VOPAKI_LATE_POINTER)
    bool resolve(void* library) {
        bool found = true;
        VOPAKI_GIO_FUNCTIONS(VOPAKI_LATE_RESOLVE)
        return found;
    }
};

// Null when GIO cannot be loaded.
inline const GioLibrary* gio() {
    return lateLibrary<GioLibrary>();
}
