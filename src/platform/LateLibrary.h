#pragma once

#include <dlfcn.h>

// A shared library loaded the first time one of its functions is needed, not with the program.
// Its table lists the functions used as pointers and says where they come from:
//
//   #define FUNCTIONS(X) X(first_function) X(second_function)
//   struct Table {
//       static constexpr const char* kSoname = "libexample.so.1";
//       FUNCTIONS(VOPAKI_LATE_POINTER)
//       bool resolve(void* library) { bool found = true; FUNCTIONS(VOPAKI_LATE_RESOLVE) return found; }
//   };
//
// lateLibrary<Table>() loads it once and gives the table, or null when the library or one of the
// functions cannot be found.
#define VOPAKI_LATE_POINTER(name) decltype(&::name) name = nullptr;
#define VOPAKI_LATE_RESOLVE(name)                                                                            \
    name = reinterpret_cast<decltype(name)>(::dlsym(library, #name));                                        \
    found = found && name;

template <typename Table> const Table* lateLibrary() {
    static const Table* const table = []() -> const Table* {
        void* library = ::dlopen(Table::kSoname, RTLD_NOW | RTLD_LOCAL);
        static Table t;
        return library && t.resolve(library) ? &t : nullptr;
    }();
    return table;
}
