// The installed tree and the Debian package, as a user gets them: the tree
// `cmake --install` makes, and the .deb unpacked into a throw-away root and
// started there under the test display.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks what installing and packing the build produces, then runs the packed program. One test
// installs the build into a scratch folder, the other packs a .deb, unpacks it and starts the copy
// inside; both hand their prefix to one shared tree check, which looks at files directly and
// through external tools. The started copy reports over a named pipe, and the window id in its
// last awaited line feeds the xprop queries. The scratch folder has to outlive the process whose
// home lies in it.
const std::string kBuild = CARRIMO_BUILD_DIR;
const std::string kId = CARRIMO_APP_ID;
const std::string kVersion = CARRIMO_VERSION;
const std::string kRelease = CARRIMO_RELEASE;

struct Ran {
    // Stays -1 when the program could not be started and is also -1 when a signal ended it, so
    // comparing with 0 catches both.
    int status = -1;
    std::string out;
};

// Runs a program to its end; stdout and stderr together.
Ran run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The array only borrows the strings' memory, so argv has to stay alive and unchanged until
    // the spawn returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    int status = -1;
    GError* error = nullptr;
    Ran ran;
    if (!g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                      &error)) {
        // The reason for a failed start goes where output normally goes, in angle brackets, so
        // tests that print the output on failure show it.
        ran.out = std::string("<") + error->message + ">";
        g_error_free(error);
        return ran;
    }
    // GLib hands back a raw wait status, not an exit code: on Linux exit code 3 arrives as 768 and
    // has to be unpacked.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // All of stdout comes before all of stderr, whatever order they were written in. A caller that
    // expects no output therefore rules out warnings too.
    ran.out = std::string(out ? out : "") + (err ? err : "");
    g_free(out);
    g_free(err);
    return ran;
}

// A file that cannot be opened yields an empty string rather than an error; the callers notice
// because their searches then find nothing.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A throw-away folder, removed with everything in it.
class Scratch {
public:
    Scratch() {
        char* d = g_dir_make_tmp("carrimo-package-XXXXXX", nullptr);
        path_ = d;
        g_free(d);
    }
    // The tree is nested and not known in advance, hence rm instead of removing single files.
    // Anything still using the folder must have ended by now.
    ~Scratch() { run({"rm", "-rf", path_}); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path) {
    const std::string bytes = slurp(path);
    // A PNG starts with an 8-byte signature holding "PNG" at offset 1, then the header chunk's
    // length and type. Width sits at 16 and height at 20, so 24 bytes cover both. The {0, 0} for
    // anything else matches no expected icon size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG numbers are big-endian. The casts keep bytes from 0x80 up from turning negative: 00 00
    // 00 80 must give 128, and 00 00 01 00 gives 256.
    auto be = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {be(16), be(20)};
}

// Cuts out what stands between the marker and the next bracket, so "Library runpath:
// [$ORIGIN/lib]" gives "$ORIGIN/lib". A file without such an entry and a failed readelf look the
// same here.
std::string runPathOf(const std::string& file) {
    const std::string dynamic = run({"readelf", "-d", file}).out;
    const std::string marker = "Library runpath: [";
    auto at = dynamic.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    return dynamic.substr(at, dynamic.find(']', at) - at);
}

// Checks a tree laid out under `prefix` the way a user's system holds it.
void expectInstalledTree(const std::string& prefix) {
    struct Entry {
        std::string path;
        std::string runPath;  // for binaries; "-" for data files
    };
    // The loader replaces $ORIGIN with the folder of the file that carries it. That is what lets
    // the program in bin find ../lib/carrimo under any prefix, and the same table serve both the
    // installed and the unpacked tree.
    const Entry entries[] = {
        {"bin/carrimo", "$ORIGIN/../lib/carrimo"},
        {"lib/carrimo/libengine.so", ""},
        {"lib/carrimo/libapp.so", ""},
        {"lib/carrimo/libframe.so", "$ORIGIN"},
        {"lib/carrimo/libsecure_store.so", "$ORIGIN"},
        {"lib/carrimo/liblink_opener.so", "$ORIGIN"},
        {"share/carrimo/carrimo.png", "-"},
        {"share/carrimo/flags/pt.png", "-"},
        {"share/applications/" + kId + ".desktop", "-"},
        {"share/metainfo/" + kId + ".metainfo.xml", "-"},
        {"share/icons/hicolor/scalable/apps/" + kId + ".svg", "-"},
    };
    for (const auto& e : entries) {
        const std::string file = prefix + "/" + e.path;
        EXPECT_TRUE(g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) << e.path;
        if (e.runPath != "-") {
            EXPECT_EQ(runPathOf(file), e.runPath) << e.path;
        }
    }
    const std::string needed = run({"readelf", "-d", prefix + "/bin/carrimo"}).out;
    for (const char* lib : {"libengine.so", "libsecure_store.so", "liblink_opener.so"})
        EXPECT_NE(needed.find(std::string("Shared library: [") + lib + "]"), std::string::npos) << lib;
    // Each icon's real pixel size must agree with the folder it is filed under, for example 48 by
    // 48 in 48x48.
    for (int size : {48, 128, 256}) {
        const auto dim = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(prefix + "/share/icons/hicolor/" + dim + "/apps/" + kId + ".png"),
                  std::make_pair(size, size))
            << dim;
    }

