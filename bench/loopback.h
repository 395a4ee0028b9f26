// A libsoup server of a benchmark, listening on a free loopback port.
#pragma once

#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// Listens on 127.0.0.1 and answers the server's base address ("http://127.0.0.1:N").
inline std::string listenOnLoopback(SoupServer* server) {
    GError* error = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    if (!soup_server_listen(server, address, SoupServerListenOptions(0), &error)) {
        std::fprintf(stderr, "cannot listen: %s\n", error->message);
        std::exit(1);
    }
    g_object_unref(address);
    g_object_unref(loopback);
    GSList* uris = soup_server_get_uris(server);
    char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    std::string base = text;
    if (!base.empty() && base.back() == '/') base.pop_back();
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return base;
}

}  // namespace bench
