// Hostile answers: each answer a faulty or hostile service could send, at the
// size its reader allows, from the request to the screen drawn (or the
// answer refused), against a bare libsoup client reading the same bytes from
// the same server in the same run.
//
// Per case it prints the time over the bare read, the longest the main loop
// went without running a 5 ms tick (the window's longest freeze) and the
// peak resident growth against the input's size. Goals: within 200 ms of the
// bare read (or refused), no freeze over 100 ms, peak growth under 4x the
// input (plus a fixed 16 MB for building the screen itself, which a tiny
// answer would otherwise be judged by). The last line is the worst of the
// three, each as a share of its goal.
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/api_endpoint.h"
#include "bench/loopback.h"
#include "bench/process_status.h"
#include "screens/zelvia_page.h"
#include "services/client_service.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace carrimo;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// One loopback server: whatever is asked, it answers with the current body.
struct Server {
    SoupServer* server = soup_server_new(nullptr, nullptr);
    std::string base;
    std::string body;
    std::string contentType;

    static void handle(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
        auto* self = static_cast<Server*>(data);
        soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
        auto* headers = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_content_type(headers, self->contentType.c_str(), nullptr);
        // Streamed as it would come from a far server: no length announced.
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
        auto* out = soup_server_message_get_response_body(msg);
        constexpr std::size_t kChunk = 256 * 1024;
        for (std::size_t at = 0; at < self->body.size(); at += kChunk)
            // Not copied: the body outlives both reads, and a copy would be
            // counted as the reader's memory (the server runs in this process).
            soup_message_body_append(out, SOUP_MEMORY_STATIC, self->body.data() + at,
                                     std::min(kChunk, self->body.size() - at));
        soup_message_body_complete(out);
    }

    Server() {
        soup_server_add_handler(server, nullptr, &Server::handle, this, nullptr);
        base = bench::listenOnLoopback(server);
    }
};

void runUntil(const std::function<bool()>& done) {
    guint wake = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const auto cap = Clock::now() + std::chrono::minutes(5);
    while (!done() && Clock::now() < cap) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
}

// The reference: libsoup reading the whole answer, nothing else.
double bareRead(const std::string& uri) {
    SoupSession* session = soup_session_new();
    struct Read {
        GInputStream* stream = nullptr;
        bool done = false;
        std::size_t bytes = 0;
    } read;
    const auto start = Clock::now();
    SoupMessage* msg = soup_message_new("POST", uri.c_str());
    soup_session_send_async(
        session, msg, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* r = static_cast<Read*>(data);
            r->stream = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
            if (!r->stream) {
                r->done = true;
                return;
            }
            struct Next {
                static void more(Read* r) {
                    g_input_stream_read_bytes_async(r->stream, 256 * 1024, G_PRIORITY_DEFAULT, nullptr, &Next::got, r);
                }
                static void got(GObject* source, GAsyncResult* result, gpointer data) {
                    auto* r = static_cast<Read*>(data);
                    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
                    const gsize size = bytes ? g_bytes_get_size(bytes) : 0;
                    if (bytes) g_bytes_unref(bytes);
                    if (size == 0) {
                        r->done = true;
                        return;
                    }
                    r->bytes += size;
                    more(r);
                }
            };
            Next::more(r);
        },
        &read);
    g_object_unref(msg);
    runUntil([&] { return read.done; });
    const double ms = msSince(start);
    if (read.stream) g_object_unref(read.stream);
    g_object_unref(session);
    return ms;
}

// The longest stretch the main loop went without running its 5 ms tick.
struct FreezeWatch {
    Clock::time_point last = Clock::now();
    double longest = 0;
    guint source = 0;
    FreezeWatch() {
        source = g_timeout_add(5, &FreezeWatch::tick, this);
    }
    ~FreezeWatch() { g_source_remove(source); }
    // From now on: what came before (building the screen) is not the answer's.
    void restart() {
        last = Clock::now();
        longest = 0;
    }
    static gboolean tick(gpointer data) {
        auto* self = static_cast<FreezeWatch*>(data);
        const auto now = Clock::now();
        self->longest = std::max(self->longest, std::chrono::duration<double, std::milli>(now - self->last).count());
        self->last = now;
        return G_SOURCE_CONTINUE;
    }
};

using bench::statusKb;

// Forgets the peak so far, so each case's peak is its own.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

