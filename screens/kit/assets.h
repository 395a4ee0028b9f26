// Where the application's assets (logo, flags) live: the bundle's data folder
// for the app, the source tree's assets folder for tests.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

namespace carrimo {

void setAssetsDir(std::string dir);
const std::string& assetsDir();

// The path of an asset, such as "flags/pt.png".
std::string assetPath(std::string_view relative);

// A PNG asset read into a drawing surface: a new reference, whose status says
// whether it could be read. One read ahead goes to its first caller.
cairo_surface_t* pngSurface(std::string_view relative);

// Reads a PNG asset of `folder` now, for the first pngSurface of it. Needs no
// toolkit: the application library does this on the engine's start-up thread
// while the toolkit starts.
void readAhead(std::string_view folder, std::string_view relative);

}  // namespace carrimo
