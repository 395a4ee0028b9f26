// Starts an in-process test server on 127.0.0.1 with one handler for every path.
#pragma once

#include <gtest/gtest.h>
#include <libsoup/soup.h>

namespace carrimo::testing {

// Creates the server, listens on a free loopback port and returns that port
// (0, with a test failure, when it cannot listen).
inline int listenOnLoopback(SoupServer*& server, SoupServerCallback handler, gpointer data) {
    server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, nullptr, handler, data, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        ADD_FAILURE() << "listen: " << error->message;
        g_error_free(error);
        return 0;
    }
    GSList* uris = soup_server_get_uris(server);
    const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return port;
}

}  // namespace carrimo::testing
