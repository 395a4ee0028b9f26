// libsoup, loaded by the first request instead of with the application
// library. libsoup and what it brings (Kerberos, SQLite, HTTP/2, public
// suffix lists) take several milliseconds to map and relocate, and nothing
// before the sign-in screen's first frame sends a request. The application
// library defines the libsoup functions it calls; each resolves the real one
// on its first call. The library is linked "as needed", so these definitions
// leave libsoup out of its dependencies.
#include <dlfcn.h>
#include <glib.h>
#include <libsoup/soup.h>

namespace {

void* soupLibrary() {
    static void* const handle = [] {
        void* h = dlopen(CARRIMO_SOUP_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
        // The same outcome as a missing dependency at start, only later.
        if (!h) g_error("Cannot load %s: %s", CARRIMO_SOUP_LIBRARY, dlerror());
        return h;
    }();
    return handle;
}

void* soupSymbol(const char* name) {
    void* symbol = dlsym(soupLibrary(), name);
    if (!symbol) g_error("%s has no %s", CARRIMO_SOUP_LIBRARY, name);
    return symbol;
}

}  // namespace

#define CARRIMO_SOUP_FORWARD(ret, name, params, args)                                       \
    extern "C" ret name params {                                                             \
        static const auto real = reinterpret_cast<decltype(&name)>(soupSymbol(#name));       \
        return real args;                                                                    \
    }

CARRIMO_SOUP_FORWARD(GType, soup_session_get_type, (void), ())
CARRIMO_SOUP_FORWARD(void, soup_session_send_async,
                     (SoupSession * s, SoupMessage* m, int priority, GCancellable* c, GAsyncReadyCallback cb,
                      gpointer data),
                     (s, m, priority, c, cb, data))
CARRIMO_SOUP_FORWARD(GInputStream*, soup_session_send_finish, (SoupSession * s, GAsyncResult* r, GError** e),
                     (s, r, e))
CARRIMO_SOUP_FORWARD(void, soup_session_send_and_read_async,
                     (SoupSession * s, SoupMessage* m, int priority, GCancellable* c, GAsyncReadyCallback cb,
                      gpointer data),
                     (s, m, priority, c, cb, data))
CARRIMO_SOUP_FORWARD(GBytes*, soup_session_send_and_read_finish, (SoupSession * s, GAsyncResult* r, GError** e),
                     (s, r, e))
CARRIMO_SOUP_FORWARD(SoupMessage*, soup_message_new, (const char* method, const char* uri), (method, uri))
CARRIMO_SOUP_FORWARD(void, soup_message_add_flags, (SoupMessage * m, SoupMessageFlags f), (m, f))
CARRIMO_SOUP_FORWARD(SoupStatus, soup_message_get_status, (SoupMessage * m), (m))
CARRIMO_SOUP_FORWARD(SoupMessageHeaders*, soup_message_get_request_headers, (SoupMessage * m), (m))
CARRIMO_SOUP_FORWARD(SoupMessageHeaders*, soup_message_get_response_headers, (SoupMessage * m), (m))
CARRIMO_SOUP_FORWARD(void, soup_message_set_request_body_from_bytes,
                     (SoupMessage * m, const char* type, GBytes* bytes), (m, type, bytes))
CARRIMO_SOUP_FORWARD(SoupMessageHeaders*, soup_message_headers_new, (SoupMessageHeadersType t), (t))
CARRIMO_SOUP_FORWARD(void, soup_message_headers_unref, (SoupMessageHeaders * h), (h))
CARRIMO_SOUP_FORWARD(void, soup_message_headers_append, (SoupMessageHeaders * h, const char* name, const char* value),
                     (h, name, value))
CARRIMO_SOUP_FORWARD(void, soup_message_headers_replace, (SoupMessageHeaders * h, const char* name, const char* value),
                     (h, name, value))
CARRIMO_SOUP_FORWARD(const char*, soup_message_headers_get_one, (SoupMessageHeaders * h, const char* name), (h, name))
CARRIMO_SOUP_FORWARD(const char*, soup_message_headers_get_content_type,
                     (SoupMessageHeaders * h, GHashTable** params), (h, params))
