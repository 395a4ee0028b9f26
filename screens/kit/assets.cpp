/*
 * Resolves asset names against one settable folder and loads PNGs from the resulting paths, with
 * room for a single image read in advance. readAhead fills that slot, and pngSurface empties it
 * when the full path matches, otherwise reading the file itself.
 */
#include "screens/kit/assets.h"

#include <mutex>
#include <utility>

namespace carrimo {

namespace {
std::string& dirStorage() {
    static std::string dir = "data";
    return dir;
}

std::string joined(std::string path, std::string_view relative) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += relative;
    return path;
}

// Owns one reference to the surface. The lock keeps path and surface a matching pair when one
// thread fills the slot while another takes from it.
struct ReadAhead {
    std::mutex lock;
    std::string path;
    cairo_surface_t* surface = nullptr;
};

ReadAhead& readAheadStorage() {
    static ReadAhead ahead;
    return ahead;
}
}  // namespace

void setAssetsDir(std::string dir) { dirStorage() = std::move(dir); }

const std::string& assetsDir() { return dirStorage(); }

std::string assetPath(std::string_view relative) { return joined(dirStorage(), relative); }

cairo_surface_t* pngSurface(std::string_view relative) {
    const std::string path = assetPath(relative);
    {
        ReadAhead& ahead = readAheadStorage();
        std::lock_guard<std::mutex> hold(ahead.lock);
        // Ownership passes to the caller and the slot is emptied, so a second request for the same
        // path reads the file again.
        if (ahead.surface && ahead.path == path) return std::exchange(ahead.surface, nullptr);
    }
    return cairo_image_surface_create_from_png(path.c_str());
}

void readAhead(std::string_view folder, std::string_view relative) {
    std::string path = joined(std::string(folder), relative);
    // Read before the lock is taken, so a concurrent pngSurface does not wait for the file.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    ReadAhead& ahead = readAheadStorage();
    std::lock_guard<std::mutex> hold(ahead.lock);
    if (ahead.surface) cairo_surface_destroy(ahead.surface);
    ahead.path = std::move(path);
    ahead.surface = surface;
}

}  // namespace carrimo
