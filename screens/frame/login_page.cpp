#include "screens/frame/login_page.h"

#include <algorithm>
#include <cctype>

#include "app/api_endpoint.h"
#include "app/config.h"
#include "app/errors.h"
#include "app/platform.h"
#include "app/secret_text.h"
#include "build_config.h"
#include "screens/kit/identity.h"
#include "screens/kit/assets.h"
#include "screens/kit/icons.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/scroller.h"
#include "screens/frame/settings_page.h"
#include "screens/kit/theme.h"
#include "screens/kit/label_style.h"
#include "services/transport_service.h"
#include "texts/client_texts.h"
#include "texts/languages.h"
#include "texts/login_texts.h"

namespace carrimo {

namespace {

// Stands in the password field in test mode; never sent.
constexpr const char* kTestPlaceholder = "test-mode";

std::string trimmed(const std::string& text) {
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

Login::Login(LoginInputs inputs) : inputs_(std::move(inputs)) {
    setIdentity(*this, "login");
    // Top bar: only the settings action.
    settings_ = &topBar().addAction("emblem-system-symbolic", "", [this] { openSettings(); }, "login-settings");

    // The column scrolls when the window is too short for it.
    auto scroller = std::make_unique<OnDemandScroller>(clamp_);
    clamp_.add(column_);
    column_.set_valign(Gtk::ALIGN_CENTER);
    column_.set_margin_start(20);
    column_.set_margin_end(20);
    column_.set_margin_top(24);
    column_.set_margin_bottom(24);

    // Logo, drawn from a double-size image so it stays sharp on dense screens.
    // Read straight into a drawing surface: the image loaders' detour cost
    // the first frame a conversion and a round trip to the display. At start
    // it was read while the toolkit started (app/main.cpp).
    logo_.set_size_request(82, 82);
    cairo_surface_t* surface = pngSurface("carrimo.png");
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_set_device_scale(surface, 2, 2);
        gtk_image_set_from_surface(logo_.gobj(), surface);
    }
    // Without the asset the space stays empty.
    cairo_surface_destroy(surface);
    setIdentity(logo_, "login-logo");
    column_.pack_start(logo_, Gtk::PACK_SHRINK);

    title_.set_text("Carrimo");
    styleLabel(title_, theme::BrandNavy, 34, Pango::WEIGHT_BOLD);
    column_.pack_start(title_, Gtk::PACK_SHRINK);

    subtitle_.set_line_wrap(true);
    subtitle_.set_justify(Gtk::JUSTIFY_CENTER);
    // Besides the title, the screen's texts keep the theme's text size (the
    // fields' size): every further size is one more font to find, measure
    // and load before the first frame, about a millisecond each.
    styleLabel(subtitle_, theme::MutedText, 0, Pango::WEIGHT_NORMAL);
    subtitle_.get_style_context()->add_class("carrimo-on-white");
    subtitle_.set_halign(Gtk::ALIGN_CENTER);
    column_.pack_start(subtitle_, Gtk::PACK_SHRINK);

    // The card with the fields and the buttons.
    card_.set_margin_top(8);
    setEntryIcon(user_, "avatar-default-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    user_.set_activates_default(false);
    setIdentity(user_, "login-user");
    user_.signal_activate().connect([this] { showPasswordKeyboard(); });
    card_.pack_start(userField_, Gtk::PACK_SHRINK);

    setEntryIcon(password_, "system-lock-screen-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    password_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
    password_.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK | Gtk::INPUT_HINT_NO_EMOJI);
    setIdentity(password_, "login-password");
    password_.signal_activate().connect([this] { detach(go()); });
    // The eye sits inside the field's trailing end, as a real button.
    eye_.set_relief(Gtk::RELIEF_NONE);
    eye_.set_image(eyeImage_);
    setIdentity(eye_, "login-eye");
    eye_.signal_clicked().connect([this] { setObscured(!state_.obscured); });
    passwordField_.setTrailing(eye_);
    card_.pack_start(passwordField_, Gtk::PACK_SHRINK);
    setObscured(true);

    error_.set_xalign(0);
    error_.set_line_wrap(true);
    styleFieldLabel(error_, theme::ErrorText);
    error_.set_no_show_all(true);
    setIdentity(error_, "login-error");
    card_.pack_start(error_, Gtk::PACK_SHRINK);

    submitContent_.set_halign(Gtk::ALIGN_CENTER);
    submitContent_.pack_start(submitLabel_, Gtk::PACK_SHRINK);
    submitContent_.pack_start(spinner_, Gtk::PACK_SHRINK);
    spinner_.set_no_show_all(true);
    submit_.add(submitContent_);
    submit_.set_size_request(-1, 50);
    submit_.get_style_context()->add_class("carrimo-filled");
    setIdentity(submit_, "login-submit");
    submit_.signal_clicked().connect([this] { detach(go()); });
    card_.pack_start(submit_, Gtk::PACK_SHRINK);

    // Its icon and words are made when it is first offered (showBiometric):
    // most desktops never offer it.
    biometric_.set_size_request(-1, 48);
    biometric_.get_style_context()->add_class("carrimo-outlined");
    biometric_.set_no_show_all(true);
    setIdentity(biometric_, "login-biometric");
    biometric_.signal_clicked().connect([this] { detach(biometricLogin()); });
    card_.pack_start(biometric_, Gtk::PACK_SHRINK);

    test_.set_relief(Gtk::RELIEF_NONE);
    // Its words in a label of our own: a button's own label is made by
    // reading its style, which before the screen is in the window is worked
    // out for nothing.
    test_.get_style_context()->add_class("text-button");
    test_.add(testLabel_);
    setIdentity(test_, "test-login");
    test_.signal_clicked().connect([this] { detach(startTest()); });
    card_.pack_start(test_, Gtk::PACK_SHRINK);
    column_.pack_start(card_, Gtk::PACK_SHRINK);

    version_.set_justify(Gtk::JUSTIFY_CENTER);
    styleLabel(version_, theme::MutedText, 0, Pango::WEIGHT_NORMAL);
    setIdentity(version_, "login-version");
    version_.get_style_context()->add_class("carrimo-on-white");
    version_.set_halign(Gtk::ALIGN_CENTER);
    showVersion();
    column_.pack_start(version_, Gtk::PACK_SHRINK);

    applyTexts();
    setBody(std::move(scroller));
    // The password field has the focus once the screen is shown.
    signal_map().connect([this] { password_.grab_focus(); });
    detach(loadLogin());
}

Login::~Login() { liveness_.end(); }

void Login::setBusy(bool busy) {
    state_.busy = busy;
    submit_.set_sensitive(!busy);
    biometric_.set_sensitive(!busy);
    test_.set_sensitive(!busy);
    submitLabel_.set_visible(!busy);
    spinner_.set_visible(busy);
    if (busy)
        spinner_.start();
    else
        spinner_.stop();
}

void Login::setError(Error error) {
    state_.error = error;
    LoginTexts texts(inputs_.lingua);
    switch (error) {
        case Error::None: error_.set_text(""); break;
        case Error::EmptyFields: error_.set_text(texts.emptyFields()); break;
        case Error::Failed: error_.set_text(texts.failed()); break;
        case Error::Biometric: error_.set_text(texts.biometricFailed()); break;
    }
    error_.set_visible(error != Error::None);
    // Below the fields, it may be outside a short window's view.
    if (error != Error::None) showMessage(error_, error_.get_text());
}

void Login::applyTexts() {
    const std::string& lingua = inputs_.lingua;
    LoginTexts texts(lingua);
    nameIconButton(*settings_, ClientTexts(lingua)["settings"]);
    subtitle_.set_text(texts.subtitle());
    userField_.setLabel(texts.userLabel());
    passwordField_.setLabel(texts.passwordLabel());
    submitLabel_.set_text(texts.signIn());
    if (biometricMade_) biometric_.set_label(texts.biometricSignIn());
    testLabel_.set_text(texts.test());
    setObscured(state_.obscured);
    setError(state_.error);
}

void Login::setLingua(std::string lingua) {
    // The root passes the language on every rebuild, at start too (once the
    // stored settings are read): setting a button's words builds its content
    // again, so the same language changes nothing.
    if (lingua == inputs_.lingua) return;
    inputs_.lingua = std::move(lingua);
    applyTexts();
}

Task<void> Login::startTest() {
    LiveToken alive = liveness_.token();
    auto onTest = inputs_.onTest;
    // The root replaces this screen: not from inside its own button's handler.
    co_await nextIdle();
    if (alive && onTest) onTest();
}

void Login::setObscured(bool obscured) {
    LoginTexts texts(inputs_.lingua);
    state_.obscured = obscured;
    password_.set_visibility(!obscured);
    // An open eye offers to show the password; a crossed-out one to hide it.
    setIcon(eyeImage_, obscured ? "view-reveal-symbolic" : "view-conceal-symbolic", Gtk::ICON_SIZE_BUTTON);
    nameIconButton(eye_, obscured ? texts.showPassword() : texts.hidePassword());
}

void Login::showVersion() {
    std::string line = build::kMakerSiteLabel;
    if (!state_.version.empty()) line += " · v" + state_.version;
    version_.set_text(line);
}

void Login::showBiometric() {
    if (state_.biometricOffered && !biometricMade_) {
        biometricMade_ = true;
        setButtonIcon(biometric_, "auth-fingerprint-symbolic", Gtk::ICON_SIZE_BUTTON);
        biometric_.set_always_show_image(true);
        biometric_.set_label(LoginTexts(inputs_.lingua).biometricSignIn());
    }
    biometric_.set_visible(state_.biometricOffered);
}

void Login::showPasswordKeyboard() {
    // The desktop has no on-screen keyboard to ask for; the focus is what counts.
    password_.grab_focus();
}

void Login::openSettings() {
    auto* stack = PageStack::of(*this);
    if (!stack) return;
    stack->push(std::make_unique<Settings>(SettingsInputs{std::nullopt, std::nullopt, inputs_.onLanguage}));
}

Task<void> Login::loadLogin() {
    LiveToken alive = liveness_.token();
    const bool testMode = inputs_.testMode;
    std::string version;
    try {
        if (auto source = platform().version) version = (co_await source->read()).version;
    } catch (const ServiceError&) {
        // The site label alone is shown.
    } catch (...) {
        programFault("version");
    }
    if (!alive) co_return;
    state_.version = version;

    std::optional<std::string> user;
    try {
        if (auto store = platform().preferences) user = co_await store->getString("user");
    } catch (const ServiceError&) {
        // No remembered user: the field stays empty.
    } catch (...) {
        programFault("remembered user");
    }
    if (!alive) co_return;
    user_.set_text(user.value_or(""));

    Config config;
    bool failedSettings = false;
    try {
        config = co_await Config::load();
    } catch (const ServiceError&) {
        failedSettings = true;
    } catch (...) {
        programFault("sign-in settings");
        failedSettings = true;
    }
    if (failedSettings) {
        if (!alive) co_return;
        showVersion();
        setError(Error::Failed);
        started_ = true;
        co_return;
    }
    if (!alive) co_return;

    if (testMode) {
        user_.set_text("test");
        password_.set_text(kTestPlaceholder);
        showVersion();
        co_await go();
        if (alive) started_ = true;
        co_return;
    }

    bool offered = false;
    if (config.biometric) {
        try {
            auto biometrics = platform().biometrics;
            auto credentials = platform().credentials;
            if (biometrics && credentials) {
                bool usable = co_await biometrics->canCheckBiometrics();
                if (!usable) usable = co_await biometrics->isDeviceSupported();
                if (usable) offered = !(co_await credentials->read()).empty();
            }
        } catch (const ServiceError&) {
            offered = false;
        } catch (...) {
            programFault("biometric offer");
            offered = false;
        }
    }
    if (!alive) co_return;
    state_.biometricOffered = offered;
    showVersion();
    showBiometric();
    if (offered && config.biometricAutomatic) co_await biometricLogin();
    if (alive) started_ = true;
}

Task<void> Login::go() {
    if (state_.busy) co_return;
    LiveToken alive = liveness_.token();
    // Copies: the callbacks may replace this screen before the flow ends.
    const LoginInputs inputs = inputs_;
    const std::string user = trimmed(user_.get_text());
    // Straight from the field's buffer: no toolkit string copy left behind.
    const SecretText password(gtk_entry_buffer_get_text(gtk_entry_get_buffer(password_.gobj())));
    const bool isTest = lowered(user) == "test";

    if (!isTest && (user.empty() || password.empty())) {
        setError(Error::EmptyFields);
        co_return;
    }
    setBusy(true);
    setError(Error::None);

    bool failed = false;
    try {
        if (isTest && !inputs.testMode) {
            // The root re-creates this screen in test mode; that one signs in by
            // itself. Not from inside the handler of one of this screen's widgets.
            co_await nextIdle();
            if (alive && inputs.onTest) inputs.onTest();
        } else {
            if (!isTest) TestAccess::apiSelected = false;
            Config config = co_await Config::load();
            if (isTest) {
                Session record = co_await TestAccess::open(config.lang);
                if (alive && inputs.onSignedIn) inputs.onSignedIn(std::move(record));
            } else {
                Session record = co_await TransportService::login(user, password);
                auto store = platform().preferences;
                if (!store) throw StoreError("No preferences store");
                co_await store->setString("user", user);
                if (!inputs.testMode) {
                    // The stored password only serves biometric sign-in: a
                    // desktop without a credential store, or one that is locked,
                    // refuses or answers too late, signs in all the same and
                    // leaves the password unremembered.
                    try {
                        if (auto credentials = platform().credentials) co_await credentials->write(password.text());
                    } catch (const ServiceError&) {
                    } catch (...) {
                        programFault("password store");
                    }
                }
                record.set("Lingua", languageCode(config.lang));
                // Used: out of the field (whose buffer zeroes what it deletes).
                if (alive) gtk_entry_buffer_delete_text(gtk_entry_get_buffer(password_.gobj()), 0, -1);
                if (alive && inputs.onSignedIn) inputs.onSignedIn(std::move(record));
            }
        }
    } catch (const ServiceError&) {
        failed = true;  // whatever the service said, the user sees one text
    } catch (...) {
        programFault("sign-in");
        failed = true;
    }
    if (!alive) co_return;
    if (failed) setError(Error::Failed);
    setBusy(false);
}

Task<void> Login::biometricLogin() {
    LiveToken alive = liveness_.token();
    const std::string lingua = inputs_.lingua;
    std::string password;
    try {
        auto biometrics = platform().biometrics;
        if (!biometrics) throw StoreError("No biometrics");
        bool authenticated = co_await biometrics->authenticate(LoginTexts(lingua).biometricReason());
        if (!authenticated) co_return;  // cancelled: no message
        auto credentials = platform().credentials;
        if (!credentials) throw StoreError("No credential store");
        password = co_await credentials->read();
    } catch (const ServiceError&) {
        if (alive) setError(Error::Biometric);
        co_return;
    } catch (...) {
        programFault("biometric sign-in");
        if (alive) setError(Error::Biometric);
        co_return;
    }
    const SecretText remembered(std::move(password));
    if (remembered.empty() || !alive) co_return;
    password_.set_text(remembered.text());
    co_await go();
}

SignInScreen::SignInScreen(LoginInputs inputs) {
    auto login = std::make_unique<Login>(std::move(inputs));
    login_ = login.get();
    push(std::move(login));
}

}  // namespace carrimo
