/*
 * Stores preferences in a GLib key file and caches nothing: a read loads the file again, and a
 * write loads it, changes one key and puts the whole file back. The work is done inside the call,
 * so the task returned is already settled. The helpers throw StoreError, which the public methods
 * turn into a failed task.
 */
#include "app/preferences_file.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "app/errors.h"
#include "build_config.h"

namespace carrimo {

namespace {

constexpr const char* kGroup = "preferences";

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_unref)>;

// Takes over the error: the message is copied out before the error that holds it is freed.
std::string takeMessage(GError* error) {
    std::string m = error ? error->message : "Unknown error";
    if (error) g_error_free(error);
    return m;
}

// The file as stored; a missing file is an empty store.
KeyFile load(const std::string& path) {
    KeyFile file(g_key_file_new(), &g_key_file_unref);
    // Missing at the first start: told apart before reading, since the
    // reader's error message is translated, which loads two message
    // catalogues before the first frame. One that goes between the two
    // steps still reads as missing below.
    if (g_access(path.c_str(), F_OK) != 0 && errno == ENOENT) return file;
    GError* error = nullptr;
    // Keeping comments matters because a write saves this same object: without the flag, comments
    // in the file would be lost at the next change.
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, &error)) {
        if (g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
            g_error_free(error);
            return file;
        }
        throw StoreError(takeMessage(error));
    }
    return file;
}

void write(const std::string& folder, const std::string& path, const std::function<void(GKeyFile*)>& change) {
    KeyFile file(nullptr, &g_key_file_unref);
    try {
        file = load(path);
    } catch (const StoreError&) {
        // A damaged file cannot be kept: this write replaces it.
        file = KeyFile(g_key_file_new(), &g_key_file_unref);
    }
    change(file.get());
    // The folder must exist before the file can be written; one that is already there counts as
    // success.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) throw StoreError(g_strerror(errno));
    gsize length = 0;
    gchar* data = g_key_file_to_data(file.get(), &length, nullptr);
    GError* error = nullptr;
    gboolean ok = g_file_set_contents_full(path.c_str(), data, static_cast<gssize>(length),
                                           G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error);
    // Freed before the result is checked, so the throw below does not leak it.
    g_free(data);
    if (!ok) throw StoreError(takeMessage(error));
}

template <class T>
Task<T> failed(std::exception_ptr e) {
    Completer<T> c;
    c.reject(std::move(e));
    return c.task();
}

// Runs f at once and wraps its value or its exception. A void call has no value to pass to
// fromValue, so the setters catch for themselves.
template <class T, class F>
Task<T> settle(F&& f) {
    try {
        return Task<T>::fromValue(f());
    } catch (...) {
        return failed<T>(std::current_exception());
    }
}

}  // namespace

// path_ is built from folder_, not from the moved-from parameter, so folder_ must stay declared
// first.
PreferencesFile::PreferencesFile(std::string folder)
    : folder_(std::move(folder)), path_(folder_ + G_DIR_SEPARATOR_S + "preferences.ini") {}

std::string PreferencesFile::defaultFolder() {
    gchar* p = g_build_filename(g_get_user_config_dir(), build::kApplicationId, nullptr);
    std::string out = p;
    g_free(p);
    return out;
}

Task<std::optional<std::string>> PreferencesFile::getString(std::string key) {
    return settle<std::optional<std::string>>([&]() -> std::optional<std::string> {
        auto file = load(path_);
        // An absent key or group is an empty optional, not an error; after this check, a failing
        // read means the stored value itself is bad.
        if (!g_key_file_has_key(file.get(), kGroup, key.c_str(), nullptr)) return std::nullopt;
        GError* error = nullptr;
        gchar* v = g_key_file_get_string(file.get(), kGroup, key.c_str(), &error);
        if (!v) throw StoreError(takeMessage(error));
        std::string out = v;
        g_free(v);
        return out;
    });
}

Task<std::optional<bool>> PreferencesFile::getBool(std::string key) {
    return settle<std::optional<bool>>([&]() -> std::optional<bool> {
        auto file = load(path_);
        if (!g_key_file_has_key(file.get(), kGroup, key.c_str(), nullptr)) return std::nullopt;
        GError* error = nullptr;
        gboolean v = g_key_file_get_boolean(file.get(), kGroup, key.c_str(), &error);
        // FALSE is also what a failed read returns, so only the error tells them apart: a stored
        // "false" gives false, a stored "maybe" throws.
        if (error) throw StoreError(takeMessage(error));
        return v != FALSE;
    });
}

Task<void> PreferencesFile::setString(std::string key, std::string value) {
    try {
        // GLib escapes the text here and getString undoes it, so a value with a line break still
        // fits on one line of the file.
        write(folder_, path_, [&](GKeyFile* f) { g_key_file_set_string(f, kGroup, key.c_str(), value.c_str()); });
        return completedTask();
    } catch (...) {
        return failed<void>(std::current_exception());
    }
}

Task<void> PreferencesFile::setBool(std::string key, bool value) {
    try {
        write(folder_, path_, [&](GKeyFile* f) { g_key_file_set_boolean(f, kGroup, key.c_str(), value); });
        return completedTask();
    } catch (...) {
        return failed<void>(std::current_exception());
    }
}

}  // namespace carrimo