FreezeWatch* watching = nullptr;

struct Outcome {
    double ms = 0;
    bool refused = false;
    std::string what;
};

enum class Expect { Shown, Refused, Either };

struct Case {
    std::string name;
    Expect expect;
    std::string contentType;
    std::function<std::string()> body;
    // Runs our side: from the request to the screen drawn or the refusal.
    std::function<Outcome()> run;
};

constexpr double kScreenMb = 16;

struct Result {
    std::string name;
    bool asExpected;
    std::size_t bytes;
    Outcome ours;
    double bare;
    double freeze;
    double peakMb;
};

// ---------------------------------------------------------------- inputs

std::string finalEvent(const std::string& resposta, const std::string& extra = "") {
    nlohmann::json text = resposta;
    return "{\"fim\":1,\"resposta\":" + text.dump() + extra + "}\n";
}

std::string tallTable(std::size_t n) {  // n header cells, n rows of one cell
    std::string html = "<table><tr>";
    for (std::size_t i = 0; i < n; ++i) html += "<th>h" + std::to_string(i) + "</th>";
    html += "</tr>";
    for (std::size_t i = 0; i < n; ++i) html += "<tr><td>" + std::to_string(i) + "</td></tr>";
    return html + "</table>";
}

std::string wideTable(std::size_t columns, std::size_t rows) {
    std::string html = "<table>";
    for (std::size_t r = 0; r < rows; ++r) {
        html += "<tr>";
        for (std::size_t c = 0; c < columns; ++c) html += "<td>" + std::to_string(c) + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

std::string manyObjects(std::size_t n) {
    std::string line = "{\"resposta\":\"x\",\"big\":[";
    for (std::size_t i = 0; i < n; ++i) line += i ? ",{}" : "{}";
    return line + "],\"fim\":1}\n";
}

std::string manyDocuments(std::size_t n) {
    std::string extra = ",\"attachments\":[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) extra += ',';
        // Short addresses, so that 100,000 of them fit in one line of the stream.
        extra += "{\"url\":\"https://f.pt/d/" + std::to_string(i) + "\"}";
    }
    return finalEvent("Os seus documentos.", extra + "]");
}

std::string numbersLine(std::size_t bytes) {
    std::string line = "{\"fim\":1,\"resposta\":\"x\",\"n\":[";
    line.reserve(bytes + 16);
    while (line.size() < bytes) line += "1234567,";
    return line + "0]}\n";
}

std::string soapAnswer(const std::string& records) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><MobResponse "
           "xmlns=\"http://carrimo.pt/\"><MobResult><Resposta xmlns=\"\">" +
           records + "<Error>0</Error></Resposta></MobResult></MobResponse></soap:Body></soap:Envelope>";
}

std::string agendaRecords(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 64);
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out += "<Agenda><Agenda>" + std::to_string(i) + "</Agenda><Estado>F</Estado></Agenda>";
    return out;
}

