// The sign-in screen: user name and password against the service, test mode
// by the user name "test" or the test button, biometric sign-in with the
// remembered password where the platform offers it.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/fields.h"
#include "screens/kit/page_stack.h"
#include "screens/kit/cards.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/max_width.h"

namespace carrimo {

struct LoginInputs {
    std::function<void(Session)> onSignedIn;
    std::function<void(std::string)> onLanguage;
    std::function<void()> onTest;
    bool testMode = false;
    // Tag of the window's locale: the screen's texts follow it.
    std::string lingua = "pt-PT";
};

class Login : public PageScaffold {
public:
    explicit Login(LoginInputs inputs);
    ~Login() override;

    // Which message is shown under the fields (kept as a kind so that it
    // follows a language change).
    enum class Error { None, EmptyFields, Failed, Biometric };
    struct State {
        bool busy = false;
        bool obscured = true;
        bool biometricOffered = false;
        std::string version;
        Error error = Error::None;
    };
    const State& state() const { return state_; }

    // Another window language: texts change, fields and state stay.
    void setLingua(std::string lingua);
    // Test mode left while this screen stays (its own normal sign-in moved the address).
    void setTestMode(bool testMode) { inputs_.testMode = testMode; }
    // Runs once the start-up sequence has finished (tests wait on it).
    bool started() const { return started_; }

    // The sign-in action (button, submit of the password field, biometric, test mode).
    Task<void> go();

private:
    Task<void> loadLogin();
    Task<void> biometricLogin();
    void showPasswordKeyboard();
    void openSettings();
    void setBusy(bool busy);
    void setError(Error error);
    void applyTexts();
    Task<void> startTest();
    void setObscured(bool obscured);
    void showVersion();
    void showBiometric();

    LoginInputs inputs_;
    State state_;
    bool started_ = false;
    Liveness liveness_;

    Gtk::Button* settings_ = nullptr;
    MaxWidth clamp_{440};
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Image logo_;
    Gtk::Label title_;
    Gtk::Label subtitle_;
    Card card_{10};
    LabelledField userField_;
    Gtk::Entry& user_ = userField_.entry();
    LabelledField passwordField_{LabelledField::Kind::Secret};
    Gtk::Entry& password_ = passwordField_.entry();
    // One image for the eye: changing its icon is cheaper than a new child.
    Gtk::Image eyeImage_;
    Gtk::Button eye_;
    Gtk::Label error_;
    Gtk::Button submit_;
    Gtk::Box submitContent_{Gtk::ORIENTATION_HORIZONTAL, 0};
    Gtk::Label submitLabel_;
    Gtk::Spinner spinner_;
    Gtk::Button biometric_;
    bool biometricMade_ = false;  // its icon and words, once offered
    Gtk::Button test_;
    Gtk::Label testLabel_;
    Gtk::Label version_;
};

// The sign-in screen as the root shows it: a page stack with `Login` at the
// bottom, so that settings open as a page on top of it.
class SignInScreen : public PageStack {
public:
    explicit SignInScreen(LoginInputs inputs);
    Login& login() { return *login_; }

private:
    Login* login_ = nullptr;
};

}  // namespace carrimo
