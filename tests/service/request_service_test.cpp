// The request operations against a real server on loopback: the combined
// price read, both save actions of the request form, the requests list and
// the cancel check, with the exact bytes and parameter order on the wire.
#include <glib.h>

#include <regex>

#include "app/api_endpoint.h"
#include "app/config.h"
#include "app/errors.h"
#include "app/platform.h"
#include "app/preferences_file.h"
#include "build_config.h"
#include "services/client_service.h"
#include "services/customer_request_form.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using testing::runUntil;
using testing::soapAnswer;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using namespace std::chrono;

// The body as sent, with the call's time stamp in ComId made fixed.
std::string withFixedComId(const std::string& body) {
    // The ComId in a sent body ends in digits that differ from call to call, so a byte comparison
    // needs them replaced. ComId="carrimo-1741339200" becomes ComId="carrimo-T". A ComId in
    // another form stays as it is, and the comparison with the expected envelope then fails.
    return std::regex_replace(body, std::regex("ComId=\"carrimo-[0-9]+\""), "ComId=\"carrimo-T\"");
}

// Joins the envelope's head, a line break, the job as literal XML and the tail. The head carries
// the same carrimo-T that withFixedComId puts in, so pass the sent body through that function
// before comparing. The job is compared as text, which covers element order, escaping and empty
// elements.
std::string expectedEnvelope(const std::string& session, const std::string& job) {
    return testing::envelopeHead(session, "carrimo-T") + "\n" + job + testing::kEnvelopeTail;
}

// Adds nothing to the base fixture, which supplies the server and answer(). It gives these tests a
// group name of their own.
class RequestCalls : public testing::SoapServerTest {};

// Lingua en-GB has to reach the wire as GB, and the Sessao goes into the envelope's head, not
// among the parameters. The price 1234,565 is read with a decimal comma and written the English
// way with two decimals, as €1,234.57. An element that the answer lacks becomes an empty field.
TEST_F(RequestCalls, CombinedSendsOnlyTheLanguageAndTurnsRecordsIntoPrices) {
    answer(soapAnswer(
        "<Lista><Preco_Combinado><Combinado>12</Combinado><Cidade_Origem>Lisboa</Cidade_Origem>"
        "<Cidade_Destino>Madrid</Cidade_Destino><Tipo_Carga_Descricao>Pallets</Tipo_Carga_Descricao>"
        "<Preco>1234,565</Preco><Quantidade>24 pallets</Quantidade><Nome_Origem>Depot A</Nome_Origem>"
        "<Pais_Origem>PT</Pais_Origem><Pais_Destino>ES</Pais_Destino></Preco_Combinado>"
        "<Preco_Combinado><Combinado>13</Combinado><Preco>a definir</Preco></Preco_Combinado></Lista>"));
    const auto prices = await(TransportService::combined({{"Sessao", "g-1"}, {"Lingua", "en-GB"}}));
    // ASSERT leaves the test here when nothing was sent, since the next check indexes the first
    // request.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(withFixedComId(server.requests[0].body),
              expectedEnvelope("g-1", "<Action>Trans.Combined</Action><Language>GB</Language>"));
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices[0], (CombinedPrice{"12", "Lisboa", "Madrid", "Pallets", "\u20ac1,234.57", "24 pallets", "Depot A",
                                        "", "PT", "ES"}));
    // An unreadable price is empty and the price is still listed.
    EXPECT_EQ(prices[1], (CombinedPrice{"13", "", "", "", "", "", "", "", "", ""}));
}

// An Error element in the answer makes the call fail although the HTTP exchange succeeded, and its
// text is passed on unchanged as the failure.
TEST_F(RequestCalls, CombinedFailsWithTheExchangeError) {
    answer(soapAnswer("<R><Error>Sessão expirada.</Error></R>"));
    EXPECT_EQ(failureOf(TransportService::combined({{"Sessao", "g-1"}, {"Lingua", "PT"}})), "Sessão expirada.");
}

