// A catch-all in the program's code never swallows a fault: it either hands
// the failure on (std::current_exception into a Task, across a C callback) or
// comes after the expected failures were caught and reports what is left
// through programFault. Two files are the boundary itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The handler body after a `catch (...)` at `at`, up to its closing brace.
std::string handlerAt(const std::string& text, std::size_t at) {
    std::size_t open = text.find('{', at);
    if (open == std::string::npos) return {};
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return text.substr(open);
}

bool handsOnOrReports(const std::string& handler) {
    return handler.find("programFault(") != std::string::npos ||
           handler.find("std::current_exception()") != std::string::npos;
}

TEST(EdgeCatch, TheRuleReadsHandlersWhole) {
    const std::string text =
        "try { f(); } catch (...) { if (x) { y(); } programFault(\"f\"); }\n"
        "try { g(); } catch (...) { c.reject(std::current_exception()); }\n"
        "try { h(); } catch (...) { if (x) { y(); } }\n";
    std::vector<bool> got;
    for (std::size_t at = text.find("catch (...)"); at != std::string::npos; at = text.find("catch (...)", at + 1))
        got.push_back(handsOnOrReports(handlerAt(text, at)));
    EXPECT_EQ(got, (std::vector<bool>{true, true, false}));
}

TEST(EdgeCatch, EveryCatchAllHandsOnOrReportsAProgramFault) {
    const fs::path root = CARRIMO_SOURCE_DIR;
    // The reporter itself, and the start-up's plugin registration, whose one
    // console line is the only output the program has.
    const std::set<std::string> boundary{"app/errors.cpp", "app/main.cpp"};
    int seen = 0;
    for (const char* folder : {"app", "screens", "services"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (boundary.count(file)) continue;
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            const std::string text = s.str();
            for (std::size_t at = text.find("catch (...)"); at != std::string::npos;
                 at = text.find("catch (...)", at + 1)) {
                ++seen;
                EXPECT_TRUE(handsOnOrReports(handlerAt(text, at)))
                    << file << " line " << 1 + std::count(text.begin(), text.begin() + at, '\n');
            }
        }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
