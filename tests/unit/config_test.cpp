// Stored settings against the real preferences file in a temporary folder, and
// the remembered password against the real credential store when a Secret
// Service is reachable (the test command starts a headless keyring).
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/api_endpoint.h"
#include "app/config.h"
#include "app/errors.h"
#include "app/native_platform.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "build_config.h"

using namespace carrimo;

namespace {

// Without ports: the default "server" setting is the default address's host alone.
const std::string kDefault = "https://127.0.0.1/service.asmx";
// Differs from the default in the host alone, so a test that mixes up the two addresses fails on
// that part and not on the path.
const std::string kTest = "https://127.0.0.2/service.asmx";

// Drives the default GLib main context until the task is done, sleeping between events. A task
// that is already done skips the loop. One that waits for something no event source delivers would
// block the test for good.
template <class T>
T run(const Task<T>& t) {
    // Every store answers by itself (the credential store within its time limit).
    while (!t.done()) g_main_context_iteration(nullptr, TRUE);
    // A failure inside the task comes out here as an exception, which the tests for bad addresses
    // and damaged files rely on.
    return t.get();
}

std::string readFile(const std::string& path) {
    gchar* data = nullptr;
    gsize length = 0;
    // The marker keeps a file that does not exist apart from one that is empty.
    if (!g_file_get_contents(path.c_str(), &data, &length, nullptr)) return "<missing>";
    // Built with the length, so bytes that are not text, even a zero, come through unchanged for
    // the damaged file's comparison.
    std::string out(data, length);
    g_free(data);
    return out;
}

// The real store, with every write recorded in order.
class RecordingStore : public PreferencesStore {
public:
    explicit RecordingStore(std::shared_ptr<PreferencesStore> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> writes;
    // Reads pass through unrecorded, so `writes` stays empty when code merely looks at the
    // settings.
    Task<std::optional<std::string>> getString(std::string key) override { return inner_->getString(key); }
    Task<std::optional<bool>> getBool(std::string key) override { return inner_->getBool(key); }
    Task<void> setString(std::string key, std::string value) override {
        // Noted before the call is passed on, so the list has the order of the requests and
        // includes a write that then fails.
        writes.push_back(key + "=" + value);
        return inner_->setString(key, value);
    }
    Task<void> setBool(std::string key, bool value) override {
        // Booleans are spelled out as text so that both kinds of write share one list and their
        // order to each other can be checked.
        writes.push_back(key + "=" + (value ? "true" : "false"));
        return inner_->setBool(key, value);
    }

private:
    std::shared_ptr<PreferencesStore> inner_;
};

// Gives each test its own preferences folder and sets the process-wide state that loading and
// saving use: the stores in `platform()`, the pair of addresses, the current address and the test
// selection. All tests in the program share that state, so TearDown puts back the built-in
// addresses and clears the rest.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        char* dir = g_dir_make_tmp("config-test-XXXXXX", nullptr);
        root_ = dir;
        g_free(dir);
        folder_ = root_ + "/carrimo";
        file_ = std::make_shared<PreferencesFile>(folder_);
        platform().preferences = file_;
        ApiEndpoint::setAddressesForTests(kDefault, kTest);
        TestAccess::apiSelected = false;
        notified_ = 0;
        // Subscribed last, so address changes made by the setup itself are not counted in
        // `notified_`.
        subscription_ = ApiEndpoint::subscribe([this] { ++notified_; });
    }
    void TearDown() override {
        // Comes first because the callback holds `this`, and the next line may change the address
        // while the fixture is being taken down.
        ApiEndpoint::unsubscribe(subscription_);
        ApiEndpoint::setAddressesForTests(build::kDefaultServiceAddress, build::kTestServiceAddress);
        TestAccess::apiSelected = false;
        platform().preferences.reset();
        platform().credentials.reset();
        // A folder can be removed once it is empty, hence file, folder, root in this order.
        // Results are ignored, since some tests write no file.
        g_remove(file_->path().c_str());
        g_rmdir(folder_.c_str());
        g_rmdir(root_.c_str());
    }
    // Goes straight to the file rather than through `platform().preferences`, so values a test
    // prepares do not show up in a RecordingStore.
    void put(const std::string& key, const std::string& value) { run(file_->setString(key, value)); }
    std::optional<std::string> stored(const std::string& key) { return run(file_->getString(key)); }

