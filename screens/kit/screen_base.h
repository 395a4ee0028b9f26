// The base of every screen the frame shows. A screen derives from it next to
// its widget class and gets the session record, its language, the liveness
// token its coroutines check, and one place that tells "the same record
// again" from "rebuilt with another Lingua":
//
//   class HistoryPage : public PageScaffold, public ScreenBase {
//   public:
//       explicit HistoryPage(Session session) : ScreenBase(std::move(session)) { applyTexts(); reload(); }
//   private:
//       void sessionChanged(bool otherLanguage) override {
//           applyTexts();                 // texts switch at once
//           if (otherLanguage) reload();  // figures come in the new language
//       }
//       Task<void> reload() { LiveToken alive = this->alive(); ... co_await ...; if (!alive) co_return; ... }
//   };
#pragma once

#include <string>

#include "app/record.h"
#include "app/task.h"

namespace carrimo {

// A screen that takes a new session record in place (another language)
// instead of being built afresh, keeping what the user entered.
class SessionScreen {
public:
    virtual ~SessionScreen() = default;
    virtual void setSession(Session session) = 0;
};

// A screen whose own back decides where the platform back action (Escape,
// Alt+Left, the mouse back button) leads while it is the frame's content.
class BackScreen {
public:
    virtual ~BackScreen() = default;
    virtual void goBack() = 0;
};

class ScreenBase : public SessionScreen {
public:
    explicit ScreenBase(Session session) : session_(std::move(session)), lingua_(sessionLingua(session_)) {}
    ~ScreenBase() override { liveness_.end(); }
    ScreenBase(const ScreenBase&) = delete;
    ScreenBase& operator=(const ScreenBase&) = delete;

    const Session& session() const { return session_; }
    // The record's "Lingua" ("PT" without one): the language of texts and calls.
    const std::string& lingua() const { return lingua_; }
    // Checked by the screen's coroutines after every wait: false once the screen is gone.
    LiveToken alive() const { return liveness_.token(); }

    // The frame hands over a new record (another language, a new name…).
    void setSession(Session session) final {
        bool otherLanguage = sessionLingua(session) != lingua_;
        session_ = std::move(session);
        lingua_ = sessionLingua(session_);
        sessionChanged(otherLanguage);
    }

protected:
    // For a screen whose destructor ends work that resumes its coroutines at
    // once (closing a client cancels synchronously): the screen counts as gone
    // from here on, before its own members go.
    void endLiveness() { liveness_.end(); }

    // After the record changed; `otherLanguage` when its "Lingua" differs.
    virtual void sessionChanged(bool otherLanguage) = 0;

private:
    Session session_;
    std::string lingua_;
    Liveness liveness_;
};

}  // namespace carrimo
