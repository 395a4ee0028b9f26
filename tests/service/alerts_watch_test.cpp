// The background rounds of the alerts against the simulator with time
// passing: the first round is the baseline, the second sees exactly what
// the simulator changed, a restart goes on from the saved state, and
// failures back off. Never two reads at once.
#include <gtest/gtest.h>

#include <glib/gstdio.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "app/api_endpoint.h"
#include "services/alerts_state.h"
#include "services/alerts_watch.h"
#include "services/client_service.h"
#include "services/transport_service.h"
#include "tests/service/soap_test_server.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using testing::await;
using namespace std::chrono;

std::map<AlertKind, int> counted(const std::vector<AlertChange>& changes) {
    std::map<AlertKind, int> out;
    for (const auto& c : changes) ++out[c.kind];
    return out;
}

class AlertRounds : public ::testing::Test {
protected:
    AlertRounds() : sim(options()) {}
    static sim::Options options() {
        sim::Options o;
        o.today = sys_days{year{2025} / 4 / 15};
        o.transports = 600;  // enough under way and confirmed for a few steps of time
        return o;
    }
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("alert-rounds-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        folder = dir;
        g_free(dir);
        ApiEndpoint::setCurrent(sim.serviceAddress());
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
        sim.setEvolving(true);
    }
    void TearDown() override {
        removeAlertStates(folder);
        g_unlink((folder + "/service").c_str());
        g_rmdir(folder.c_str());
        ApiEndpoint::resetForTests();
    }
    AlertsWatcher::Parts parts(std::string address = {}) {
        return {.session = session, .address = address.empty() ? sim.serviceAddress() : address,
                .stateFolder = folder, .today = [] { return CalendarDate{2025, 4, 15}; },
                .now = [this] { return ++clock; }};
    }

    sim::CarrierSim sim;
    Session session;
    std::string folder;
    std::int64_t clock = 1000;
};

TEST_F(AlertRounds, BaselineThenTheSimulatorsChanges) {
    AlertsWatcher watcher(parts());
    std::vector<std::vector<AlertChange>> told;
    watcher.onChanges = [&](const std::vector<AlertChange>& fresh) { told.push_back(fresh); };
    EXPECT_FALSE(watcher.knowsAnything());
    EXPECT_TRUE(await(watcher.round()).empty()) << "the first sign-in is a baseline";
    EXPECT_TRUE(watcher.unseen().empty());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(sim.requestCount("Trans.Client.Files"), 0u);

    const auto fresh = await(watcher.round());
    // Two arrived (each with files: proof of delivery), two set off, one was invoiced.
    EXPECT_EQ(counted(fresh), (std::map<AlertKind, int>{{AlertKind::Delivered, 2}, {AlertKind::Status, 2},
                                                        {AlertKind::Invoice, 1}, {AlertKind::Proof, 2}}));
    EXPECT_EQ(alertSummary(fresh, "GB"),
              "2 transports delivered, 2 statuses changed, 1 invoice available, 2 proofs of delivery available");
    EXPECT_EQ(sim.requestCount("Trans.Client.Files"), 2u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], fresh);
    EXPECT_EQ(watcher.unseen().size(), 7u);
    // What the changes name is what the service now says.
    const ClientService client(session);
    for (const auto& c : fresh) {
        const auto detail = await(client.detail(c.agenda));
        if (c.kind == AlertKind::Delivered) {
            EXPECT_EQ(detail.get("Estado"), "F") << c.agenda;
        }
        if (c.kind == AlertKind::Invoice) {
            EXPECT_NE(detail.get("Documento_Cliente"), "0") << c.agenda;
        }
    }

    // A restart goes on from the saved state: no new baseline, the unseen kept.
    AlertsWatcher again(parts());
    EXPECT_TRUE(again.knowsAnything());
    EXPECT_EQ(again.unseen(), watcher.unseen());
    const auto third = await(again.round());
    EXPECT_EQ(counted(third)[AlertKind::Delivered], 2);
    EXPECT_EQ(counted(third)[AlertKind::Appeared], 0);
    for (const auto& c : third)
        EXPECT_NE(std::find_if(again.unseen().begin(), again.unseen().end(),
                               [&](const AlertChange& u) { return u.agenda == c.agenda && u.at == c.at; }),
                  again.unseen().end())
            << c.agenda;
    again.markSeen();
    EXPECT_TRUE(AlertsWatcher(parts()).unseen().empty());

    // Another service address knows nothing of this one.
    EXPECT_FALSE(AlertsWatcher(parts("http://127.0.0.1:1/other.asmx")).knowsAnything());
}

