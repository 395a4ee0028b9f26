// A loopback server whose every path but one answers "302 Found" pointing at
// that one path, which answers 200 with a fixed body: a client that follows
// redirects would reach it, one that does not never does.
#pragma once

#include "loopback_listen.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

namespace carrimo::testing {

class RedirectServer {
public:
    RedirectServer(std::string target, std::string targetBody, std::string targetType = "text/xml; charset=utf-8")
        : target_(std::move(target)), body_(std::move(targetBody)), type_(std::move(targetType)) {
        port_ = listenOnLoopback(server_, &RedirectServer::handle, this);
    }
    ~RedirectServer() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    RedirectServer(const RedirectServer&) = delete;
    RedirectServer& operator=(const RedirectServer&) = delete;

    std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::vector<std::string> paths;  // every path asked for, in order

private:
    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        auto* s = static_cast<RedirectServer*>(self);
        s->paths.emplace_back(path);
        if (s->target_ == path) {
            soup_server_message_set_status(msg, 200, nullptr);
            soup_server_message_set_response(msg, s->type_.c_str(), SOUP_MEMORY_COPY, s->body_.data(), s->body_.size());
            return;
        }
        soup_server_message_set_redirect(msg, 302, s->address(s->target_).c_str());
    }

    SoupServer* server_ = nullptr;
    int port_ = 0;
    std::string target_, body_, type_;
};

}  // namespace carrimo::testing
