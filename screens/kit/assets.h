// Where the application's assets (logo, flags) live: the bundle's data folder
// for the app, the source tree's assets folder for tests.
#pragma once

#include <string>
#include <string_view>

namespace carrimo {

void setAssetsDir(std::string dir);
const std::string& assetsDir();

// The path of an asset, such as "flags/pt.png".
std::string assetPath(std::string_view relative);

}  // namespace carrimo
