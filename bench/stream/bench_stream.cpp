// Stream benchmark: how soon a progress line written by the assistant server
// is drawn as the waiting bubble's text, against how soon a bare GTK window
// draws the same line, read by a bare libsoup client, in a label beside a
// running spinner, in the same run. Both sides wait for a drawn frame, so
// the ratio compares the work of showing a line, not the display's pace.
//
// One loopback server holds two open answers: the screen's question and the
// bare client's. For each of 200 lines it writes the line to both at once,
// then waits until both have drawn it. Medians over the lines; the ratio is
// screen / reference. Then a 2,000-line answer, written as fast as the
// server can: from its first line to the final text drawn, and the peak
// resident size.
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/loopback.h"
#include "bench/process_status.h"
#include "screens/zelvia_page.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace carrimo;

// The loopback server, the bare client's reads and the label's drawing all take their turns on the
// default main context, which runUntil() drives. main() opens both requests, waits until the
// server has stored both messages, and sends a warm-up line. Then each measured line goes through
// Server::write(), and the reader's callback and a draw handler on the label each store an arrival
// time in a map. The differences from one shared start time feed the two medians.
constexpr int kLines = 200;

struct Server {
    SoupServer* server = nullptr;
    std::string base;
    SoupServerMessage* page = nullptr;  // the screen's answer
    SoupServerMessage* bare = nullptr;  // the bare client's answer

    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<Server*>(data);
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        auto* headers = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_content_type(headers, "application/x-ndjson; charset=utf-8", nullptr);
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
        // Paused, the answer stays open until write() adds a chunk and resumes it. The reference
        // taken next keeps the message usable after this handler returns; end() drops it.
        soup_server_message_pause(msg);
        (std::string(path) == "/bare" ? self->bare : self->page) = SOUP_SERVER_MESSAGE(g_object_ref(msg));
    }

    Server() {
        server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server, nullptr, &Server::handle, this, nullptr);
        base = bench::listenOnLoopback(server);
    }

    static void write(SoupServerMessage* msg, const std::string& line) {
        // The body takes its own copy of the bytes, so callers may pass a temporary string.
        soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, line.data(),
                                 line.size());
        soup_server_message_unpause(msg);
    }
    static void end(SoupServerMessage* msg) {
        // Completing the body lets the client see the end of the stream once the queued chunks are
        // out. The message must not be used after this call, because its reference is released
        // here.
        soup_message_body_complete(soup_server_message_get_response_body(msg));
        soup_server_message_unpause(msg);
        g_object_unref(msg);
    }
};

// The reference: libsoup's own stream read line by line, each line shown as
// it is in a label beside a running spinner, nothing else.
struct BareReader {
    SoupSession* session = soup_session_new();
    GDataInputStream* lines = nullptr;
    std::map<std::string, Clock::time_point> read;
    bool ended = false;
    Gtk::Label* label = nullptr;

    void start(const std::string& uri) {
        SoupMessage* msg = soup_message_new("POST", uri.c_str());
        soup_session_send_async(session, msg, G_PRIORITY_DEFAULT, nullptr, &BareReader::onSent, this);
        g_object_unref(msg);
    }
    static void onSent(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<BareReader*>(data);
        GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
        if (!stream) {
            std::fprintf(stderr, "the bare client could not connect\n");
            std::exit(1);
        }
        self->lines = g_data_input_stream_new(stream);
        g_object_unref(stream);
        self->next();
    }
    void next() {
        g_data_input_stream_read_line_async(lines, G_PRIORITY_DEFAULT, nullptr, &BareReader::onLine, this);
    }
    static void onLine(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<BareReader*>(data);
        gsize size = 0;
        char* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &size, nullptr);
        if (!line) {
            self->ended = true;
            return;
        }
        self->read.emplace(line, Clock::now());
        if (self->label) self->label->set_text(line);
        g_free(line);
        self->next();
    }
};

void runUntil(const std::function<bool()>& done, std::chrono::milliseconds cap) {
    const auto deadline = Clock::now() + cap;
    // The iteration below blocks until some source is ready. This 1 ms timer keeps waking it, so
    // the deadline is checked even when nothing else happens. Reaching the cap is not reported, so
    // callers that need the condition test it again.
    guint wake = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
}

// Depth first, a parent before its children; the first match wins, and null means there is none.
Gtk::Widget* findNamed(Gtk::Widget& root, const std::string& name) {
    if (root.get_name() == name) return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* hit = findNamed(*child, name)) return hit;
    return nullptr;
}

