// The state of the transport request form, without widgets: its inputs (a
// combined price or a draft being continued), the editable values, the
// validation, the two save actions and every outcome of a save. The form
// screen shows this object and calls it; it never sends anything itself.
//
// No request goes out twice by accident: `send` does nothing while a save
// runs, after a successful save, after a time-out and after a connection
// lost once the request had gone out (either way the service may have kept
// a request whose answer never came).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/record.h"
#include "app/task.h"
#include "services/csv_export.h"  // localToday
#include "services/freight_count.h"
#include "services/soap_client.h"
#include "services/transport_service.h"
#include "texts/request_texts.h"

namespace carrimo {

// What a form is built from; fixed for its life. Absent values are "".
struct RequestFormInputs {
    std::string number;  // the combined price number: the form's identity
    std::string originCity;
    std::string destinationCity;
    std::string cargoType;
    std::string priceText;  // already a display text
    std::string quantity;
    std::string originName;
    std::string destinationName;
    std::string originCountry;
    std::string destinationCountry;
    std::optional<Row> draft;  // the request row being continued
    // A past request or transport repeated on this price ("request again"):
    // the form starts from its contacts, phones, quantity and freights.
    std::optional<Row> earlier;

    static RequestFormInputs fromPrice(const CombinedPrice& price);
    // The price, with the earlier row whose values the new form starts from.
    static RequestFormInputs again(const CombinedPrice& price, const Row& earlier);
    // A draft row of the requests list: cities fall back to "Origem" and
    // "Destino", the price text is "Preco" followed by " €".
    static RequestFormInputs fromDraft(const Row& row);
};

// The values the user edits.
struct RequestFormValues {
    std::string quantity;
    std::string freights;
    std::string originName;
    std::string originPhone;
    std::string destinationName;
    std::string destinationPhone;
    std::string guide;
    Date loadingDate;
    bool operator==(const RequestFormValues&) const = default;
};

// The errors shown under the two validated fields.
struct RequestFormErrors {
    std::optional<std::string> quantity;
    std::optional<std::string> freights;
    bool valid() const { return !quantity && !freights; }
};

enum class RequestOutcome {
    None,         // nothing sent yet
    Saved,        // the service gave a request number
    Unconfirmed,  // it answered without a usable number: saving again is allowed
    Error,        // any failure but a time-out: saving again is allowed
    Timeout,      // no answer in time: this form never sends again
    Interrupted,  // the connection was lost after the request went out: as a time-out
};

// What the action area shows.
enum class RequestActions { Progress, Back, SaveButtons };

class CustomerRequestFormState {
public:
    // Where the form's exchanges come from (replaceable, as the facades' are).
    static SoapFactory soapFactory;

    CustomerRequestFormState(Session session, RequestFormInputs inputs, Date today = localToday());

    const RequestFormInputs& inputs() const { return inputs_; }
    const Session& session() const { return session_; }
    // The texts of the session's language ("Lingua", PT without one).
    RequestTexts texts() const;

    // Editable while fieldsEnabled(); the screen writes what the user types
    // (through FreightCount::inputFormatter and limitedText).
    RequestFormValues values;

    bool busy() const { return busy_; }
    bool saved() const { return saved_; }
    bool timedOut() const { return timedOut_; }
    RequestOutcome outcome() const { return outcome_; }
    // The message under the form ("" for none); success colour when saved().
    const std::string& message() const { return message_; }
    const RequestFormErrors& errors() const { return errors_; }

    // Whether the service may have kept the last request without saying so
    // (a time-out, or an interrupted exchange): the form never sends again.
    bool outcomeUnknown() const { return timedOut_ || outcome_ == RequestOutcome::Interrupted; }
    bool canSave() const { return !busy_ && !saved_ && !outcomeUnknown(); }
    bool fieldsEnabled() const { return canSave(); }
    // After a time-out (or an interruption) the date can still be picked, though never sent.
    bool dateEnabled() const { return !busy_ && !saved_; }
    RequestActions actions() const;

    // The picker's range for this form.
    Date firstDate() const { return firstLoadingDate(today_); }
    Date lastDate() const { return lastLoadingDate(today_); }

    // "Preço combinado #12 · 1 234,00 €" in the session's language.
    std::string headerLine() const;

    // Checks quantity and freights, keeps the errors for display; true when
    // both are valid.
    bool validate();

    // The action and parameters a save sends now.
    std::string action() const;
    Parameters parameters(bool confirm) const;

    // The save after the screen's confirmation (when confirming): does
    // nothing unless canSave(), validates, then sends once and records the
    // outcome. A second call while one runs sends nothing. Once the state is
    // gone, a late answer changes nothing.
    Task<void> send(bool confirm);

    // Another session record (another language): the message and errors
    // follow at once; the texts taken from the price stay until translate().
    void setSession(Session session);

    // The same price read again in another language: the session and the
    // texts taken from the price change; the typed values, the flags and the
    // outcome stay, and the message and errors follow the new language.
    void translate(Session session, const CombinedPrice& price);

    // Called after every change of state a screen shows (errors, busy,
    // outcome, message), while the state lives.
    std::function<void()> changed;

private:
    void notify() const {
        if (changed) changed();
    }
    std::string messageOf(RequestOutcome outcome) const;

    Session session_;
    RequestFormInputs inputs_;
    Date today_;
    bool busy_ = false;
    bool saved_ = false;
    bool timedOut_ = false;
    RequestOutcome outcome_ = RequestOutcome::None;
    std::string message_;
    std::string number_;   // of the last saved request
    bool confirmed_ = false;  // whether that save confirmed
    RequestFormErrors errors_;
    Liveness liveness_;
};

// The request number of a save answer when it is a whole number of 1 or more
// (the text as received), or nothing.
std::optional<std::string> confirmedRequestNumber(std::string_view value);

}  // namespace carrimo
