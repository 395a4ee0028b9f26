// carrier-sim: serves the simulated carrier on 127.0.0.1 until interrupted.
//   carrier-sim [--port N] [--ready-file PATH] [--today YYYY-MM-DD]
//               [--public-base URL] [--stream-interval MS] [--transports N]
//               [--statement-rows N] [--https-port N] [--cert-file PATH] [--file-bytes N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <glib-unix.h>
#include <glib.h>

#include "tools/carrier-sim/carrier_sim.h"
#include "tools/carrier-sim/sim_data.h"

namespace {

// Returns 2 so that main can end with "return usage(...)": 2 marks a bad command line, 1 a failure
// while starting or running. The text is printed before the call returns, so passing c_str() of a
// temporary string is fine.
int usage(const char* why) {
    std::fprintf(stderr,
                 "carrier-sim: %s\nusage: carrier-sim [--port N] [--ready-file PATH] [--today YYYY-MM-DD]\n"
                 "                   [--public-base URL] [--stream-interval MS] [--transports N]\n"
                 "                   [--statement-rows N] [--https-port N] [--cert-file PATH] [--file-bytes N]\n",
                 why);
    return 2;
}

// GLib calls this from the running main loop, not inside the signal handler itself, so it may use
// ordinary GLib calls. G_SOURCE_REMOVE drops the source after its first signal.
gboolean quit(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    carrimo::sim::Options options;
    // Options itself defaults to no pause; the command line tool starts from 250 ms, which
    // --stream-interval replaces.
    options.streamIntervalMs = 250;
    std::string readyFile;
    std::string certFile;
    // Options come in pairs: with "--port 8080" at 1 and 2, the body moves i to 2 and the loop
    // goes on at 3. An option given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            // Checked while still a long, because the cast would wrap: 65536 would become 0, which
            // means any free port. A non-zero *end means characters were left over, as in "80x".
            if (*end || port < 0 || port > 65535) return usage("bad port");
            options.port = static_cast<std::uint16_t>(port);
        } else if (arg == "--ready-file") {
            readyFile = value;
        } else if (arg == "--today") {
            options.today = carrimo::sim::parseIsoDate(value);
            if (!options.today) return usage("bad date");
        } else if (arg == "--public-base") {
            options.publicBase = value;
        } else if (arg == "--transports" || arg == "--statement-rows") {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            // The upper limit also keeps the cast to int exact.
            if (*end || n < 0 || n > 1000000) return usage(("bad count after " + arg).c_str());
            (arg == "--transports" ? options.transports : options.statementRows) = static_cast<int>(n);
        } else if (arg == "--https-port") {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*end || port < 0 || port > 65535) return usage("bad HTTPS port");
            options.httpsPort = static_cast<std::uint16_t>(port);
        } else if (arg == "--cert-file") {
            certFile = value;
        } else if (arg == "--file-bytes") {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            // At most 64 MiB, 67108864 bytes, with the limit itself allowed.
            if (*end || n < 0 || n > 64L * 1024 * 1024) return usage("bad size after --file-bytes");
            options.fileBytes = static_cast<std::size_t>(n);
        } else if (arg == "--stream-interval") {
            options.streamIntervalMs = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }

    try {
        // Declared outside the loop's lifetime: it must exist before the loop runs and is
        // destroyed only after the loop has ended, at the close of this block.
        carrimo::sim::CarrierSim sim(options);
        std::printf("Carrier simulator at %s (today %s)\n", sim.baseAddress().c_str(),
                    carrimo::sim::isoDate(sim.today()).c_str());
        std::printf("  service    %s\n  test       %s\n  assistant  %s\n  feedback   %s\n  control    %s\n",
                    sim.serviceAddress().c_str(), sim.testServiceAddress().c_str(), sim.assistantAddress().c_str(),
                    sim.feedbackAddress().c_str(), sim.controlAddress().c_str());
        if (!sim.httpsBaseAddress().empty())
            std::printf("  files      %s/File/...  print %s/Print (HTTPS, certificate made at start-up)\n",
                        sim.httpsBaseAddress().c_str(), sim.httpsBaseAddress().c_str());
        std::printf("Demo user: %s\nPassword:  %s\n", carrimo::sim::kDemoUser, carrimo::sim::kDemoPassword);
        if (!certFile.empty()) {
            // The certificate only (never the key), for whoever opens the files.
            const auto pem = sim.certificatePem();
            GError* error = nullptr;
            // A certificate that can't be written is reported but doesn't stop the simulator,
            // unlike the ready file below. With an empty pem, error stays null, which
            // g_clear_error accepts.
            if (pem.empty() ||
                !g_file_set_contents(certFile.c_str(), pem.c_str(), static_cast<gssize>(pem.size()), &error)) {
                std::fprintf(stderr, "carrier-sim: no certificate written to %s\n", certFile.c_str());
                g_clear_error(&error);
            }
        }
        // Stdout to a pipe or file is normally buffered in full, and the loop below blocks.
        // Flushing before the ready file appears lets a script that waits for it find the
        // addresses already printed.
        std::fflush(stdout);
        if (!readyFile.empty()) {
            // Written whole and renamed, so a waiting script never reads half.
            const std::string tmp = readyFile + ".tmp";
            // The address carries the port really in use, so a script that passed --port 0 learns
            // it here.
            const std::string text = sim.baseAddress() + "\n";
            GError* error = nullptr;
            // The temporary file sits beside the target, so the rename stays within one directory
            // and replaces a ready file left from an earlier run.
            if (!g_file_set_contents(tmp.c_str(), text.c_str(), static_cast<gssize>(text.size()), &error) ||
                std::rename(tmp.c_str(), readyFile.c_str()) != 0) {
                std::fprintf(stderr, "carrier-sim: cannot write %s\n", readyFile.c_str());
                g_clear_error(&error);
                return 1;
            }
        }
        // A null context means the global default one. This thread has pushed no other, so it is
        // also the context the simulator runs on.
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        g_unix_signal_add(SIGINT, quit, loop);
        g_unix_signal_add(SIGTERM, quit, loop);
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