TEST_F(RequestCalls, CombinedWithoutLinguaReadsTheStoredLanguage) {
    char* dir = g_dir_make_tmp("requests-config-XXXXXX", nullptr);
    // The folder name is copied into a string before g_free gives back the buffer that
    // g_dir_make_tmp allocated.
    const std::string folder = std::string(dir) + "/carrimo";
    g_free(dir);
    // The preferences belong to the process-wide platform object, so the ones in use are kept here
    // and put back after the call.
    auto saved = platform().preferences;
    auto file = std::make_shared<PreferencesFile>(folder);
    platform().preferences = file;
    // The stored address is this server, so loading the settings keeps it current.
    await(file->setString("server", "127.0.0.1:" + std::to_string(server.port()) + "/"));
    await(file->setBool("https", false));
    await(file->setString("lang", "de-DE"));
    answer(soapAnswer("<Lista/>"));
    const auto prices = await(TransportService::combined({{"Sessao", "g-2"}}));
    // Put back before the checks: a failing ASSERT returns from the test at once and would
    // otherwise leave later tests with this file.
    platform().preferences = saved;
    EXPECT_TRUE(prices.empty());
    ASSERT_EQ(server.requests.size(), 1u);
    // The stored de-DE is shortened to DE just like a language passed in the row. Comparing the
    // whole list also shows that no other parameter was sent.
    EXPECT_EQ(server.lastJob().parameters, (Pairs{{"Language", "DE"}}));
    EXPECT_EQ(server.lastJob().session, "g-2");
}

// The price the form tests start from. The origin name holds an accent and angle brackets, so that
// a save also shows how text is escaped on the wire.
CombinedPrice aPrice() {
    return CombinedPrice{"42", "Lisboa", "Madrid", "Paletes", "820,00 €", "24", "Armazém <A>", "", "PT", "ES"};
}

// A form begun from a price uses the Save action, which carries neither Pedido nor Language.
TEST_F(RequestCalls, NewRequestSavesWithoutLanguageInTheDescribedOrder) {
    answer(soapAnswer("<R><Pedido>3201</Pedido></R>"));
    // The day is passed in so that the default date does not depend on the clock. 7 March 2025 is
    // a Friday, and the Data_Origem expected below is Monday the 10th.
    CustomerRequestFormState form({{"Sessao", "g-3"}, {"Lingua", "FR"}}, RequestFormInputs::fromPrice(aPrice()),
                                  Date{year{2025}, month{3}, day{7}});
    // A typed decimal comma goes out as a point, 2,5 as 2.5, and the blanks around the phone
    // number below are trimmed. In the origin name only the opening bracket is escaped; the
    // closing one is sent as it stands.
    form.values.quantity = "2,5";
    form.values.originPhone = " +351 1 ";
    await(form.send(false));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(withFixedComId(server.requests[0].body),
              expectedEnvelope("g-3",
                               "<Action>Trans.CustomerRequest.Save</Action><Combinado>42</Combinado>"
                               "<Quantidade>2.5</Quantidade><Quantidade_Fretes>1</Quantidade_Fretes>"
                               "<Data_Origem>2025-03-10</Data_Origem><Nome_Origem>Armazém &lt;A></Nome_Origem>"
                               "<Nome_Destino></Nome_Destino><Telefone_Origem>+351 1</Telefone_Origem>"
                               "<Telefone_Destino></Telefone_Destino><Guia_Transporte></Guia_Transporte>"
                               "<Marcar>0</Marcar>"));
    EXPECT_EQ(form.outcome(), RequestOutcome::Saved);
    // The text is built from the form's language, FR, and the number in the answer, so this fails
    // if either one is lost on the way.
    EXPECT_EQ(form.message(), RequestTexts("FR").withId("saved", "3201"));
}

