// libsoup, loaded by the first request. It and what it brings (Kerberos,
// SQLite, HTTP/2, public suffix lists) took 3-4 ms of the application
// library's loading.
#include <libsoup/soup.h>

#include "app/lazy_library.h"

// The versioned runtime name, which dlopen looks up on the library search path; it also appears in
// the message when the library or one of its functions cannot be found. It has to name the same
// libsoup interface as the header above, since the forwarders take their function types from that
// header.
#define SOUP_LIBRARY "libsoup-3.0.so.0"

// Defines soupLibrary(), whose static handle is opened once and never closed. The first
// soup_message_new call, for example, opens the library if no other forwarder has, finds the
// function of that name in it and keeps the pointer; later calls go straight through the pointer.
// In each forwarder below, the last list passes the parameters on by position, so its order must
// match the declaration.
CARRIMO_LAZY_LIBRARY(soupLibrary, SOUP_LIBRARY)

#define FORWARD(ret, name, params, args) CARRIMO_LAZY_FORWARD(soupLibrary, SOUP_LIBRARY, ret, name, params, args)

FORWARD(GType, soup_session_get_type, (void), ())
FORWARD(void, soup_session_send_async,
        (SoupSession * s, SoupMessage* m, int priority, GCancellable* c, GAsyncReadyCallback cb, gpointer data),
        (s, m, priority, c, cb, data))
FORWARD(GInputStream*, soup_session_send_finish, (SoupSession * s, GAsyncResult* r, GError** e), (s, r, e))
FORWARD(void, soup_session_send_and_read_async,
        (SoupSession * s, SoupMessage* m, int priority, GCancellable* c, GAsyncReadyCallback cb, gpointer data),
        (s, m, priority, c, cb, data))
FORWARD(GBytes*, soup_session_send_and_read_finish, (SoupSession * s, GAsyncResult* r, GError** e), (s, r, e))
FORWARD(SoupMessage*, soup_message_new, (const char* method, const char* uri), (method, uri))
FORWARD(void, soup_message_add_flags, (SoupMessage * m, SoupMessageFlags f), (m, f))
FORWARD(SoupStatus, soup_message_get_status, (SoupMessage * m), (m))
FORWARD(SoupMessageHeaders*, soup_message_get_request_headers, (SoupMessage * m), (m))
FORWARD(SoupMessageHeaders*, soup_message_get_response_headers, (SoupMessage * m), (m))
FORWARD(void, soup_message_set_request_body_from_bytes, (SoupMessage * m, const char* type, GBytes* bytes),
        (m, type, bytes))
FORWARD(SoupMessageHeaders*, soup_message_headers_new, (SoupMessageHeadersType t), (t))
FORWARD(void, soup_message_headers_unref, (SoupMessageHeaders * h), (h))
FORWARD(void, soup_message_headers_append, (SoupMessageHeaders * h, const char* name, const char* value),
        (h, name, value))
FORWARD(void, soup_message_headers_replace, (SoupMessageHeaders * h, const char* name, const char* value),
        (h, name, value))
FORWARD(const char*, soup_message_headers_get_one, (SoupMessageHeaders * h, const char* name), (h, name))
FORWARD(const char*, soup_message_headers_get_content_type, (SoupMessageHeaders * h, GHashTable** params),
        (h, params))
FORWARD(SoupEncoding, soup_message_headers_get_encoding, (SoupMessageHeaders * h), (h))
FORWARD(goffset, soup_message_headers_get_content_length, (SoupMessageHeaders * h), (h))
