#pragma once
// Libraries the application library loads on their first call instead of
// with itself: nothing before the sign-in screen's first frame needs them,
// and loading them took milliseconds of every start. The application library
// defines the functions it calls from them (lazy_soup.cpp, lazy_icu.cpp); each
// resolves the library's own function on its first call. The library is
// linked "as needed", so those definitions keep the libraries out of its
// dependencies.
#include <dlfcn.h>
#include <glib.h>

namespace carrimo::lazy {

// A library that cannot be opened ends the program, as a missing dependency
// at start would have, only later.
inline void* open(const char* soname) {
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!library) g_error("Cannot load %s: %s", soname, dlerror());
    return library;
}

inline void* symbol(void* library, const char* soname, const char* name) {
    void* found = dlsym(library, name);
    if (!found) g_error("%s has no %s", soname, name);
    return found;
}

}  // namespace carrimo::lazy

// Defines `function()`, which opens the library on its first call.
#define CARRIMO_LAZY_LIBRARY(function, soname)                      \
    namespace {                                                     \
    void* function() {                                              \
        static void* const library = carrimo::lazy::open(soname);   \
        return library;                                             \
    }                                                               \
    }

#define CARRIMO_LAZY_STRING(x) CARRIMO_LAZY_STRING_(x)
#define CARRIMO_LAZY_STRING_(x) #x

// Defines `name` (after the library's header has renamed it, if it does) to
// call the same function of the library that `library()` opens.
#define CARRIMO_LAZY_FORWARD(library, soname, ret, name, params, args) \
    CARRIMO_LAZY_FORWARD_SPEC(library, soname, ret, name, params, args, )

// The same for a function the header declares with an exception
// specification (`spec`, such as noexcept), which the definition repeats.
#define CARRIMO_LAZY_FORWARD_SPEC(library, soname, ret, name, params, args, spec)                               \
    extern "C" ret name params spec {                                                                            \
        static const auto real =                                                                                 \
            reinterpret_cast<decltype(&name)>(carrimo::lazy::symbol(library(), soname, CARRIMO_LAZY_STRING(name))); \
        return real args;                                                                                        \
    }