// A form begun from a draft that has a Pedido uses the Update action: Pedido and Language come
// first, followed by the same fields in the same order as in a Save. The argument of send decides
// Marcar, 1 for true and 0 for false.
TEST_F(RequestCalls, ContinuedDraftUpdatesWithPedidoAndLanguageFirst) {
    answer(soapAnswer("<R><Pedido>3101</Pedido></R>"));
    // The draft has no names or phone numbers; these are still sent, as empty elements, rather
    // than left out. Its date lies far after the form's day and has to go out unchanged.
    const Row draft{{"Pedido", "3101"}, {"Combinado", "42"}, {"Quantidade", "12"}, {"Quantidade_Fretes", "2"},
                    {"Data_Origem", "2099-05-04"}, {"Guia_Transporte", "GT-9"}};
    CustomerRequestFormState form({{"Sessao", "g-4"}, {"Lingua", "pt-PT"}}, RequestFormInputs::fromDraft(draft),
                                  Date{year{2025}, month{3}, day{7}});
    await(form.send(true));
    const auto job = server.lastJob();
    EXPECT_EQ(job.action, "Trans.Client.Update");
    EXPECT_EQ(job.session, "g-4");
    EXPECT_EQ(job.parameters,
              (Pairs{{"Pedido", "3101"}, {"Language", "PT"}, {"Combinado", "42"}, {"Quantidade", "12"},
                     {"Quantidade_Fretes", "2"}, {"Data_Origem", "2099-05-04"}, {"Nome_Origem", ""},
                     {"Nome_Destino", ""}, {"Telefone_Origem", ""}, {"Telefone_Destino", ""},
                     {"Guia_Transporte", "GT-9"}, {"Marcar", "1"}}));
    EXPECT_EQ(form.message(), "Pedido #3101 requerido. Aguarda registo pelo transportador.");
    EXPECT_TRUE(form.saved());
    EXPECT_EQ(form.actions(), RequestActions::Back);
}

TEST_F(RequestCalls, InvalidValuesSendNothing) {
    // The answer would confirm a save, so a request sent by mistake would also show as a changed
    // outcome and not only in the request list.
    answer(soapAnswer("<R><Pedido>1</Pedido></R>"));
    CustomerRequestFormState form({{"Sessao", "g"}}, RequestFormInputs::fromPrice(aPrice()));
    // Both fields are wrong at once, and each must get its own message: 0 is a number but not
    // above zero, while 1.5 is not whole. The outcome stays None because no save was attempted.
    form.values.quantity = "0";
    form.values.freights = "1.5";
    await(form.send(false));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(form.errors().quantity, std::string("Indique um valor superior a zero."));
    EXPECT_EQ(form.errors().freights, std::string("Indique um número inteiro."));
    EXPECT_EQ(form.outcome(), RequestOutcome::None);
    EXPECT_TRUE(form.canSave());
}

