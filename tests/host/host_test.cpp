// The built program as a separate process under the test display. The engine
// reports what it received and when it drew to a pipe named by
// ENGINE_PROBE_FILE, which only tests and the benchmark set.
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string kBundle = CARRIMO_BUNDLE_DIR;

std::string run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    gchar* out = nullptr;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, args.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                      nullptr, &out, nullptr, nullptr, &error)) {
        std::string m = error->message;
        g_error_free(error);
        return "<" + m + ">";
    }
    std::string s = out ? out : "";
    g_free(out);
    return s;
}

// One started `carrimo` with its own settings folder and probe pipe.
class Program {
public:
    explicit Program(const std::vector<std::string>& arguments) {
        char* dir = g_dir_make_tmp("host-test-XXXXXX", nullptr);
        dir_ = dir;
        g_free(dir);
        std::string fifo = dir_ + "/probe";
        mkfifo(fifo.c_str(), 0600);
        // Read and write ends held by us: opening never blocks and reads wait for lines.
        fd_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);

        std::vector<std::string> argv{kBundle + "/carrimo"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        gchar** env = g_get_environ();
        env = g_environ_setenv(env, "ENGINE_PROBE_FILE", fifo.c_str(), TRUE);
        env = g_environ_setenv(env, "HOME", dir_.c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_CONFIG_HOME", (dir_ + "/config").c_str(), TRUE);
        GError* error = nullptr;
        started_ = g_spawn_async(nullptr, args.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, &error);
        if (error) g_error_free(error);
        g_strfreev(env);
    }
    ~Program() {
        if (started_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
        g_remove((dir_ + "/probe").c_str());
        g_rmdir((dir_ + "/config/pt.carrimo.desktop.carrimo").c_str());
        g_rmdir((dir_ + "/config").c_str());
        g_rmdir(dir_.c_str());
    }

    // Probe lines up to and including the first that starts with `prefix`;
    // empty when the program never writes it (bounded so a broken start fails).
    std::vector<std::string> linesUntil(const std::string& prefix) {
        std::vector<std::string> lines;
        auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started_ && std::chrono::steady_clock::now() < cap) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                lines.push_back(line);
                if (line.rfind(prefix, 0) == 0) return lines;
                continue;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 1000) > 0) {
                char chunk[512];
                ssize_t n = read(fd_, chunk, sizeof chunk);
                if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
            }
            if (!alive()) break;
        }
        return {};
    }

    bool alive() const { return started_ && waitpid(pid_, nullptr, WNOHANG) == 0; }
    GPid pid() const { return pid_; }

private:
    std::string dir_;
    std::string buffer_;
    int fd_ = -1;
    GPid pid_ = 0;
    bool started_ = false;
};

// The X window id from the "shown <time> <rss> <xid>" line.
std::string windowOf(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    auto parts = g_strsplit(lines.back().c_str(), " ", -1);
    std::string xid = g_strv_length(parts) >= 4 ? parts[3] : "";
    g_strfreev(parts);
    return xid;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!g_getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
};

TEST_F(HostTest, ArgumentsReachTheEngineUnchangedWithoutTheProgramPath) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a", "b"},
        {"a b", "--help", ""},  // GLib's own option handling never runs
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Program program(args);
        auto lines = program.linesUntil("first-frame");
        ASSERT_FALSE(lines.empty());
        // Where the application library was loaded is another test's.
        std::erase_if(lines, [](const std::string& line) { return line.rfind("preloaded ", 0) == 0; });
        std::vector<std::string> expected{"assets " + kBundle + "/data", "argc " + std::to_string(args.size())};
        for (const auto& a : args) expected.push_back("arg " + a);
        expected.push_back(lines.back());
        EXPECT_EQ(lines, expected);
    }
}

