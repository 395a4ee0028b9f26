// The preferences store: typed values in one key file under the user's config
// folder, rewritten atomically on every change.
#pragma once

#include <string>

#include "app/platform.h"

namespace carrimo {

class PreferencesFile : public PreferencesStore {
public:
    // The file is <folder>/preferences.ini; the folder is created on first write.
    explicit PreferencesFile(std::string folder);

    // $XDG_CONFIG_HOME/<application id>.
    static std::string defaultFolder();

    const std::string& path() const { return path_; }

    // A damaged file fails every read with StoreError and stays as it is
    // until the next write replaces it.
    Task<std::optional<std::string>> getString(std::string key) override;
    Task<std::optional<bool>> getBool(std::string key) override;
    Task<void> setString(std::string key, std::string value) override;
    Task<void> setBool(std::string key, bool value) override;

private:
    std::string folder_;
    std::string path_;
};

}  // namespace carrimo