TEST_F(RequestCalls, ASecondSaveWhileOneRunsSendsNothing) {
    // The fourth value makes the server hold the request until releaseAll, which keeps the form
    // busy for as long as the checks need.
    server.reply({200, "text/xml; charset=utf-8", "", true});
    CustomerRequestFormState form({{"Sessao", "g"}}, RequestFormInputs::fromPrice(aPrice()));
    int changes = 0;
    form.changed = [&] { ++changes; };
    auto first = form.send(false);
    // The second call is refused while the first is pending. Its task is finished at once, before
    // the main loop has run, so a caller awaiting it is not held up by the first save.
    auto second = form.send(true);
    EXPECT_TRUE(second.done());
    ASSERT_TRUE(runUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(form.busy());
    EXPECT_EQ(form.actions(), RequestActions::Progress);
    EXPECT_FALSE(form.fieldsEnabled());
    EXPECT_FALSE(form.dateEnabled());
    server.releaseAll({200, "text/xml; charset=utf-8", soapAnswer("<R><Pedido>77</Pedido></R>")});
    await(first);
    EXPECT_EQ(server.requests.size(), 1u);
    // The text is the one for a draft, so it was the first call, with false, that was carried out
    // and not the refused one with true.
    EXPECT_EQ(form.message(), "Rascunho #77 guardado.");
    EXPECT_FALSE(form.busy());
    EXPECT_GE(changes, 2);  // busy, then the outcome
    // Saved: nothing more goes out.
    await(form.send(false));
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(RequestCalls, AnAnswerAfterTheFormWentChangesNothing) {
    server.reply({200, "text/xml; charset=utf-8", "", true});
    // The counter and the task live outside the block on purpose: both are still used after the
    // form is destroyed, and a late call of the callback would then count on a live variable.
    int changes = 0;
    Task<void> pending;
    {
        CustomerRequestFormState form({{"Sessao", "g"}}, RequestFormInputs::fromPrice(aPrice()));
        pending = form.send(false);
        // Set only after send, so that the change to busy is not counted and the expected number
        // of calls is exactly zero.
        form.changed = [&] { ++changes; };
        ASSERT_TRUE(runUntil([&] { return server.heldCount() == 1; }));
    }
    server.releaseAll({200, "text/xml; charset=utf-8", soapAnswer("<R><Pedido>5</Pedido></R>")});
    // The form no longer exists when the answer arrives, yet the task has to run to its end
    // without touching it.
    await(pending);
    EXPECT_EQ(changes, 0);
}

TEST_F(RequestCalls, UnusableNumbersAndFailuresAllowAnotherSave) {
    struct Case {
        const char* what;
        unsigned status;
        std::string body;
        RequestOutcome outcome;
        std::string message;
    };
    // An answer without an error but also without a usable number is Unconfirmed. An error
    // element, a status 500 or an unreadable body is Error, with a general text: the service's own
    // words, here Combinado inválido, are not shown.
    const std::string unconfirmed = "O serviço não confirmou o número do pedido.";
    const std::string error = "Não foi possível guardar o pedido. Tente novamente.";
    const Case cases[] = {
        {"Pedido 0", 200, soapAnswer("<R><Pedido>0</Pedido></R>"), RequestOutcome::Unconfirmed, unconfirmed},
        {"Pedido empty", 200, soapAnswer("<R><Pedido/></R>"), RequestOutcome::Unconfirmed, unconfirmed},
        {"Pedido not a number", 200, soapAnswer("<R><Pedido>abc</Pedido></R>"), RequestOutcome::Unconfirmed,
         unconfirmed},
        {"no Pedido", 200, soapAnswer("<R/>"), RequestOutcome::Unconfirmed, unconfirmed},
        {"an error element", 200, soapAnswer("<R><Error>Combinado inválido.</Error></R>"), RequestOutcome::Error,
         error},
        {"status 500", 500, "<html/>", RequestOutcome::Error, error},
        {"not XML", 200, "<<<", RequestOutcome::Error, error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.body, c.status);
        // A new form for each case, so that the outcome of one save cannot pass for that of the
        // next.
        CustomerRequestFormState form({{"Sessao", "g"}}, RequestFormInputs::fromPrice(aPrice()));
        form.values.guide = "GT-1";
        await(form.send(true));
        EXPECT_EQ(form.outcome(), c.outcome);
        EXPECT_EQ(form.message(), c.message);
        EXPECT_FALSE(form.saved());
        EXPECT_FALSE(form.timedOut());
        EXPECT_TRUE(form.canSave());
        EXPECT_EQ(form.actions(), RequestActions::SaveButtons);
        EXPECT_EQ(form.values.guide, "GT-1");  // the values stay
    }
}

// A save whose connection is lost after the request went out may have been
// booked: like a time-out, the form never sends again and asks the user to
// check the requests. One lost before anything went out may be retried.
TEST_F(RequestCalls, AConnectionLostAfterSendingForbidsAnotherSave) {
    struct Case {
        const char* what;
        bool refused;  // nothing reaches a server
        RequestOutcome outcome;
        std::string message;
        bool again;  // the form may send again
    };
    const Case cases[] = {
        {"dropped after the request was read", false, RequestOutcome::Interrupted,
         "A resposta demorou demasiado. Confirme nos pedidos se foi guardado antes de repetir.", false},
        {"refused before anything was sent", true, RequestOutcome::Error,
         "Não foi possível guardar o pedido. Tente novamente.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string refusedAddress;
        {
            // This server ends with the block and leaves an address on which nothing listens, so
            // that connecting to it is refused. The address is copied out first.
            testing::SoapTestServer gone;
            refusedAddress = gone.address();
        }
        // The current endpoint is shared state, so each case sets it: the first goes to the
        // running server, the second to the closed port.
        ApiEndpoint::setCurrent(c.refused ? refusedAddress : server.address());
        server.requests.clear();
        // The last value makes the server read the request and then drop the connection without an
        // answer, so the request is counted although the form never hears back.
        server.reply({200, "text/xml; charset=utf-8", "", false, true});
        CustomerRequestFormState form({{"Sessao", "g"}}, RequestFormInputs::fromPrice(aPrice()));
        await(form.send(true));
        EXPECT_EQ(form.outcome(), c.outcome);
        EXPECT_EQ(form.message(), c.message);
        EXPECT_EQ(server.requests.size(), c.refused ? 0u : 1u);
        EXPECT_FALSE(form.saved());
        EXPECT_EQ(form.canSave(), c.again);
        EXPECT_EQ(form.fieldsEnabled(), c.again);
        EXPECT_TRUE(form.dateEnabled());
        EXPECT_EQ(form.actions(), c.again ? RequestActions::SaveButtons : RequestActions::Back);
        if (!c.again) {
            // Pressed again: nothing goes out.
            server.reply({200, "text/xml; charset=utf-8", soapAnswer("<R><Pedido>9</Pedido></R>")});
            await(form.send(true));
            await(form.send(false));
            EXPECT_EQ(server.requests.size(), 1u);
            EXPECT_EQ(form.outcome(), c.outcome);
        }
    }
}

TEST_F(RequestCalls, RequestsAreThePedidoRecordsInAnswerOrder) {
    answer(soapAnswer("<L><Linha><Pedido>2</Pedido><Marcado>0</Marcado></Linha>"
                      "<Linha><Pedido>1</Pedido><Marcado>1</Marcado><Agenda>55</Agenda></Linha></L>"));
    // The rows follow the answer and are not sorted: Pedido 2 stays ahead of 1. Each row holds
    // just the elements its record had, so the first one has no Agenda at all rather than an empty
    // one.
    const auto rows = await(ClientService({{"Sessao", "g"}, {"Lingua", "IT"}}).requests());
    EXPECT_EQ(withFixedComId(server.requests[0].body),
              expectedEnvelope("g", "<Action>Trans.Client.Requests</Action><Language>IT</Language>"));
    EXPECT_EQ(rows, (std::vector<Row>{{{"Pedido", "2"}, {"Marcado", "0"}},
                                      {{"Pedido", "1"}, {"Marcado", "1"}, {"Agenda", "55"}}}));
}

// The returned number is compared as text after trimming: for 123, the answer 0123 does not
// confirm the cancellation although it is the same number. An Error element takes precedence with
// its own text.
TEST_F(RequestCalls, CancelSucceedsOnlyWhenTheNumberComesBackTextually) {
    struct Case {
        const char* what;
        std::string answer;
        std::string failure;  // "" for success
    };
    const Case cases[] = {
        {"the same number", "<R><Pedido>123</Pedido></R>", ""},
        {"blanks around it are trimmed", "<R><Pedido> 123 </Pedido></R>", ""},
        {"a leading zero", "<R><Pedido>0123</Pedido></R>", "Cancellation not confirmed"},
        {"another number", "<R><Pedido>124</Pedido></R>", "Cancellation not confirmed"},
        {"no number", "<R/>", "Cancellation not confirmed"},
        {"an error element", "<R><Error>Pedido inexistente.</Error></R>", "Pedido inexistente."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(soapAnswer(c.answer));
        // failureOf gives an empty string when the call succeeds, so one comparison serves both
        // the good and the bad cases.
        EXPECT_EQ(failureOf(ClientService({{"Sessao", "g"}}).cancel("123")), c.failure);
        // The last request is the one this case sent, whatever earlier cases left in the list.
        EXPECT_EQ(withFixedComId(server.requests.back().body),
                  expectedEnvelope("g", "<Action>Trans.Client.Cancel</Action><Language>PT</Language>"
                                        "<Pedido>123</Pedido>"));
    }
}

}  // namespace
}  // namespace carrimo
