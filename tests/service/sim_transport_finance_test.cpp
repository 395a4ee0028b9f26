// The transport and finance facades against the carrier simulator: what a
// signed-in user reads, the documents the answers name (fetched over HTTPS
// from the simulator, trusting its certificate only here), and every
// misbehaviour switch reaching the caller as the exchange's failure.
#include <gtest/gtest.h>

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <chrono>
#include <algorithm>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "app/api_endpoint.h"
#include "app/errors.h"
#include "services/calendar_date.h"
#include "services/client_service.h"
#include "services/finance_service.h"
#include "services/transport_detail_rules.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using testing::failureOf;
using namespace std::chrono;

// Fixes the simulator's today at 15 April 2025, so the literal dates in the tests keep their
// meaning whenever they run: a window ending 2025-03-31 is past, one starting 2025-05-20 is still
// to come.
sim::Options dayOptions(int transports = 140, int statementRows = 0) {
    sim::Options o;
    o.today = sys_days{year{2025} / 4 / 15};
    o.transports = transports;
    o.statementRows = statementRows;
    return o;
}

// A client that trusts the simulator's certificate, and nothing else.
class PdfFetcher {
public:
    // The certificate goes through a temporary file because the GLib TLS file database loads from
    // a path. If no temporary file can be opened, session_ stays null and each get returns "".
    explicit PdfFetcher(const std::string& pem) {
        gchar* path = nullptr;
        const int fd = g_file_open_tmp("carrier-sim-XXXXXX.pem", &path, nullptr);
        if (fd >= 0) {
            // Only the unique name is needed from here on, since the contents are written by path.
            close(fd);
            g_file_set_contents(path, pem.c_str(), static_cast<gssize>(pem.size()), nullptr);
            GTlsDatabase* db = g_tls_file_database_new(path, nullptr);
            session_ = soup_session_new_with_options("timeout", 20, "tls-database", db, nullptr);
            // The session holds its own reference to the database, so the one from the constructor
            // call is dropped here.
            if (db) g_object_unref(db);
            path_ = path;
            g_free(path);
        }
    }
    ~PdfFetcher() {
        if (session_) g_object_unref(session_);
        // The database reads its file when it verifies, so it stays till here.
        if (!path_.empty()) g_unlink(path_.c_str());
    }
    // The body, or "" when the fetch failed (a certificate not trusted included).
    std::string get(const std::string& url) { return fetch(session_, url); }

    // Makes an asynchronous request look synchronous by running the main loop until the callback
    // sets done. It is static and takes the session as a parameter, so a test can also fetch with
    // a session that lacks the certificate.
    static std::string fetch(SoupSession* session, const std::string& url) {
        if (!session) return {};
        SoupMessage* msg = soup_message_new("GET", url.c_str());
        if (!msg) return {};
        struct Result {
            bool done = false;
            std::string body;
        } result;
        soup_session_send_and_read_async(
            session, msg, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* res, gpointer data) {
                auto* r = static_cast<Result*>(data);
                GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), res, nullptr);
                if (bytes) {
                    gsize size = 0;
                    const auto* p = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                    // GLib may return a null pointer for empty data, and assign must not be given
                    // null.
                    r->body.assign(p ? p : "", size);
                    g_bytes_unref(bytes);
                }
                // Set on failure too, where bytes is null and body stays empty, so a refused
                // certificate ends the wait instead of stalling it.
                r->done = true;
            },
            &result);
        testing::runUntil([&] { return result.done; });
        // Read before the message is released. An exchange that never got a response has no 200
        // here, and an error page's body is dropped as well, so callers see "" in both cases.
        const unsigned status = soup_message_get_status(msg);
        g_object_unref(msg);
        return status == 200 ? result.body : std::string();
    }

private:
    SoupSession* session_ = nullptr;
    std::string path_;
};