    std::string root_, folder_;
    std::shared_ptr<PreferencesFile> file_;
    int notified_ = 0;
    int subscription_ = 0;
};

TEST_F(ConfigTest, EmptyStoreGivesTheDefaultsAndKeepsTheDefaultAddress) {
    Config c = run(Config::load());
    EXPECT_EQ(c.desc, "Carrimo");
    EXPECT_EQ(c.server, "127.0.0.1");
    EXPECT_TRUE(c.https);
    EXPECT_EQ(c.lang, "pt-PT");
    EXPECT_TRUE(c.biometric);
    EXPECT_FALSE(c.biometricAutomatic);
    EXPECT_TRUE(c.updates);
    EXPECT_EQ(c.theme, "system");  // the desktop's preference
    EXPECT_EQ(ApiEndpoint::current(), kDefault);
    // Loading the address that is already current must not wake the subscribers.
    EXPECT_EQ(notified_, 0);
    EXPECT_EQ(readFile(file_->path()), "<missing>");  // loading writes nothing
}

TEST_F(ConfigTest, StoredTestAddressIsReplacedByTheDefaultUnderBothKeys) {
    struct Case {
        const char* key;
        std::string value;
    } cases[] = {
        {"api", kTest},
        {"api", "https://127.0.0.2/"},
        {"api", "https://127.0.0.2"},
        {"api", "  https://127.0.0.2/service.asmx/ "},
        {"server", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // Starts from no file, so a value migrated by the previous case cannot stand in for this
        // one.
        g_remove(file_->path().c_str());
        // Starting from the test address makes the last check mean something: the default can be
        // current only if loading put it there.
        ApiEndpoint::setCurrent(kTest);
        put(c.key, c.value);
        Config loaded = run(Config::load());
        EXPECT_EQ(stored("api"), kDefault);
        // Just one of the two keys was stored, yet both are expected afterwards, so neither can
        // bring the test address back on the next start.
        EXPECT_EQ(stored("server"), kDefault);
        EXPECT_EQ(loaded.uri(), kDefault);
        EXPECT_EQ(ApiEndpoint::current(), kDefault);
    }
}

TEST_F(ConfigTest, StoredAddressBecomesCurrentUnlessTheTestAddressIsSelected) {
    struct Case {
        bool apiSelected;
        bool https;
        std::string expected;
    } cases[] = {
        {false, true, "https://other.example:8080/x/service.asmx"},
        {false, false, "http://other.example:8080/x/service.asmx"},
        {true, true, kTest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        g_remove(file_->path().c_str());
        ApiEndpoint::setCurrent(kTest);
        TestAccess::apiSelected = c.apiSelected;
        put("server", "other.example:8080/x/");
        run(file_->setBool("https", c.https));
        Config loaded = run(Config::load());
        EXPECT_EQ(loaded.server, "other.example:8080/x/");
        EXPECT_EQ(stored("api"), std::nullopt);  // no migration for a normal address
        EXPECT_EQ(ApiEndpoint::current(), c.expected);
    }
}

TEST_F(ConfigTest, SaveWritesEveryKeyInOrderAndRefusesABadAddress) {
    // Wraps the same file the fixture uses, so the loads further down read what was really
    // written.
    auto recording = std::make_shared<RecordingStore>(file_);
    platform().preferences = recording;
    Config c;
    c.desc = "Mine";
    // The final slash is kept in the "server" entry, while "api" gets the full address made from
    // it, which equals the default.
    c.server = "127.0.0.1/";
    c.lang = "fr-FR";
    c.biometric = false;
    c.updates = false;
    c.alertsNotify = false;
    c.alertsKinds = "invoice";
    c.alertsMinutes = 15;
    c.alertsForget = true;
    c.theme = "dark";
    run(Config::save(c));  // same address as current: the credential store is not needed
    // Compares the whole list, so a key that is missing, doubled or out of order fails. Fields
    // left at their defaults, such as https and alerts, are written as well.
    EXPECT_EQ(recording->writes,
              (std::vector<std::string>{"desc=Mine", "server=127.0.0.1/", "api=" + kDefault, "https=true",
                                        "lang=fr-FR", "biometric=false", "biometricAutomatic=false",
                                        "updates=false", "alerts=true", "alertsNotify=false",
                                        "alertsKinds=invoice", "alertsMinutes=15", "alertsForget=true",
                                        "theme=dark"}));
    const Config loaded = run(Config::load());
    EXPECT_FALSE(loaded.alertsNotify);
    EXPECT_EQ(loaded.alertsKinds, "invoice");
    EXPECT_EQ(loaded.alertsMinutes, 15);
    EXPECT_TRUE(loaded.alertsForget);
    // Minutes that do not read as a number keep the default.
    run(file_->setString("alertsMinutes", "15x"));
    EXPECT_EQ(run(Config::load()).alertsMinutes, 5);
    Config back = run(Config::load());
    EXPECT_EQ(back.theme, "dark");
    EXPECT_EQ(back.desc, "Mine");
    EXPECT_EQ(back.lang, "fr-FR");
    EXPECT_FALSE(back.biometric);
    EXPECT_FALSE(back.updates);

    // Clears the entries of the save that worked, so the empty list at the end speaks for the
    // refused one.
    recording->writes.clear();
    c.server = "ftp://127.0.0.1/";
    try {
        run(Config::save(c));
        ADD_FAILURE() << "saved an invalid address";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "API");
    }
    // The address has to be checked before the first write. Otherwise a refused save would leave
    // some new settings beside old ones.
    EXPECT_TRUE(recording->writes.empty());
}

TEST_F(ConfigTest, StoredAddressThatNoLongerParsesFailsTheLoadWithApi) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"server", "my%20svc"},
        {"api", "https://h.example/a?b/service.asmx"},
        {"api", "https://h.example/a#x/service.asmx"},
        {"api", "https://my svc/service.asmx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        g_remove(file_->path().c_str());
        put(c.key, c.value);
        try {
            run(Config::load());
            ADD_FAILURE() << "loaded";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "API");
        }
        // A failed load leaves the current address alone and tells no subscriber. `notified_` runs
        // on across the cases, so zero here covers the earlier ones too.
        EXPECT_EQ(ApiEndpoint::current(), kDefault);
        EXPECT_EQ(notified_, 0);
    }
}

