/*
 * Turns a price, a draft or an earlier request into the starting values of a form and carries the
 * edited values to the service. The constructor fills `values` once; from then on validation reads
 * them and parameters() sends them. send() validates, makes one exchange, reduces the answer or
 * failure to a RequestOutcome and builds the message from that. The outcome and the flags set with
 * it decide what actions() offers and whether a later send goes through. Because the outcome is
 * kept, a change of session can rebuild the message in the new language.
 */
#include "services/customer_request_form.h"

#include "app/errors.h"
#include "services/catalogue.h"
#include "services/client_service.h"
#include "services/request_again_rules.h"

namespace carrimo {

// Read anew by each send, so a replacement takes effect from the next save on.
SoapFactory CustomerRequestFormState::soapFactory = defaultSoap;

RequestFormInputs RequestFormInputs::fromPrice(const CombinedPrice& p) {
    // Positional, so the order must follow the members of RequestFormInputs; most are strings, and
    // the compiler would accept two of them swapped. The two nullopt are `draft` and `earlier`.
    return RequestFormInputs{p.number,     p.originCity, p.destinationCity, p.cargoType,         p.price,
                             p.quantity,   p.originName, p.destinationName, p.originCountry,     p.destinationCountry,
                             std::nullopt, std::nullopt};
}

RequestFormInputs RequestFormInputs::again(const CombinedPrice& price, const Row& earlier) {
    RequestFormInputs inputs = fromPrice(price);
    inputs.earlier = earlier;
    return inputs;
}

RequestFormInputs RequestFormInputs::fromDraft(const Row& row) {
    // The fallback key is read when the first key yields no value.
    auto either = [&](std::string_view key, std::string_view fallback) {
        return row.maybe(key).value_or(row.get(fallback));
    };
    return RequestFormInputs{row.get("Combinado"),
                             either("Cidade_Origem", "Origem"),
                             either("Cidade_Destino", "Destino"),
                             row.get("Tipo_Carga_Descricao"),
                             row.get("Preco") + " \u20ac",
                             row.get("Quantidade"),
                             row.get("Nome_Origem"),
                             row.get("Nome_Destino"),
                             row.get("Pais_Origem"),
                             row.get("Pais_Destino"),
                             row,
                             std::nullopt};
}

CustomerRequestFormState::CustomerRequestFormState(Session session, RequestFormInputs inputs, Date today)
    : session_(std::move(session)), inputs_(std::move(inputs)), today_(today) {
    // A draft wins over an earlier row, and the plain price comes last. The body reads `inputs_`,
    // since the parameter `inputs` has been moved from by now.
    if (inputs_.draft) {
        const Row& d = *inputs_.draft;
        values.quantity = d.maybe("Quantidade").value_or(inputs_.quantity);
        values.freights = d.maybe("Quantidade_Fretes").value_or("1");
        values.originName = d.get("Nome_Origem");
        values.originPhone = d.get("Telefone_Origem");
        values.destinationName = d.get("Nome_Destino");
        values.destinationPhone = d.get("Telefone_Destino");
        values.guide = d.get("Guia_Transporte");
        values.loadingDate = initialLoadingDate(d.maybe("Data_Origem"), today_);
    } else if (inputs_.earlier) {
        values = requestAgainValues(*inputs_.earlier, inputs_, today_);
    } else {
        values.quantity = inputs_.quantity;
        values.freights = "1";
        values.originName = inputs_.originName;
        values.destinationName = inputs_.destinationName;
        values.loadingDate = nextWorkingDay(today_);
    }
}

RequestTexts CustomerRequestFormState::texts() const { return RequestTexts(session_.maybe("Lingua").value_or("PT")); }

RequestActions CustomerRequestFormState::actions() const {
    // Checked first: while a send runs, the flags below still describe the state before it.
    if (busy_) return RequestActions::Progress;
    if (saved_ || outcomeUnknown()) return RequestActions::Back;
    return RequestActions::SaveButtons;
}

std::string CustomerRequestFormState::headerLine() const {
    return texts()["agreedPrice"] + " #" + inputs_.number + " \u00b7 " + inputs_.priceText;
}

bool CustomerRequestFormState::validate() {
    const auto t = texts();
    errors_ = RequestFormErrors{validateQuantity(values.quantity, t), FreightCount::validate(values.freights, t)};
    return errors_.valid();
}

std::string CustomerRequestFormState::action() const {
    // The presence of a draft alone picks the action, and parameters() adds "Pedido" by the same
    // test, so the two stay in step.
    return std::string(inputs_.draft ? actions::kClientUpdate : actions::kRequestSave);
}

Parameters CustomerRequestFormState::parameters(bool confirm) const {
    Parameters p;
    if (inputs_.draft) {
        // The draft's own request number, which tells the service what to update; `inputs_.number`
        // below is the price number.
        p.emplace_back("Pedido", inputs_.draft->get("Pedido"));
        p.emplace_back("Language", sessionLanguage(session_));
    }
    p.emplace_back("Combinado", inputs_.number);
    p.emplace_back("Quantidade", quantityParameter(values.quantity));
    p.emplace_back("Quantidade_Fretes", trimmed(values.freights));
    p.emplace_back("Data_Origem", dateText(values.loadingDate));
    p.emplace_back("Nome_Origem", trimmed(values.originName));
    p.emplace_back("Nome_Destino", trimmed(values.destinationName));
    p.emplace_back("Telefone_Origem", trimmed(values.originPhone));
    p.emplace_back("Telefone_Destino", trimmed(values.destinationPhone));
    p.emplace_back("Guia_Transporte", trimmed(values.guide));
    p.emplace_back("Marcar", confirm ? "1" : "0");
    return p;
}

std::optional<std::string> confirmedRequestNumber(std::string_view value) {
    std::string_view digits = value;
    // The sign is skipped for the check only: "+12" is returned as "+12", while "+" alone leaves
    // no digits and gives nothing.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    bool nonZero = false;
    for (char c : digits) {
        // Rejects a minus sign, blanks and decimals alike. Without a conversion to an integer, a
        // number of any length passes without overflow.
        if (c < '0' || c > '9') return std::nullopt;
        nonZero = nonZero || c != '0';
    }
    // "0" and "000" name no request, whereas "007" does and is returned unchanged.
    if (!nonZero) return std::nullopt;
    return std::string(value);
}

Task<void> CustomerRequestFormState::send(bool confirm) {
    if (!canSave()) co_return;
    if (!validate()) {
        notify();
        co_return;
    }
    // Set before the first suspension, so a second call made while this one waits stops at
    // canSave().
    busy_ = true;
    message_.clear();
    notify();

    // Taken before the wait because the form may be destroyed during it. Until the token is
    // checked, results go into locals and not into members.
    const auto alive = liveness_.token();
    RequestOutcome outcome = RequestOutcome::Error;
    std::string number;
    try {
        auto soap = soapFactory();
        XmlDocument doc = co_await soap->call(action(), parameters(confirm), sessionGuid(session_));
        if (auto n = confirmedRequestNumber(CustomerSoap::value(*doc, "Pedido"))) {
            outcome = RequestOutcome::Saved;
            number = *n;
        } else {
            // The service answered, but without a usable number. This differs from a time-out in
            // that canSave() becomes true again.
            outcome = RequestOutcome::Unconfirmed;
        }
    } catch (const InterruptedError&) {
        // Kept apart from Error, since outcomeUnknown() must hold here to stop a repeat of a
        // request the service may have kept.
        outcome = RequestOutcome::Interrupted;
    } catch (const ServiceError& e) {
        outcome = e.kind() == ServiceError::Kind::Timeout ? RequestOutcome::Timeout : RequestOutcome::Error;
    } catch (...) {
        // Swallowing the exception lets the code below run; if it escaped, `busy_` would stay true
        // and the form would remain in Progress.
        programFault("request send");
        outcome = RequestOutcome::Error;
    }
    if (!alive) co_return;

    busy_ = false;
    outcome_ = outcome;
    number_ = number;
    confirmed_ = confirm;
    saved_ = outcome == RequestOutcome::Saved;
    timedOut_ = outcome == RequestOutcome::Timeout;
    // Must follow the assignments to `number_` and `confirmed_`, which messageOf() reads for a
    // saved request.
    message_ = messageOf(outcome);
    notify();
}

std::string CustomerRequestFormState::messageOf(RequestOutcome outcome) const {
    const auto t = texts();
    switch (outcome) {
        case RequestOutcome::None: return {};
        case RequestOutcome::Saved: return t.withId(confirmed_ ? "required" : "saved", number_);
        case RequestOutcome::Unconfirmed: return t["unconfirmed"];
        // The time-out's text asks to check the requests before repeating,
        // which is what an interrupted save needs as well.
        case RequestOutcome::Timeout:
        case RequestOutcome::Interrupted: return t["timeout"];
        case RequestOutcome::Error: break;
    }
    return t["error"];
}

void CustomerRequestFormState::setSession(Session session) {
    session_ = std::move(session);
    // While a send runs, `outcome_` is still that of the previous attempt, so its message must not
    // come back; send() sets the new one in the language current at its end.
    if (!busy_) message_ = messageOf(outcome_);
    // Errors are stored as finished texts, so a new language means validating again. This checks
    // the values as they are now, so an error already corrected disappears.
    if (!errors_.valid()) validate();
    notify();
}

void CustomerRequestFormState::translate(Session session, const CombinedPrice& price) {
    // Both rows are taken out first because fromPrice() leaves them empty. Losing the draft would
    // make action() save a new request instead of updating the old one.
    auto draft = std::move(inputs_.draft);
    auto earlier = std::move(inputs_.earlier);
    inputs_ = RequestFormInputs::fromPrice(price);
    inputs_.draft = std::move(draft);
    inputs_.earlier = std::move(earlier);
    setSession(std::move(session));
}

}  // namespace carrimo