TEST_F(AlertRounds, OnlyTheToldKindsAndNeverTwoReadsAtOnce) {
    AlertsWatcher watcher(parts());
    await(watcher.round());
    AlertKindSet kinds{};
    kinds[static_cast<std::size_t>(AlertKind::Invoice)] = true;
    watcher.setKinds(kinds);
    const unsigned before = sim.requestCount("Trans.Client.History");
    auto first = watcher.round();
    auto second = watcher.round();
    EXPECT_TRUE(watcher.running());
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(await(second).empty());
    EXPECT_EQ(counted(await(first)), (std::map<AlertKind, int>{{AlertKind::Invoice, 1}}));
    EXPECT_EQ(sim.requestCount("Trans.Client.History"), before + 1);
    EXPECT_FALSE(watcher.running());
}

TEST_F(AlertRounds, AQuietRoundWritesNothing) {
    sim.setEvolving(false);
    AlertsWatcher watcher(parts());
    await(watcher.round());
    GStatBuf before, after;
    ASSERT_EQ(g_stat(watcher.statePath().c_str(), &before), 0);
    EXPECT_TRUE(await(watcher.round()).empty());
    ASSERT_EQ(g_stat(watcher.statePath().c_str(), &after), 0);
    // Every save puts a new file in place; the same one is still there.
    EXPECT_EQ(before.st_ino, after.st_ino);
    sim.setEvolving(true);
    EXPECT_FALSE(await(watcher.round()).empty());
    ASSERT_EQ(g_stat(watcher.statePath().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(AlertRounds, FailuresBackOffAndASuccessResets) {
    AlertsWatcher watcher(parts());
    watcher.start(5);
    ASSERT_TRUE(testing::runUntil([&] { return sim.requestCount("Trans.Client.History") == 1 && !watcher.running(); }));
    EXPECT_EQ(watcher.nextDelay(), minutes(5));
    sim.setMisbehaviour("Trans.Client.History", sim::Misbehaviour{.fault = "Servidor em manutenção"});
    await(watcher.round());
    await(watcher.round());
    EXPECT_EQ(watcher.failures(), 2);
    EXPECT_EQ(watcher.nextDelay(), minutes(20));
    sim.clearMisbehaviours();
    await(watcher.round());
    EXPECT_EQ(watcher.failures(), 0);
    EXPECT_EQ(watcher.nextDelay(), minutes(5));
    watcher.stop();
    EXPECT_FALSE(watcher.started());
}

TEST_F(AlertRounds, ADueRoundWaitsForTheScreensOwnHistoryRead) {
    sim.setEvolving(false);
    sim.setMisbehaviour("Trans.Client.History", sim::Misbehaviour{.delayMs = 1500});
    const ClientService client(session);
    auto screenRead = client.history("2025-04-01", "2025-04-30");
    EXPECT_EQ(ClientService::historyReadsRunning(), 1);
    AlertsWatcher watcher(parts());
    watcher.start(5);
    // Due at once, but the screen's read is running: some turns of the loop
    // later the round has still not begun.
    testing::runUntil([] { return false; }, 400);
    EXPECT_EQ(sim.requestCount("Trans.Client.History"), 1u);
    EXPECT_FALSE(watcher.running());
    EXPECT_FALSE(screenRead.done());
    await(screenRead);
    EXPECT_EQ(ClientService::historyReadsRunning(), 0);
    // Then the round follows on its own.
    ASSERT_TRUE(testing::runUntil([&] { return sim.requestCount("Trans.Client.History") == 2 && !watcher.running(); }));
    EXPECT_TRUE(watcher.knowsAnything());
    watcher.stop();
}

}  // namespace
}  // namespace carrimo