TEST_F(ConfigTest, DamagedFileFailsTheLoadAndStaysUntilTheNextWrite) {
    g_mkdir_with_parents(folder_.c_str(), 0700);
    // The group header is not closed and the last line holds bytes that are not UTF-8, so the text
    // fails both as a key file and as text.
    const std::string damaged = "[preferences\nlang=fr-FR\n\xff\xfe garbage";
    ASSERT_TRUE(g_file_set_contents(file_->path().c_str(), damaged.data(), static_cast<gssize>(damaged.size()), nullptr));
    // A file that cannot be read is a StoreError, apart from the FormatError for a readable file
    // with a bad address.
    EXPECT_THROW(run(Config::load()), StoreError);
    EXPECT_EQ(readFile(file_->path()), damaged);

    put("lang", "de-DE");  // a write replaces the damaged file
    EXPECT_EQ(run(Config::load()).lang, "de-DE");
    struct stat st {};
    ASSERT_EQ(g_stat(file_->path().c_str(), &st), 0);
    // The mask drops the file type bits. What remains has to be read and write for the owner
    // alone, and for the folder below also entry.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(g_stat(folder_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

#ifdef CARRIMO_HAVE_SECURE_STORE
TEST_F(ConfigTest, SaveForgetsThePasswordOnlyWhenTheAddressChanges) {
    auto store = std::make_shared<PluginCredentialStore>(secure_store_interface());
    platform().credentials = store;
    try {
        // Doubles as the probe for the service: a StoreError here skips the test instead of
        // failing it on a machine without a keyring.
        run(store->write("s3cret"));
    } catch (const StoreError& e) {
        GTEST_SKIP() << "no Secret Service: " << e.what();
    }
    EXPECT_EQ(run(store->read()), "s3cret");

    struct Case {
        bool apiSelected;
        std::string server;
        std::string password;  // what remains stored
        std::string current;
    } cases[] = {
        {false, "127.0.0.1", "s3cret", kDefault},                                  // same address
        {true, "other.example", "s3cret", kDefault},                                // test address selected
        {false, "other.example", "", "https://other.example/service.asmx"},        // another service
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        TestAccess::apiSelected = c.apiSelected;
        Config config;
        config.server = c.server;
        run(Config::save(config));
        // An empty string is what reading gives once the password has been forgotten.
        EXPECT_EQ(run(store->read()), c.password);
        EXPECT_EQ(ApiEndpoint::current(), c.current);
    }
}
#endif

}  // namespace