// Waits for a task and drops its value: the calls below differ in type.
template <class T>
Task<void> finished(Task<T> task) {
    // A failure of the inner task is rethrown by co_await and so becomes the failure of this one;
    // only a successful value is lost.
    co_await task;
}

class SimTransports : public ::testing::Test {
protected:
    // The simulator is built with the fixture, before SetUp asks for its address. Derived fixtures
    // pass other options to change the amount of data.
    explicit SimTransports(sim::Options options = dayOptions()) : sim(std::move(options)) {}
    void SetUp() override {
        // The endpoint has to be set before the login, which otherwise would not go to this
        // simulator.
        ApiEndpoint::setCurrent(sim.serviceAddress());
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    // The factories and the endpoint are static and outlive a test. GoogleTest runs TearDown even
    // after a failed ASSERT, so a test that swaps the factories does not affect the next one.
    void TearDown() override {
        ClientService::soapFactory = defaultSoap;
        FinanceService::soapFactory = defaultSoap;
        ApiEndpoint::resetForTests();
    }

    sim::CarrierSim sim;
    Session session;
};

TEST_F(SimTransports, HistoryDetailFilesAndInvoiceOfAFinishedTransport) {
    ASSERT_FALSE(sim.httpsBaseAddress().empty()) << "the simulator serves files over HTTPS";
    const ClientService client(session);
    const auto rows = await(client.history("2025-01-01", "2025-03-31"));
    ASSERT_GT(rows.size(), 40u);
    for (const auto& row : rows) {
        // Dates are parsed before comparing, so a malformed one stops the test. Both ends of the
        // window count as inside.
        const auto day = parseIsoDate(row.get("Data_Origem"));
        ASSERT_TRUE(day) << row.get("Data_Origem");
        EXPECT_TRUE(*day >= (CalendarDate{2025, 1, 1}) && *day <= (CalendarDate{2025, 3, 31}));
    }
    // A finished transport with an invoice and its files.
    const Row* invoiced = nullptr;
    // Asks for details one transport at a time; once a match is found, the second half of the
    // condition prevents further requests. The pointer refers into rows, which must stay unchanged
    // while it is used.
    for (const auto& row : rows)
        if (row.get("Estado") == "F" && !invoiced) {
            const auto detail = await(client.detail(row.get("Agenda")));
            if (invoiceOffered(session, detail)) invoiced = &row;
        }
    ASSERT_TRUE(invoiced);
    const auto agenda = invoiced->get("Agenda");
    const auto detail = await(client.detail(agenda));
    EXPECT_EQ(detail.get("Agenda"), agenda);
    EXPECT_FALSE(detail.get("Guia_Remessa").empty());

    PdfFetcher fetcher(sim.certificatePem());
    const auto files = await(client.files(agenda));
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const auto uri = attachmentUri(file.get("URL"), "127.0.0.1");
        // rfind with position 0 is a starts-with check. A failed fetch gives "", for which it
        // returns npos, so the expectation fails.
        EXPECT_EQ(fetcher.get(uri).rfind("%PDF-", 0), 0u) << uri;
    }
    const auto invoice = await(client.invoice(agenda));
    EXPECT_EQ(invoice.rfind(sim.httpsBaseAddress() + "/Print?s=", 0), 0u) << invoice;
    EXPECT_NE(invoice.find("&c=pt-PT&"), std::string::npos);
    EXPECT_EQ(fetcher.get(invoice).rfind("%PDF-", 0), 0u) << invoice;

    // Without the simulator's certificate the same address does not open.
    SoupSession* plain = soup_session_new_with_options("timeout", 20, nullptr);
    // The same address was opened just above with the simulator's certificate, so an empty result
    // here shows that the certificate made the difference.
    EXPECT_EQ(PdfFetcher::fetch(plain, invoice), "");
    g_object_unref(plain);
}

