// The body of a screen that loads its data. While a load is pending the body
// is a progress spinner; a failed load shows the screen's own error text (and
// a retry button when the screen names one); a finished load shows what the
// screen builds from the data. Only the newest load is applied, and nothing
// is applied once the body (its screen) is gone.
//
//   LoadingBody<HistoryData> body_{*this, "history",          // the page scaffold, key prefix
//       [this](const HistoryData& d) { return buildList(d); }, // ready: the content
//       [this] { return RequestTexts(lingua())["readError"]; }, // failed: the screen's text
//       [this] { return RequestTexts(lingua())["retry"]; }};    // optional retry button
//   body_.load([session = session()]() -> Task<HistoryData> { co_return ...; });  // start or restart
//   body_.show();  // texts changed: the current phase again, nothing reloaded
//
// A screen whose loading part is only one area of its body (a list under
// search fields that stay usable) gives a LoadingSlot instead of the page, or
// places the phases itself with a Place function. A screen that checks its
// input before loading gives the retry button its own action
// (setRetryAction), and follows the phases to enable its triggers (onPhase).
//
// Identity keys: <key>-progress, <key>-error and its button <key>-retry.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/errors.h"
#include "app/task.h"
#include "screens/kit/identity.h"
#include "screens/kit/free_later.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/states.h"

namespace carrimo {

enum class LoadPhase { Pending, Failed, Ready };

// An area of a page that shows one owned widget at a time.
class LoadingSlot : public Gtk::Box {
public:
    LoadingSlot() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) { set_vexpand(true); }
    Gtk::Widget& setBody(std::unique_ptr<Gtk::Widget> body) {
        if (body_) {
            remove(*body_);
            retired_.add(std::move(body_));
        }
        body_ = std::move(body);
        body_->set_vexpand(true);
        pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
        body_->show_all();
        return *body_;
    }
    Gtk::Widget* body() const { return body_.get(); }

private:
    std::unique_ptr<Gtk::Widget> body_;
    FreeLater retired_;
};

template <class T>
class LoadingBody {
public:
    using Fetch = std::function<Task<T>()>;
    using Build = std::function<std::unique_ptr<Gtk::Widget>(const T&)>;
    using Text = std::function<Glib::ustring()>;
    using Place = std::function<void(std::unique_ptr<Gtk::Widget>)>;

    LoadingBody(PageScaffold& page, std::string key, Build build, Text errorText, Text retryText = {})
        : LoadingBody([&page](std::unique_ptr<Gtk::Widget> w) { page.setBody(std::move(w)); }, std::move(key),
                      std::move(build), std::move(errorText), std::move(retryText)) {}
    LoadingBody(LoadingSlot& slot, std::string key, Build build, Text errorText, Text retryText = {})
        : LoadingBody([&slot](std::unique_ptr<Gtk::Widget> w) { slot.setBody(std::move(w)); }, std::move(key),
                      std::move(build), std::move(errorText), std::move(retryText)) {}
    LoadingBody(Place place, std::string key, Build build, Text errorText, Text retryText = {})
        : place_(std::move(place)),
          key_(std::move(key)),
          build_(std::move(build)),
          errorText_(std::move(errorText)),
          retryText_(std::move(retryText)) {}
    ~LoadingBody() { liveness_.end(); }
    LoadingBody(const LoadingBody&) = delete;
    LoadingBody& operator=(const LoadingBody&) = delete;

    // Starts a load with a new fetch; a pending one is dropped when it ends.
    void load(Fetch fetch) {
        fetch_ = std::move(fetch);
        retry();
    }
    // Runs the last fetch again.
    void retry() {
        if (!fetch_) return;
        phase_ = LoadPhase::Pending;
        ++requests_;
        show();
        detach(run(generation_.next(), liveness_.token(), fetch_));
    }
    // Shows the current phase again (after a change of texts).
    void show() {
        switch (phase_) {
            case LoadPhase::Pending: {
                auto progress = std::make_unique<ProgressState>();
                setIdentity(*progress, key_ + "-progress");
                place_(std::move(progress));
                break;
            }
            case LoadPhase::Failed: {
                std::unique_ptr<ErrorState> error;
                if (retryText_)
                    error = std::make_unique<ErrorState>(
                        errorText_(), retryText_(),
                        [this] {
                            if (retryAction_) retryAction_();
                            else retry();
                        },
                        errorLook_);
                else
                    error = std::make_unique<ErrorState>(errorText_(), errorLook_);
                setIdentity(*error, key_ + "-error");
                setIdentity(error->retry(), key_ + "-retry");
                place_(std::move(error));
                break;
            }
            case LoadPhase::Ready:
                place_(build_(*value_));
                break;
        }
        if (phaseShown_) phaseShown_(phase_);
    }
    // The error state's icon and retry button, when not the default look.
    void setErrorLook(ErrorLook look) { errorLook_ = std::move(look); }
    // The retry button runs this instead of the last fetch.
    void setRetryAction(std::function<void()> action) { retryAction_ = std::move(action); }
    // Told the phase each time it is shown (a load starts, ends, or texts change).
    void onPhase(std::function<void(LoadPhase)> callback) { phaseShown_ = std::move(callback); }

    LoadPhase phase() const { return phase_; }
    // The data of the last successful load (absent unless ready).
    const std::optional<T>& value() const { return value_; }
    // Loads started so far.
    unsigned requests() const { return requests_; }

private:
    Task<void> run(Generation::Ticket ticket, LiveToken alive, Fetch fetch) {
        std::optional<T> result;
        try {
            T data = co_await fetch();
            result.emplace(std::move(data));
        } catch (const ServiceError&) {
            // Whatever the service's failure, the screen shows its one error text.
        } catch (...) {
            programFault("loading body");
        }
        if (!alive || !ticket.current()) co_return;
        phase_ = result ? LoadPhase::Ready : LoadPhase::Failed;
        value_ = std::move(result);
        show();
    }

    Place place_;
    std::string key_;
    Build build_;
    Text errorText_;
    Text retryText_;
    Fetch fetch_;
    std::function<void()> retryAction_;
    ErrorLook errorLook_;
    std::function<void(LoadPhase)> phaseShown_;
    LoadPhase phase_ = LoadPhase::Pending;
    std::optional<T> value_;
    unsigned requests_ = 0;
    Generation generation_;
    Liveness liveness_;
};

}  // namespace carrimo