    const std::string desktop = prefix + "/share/applications/" + kId + ".desktop";
    auto validated = run({"desktop-file-validate", desktop});
    EXPECT_EQ(validated.status, 0) << validated.out;
    // The validator can print warnings and still exit with 0, so its output is checked as well.
    EXPECT_EQ(validated.out, "");
    const std::string entry = slurp(desktop);
    // The line break at the end of each string pins the end of the entry: "Exec=carrimo" followed
    // by an argument would not match.
    for (const std::string& line :
         std::vector<std::string>{"Exec=carrimo\n", "Icon=" + kId + "\n", "StartupWMClass=" + kId + "\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    const std::string metainfo = prefix + "/share/metainfo/" + kId + ".metainfo.xml";
    // The --no-net option keeps the result independent of a network connection. Only the exit
    // status counts here, so remarks in the output do not fail the test.
    validated = run({"appstreamcli", "validate", "--no-net", metainfo});
    EXPECT_EQ(validated.status, 0) << validated.out;
    const std::string component = slurp(metainfo);
    for (const std::string& part : std::vector<std::string>{"<id>" + kId + "</id>", "<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>",
          "<release version=\"" + kVersion + "\""})
        EXPECT_NE(component.find(part), std::string::npos) << part;
}

TEST(InstalledTree, LayoutRunPathsIconsAndValidEntries) {
    Scratch scratch;
    const std::string prefix = scratch.path() + "/prefix";
    auto installed = run({"cmake", "--install", kBuild, "--prefix", prefix});
    ASSERT_EQ(installed.status, 0) << installed.out;
    expectInstalledTree(prefix);
    // Nothing installed points back into the build folder.
    for (const char* file : {"bin/carrimo", "lib/carrimo/libsecure_store.so", "lib/carrimo/liblink_opener.so"})
        EXPECT_EQ(runPathOf(prefix + "/" + file).find(kBuild), std::string::npos) << file;
    // The walks' loopback trust and attachment host are the build tree's
    // executable's alone: the installed one reads no such setting.
    const std::string installedProgram = slurp(prefix + "/bin/carrimo");
    const std::string bundleProgram = slurp(kBuild + "/bundle/carrimo");
    ASSERT_FALSE(installedProgram.empty());
    for (const char* hook : {"CARRIMO_TEST_TRUST_FILE", "CARRIMO_TEST_ATTACHMENT_HOST", "carrimo-test-trust",
                             "carrimo-test-attachment-host"}) {
        EXPECT_NE(bundleProgram.find(hook), std::string::npos) << hook;
        EXPECT_EQ(installedProgram.find(hook), std::string::npos) << hook;
    }
}

// The unpacked program with its own settings folder and probe pipe (the
// engine writes what it received and when it drew to ENGINE_PROBE_FILE).
class Started {
public:
    // The home folder must already exist, since the pipe is created directly inside it.
    Started(const std::string& program, const std::string& home) {
        const std::string fifo = home + "/probe";
        mkfifo(fifo.c_str(), 0600);
        // Opening for both reading and writing does not wait for the program to open its end on
        // Linux, and holding a write end keeps reads from reporting end of file.
        fd_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        gchar** env = g_get_environ();
        // The call takes over the array and may return a different one, so the result must be
        // assigned back. Only the child gets these values; the test's own environment stays as it
        // is.
        env = g_environ_setenv(env, "ENGINE_PROBE_FILE", fifo.c_str(), TRUE);
        env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_CONFIG_HOME", (home + "/config").c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_DATA_HOME", (home + "/data").c_str(), TRUE);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        // Without G_SPAWN_DO_NOT_REAP_CHILD the process would not be left for waitpid here. A
        // failed start shows only as started_ being false, which makes linesUntil return at once.
        started_ = g_spawn_async(nullptr, argv, env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, nullptr);
        g_strfreev(env);
    }
    ~Started() {
        if (started_) {
            kill(pid_, SIGTERM);
            // Waits for the real end, so that the program no longer uses its home when the scratch
            // folder is deleted.
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    // Probe lines up to the first that starts with `prefix` (bounded wait).
    std::vector<std::string> linesUntil(const std::string& prefix) {
        std::vector<std::string> lines;
        const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (started_ && std::chrono::steady_clock::now() < cap) {
            // Lines already buffered are used up before polling again; those after the match stay
            // for the next call.
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                lines.push_back(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                if (lines.back().rfind(prefix, 0) == 0) return lines;
                continue;
            }
            // The short poll lets the loop recheck the time limit and the process at least twice a
            // second while nothing arrives.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 500) > 0) {
                char chunk[512];
                ssize_t n = read(fd_, chunk, sizeof chunk);
                if (n > 0) buffer_.append(chunk, static_cast<std::size_t>(n));
            }
            if (waitpid(pid_, nullptr, WNOHANG) != 0) break;
        }
        // Lines collected so far are dropped, so a non-empty result means that the awaited line
        // came and is the last one.
        return {};
    }

private:
    // Bytes read but not yet returned; a read can end in the middle of a line.
    std::string buffer_;
    int fd_ = -1;
    GPid pid_ = 0;
    bool started_ = false;
};

TEST(DebianPackage, BuiltWithComputedDependenciesAndTheUnpackedCopyOpensItsWindow) {
    Scratch scratch;
    auto packed = run({"cpack", "--config", kBuild + "/CPackConfig.cmake", "-B", scratch.path() + "/out"});
    ASSERT_EQ(packed.status, 0) << packed.out;
    const std::string deb = scratch.path() + "/out/carrimo_" + kVersion + "-" + kRelease + "_amd64.deb";
    ASSERT_TRUE(g_file_test(deb.c_str(), G_FILE_TEST_IS_REGULAR)) << packed.out;

    auto fields = run({"dpkg-deb", "-f", deb, "Package", "Version", "Depends"});
    ASSERT_EQ(fields.status, 0) << fields.out;
    EXPECT_NE(fields.out.find("Version: " + kVersion + "-" + kRelease + "\n"), std::string::npos) << fields.out;
    // Computed from what the binaries link, with versions, plus the
    // libraries loaded on first use; our own libraries travel inside the package.
    for (const char* dependency : {"libgtk-3-0 (>=", "libgtkmm-3.0-1v5 (>=", "libsoup-3.0-0 (>=", "libsecret-1-0 (>=",
                                   "libpugixml1v5 (>=", "libgmp10 (>=", "libc6 (>=", "libicu72"})
        EXPECT_NE(fields.out.find(dependency), std::string::npos) << dependency << "\n" << fields.out;
    EXPECT_EQ(fields.out.find("carrimo ("), std::string::npos) << fields.out;

    // The long description as a package manager shows it: the summary, then
    // the paragraph as written, each continuation line opened by one blank.
    auto described = run({"dpkg-deb", "-f", deb, "Description"});
    ASSERT_EQ(described.status, 0) << described.out;
    EXPECT_EQ(described.out,
              "Customer portal of a road-freight carrier\n"
              " Staff of a customer company sign in against the carrier's service and work with their transports,\n"
              " requests, agreed prices, account statement and outstanding documents, in fifteen languages.\n");

    const std::string root = scratch.path() + "/root";
    auto extracted = run({"dpkg-deb", "-x", deb, root});
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    expectInstalledTree(root + "/usr");

    if (!g_getenv("DISPLAY")) GTEST_SKIP() << "no display to start the unpacked copy on";
    const std::string home = scratch.path() + "/home";
    ASSERT_EQ(g_mkdir_with_parents(home.c_str(), 0700), 0);
    Started program(root + "/usr/bin/carrimo", home);
    auto lines = program.linesUntil("shown");
    ASSERT_FALSE(lines.empty()) << "the unpacked program never showed its window";
    // Its assets are its own, found under the unpacked prefix.
    EXPECT_EQ(lines.front(), "assets " + root + "/usr/share/carrimo");
    // "shown <time> <memory> <window>": the sign-in window, with the launcher's
    // class and the logo as its icon.
    gchar** parts = g_strsplit(lines.back().c_str(), " ", -1);
    const std::string xid = g_strv_length(parts) >= 4 ? parts[3] : "";
    g_strfreev(parts);
    ASSERT_FALSE(xid.empty()) << lines.back();
    EXPECT_EQ(run({"xprop", "-id", xid, "WM_NAME"}).out, "WM_NAME(STRING) = \"Carrimo\"\n");
    std::string wmClass = kId;
    wmClass[0] = g_ascii_toupper(wmClass[0]);
    EXPECT_EQ(run({"xprop", "-id", xid, "WM_CLASS"}).out,
              "WM_CLASS(STRING) = \"" + kId + "\", \"" + wmClass + "\"\n");
    // The icon is set once the first frame is drawn.
    std::string icon;
    for (int tries = 0; tries < 100 && icon.find("Icon (48 x 48)") == std::string::npos; ++tries) {
        if (tries > 0) g_usleep(50000);
        icon = run({"xprop", "-id", xid, "_NET_WM_ICON"}).out;
    }
    EXPECT_NE(icon.find("Icon (48 x 48)"), std::string::npos) << icon.substr(0, 200);
}

}  // namespace
