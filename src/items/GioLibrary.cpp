/*
 * Loads GIO at run time, once per process, and hands out its function table; callers get null when
 * the library cannot be opened or any listed function is absent.
 */
#include "items/GioLibrary.h"

#include <dlfcn.h>

const GioLibrary* gio() {
    static const GioLibrary* const library = []() -> const GioLibrary* {
        void* handle = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static GioLibrary l;
        bool complete = true;
#define VOPAKI_GIO_RESOLVE(name)                                                                             \
    l.name = reinterpret_cast<decltype(l.name)>(::dlsym(handle, #name));                                     \
    complete = complete && l.name;
        // Each function the list names is looked up; a single missing symbol leaves `complete`
        // false, so a partly filled table is never returned.
        VOPAKI_GIO_FUNCTIONS(VOPAKI_GIO_RESOLVE)
#undef VOPAKI_GIO_RESOLVE
        return complete ? &l : nullptr;
    }();
    return library;
}