std::string tinyRecords(std::size_t count) {  // the most records per byte
    std::string out;
    out.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i) out += "<Agenda/>";
    return out;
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
    ApiEndpoint::setCurrent(server.base + "/service.asmx");
    const Session session{{"Sessao", "5f0c1a2b-0000-4000-8000-00000000abcd"},
                          {"User", "311"},
                          {"Entity", "C01"},
                          {"Empresa", "C01"},
                          {"Server", "srv"},
                          {"Level", "7"},
                          {"Lingua", "PT"}};

    Gtk::Window window;
    window.set_default_size(1100, 800);
    window.show_all();

    // The assistant screen asks; the answer is drawn, or its error is.
    auto ask = [&]() -> Outcome {
        auto page = std::make_unique<ZelviaPage>(ScreenInputs{.session = session});
        window.add(*page);
        page->show();
        runUntil([&] { return page->get_mapped(); });
        Clock::time_point start;
        // The question goes in as a user types it.
        std::vector<Gtk::Widget*> stack{page.get()};
        Gtk::TextView* question = nullptr;
        while (!stack.empty() && !question) {
            Gtk::Widget* w = stack.back();
            stack.pop_back();
            if (w->get_name() == "zelvia-question") question = dynamic_cast<Gtk::TextView*>(w);
            if (auto* c = dynamic_cast<Gtk::Container*>(w))
                for (Gtk::Widget* child : c->get_children()) stack.push_back(child);
        }
        question->get_buffer()->set_text("Mostre os meus documentos");
        if (watching) watching->restart();
        start = Clock::now();
        page->send();
        runUntil([&] { return !page->state().busy; });
        bool drawn = false;
        auto connection = window.signal_draw().connect(
            [&](const Cairo::RefPtr<Cairo::Context>&) {
                drawn = true;
                return false;
            },
            false);
        window.queue_draw();
        runUntil([&] { return drawn; });
        connection.disconnect();
        Outcome outcome;
        outcome.ms = msSince(start);
        const auto& entry = *page->state().entries.back();
        outcome.refused = entry.failed;
        outcome.what = entry.failed ? "refused" : "drawn";
        window.remove();
        page.reset();
        return outcome;
    };
    // A facade reads the answer; a refusal is its error.
    auto soap = [&](auto&& call) {
        return [&, call]() -> Outcome {
            const ClientService client(session);
            const auto start = Clock::now();
            auto task = call(client);
            runUntil([&] { return task.done(); });
            Outcome outcome;
            outcome.ms = msSince(start);
            outcome.refused = task.failed();
            outcome.what = task.failed() ? "refused" : "read";
            return outcome;
        };
    };
    const auto history = [](const ClientService& c) { return c.history("2026-01-01", "2026-12-31"); };

    const std::string ndjson = "application/x-ndjson; charset=utf-8";
    const std::string xml = "text/xml; charset=utf-8";
    std::vector<Case> cases = {
        {"answer table 10,000 headers x 10,000 one-cell rows", Expect::Shown, ndjson, [] { return finalEvent(tallTable(10000)); }, ask},
        {"answer table 95,000 headers x 95,000 one-cell rows (at the line limit)", Expect::Shown, ndjson,
         [] { return finalEvent(tallTable(95000)); }, ask},
        {"answer table one row of 60,000 cells", Expect::Shown, ndjson, [] { return finalEvent(wideTable(60000, 1)); }, ask},
        {"answer table 10,000 columns x 3 rows", Expect::Shown, ndjson, [] { return finalEvent(wideTable(10000, 3)); }, ask},
        {"stream line of 100,000 empty objects", Expect::Shown, ndjson, [] { return manyObjects(100000); }, ask},
        {"stream line of empty objects at the 4 MB line limit", Expect::Shown, ndjson,
         [] { return manyObjects((kZelviaMaxLine - 40) / 3); }, ask},
        {"final event with 100,000 document addresses", Expect::Shown, ndjson, [] { return manyDocuments(100000); }, ask},
        {"stream line of 60 MB of numbers", Expect::Refused, ndjson, [] { return numbersLine(60u << 20); }, ask},
        {"SOAP answer of 100 MB", Expect::Refused, xml, [] { return soapAnswer(agendaRecords(100u << 20)); }, soap(history)},
        {"SOAP answer of 2,000,000 records", Expect::Either, xml, [] { return soapAnswer(tinyRecords(2000000)); }, soap(history)},
        {"attachment address of 100,000 characters", Expect::Either, xml,
         [] {
             return soapAnswer("<Anexo><Ficheiro>1</Ficheiro><Nome_Ficheiro>CMR</Nome_Ficheiro><URL>https://"
                               "files.carrimo.pt/File/" +
                               std::string(100000, 'a') + "_1.pdf</URL></Anexo>");
         },
         [&]() -> Outcome {
             const ClientService client(session);
             const auto start = Clock::now();
             auto task = client.files("4711");
             runUntil([&] { return task.done(); });
             Outcome outcome;
             outcome.refused = task.failed();
             if (!task.failed())
                 for (const auto& row : task.get()) {
                     try {
                         (void)attachmentUri(row.get("URL"));
                     } catch (const std::exception&) {
                         outcome.refused = true;
                     }
                 }
             outcome.ms = msSince(start);
             outcome.what = outcome.refused ? "refused" : "accepted";
             return outcome;
         }},
        {"print server that decodes to user information", Expect::Refused, xml,
         [] {
             return soapAnswer(
                 "<Impressao><Servidor>print.carrimo.pt%40evil.com</Servidor><Relatorio>FT_A4</Relatorio>"
                 "<Empresa>C01</Empresa><Documento>1</Documento><Tipo_Documento>FT</Tipo_Documento><Pais>PT</Pais>"
                 "<Sessao>5f0c1a2b-0000-4000-8000-00000000abcd</Sessao></Impressao>");
         },
         soap([](const ClientService& c) { return c.invoice("4711"); })},
    };
    // Each case runs in a process of its own (this program again, with
    // --case N), so its peak is its own and not memory an earlier case freed.
    auto runCase = [&](const Case& c) -> Result {
        // A first small answer of the same kind: the screen, its fonts and
        // the connection exist before the hostile one, as they would.
        server.contentType = c.contentType;
        server.body = c.contentType == ndjson ? finalEvent("ok") : soapAnswer("");
        (void)c.run();
        server.body = c.body();
        const std::size_t bytes = server.body.size();
        const double bare = bareRead(server.base + "/bare");
        // The body is held by the server for both reads; growth past it is ours.
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        const long before = statusKb("VmRSS");
        resetPeak();
        Outcome ours;
        double freeze = 0;
        {
            FreezeWatch watch;
            watching = &watch;
            ours = c.run();
            watching = nullptr;
            freeze = watch.longest;
        }
        const double peakMb = double(std::max(0L, statusKb("VmHWM") - before)) / 1024.0;
        const bool asExpected = c.expect == Expect::Either || (c.expect == Expect::Refused) == ours.refused;
        return {c.name, asExpected, bytes, ours, bare, freeze, peakMb};
    };
    if (argc > 2 && std::string(argv[1]) == "--case") {
        const Result r = runCase(cases.at(std::stoul(argv[2])));
        std::printf("%d %zu %d %.3f %.3f %.3f %.3f %s\n", r.asExpected ? 1 : 0, r.bytes, r.ours.refused ? 1 : 0,
                    r.ours.ms, r.bare, r.freeze, r.peakMb, r.ours.what.c_str());
        return 0;
    }
    const std::string fragment = argc > 1 ? argv[1] : "";  // a name fragment runs just the cases it names
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;

    std::vector<Result> results;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (c.name.find(fragment) == std::string::npos) continue;
        const std::string command = std::string(self) + " --case " + std::to_string(i) + " 2>/dev/null";
        FILE* child = popen(command.c_str(), "r");
        char line[512] = {};
        const bool read = child && std::fgets(line, sizeof line, child);
        if (child) pclose(child);
        Result r{c.name, false, 0, {}, 0, 0, 0};
        int expected = 0, refused = 0;
        char what[64] = {};
        if (!read || std::sscanf(line, "%d %zu %d %lf %lf %lf %lf %63s", &expected, &r.bytes, &refused, &r.ours.ms,
                                 &r.bare, &r.freeze, &r.peakMb, what) != 8) {
            std::printf("%-60s did not finish\n", c.name.c_str());
            results.push_back(r);
            continue;
        }
        r.asExpected = expected;
        r.ours.refused = refused;
        r.ours.what = what;
        results.push_back(r);
        std::printf("%-60s %7.2f MB  %-8s%s %7.1f ms (bare read %6.1f ms, over by %7.1f ms)  longest freeze %6.1f ms  "
                    "peak growth %6.1f MB (%.2fx the input)\n",
                    c.name.c_str(), double(r.bytes) / 1048576.0, r.ours.what.c_str(),
                    r.asExpected ? "" : " (should not be)", r.ours.ms, r.bare, r.ours.ms - r.bare, r.freeze,
                    r.peakMb, r.peakMb * 1048576.0 / double(std::max<std::size_t>(r.bytes, 1)));
        std::fflush(stdout);
    }

    double worst = 0;
    std::string worstName;
    for (const auto& r : results) {
        // An answer taken that should have been refused (or the reverse) fails the goal whatever its time.
        const double share = !r.asExpected || r.bytes == 0 ? 99.0 : std::max({(r.ours.ms - r.bare) / 200.0, r.freeze / 100.0,
                                       r.peakMb / (4.0 * double(r.bytes) / 1048576.0 + kScreenMb)});
        if (share > worst) {
            worst = share;
            worstName = r.name;
        }
    }
    std::printf("worst case: %s\n", worstName.c_str());
    std::printf("hostile: ratio %.3f (goal <= 1; the worst of time over the bare read / 200 ms, freeze / 100 ms, "
                "peak growth / (4x input + 16 MB))\n",
                worst);
    return 0;
}
