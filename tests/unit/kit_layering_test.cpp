// The kit (screens/kit) is the layer under the screens: none of its files
// includes a header of screens/ outside the kit. It may include app/,
// services/ and texts/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The header an include line names, and whether it was written with quotes;
// empty when the line is no include.
struct Included {
    std::string path;
    bool quoted = false;
};

Included includedBy(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
    const char close = line[at] == '"' ? '"' : '>';
    const std::size_t end = line.find(close, at + 1);
    if (end == std::string::npos) return {};
    return {line.substr(at + 1, end - at - 1), close == '"'};
}

// Whether a kit file at `file` (relative to the source root, such as
// "screens/kit/fields.cpp") including `included` reaches a screen: a header
// under screens/ that is not under screens/kit/. A quoted name is looked for
// beside the file first, as the compiler does.
bool reachesScreen(const fs::path& root, const fs::path& file, const Included& included) {
    auto underScreensOutsideKit = [](const fs::path& path) {
        const std::string p = path.lexically_normal().generic_string();
        return p.starts_with("screens/") && !p.starts_with("screens/kit/");
    };
    if (included.path.empty()) return false;
    if (included.quoted) {
        const fs::path beside = (file.parent_path() / included.path).lexically_normal();
        if (fs::exists(root / beside)) return underScreensOutsideKit(beside);
    }
    return underScreensOutsideKit(fs::path(included.path));
}

TEST(KitLayering, IncludeLinesAreReadAsTheCompilerReadsThem) {
    const fs::path root = CARRIMO_SOURCE_DIR;
    const fs::path file = "screens/kit/fields.cpp";
    struct Case {
        const char* line;
        bool screen;
    } cases[] = {
        {"#include \"screens/frame/client_menu.h\"", true},
        {"#include \"screens/summary_page.h\"", true},
        {"  #  include <screens/requests/request_screen.h>", true},
        {"#include \"../frame/login_page.h\"", true},
        {"#include \"../summary_page.h\"", true},
        {"#include \"screens/kit/theme.h\"", false},
        {"#include \"theme.h\"", false},
        {"#include \"app/task.h\"", false},
        {"#include \"services/csv_export.h\"", false},
        {"#include \"texts/languages.h\"", false},
        {"#include <gtkmm/box.h>", false},
        {"// #include is how a header comes in", false},
    };
    for (const Case& c : cases) EXPECT_EQ(reachesScreen(root, file, includedBy(c.line)), c.screen) << c.line;
}

TEST(KitLayering, NoKitFileIncludesAScreen) {
    const fs::path root = CARRIMO_SOURCE_DIR;
    const fs::path kit = root / "screens" / "kit";
    ASSERT_TRUE(fs::is_directory(kit)) << kit;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kit)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
        ++files;
        const fs::path file = fs::relative(path, root);
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            EXPECT_FALSE(reachesScreen(root, file, includedBy(line)))
                << file.generic_string() << ":" << number << ": " << line;
    }
    // The kit's headers and sources were found (a moved folder fails here).
    EXPECT_GE(files, 30u);
}

}  // namespace
