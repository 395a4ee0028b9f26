// Start-up benchmark: from spawning the process to its first frame on screen,
// for `carrimo` and for a bare gtkmm window, alternating, several runs each,
// with the same GDK settings. Each program reports the moment (and its
// resident memory) on a pipe named by ENGINE_PROBE_FILE.
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The -1 stands until a report has been read; main takes a negative ms as a start that failed.
struct Sample {
    double ms = -1;
    long rssKb = -1;
};

Sample measure(const std::string& program, const std::string& dir) {
    std::string fifo = dir + "/probe";
    // Each call uses the same path, and mkfifo does not replace an existing file.
    g_remove(fifo.c_str());
    mkfifo(fifo.c_str(), 0600);
    // Opened for reading and writing so that open does not wait for a writer on Linux, and so that
    // read sees no end of file when the program closes its end.
    int fd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    gchar** env = g_get_environ();
    env = g_environ_setenv(env, "ENGINE_PROBE_FILE", fifo.c_str(), TRUE);
    env = g_environ_setenv(env, "GDK_GL", "disable", TRUE);
    env = g_environ_setenv(env, "HOME", dir.c_str(), TRUE);
    env = g_environ_setenv(env, "XDG_CONFIG_HOME", (dir + "/config").c_str(), TRUE);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    GPid pid = 0;
    // Taken before the spawn, so creating the process counts. The reported moment is subtracted
    // from it in microseconds and must come from the same clock.
    gint64 start = g_get_monotonic_time();
    // Without this flag GLib would not leave the child for the waitpid below.
    bool ok = g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, nullptr);
    g_strfreev(env);
    Sample s;
    std::string buffer;
    while (ok) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;  // a program that never draws ends the run
        char chunk[512];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        auto at = buffer.find("shown ");
        // A report can arrive in pieces, so the numbers are read only once the line has ended.
        // With start at 4800000, "shown 5000250 81234" gives 200.25 ms and 81234 kB.
        if (at != std::string::npos && buffer.find('\n', at) != std::string::npos) {
            std::istringstream in(buffer.substr(at + 6));
            long long when = 0;
            in >> when >> s.rssKb;
            s.ms = static_cast<double>(when - start) / 1000.0;
            break;
        }
    }
    if (ok) {
        kill(pid, SIGTERM);
        // Waits for the program to be gone, so that it does not run beside the next start.
        waitpid(pid, nullptr, 0);
    }
    close(fd);
    return s;
}

template <class T>
double median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? static_cast<double>(v[n / 2]) : (static_cast<double>(v[n / 2 - 1]) + v[n / 2]) / 2.0;
}

// The machine's load (the 1-minute average first), printed beside the
// figures: the ratio is measured on a quiet and on a loaded machine.
std::string loadAverage() {
    std::string text;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char line[128];
        if (std::fgets(line, sizeof line, f)) text = line;
        std::fclose(f);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Ten runs in a row, the median of each side.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    char* tmp = g_dir_make_tmp("bench-startup-XXXXXX", nullptr);
    std::string dir = tmp;
    g_free(tmp);
    const std::string carrimo = std::string(CARRIMO_BUNDLE_DIR) + "/carrimo";
    const std::string reference = REFERENCE_PROGRAM;

    std::printf("load before: %s\n", loadAverage().c_str());
    // One unmeasured start each warms the page cache for both alike.
    measure(carrimo, dir);
    measure(reference, dir);
    std::vector<double> ours, theirs;
    std::vector<long> oursRss, theirsRss;
    for (int i = 0; i < runs; ++i) {
        Sample a = measure(carrimo, dir);
        Sample b = measure(reference, dir);
        if (a.ms < 0 || b.ms < 0) {
            std::printf("startup: a program did not show its first frame\n");
            return 1;
        }
        std::printf("run %d: carrimo %.1f ms (%ld kB), reference %.1f ms (%ld kB)\n", i + 1, a.ms, a.rssKb, b.ms,
                    b.rssKb);
        ours.push_back(a.ms);
        theirs.push_back(b.ms);
        oursRss.push_back(a.rssKb);
        theirsRss.push_back(b.rssKb);
    }
    std::printf("load after: %s\n", loadAverage().c_str());
    std::printf("median: carrimo %.1f ms, VmRSS %.0f kB; bare gtkmm window %.1f ms, VmRSS %.0f kB\n", median(ours),
                median(oursRss), median(theirs), median(theirsRss));
    std::printf("startup: ratio %.2f (goal <= 1.2), resident at the first frame %.1f MB (goal <= 40)\n",
                median(ours) / median(theirs), median(oursRss) / 1000.0);
    return 0;
}