// The application library is loaded, and prepares what needs no display, on
// a thread of its own while the toolkit starts; the application starts after.
TEST_F(HostTest, ApplicationLibraryIsLoadedBesideTheToolkitStartBeforeTheApplicationStarts) {
    Program program({});
    auto lines = program.linesUntil("first-frame");
    ASSERT_FALSE(lines.empty());
    auto at = [&](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(at("preloaded "), lines.end());
    EXPECT_EQ(*at("preloaded "), "preloaded beside the main thread");
}

TEST_F(HostTest, WindowAppearsAfterTheFirstFrameWithAPlainTitleWithoutGnomeShell) {
    // The test display runs no window manager: "another X11 manager".
    Program program({});
    auto lines = program.linesUntil("shown");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("first-frame", 0), 0u);
    std::string xid = windowOf(lines);
    ASSERT_FALSE(xid.empty());
    EXPECT_EQ(run({"xprop", "-id", xid, "WM_NAME"}), "WM_NAME(STRING) = \"Carrimo\"\n");
    EXPECT_EQ(run({"xprop", "-id", xid, "WM_CLASS"}),
              "WM_CLASS(STRING) = \"pt.carrimo.desktop.carrimo\", \"Pt.carrimo.desktop.carrimo\"\n");
    std::string info = run({"xwininfo", "-id", xid});
    EXPECT_NE(info.find("Width: 1280\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 720\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
}

TEST_F(HostTest, TwoStartsAreTwoIndependentProcessesWithTheirOwnWindows) {
    Program first({});
    Program second({});
    std::string a = windowOf(first.linesUntil("shown"));
    std::string b = windowOf(second.linesUntil("shown"));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_NE(first.pid(), second.pid());
    EXPECT_TRUE(first.alive());
    EXPECT_TRUE(second.alive());
}

TEST(HostBinary, FindsItsLibrariesBesideItself) {
    std::string dynamic = run({"readelf", "-d", kBundle + "/carrimo"});
    EXPECT_NE(dynamic.find("(RUNPATH)            Library runpath: [$ORIGIN/lib]"), std::string::npos) << dynamic;
    for (const char* lib : {"libengine.so", "libsecure_store.so", "liblink_opener.so"})
        EXPECT_NE(dynamic.find(std::string("Shared library: [") + lib + "]"), std::string::npos) << lib;
    EXPECT_TRUE(g_file_test((kBundle + "/lib/libapp.so").c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(g_file_test((kBundle + "/lib/libframe.so").c_str(), G_FILE_TEST_EXISTS));
}

// The start waits for every library the application library depends on;
// libsoup, ICU, GMP and pugixml are loaded by their first call instead. A direct call that
// bypasses app/lazy_library.h brings them back as dependencies.
TEST(HostBinary, ApplicationLibraryLeavesTheNetworkAndUnicodeLibrariesForLater) {
    // The screens after sign-in (libframe.so) take them from the application
    // library too, so neither library depends on them.
    for (const char* library : {"/lib/libapp.so", "/lib/libframe.so"}) {
        SCOPED_TRACE(library);
        std::string dynamic = run({"readelf", "-d", kBundle + library});
        ASSERT_NE(dynamic.find("Shared library: [libgtkmm-3.0.so.1]"), std::string::npos) << dynamic;
        for (const char* lib : {"libsoup-3.0", "libicuuc", "libicui18n", "libgmp", "libpugixml"})
            EXPECT_EQ(dynamic.find(std::string("Shared library: [") + lib), std::string::npos) << lib;
    }
}

// The application library's relative relocations are packed (a bitmap of
// words instead of 24 bytes each): its relocation table is read whole at start.
TEST(HostBinary, ApplicationLibraryPacksItsRelativeRelocations) {
    std::string dynamic = run({"readelf", "-d", kBundle + "/lib/libapp.so"});
    ASSERT_NE(dynamic.find("(SONAME)"), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("(RELR)"), std::string::npos) << dynamic;
}

// What the process has mapped, one line per mapping.
std::string mappingsOf(GPid pid) {
    gchar* text = nullptr;
    std::string path = "/proc/" + std::to_string(pid) + "/maps";
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) return "";
    std::string out = text;
    g_free(text);
    return out;
}

// At its first frame, on its first start (no settings yet), in its default
// language, the program has read no message catalogue that screen does not
// need and loaded no library only later steps call: each one is memory and
// time before the first frame.
TEST(HostBinary, FirstFrameReadsNoCatalogueOrLibraryItDoesNotNeed) {
    Program program({});
    auto lines = program.linesUntil("shown ");
    ASSERT_FALSE(lines.empty());
    kill(program.pid(), SIGSTOP);
    std::string maps = mappingsOf(program.pid());
    kill(program.pid(), SIGCONT);
    ASSERT_NE(maps.find("libgtk-3.so"), std::string::npos) << maps;
    // The names and descriptions of the widgets' properties; the C library's
    // error texts (the missing settings file was read as an error); the
    // catalogues of GLib and the image loader in the window's language, read
    // by the first look-up once the toolkit follows it (after the first frame).
    for (const char* file : {"gtk30-properties.mo", "libc.mo", "glib20.mo", "gdk-pixbuf.mo"})
        EXPECT_EQ(maps.find(file), std::string::npos) << file;
    // Money arithmetic: loaded by the first amount; the secure store's
    // library: by the first access to a secret; the XML parser: by the first
    // answer read or envelope written.
    for (const char* library : {"/libgmp.so", "/libsecret-1.so", "/libpugixml.so"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
}

// The host links the secure store's plugin; libsecret comes with the first
// access to a secret (app/lazy_library.h), not with the program.
TEST(HostBinary, SecureStorePluginLeavesTheSecretLibraryForLater) {
    std::string dynamic = run({"readelf", "-d", kBundle + "/lib/libsecure_store.so"});
    ASSERT_NE(dynamic.find("Shared library: [libengine.so]"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("Shared library: [libsecret"), std::string::npos) << dynamic;
}

// The screens after sign-in are not loaded with the application: they live in
// libframe.so, which depends on the application library and is loaded at the
// first sign-in. The application library must not need the navigation frame.
TEST(HostBinary, ScreensAfterSignInLiveInTheirOwnLibrary) {
    std::string frame = run({"readelf", "-d", kBundle + "/lib/libframe.so"});
    EXPECT_NE(frame.find("Shared library: [libapp.so]"), std::string::npos) << frame;
    std::string symbols = run({"nm", "-DC", "--defined-only", kBundle + "/lib/libapp.so"});
    EXPECT_EQ(symbols.find("carrimo::Shell::Shell"), std::string::npos);
    EXPECT_NE(run({"nm", "-DC", "--defined-only", kBundle + "/lib/libframe.so"}).find("carrimo::Shell::Shell"),
              std::string::npos);
}

}  // namespace
