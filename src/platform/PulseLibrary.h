#pragma once

#include "platform/LateLibrary.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/version.h>
#include <pulse/volume.h>

// The client library is loaded when the mixer is first needed, not with the program: a launcher
// whose volume slots are never used keeps the sound server's client libraries (about 1.5 MB with
// the codecs they bring) out of memory and out of its start-up. Without the library, there is
// simply no mixer.
#define VOPAKI_PULSE_FUNCTIONS(X)                                                                            \
    X(pa_mainloop_new)                                                                                       \
    X(pa_mainloop_free)                                                                                      \
    X(pa_mainloop_get_api)                                                                                   \
    X(pa_mainloop_prepare)                                                                                   \
    X(pa_mainloop_poll)                                                                                      \
    X(pa_mainloop_dispatch)                                                                                  \
    X(pa_mainloop_iterate)                                                                                   \
    X(pa_context_new)                                                                                        \
    X(pa_context_connect)                                                                                    \
    X(pa_context_disconnect)                                                                                 \
    X(pa_context_unref)                                                                                      \
    X(pa_context_get_state)                                                                                  \
    X(pa_context_get_sink_info_by_name)                                                                      \
    X(pa_context_set_sink_volume_by_index)                                                                   \
    X(pa_operation_get_state)                                                                                \
    X(pa_operation_cancel)                                                                                   \
    X(pa_operation_unref)                                                                                    \
    X(pa_cvolume_valid)                                                                                      \
    X(pa_cvolume_set)                                                                                        \
    X(pa_cvolume_avg)                                                                                        \
    X(pa_get_library_version)

struct PulseLibrary {
    static constexpr const char* kSoname = "libpulse.so.0";
    VOPAKI_PULSE_FUNCTIONS(VOPAKI_LATE_POINTER)
    bool resolve(void* library) {
        bool found = true;
        VOPAKI_PULSE_FUNCTIONS(VOPAKI_LATE_RESOLVE)
        return found;
    }
};
// Null when the library cannot be loaded.
inline const PulseLibrary* pulse() {
    return lateLibrary<PulseLibrary>();
}