TEST_F(SimTransports, UnknownTransportsAndUninvoicedOnesFail) {
    const ClientService client(session);
    EXPECT_EQ(failureOf(client.detail("1")), "Transporte inexistente.");
    EXPECT_EQ(failureOf(client.files("1")), "Transporte inexistente.");
    // This window lies after the simulator's today of 15 April, so its transports have no invoice
    // yet.
    const auto future = await(client.history("2025-05-20", "2025-05-31"));
    ASSERT_FALSE(future.empty());
    EXPECT_EQ(failureOf(client.invoice(future.front().get("Agenda"))), "Este transporte ainda não foi facturado.");
}

TEST_F(SimTransports, StatementDocumentsAddressesAndPrint) {
    const FinanceService finance(session);
    const auto statement = await(finance.read("%", false, "2024-10-01", "2025-04-15"));
    // The first and last rows are the "-1" and "0" markers checked below, so more than three rows
    // means at least two movements between them.
    ASSERT_GT(statement.size(), 3u);
    EXPECT_EQ(statement.front().get("Documento"), "-1");
    EXPECT_EQ(statement.back().get("Documento"), "0");
    for (const auto& row : statement) EXPECT_TRUE(row.contains("Subtotal"));

    const auto documents = await(finance.read("%", true, "2023-04-15", "2025-04-15"));
    // Two rows are the minimum for the opening and closing balances to be separate rows.
    ASSERT_GE(documents.size(), 2u);
    EXPECT_EQ(documents.front().get("Descricao"), "Saldo anterior");
    EXPECT_EQ(documents.back().get("Descricao"), "Saldo posterior");

    const auto addresses = await(finance.addresses());
    ASSERT_GE(addresses.size(), 2u);
    // One address's statement holds fewer movements than all of them.
    const auto one = await(finance.read(addresses.front().get("Codigo_Morada"), false, "2024-10-01", "2025-04-15"));
    EXPECT_LT(one.size(), statement.size());

    const Row* printable = nullptr;
    // Without a break, the last printable row wins. The pointer refers into statement.
    for (const auto& row : statement)
        if (financeDocumentCanPrint(row)) printable = &row;
    ASSERT_TRUE(printable);
    const auto uri = await(finance.printDocument(*printable));
    PdfFetcher fetcher(sim.certificatePem());
    EXPECT_EQ(fetcher.get(uri).rfind("%PDF-", 0), 0u) << uri;
}

// How far apart the texts of a list's rows lie, and how long they are (each
// key counted once): a list that holds its own texts and nothing else spans
// no more than that.
std::pair<std::size_t, std::size_t> textSpanAndBytes(const std::vector<Row>& rows) {
    const char* low = nullptr;
    const char* high = nullptr;
    std::set<std::string_view> keys;
    std::size_t bytes = 0;
    for (const auto& row : rows)
        for (const auto& [key, value] : row.entries()) {
            // Keys are compared by content, so a list that stored the same key again for each row
            // would span more than is counted here.
            if (keys.insert(key).second) bytes += key.size();
            bytes += value.size();
            for (std::string_view text : {std::string_view(key), std::string_view(value)}) {
                // An empty view may point anywhere or be null, and would distort the span without
                // adding bytes.
                if (text.empty()) continue;
                low = low ? std::min(low, text.data()) : text.data();
                high = high ? std::max(high, text.data() + text.size()) : text.data() + text.size();
            }
        }
    return {low ? std::size_t(high - low) : 0, bytes};
}

class SimAtScale : public SimTransports {
protected:
    SimAtScale() : SimTransports(dayOptions(10000, 6000)) {}
};