using bench::statusKb;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For 200 values this averages v[100] and v[99]; for 5, both indexes are 2, the middle one.
    // The vector is a copy, so the caller's order is kept.
    return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    Gtk::Main::init_gtkmm_internals();

    Server server;
    ZelviaService::setAddressesForTests(server.base + "/stream", server.base + "/feedback");
    const Session session{{"Sessao", "5f0c1a2b-0000-4000-8000-00000000abcd"}, {"User", "311"}, {"Empresa", "C01"},
                          {"Server", "srv"}, {"Level", "7"}, {"Lingua", "PT"}};

    Gtk::Window window;
    window.set_default_size(1400, 700);
    auto page = std::make_unique<ZelviaPage>(ScreenInputs{.session = session});
    // The reference stands in the same window, so both sides are drawn by one
    // frame clock: neither waits for another window's frame.
    Gtk::Box sides(Gtk::ORIENTATION_HORIZONTAL, 0);
    Gtk::Box referenceBox(Gtk::ORIENTATION_HORIZONTAL, 8);
    Gtk::Spinner spinner;
    Gtk::Label referenceLabel;
    referenceLabel.set_ellipsize(Pango::ELLIPSIZE_END);
    referenceLabel.set_width_chars(40);
    referenceBox.pack_start(spinner, Gtk::PACK_SHRINK);
    referenceBox.pack_start(referenceLabel, Gtk::PACK_EXPAND_WIDGET);
    sides.pack_start(*page, Gtk::PACK_EXPAND_WIDGET);
    sides.pack_start(referenceBox, Gtk::PACK_SHRINK);
    window.add(sides);
    window.show_all();
    spinner.start();
    runUntil([&] { return page->get_mapped(); }, std::chrono::seconds(10));

    auto* input = dynamic_cast<Gtk::TextView*>(findNamed(*page, "zelvia-question"));
    input->get_buffer()->set_text("Onde estão os meus fretes?");
    page->send();

    BareReader bare;
    bare.label = &referenceLabel;
    bare.start(server.base + "/bare");
    runUntil([&] { return server.page && server.bare; }, std::chrono::seconds(10));
    if (!server.page || !server.bare) {
        std::fprintf(stderr, "the questions did not arrive\n");
        return 1;
    }
    // The headers and a first line go out before measuring, so both sides are reading.
    const std::string warm = "{\"fim\":0,\"resposta\":\"A começar\"}\n";
    Server::write(server.page, warm);
    Server::write(server.bare, warm);
    auto* label = dynamic_cast<Gtk::Label*>(findNamed(*page, "zelvia-entry-0-progress"));
    runUntil([&] { return bare.read.size() == 1 && label && label->get_text() == "A começar"; },
             std::chrono::seconds(10));

    std::map<std::string, Clock::time_point> drawn, referenceDrawn;
    label->signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn.emplace(label->get_text(), Clock::now());
            return false;
        },
        true);
    referenceLabel.signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            referenceDrawn.emplace(referenceLabel.get_text(), Clock::now());
            return false;
        },
        true);

    std::vector<double> screen, reference;
    for (int i = 0; i < kLines; ++i) {
        const std::string text = "Passo " + std::to_string(i + 1) + " de " + std::to_string(kLines);
        const std::string line = "{\"fim\":0,\"resposta\":\"" + text + "\"}";
        const auto written = Clock::now();
        // Alternating which side is written first.
        if (i % 2) {
            Server::write(server.page, line + "\n");
            Server::write(server.bare, line + "\n");
        } else {
            Server::write(server.bare, line + "\n");
            Server::write(server.page, line + "\n");
        }
        runUntil([&] { return referenceDrawn.count(line) && drawn.count(text); }, std::chrono::seconds(5));
        if (!referenceDrawn.count(line) || !drawn.count(text)) {
            std::fprintf(stderr, "line %d was not drawn on both sides\n", i + 1);
            return 1;
        }
        screen.push_back(std::chrono::duration<double, std::milli>(drawn[text] - written).count());
        reference.push_back(std::chrono::duration<double, std::milli>(referenceDrawn[line] - written).count());
        // A pause between lines, as a server thinking between steps.
        runUntil([] { return false; }, std::chrono::milliseconds(20));
    }
    Server::write(server.page, "{\"fim\":1,\"resposta\":\"Feito.\"}\n");
    Server::end(server.page);
    Server::end(server.bare);
    runUntil([&] { return !page->state().busy && bare.ended; }, std::chrono::seconds(10));

    const double ours = median(screen), referenceMedian = median(reference);
    std::printf("%d lines: written -> drawn in the bubble median %.3f ms (worst %.3f), written -> drawn by the bare "
                "window median %.3f ms (worst %.3f)\n",
                kLines, ours, *std::max_element(screen.begin(), screen.end()), referenceMedian,
                *std::max_element(reference.begin(), reference.end()));

    // A long answer: 2,000 progress lines at once, then the final text.
    server.page = nullptr;
    input->get_buffer()->set_text("E o histórico completo?");
    page->send();
    runUntil([&] { return server.page != nullptr; }, std::chrono::seconds(10));
    if (!server.page) {
        std::fprintf(stderr, "the second question did not arrive\n");
        return 1;
    }
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS");
    const std::string final = "Resposta completa ao fim de 2000 passos.";
    const auto first = Clock::now();
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += "{\"fim\":0,\"resposta\":\"Passo " + std::to_string(i + 1) + " de 2000: a ler os transportes e as "
                 "faturas do período\"}\n";
    lines += "{\"fim\":1,\"resposta\":\"" + final + "\"}\n";
    Server::write(server.page, lines);
    Server::end(server.page);
    bool finalDrawn = false;
    Clock::time_point finalAt;
    runUntil([&] { return !page->state().busy; }, std::chrono::seconds(30));
    Gtk::Widget* answer = findNamed(*page, "zelvia-entry-1-text");
    if (!answer) {
        std::fprintf(stderr, "the long answer was not shown\n");
        return 1;
    }
    auto answerDrawn = answer->signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            if (!finalDrawn) finalAt = Clock::now();
            finalDrawn = true;
            return false;
        },
        true);
    runUntil([&] { return finalDrawn; }, std::chrono::seconds(10));
    answerDrawn.disconnect();
    const double longMs = std::chrono::duration<double, std::milli>(finalAt - first).count();
    const double peakMb = double(statusKb("VmHWM") - before) / 1024.0;
    std::printf("2000-line answer: first line -> final text drawn %.1f ms, peak growth %.1f MB (resident %.1f MB)\n",
                longMs, peakMb, double(statusKb("VmHWM")) / 1024.0);

    sides.remove(*page);
    page.reset();
    std::printf("stream: ratio %.3f (goal <= 1.2)\n", ours / referenceMedian);
    return 0;
}
