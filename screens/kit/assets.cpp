#include "screens/kit/assets.h"

namespace carrimo {

namespace {
std::string& dirStorage() {
    static std::string dir = "data";
    return dir;
}
}  // namespace

void setAssetsDir(std::string dir) { dirStorage() = std::move(dir); }

const std::string& assetsDir() { return dirStorage(); }

std::string assetPath(std::string_view relative) {
    std::string path = dirStorage();
    if (!path.empty() && path.back() != '/') path += '/';
    path += relative;
    return path;
}

}  // namespace carrimo