TEST_F(SimAtScale, TenThousandTransportsAndLargeStatements) {
    const ClientService client(session);
    const auto all = await(client.history("2024-01-01", "2026-01-01"));
    EXPECT_EQ(all.size(), 10000u);
    // Distinct numbers show that no transport is repeated in place of another, which the row count
    // alone would miss.
    std::set<std::string> numbers;
    for (const auto& row : all) numbers.insert(row.get("Agenda"));
    EXPECT_EQ(numbers.size(), 10000u);
    // The list keeps its texts, not the answer's document.
    const auto [historySpan, historyBytes] = textSpanAndBytes(all);
    EXPECT_LE(historySpan, historyBytes);

    const FinanceService finance(session);
    const auto statement = await(finance.read("%", false, "2023-04-15", "2025-04-15"));
    EXPECT_GT(statement.size(), 6000u);
    EXPECT_EQ(statement.front().get("Documento"), "-1");
    EXPECT_EQ(statement.back().get("Documento"), "0");
    const auto [statementSpan, statementBytes] = textSpanAndBytes(statement);
    EXPECT_LE(statementSpan, statementBytes);
}

TEST_F(SimTransports, MisbehaviourReachesTheCallerAsTheExchangesFailure) {
    struct Case {
        const char* what;
        sim::Misbehaviour m;
        // Timeout and connection failures are checked by kind only.
        std::string message;  // "" with a kind below
        ServiceError::Kind kind;
    };
    const Case cases[] = {
        {"fault", {.fault = "Servidor em manutenção"}, "Servidor em manutenção", ServiceError::Kind::Message},
        {"error", {.error = "Serviço indisponível."}, "Serviço indisponível.", ServiceError::Kind::Message},
        {"html500", {.htmlError = true}, "O serviço não devolveu uma resposta válida.", ServiceError::Kind::Message},
        {"delay past the limit", {.delayMs = 1500}, "", ServiceError::Kind::Timeout},
        {"cut", {.cutConnection = true}, "", ServiceError::Kind::Connection},
    };
    // A short limit, so the delay switch times the exchange out at once.
    const auto quick = [] { return std::make_unique<CustomerSoap>(SoapOptions{nullptr, milliseconds(300)}); };
    ClientService::soapFactory = quick;
    FinanceService::soapFactory = quick;
    const ClientService client(session);
    const FinanceService finance(session);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is cleared between cases, so each setting has to replace the one before it.
        sim.setMisbehaviour(sim::kAllActions, c.m);
        // The calls are wrapped in lambdas so that each exchange starts only when its turn comes,
        // and finished gives them one common type.
        const std::vector<std::pair<const char*, std::function<Task<void>()>>> calls = {
            {"history", [&] { return finished(client.history("2025-01-01", "2025-01-31")); }},
            {"detail", [&] { return finished(client.detail("24110")); }},
            {"files", [&] { return finished(client.files("24110")); }},
            {"invoice", [&] { return finished(client.invoice("24110")); }},
            {"statement", [&] { return finished(finance.read("%", false, "2025-01-01", "2025-01-31")); }},
            {"addresses", [&] { return finished(finance.addresses()); }},
            {"print", [&] { return finished(finance.printDocument(Row{{"Documento", "70010"}})); }},
        };
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            const auto task = call();
            // A call that never ends stops the whole test here, before get is asked for a result.
            ASSERT_TRUE(testing::runUntil([&] { return task.done(); }));
            try {
                // Rethrows the stored failure. An exception other than ServiceError is not caught
                // below and fails the test.
                task.get();
                ADD_FAILURE() << "succeeded";
            } catch (const ServiceError& e) {
                EXPECT_EQ(e.kind(), c.kind) << e.what();
                if (!c.message.empty()) {
                    EXPECT_EQ(e.message(), c.message);
                }
            }
        }
    }
    // A Latin-1 answer reads the same as the UTF-8 one, accents included.
    sim.clearMisbehaviours();
    const auto utf8 = await(client.history("2025-01-01", "2025-03-31"));
    sim.setMisbehaviour(sim::kAllActions, {.latin1 = true});
    // Compares the complete lists, so one wrongly decoded accent in any row is enough to fail.
    EXPECT_EQ(await(client.history("2025-01-01", "2025-03-31")), utf8);
    EXPECT_EQ(await(finance.read("%", true, "2024-01-01", "2025-04-15")).front().get("Descricao"), "Saldo anterior");
}

}  // namespace
}  // namespace carrimo
