// The alerts' rules: what counts as a change, the summary of a round, the
// unseen list, the interval and back-off, and the state file kept between runs.
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <fstream>

#include "services/alerts_rules.h"
#include "services/alerts_state.h"
#include "table_checks.h"
#include "texts/alert_texts.h"

using namespace carrimo;

namespace {

// The status goes into Estado_Descricao while Estado holds a constant "X", so the cases vary the
// description alone. The default invoice "0" means no invoice, which keeps invoice changes out of
// cases that are about something else.
Row transport(std::string_view agenda, std::string_view status, std::string_view invoice = "0") {
    return Row{{"Agenda", agenda}, {"Estado", "X"}, {"Estado_Descricao", status}, {"Documento_Cliente", invoice}};
}

// Joins the changes as "kind:number" with one blank between, for example "left:1 left:2", so one
// string comparison checks kinds, numbers and order together. The from, to and at fields are not
// shown and need their own checks.
std::string kinds(const std::vector<AlertChange>& changes) {
    std::string out;
    for (const auto& c : changes) out += (out.empty() ? "" : " ") + std::string(alertKindName(c.kind)) + ":" + c.agenda;
    return out;
}

}  // namespace

TEST(AlertRules, StatusIdentityIsTheVocabularyKey) {
    struct Case {
        Row row;
        std::string identity;
    };
    // The 63 letters and the two bytes of "ä" make 65 bytes. The last case below expects the 63
    // letters alone: keeping only the first byte of "ä" would leave invalid UTF-8.
    const std::string longText(70, 'a'), cutText = std::string(63, 'a') + "ä";  // not folded: two bytes past the limit
    // The description decides first, with blanks and case ignored and several languages mapped to
    // one key. When it is empty, the trimmed Estado code stands in, as in " F " giving "F", and a
    // row with neither gives an empty identity.
    const Case cases[] = {
        {Row{{"Estado_Descricao", "FINALIZADO"}}, "completed"},
        {Row{{"Estado_Descricao", "  Concluído "}}, "completed"},
        {Row{{"Estado_Descricao", "Abgeschlossen"}}, "completed"},
        {Row{{"Estado_Descricao", "em curso"}}, "inProgress"},
        {Row{{"Estado_Descricao", " Em Trânsito "}}, "em transito"},  // outside the vocabulary: its folded form
        {Row{{"Estado_Descricao", "a\tb"}}, "a b"},
        {Row{{"Estado_Descricao", ""}, {"Estado", " F "}}, "F"},
        {Row{}, ""},
        {Row{{"Estado_Descricao", longText}}, std::string(kMaxStatusBytes, 'a')},
        // Cut before a character, never inside one.
        {Row{{"Estado_Descricao", cutText}}, std::string(63, 'a')},
    };
    for (const auto& c : cases) EXPECT_EQ(statusIdentity(c.row), c.identity) << c.row.get("Estado_Descricao");
}

TEST(AlertRules, InvoiceForFullAccessAboveZero) {
    struct Case {
        const char* level;
        const char* document;
        bool available;
    };
    // The level must be exactly "7": "77" starts with the same digit and is still refused. The
    // document has to be a number above zero, so "0", "-3", "x" and an empty text all count as no
    // invoice.
    const Case cases[] = {{"7", "12", true}, {"7", "0", false}, {"7", "-3", false}, {"7", "x", false},
                          {"7", "", false},  {"5", "12", false}, {"", "12", false}, {"77", "12", false}};
    for (const auto& c : cases)
        EXPECT_EQ(invoiceAvailable(c.level, Row{{"Documento_Cliente", c.document}}), c.available)
            << c.level << " " << c.document;
}

TEST(AlertRules, WhatCountsAsAChange) {
    // Each entry has a part in the cases. Transport 2 already has filesRead, so seeing it finished
    // again asks for no files, and 4 already has its invoice, so document "9" is not reported a
    // second time.
    const KnownTransports before{{"1", {.status = "inProgress"}},
                                 {"2", {.status = "completed", .filesRead = true}},
                                 {"3", {.status = "pending"}},
                                 {"4", {.status = "inProgress", .invoice = true}}};
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* level;
        // Expected changes in the form that kinds() writes, order included.
        std::string changes;
        // Numbers of the transports whose file lists should be read next.
        std::vector<std::string> files;
    };
    // The rows carry display texts while the known state holds vocabulary keys; "Em curso" must
    // compare equal to "inProgress" for this round to be silent.
    const std::vector<Row> same{transport("1", "Em curso"), transport("2", "Finalizado"),
                                transport("3", "Pendente"), transport("4", "Em curso", "9")};
    // A case lists all four known transports unless absence is its point, because a missing one is
    // reported as left. A transport that is new and already finished counts once, as appeared, but
    // its files are still wanted. At level "5" the invoice known for 4 is no longer available, and
    // that loss is not a change either. An empty list counts as a real answer and makes everything
    // leave, so a failed read must not be passed in as one.
    const Case cases[] = {
        {"nothing changed", same, "7", "", {}},
        {"spelling, case and blanks of one state",
         {transport("1", " EM EXECUÇÃO "), transport("2", "Concluído"), transport("3", "pending"),
          transport("4", "In Bearbeitung", "9")},
         "7", "", {}},
        {"delivered",
         {transport("1", "Finalizado"), transport("2", "Finalizado"), transport("3", "Pendente"),
          transport("4", "Em curso", "9")},
         "7", "delivered:1", {"1"}},
        {"a status going back",
         {transport("1", "Em curso"), transport("2", "Em curso"), transport("3", "Pendente"),
          transport("4", "Em curso", "9")},
         "7", "status:2", {}},
        {"left the window",
         {transport("1", "Em curso"), transport("3", "Pendente"), transport("4", "Em curso", "9")}, "7", "left:2", {}},
        {"appeared, already finished",
         {transport("1", "Em curso"), transport("2", "Finalizado"), transport("3", "Pendente"),
          transport("4", "Em curso", "9"), transport("5", "Finalizado")},
         "7", "appeared:5", {"5"}},
        {"an invoice",
         {transport("1", "Em curso", "4"), transport("2", "Finalizado"), transport("3", "Pendente"),
          transport("4", "Em curso", "9")},
         "7", "invoice:1", {}},
        {"no invoice below full access",
         {transport("1", "Em curso", "4"), transport("2", "Finalizado"), transport("3", "Pendente"),
          transport("4", "Em curso", "9")},
         "5", "", {}},
        {"the first row of a repeated number",
         {transport("1", "Em curso"), transport("1", "Finalizado"), transport("2", "Finalizado"),
          transport("3", "Pendente"), transport("4", "Em curso", "9")},
         "7", "", {}},
        {"rows without a number are left out",
         {transport("", "Finalizado"), transport(" ", "Em curso"), transport("1", "Em curso"),
          transport("2", "Finalizado"), transport("3", "Pendente"), transport("4", "Em curso", "9")},
         "7", "", {}},
        {"an empty read: all left", {}, "7", "left:1 left:2 left:3 left:4", {}},
    };
    for (const auto& c : cases) {
        // The 100 is the time of the round; it has to come back as the at of every change.
        auto result = compareRead(before, c.rows, c.level, 100);
        EXPECT_EQ(kinds(result.changes), c.changes) << c.name;
        EXPECT_EQ(result.filesToRead, c.files) << c.name;
        for (const auto& change : result.changes) EXPECT_EQ(change.at, 100) << c.name;
    }
    // Only transport 1 is in this read, so the other three are left as well. The check on index 0
    // relies on the delivered change coming ahead of those.
    auto delivered = compareRead(before, {transport("1", "Finalizado")}, "7", 5);
    ASSERT_FALSE(delivered.changes.empty());
    EXPECT_EQ(delivered.changes[0].from, "inProgress");
    EXPECT_EQ(delivered.changes[0].to, "completed");
}

// No state at all (nullopt) and an empty state are different inputs: the first takes all rows in
// silently, the second reports each of them. Mixing them up would flood a new user with 600
// alerts.
TEST(AlertRules, FirstReadIsTheBaseline) {
    std::vector<Row> rows;
    // Odd numbers are finished and even ones under way, and all have an invoice, so the baseline
    // also has to stay silent about invoices that already exist.
    for (int i = 0; i < 600; ++i) rows.push_back(transport(std::to_string(i), i % 2 ? "Finalizado" : "Em curso", "3"));
    auto result = compareRead(std::nullopt, rows, "7", 1);
    EXPECT_TRUE(result.changes.empty());
    EXPECT_TRUE(result.filesToRead.empty());
    ASSERT_EQ(result.known.size(), 600u);
    // A transport finished at the baseline is marked filesRead although nothing was read, which
    // keeps old deliveries out of the reading queue. One still under way keeps the flag unset so
    // that its files are asked for when it finishes.
    EXPECT_EQ(result.known.at("1"), (KnownTransport{.status = "completed", .invoice = true, .filesRead = true}));
    EXPECT_EQ(result.known.at("0"), (KnownTransport{.status = "inProgress", .invoice = true}));
    // One under way at the baseline that finishes later has its files read.
    auto later = compareRead(result.known, {transport("0", "Finalizado")}, "7", 2);
    EXPECT_EQ(later.filesToRead, std::vector<std::string>{"0"});
    // From an empty but known state every transport is new.
    EXPECT_EQ(compareRead(KnownTransports{}, rows, "7", 1).changes.size(), 600u);
}

TEST(AlertRules, FileListsReadOnceAndBoundedPerRound) {
    KnownTransports before;
    std::vector<Row> rows;
    // Thirty transports finish in the same round, more than may be read at once.
    for (int i = 0; i < 30; ++i) {
        before[std::to_string(i)] = {.status = "inProgress"};
        rows.push_back(transport(std::to_string(i), "Finalizado"));
    }
    auto first = compareRead(before, rows, "7", 1);
    // Those beyond the limit are not lost: their filesRead stays unset, and that flag, not the
    // change of status, puts them in a later round.
    EXPECT_EQ(first.filesToRead.size(), kMaxFileReadsPerRound);
    // Proof when the list holds a file, once; an empty list is read and says nothing.
    auto proof = applyFileList(first.known, "0", 2, 7);
    // The proof is dereferenced on the next line, so a missing one must end the test here.
    ASSERT_TRUE(proof);
    EXPECT_EQ(*proof, (AlertChange{.kind = AlertKind::Proof, .agenda = "0", .at = 7}));
    EXPECT_FALSE(applyFileList(first.known, "0", 2, 8));
    EXPECT_FALSE(applyFileList(first.known, "1", 0, 8));
    // A number that is not in the known state gives no change, even with files counted.
    EXPECT_FALSE(applyFileList(first.known, "missing", 3, 8));
    // Marks the whole first batch as read, which is what lets the next round move on to the rest.
    // It includes "0" again, this time with no files, and the proof found earlier must survive
    // that.
    for (const auto& a : first.filesToRead) applyFileList(first.known, a, 0, 9);
    auto second = compareRead(first.known, rows, "7", 2);
    EXPECT_TRUE(second.changes.empty());
    // The second round is bounded too, so this sum holds only while the limit lies between 15 and
    // 30. With a limit of 20, for example, the rounds would ask for 20 and then 10.
    EXPECT_EQ(second.filesToRead.size(), 30 - kMaxFileReadsPerRound);
    EXPECT_TRUE(second.known.at("0").proof);
    // Back in progress and finished again: its files are not read a second time.
    auto back = compareRead(second.known, {transport("0", "Em curso")}, "7", 3);
    // The filesRead flag has to survive the step back to "Em curso". The other transports are
    // absent from these two reads and count as left, which does not matter here because only the
    // files are checked.
    auto again = compareRead(back.known, {transport("0", "Finalizado")}, "7", 4);
    EXPECT_TRUE(again.filesToRead.empty());
}

TEST(AlertRules, SummaryInTheSessionLanguage) {
    // Makes n changes of each kind, numbered from 0, so different kinds share numbers. The summary
    // must count changes per kind, not distinct transports.
    auto changes = [](std::initializer_list<std::pair<AlertKind, int>> counts) {
        std::vector<AlertChange> out;
        for (auto [kind, n] : counts)
            for (int i = 0; i < n; ++i) out.push_back({.kind = kind, .agenda = std::to_string(i)});
        return out;
    };
    struct Case {
        const char* lingua;
        std::vector<AlertChange> changes;
        const char* summary;
    };
    // The first case lists the invoice before the deliveries, yet the summary names deliveries
    // first: the order of parts does not follow the order of the changes. Kinds without changes
    // leave no part, and no changes at all give an empty text. The "GA" case shows that a language
    // may put the count after a fixed label.
    const Case cases[] = {
        {"GB", changes({{AlertKind::Invoice, 1}, {AlertKind::Delivered, 3}}), "3 transports delivered, 1 invoice available"},
        {"en-US", changes({{AlertKind::Delivered, 1}}), "1 transport delivered"},
        {"PT", changes({{AlertKind::Delivered, 2}, {AlertKind::Proof, 1}}),
         "2 transportes entregues, 1 comprovativo de entrega disponível"},
        {"DE", changes({{AlertKind::Status, 2}, {AlertKind::Appeared, 1}, {AlertKind::Left, 4}}),
         "2 Status geändert, 1 neuer Transport, 4 Transporte nicht mehr in der Liste"},
        {"FR", changes({{AlertKind::Appeared, 1}, {AlertKind::Invoice, 2}}),
         "1 nouveau transport, 2 factures disponibles"},
        {"GA", changes({{AlertKind::Delivered, 3}}), "Iompair seachadta: 3"},
        {"FI", changes({{AlertKind::Status, 1}}), "1 tilanmuutos"},
        {"GB", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(alertSummary(c.changes, c.lingua), c.summary) << c.lingua;
    // Only exactly 1 is singular. The values 21 and 101 catch a rule that looks at the last digit.
    for (std::size_t n : {1u, 2u, 5u, 21u, 101u}) EXPECT_EQ(singularCount(n), n == 1) << n;
}

TEST(AlertRules, UnseenChangesMergeAndStayBounded) {
    std::vector<AlertChange> unseen;
    // The later calls pass newer changes for the same transports, so what is checked is how an
    // entry is merged, not only how it is added.
    addUnseen(unseen, {{.kind = AlertKind::Status, .agenda = "1", .from = "pending", .to = "inProgress", .at = 1},
                       {.kind = AlertKind::Invoice, .agenda = "2", .at = 1}});
    // Finished later: one entry, from where it started.
    addUnseen(unseen, {{.kind = AlertKind::Delivered, .agenda = "1", .from = "inProgress", .to = "completed", .at = 2},
                       {.kind = AlertKind::Invoice, .agenda = "2", .at = 2}});
    ASSERT_EQ(unseen.size(), 2u);
    // The merged entry takes kind, to and at from the newer change but keeps the older from:
    // pending to inProgress, then inProgress to completed, becomes pending to completed.
    EXPECT_EQ(unseen[0], (AlertChange{.kind = AlertKind::Delivered, .agenda = "1", .from = "pending",
                                      .to = "completed", .at = 2}));
    // A repeated invoice moves the time of its entry from 1 to 2 and adds no second one.
    EXPECT_EQ(unseen[1].at, 2);
    // Back where it was before the user looked: nothing to tell.
    addUnseen(unseen, {{.kind = AlertKind::Status, .agenda = "1", .from = "completed", .to = "pending", .at = 3}});
    // After the merge transport 1 would go from pending to pending, so its entry is dropped. The
    // invoice of transport 2 is untouched.
    EXPECT_EQ(kinds(unseen), "invoice:2");
    std::vector<AlertChange> many;
    for (int i = 0; i < 30; ++i) many.push_back({.kind = AlertKind::Appeared, .agenda = std::to_string(i), .at = i});
    // With a limit of 10 the entries at the front, which are the oldest, are dropped; 20 to 29
    // remain, still oldest first.
    addUnseen(unseen, many, 10);
    ASSERT_EQ(unseen.size(), 10u);
    EXPECT_EQ(unseen.front().agenda, "20");
    EXPECT_EQ(unseen.back().agenda, "29");
}

TEST(AlertRules, GroupsNewestFirst) {
    const std::vector<AlertChange> unseen{{.kind = AlertKind::Invoice, .agenda = "1", .at = 1},
                                          {.kind = AlertKind::Delivered, .agenda = "2", .at = 2},
                                          {.kind = AlertKind::Invoice, .agenda = "3", .at = 3},
                                          {.kind = AlertKind::Delivered, .agenda = "4", .at = 3},
                                          {.kind = AlertKind::Left, .agenda = "5", .at = 2}};
    // Delivered and invoice both have their newest change at 3 and come ahead of left, whose only
    // change is at 2. Delivered precedes invoice although an invoice opens the list. Inside a
    // group the order is newest first, so 4 comes before 2.
    auto groups = groupedChanges(unseen);
    std::string shown;
    for (const auto& g : groups) shown += std::string(alertKindName(g.kind)) + "(" + kinds(g.changes) + ") ";
    EXPECT_EQ(shown, "delivered(delivered:4 delivered:2) invoice(invoice:3 invoice:1) left(left:5) ");
    EXPECT_TRUE(groupedChanges({}).empty());
}

TEST(AlertRules, IntervalAndBackOff) {
    struct Interval {
        std::optional<int> setting;
        int minutes;
    };
    // An unset interval means 5 minutes. A set one is held between 2 and 120, so zero and negative
    // settings become 2 instead of a timer without pause.
    const Interval intervals[] = {{std::nullopt, 5}, {5, 5}, {2, 2}, {1, 2}, {0, 2}, {-7, 2}, {30, 30}, {1000, 120}};
    // The -99 only labels the unset case in a failure message.
    for (const auto& c : intervals) EXPECT_EQ(alertMinutes(c.setting), c.minutes) << c.setting.value_or(-99);
    using std::chrono::minutes;
    struct Delay {
        int minutes;
        int failures;
        std::chrono::seconds delay;
    };
    // The wait doubles with each failure up to 60 minutes: 5 becomes 10, 20, 40, and the fourth
    // failure would give 80 and is cut to 60. A thousand failures must not overflow the doubling.
    // An interval already above the cap, such as 90, stays as it is, so failures never make the
    // reads more frequent.
    const Delay delays[] = {{5, 0, minutes(5)},  {5, 1, minutes(10)},  {5, 2, minutes(20)}, {5, 3, minutes(40)},
                            {5, 4, minutes(60)}, {5, 1000, minutes(60)}, {1, 0, minutes(2)}, {2, 5, minutes(60)},
                            {90, 0, minutes(90)}, {90, 3, minutes(90)}};
    for (const auto& c : delays) EXPECT_EQ(alertDelay(c.minutes, c.failures), c.delay) << c.minutes << "/" << c.failures;
}

TEST(AlertRules, WindowIsThirtyDaysEachWay) {
    // Thirty days back from 1 March crosses the 28 days of February 2025 and ends on 30 January,
    // so plain month arithmetic would fail here.
    auto w = alertWindow({2025, 3, 1});
    EXPECT_EQ(w.start, "2025-01-30");
    EXPECT_EQ(w.end, "2025-03-31");
}

TEST(AlertTexts, TableIsFullAndCounts) {
    carrimo::testing::expectFullColumns("AlertTexts", AlertTexts::table().columns);
    EXPECT_EQ(AlertTexts("GB")["title"], "What changed");
    EXPECT_EQ(AlertTexts("GB").counted("bellCount", 3), "Alerts, 3 unseen");
    EXPECT_EQ(AlertTexts("BR").counted("bellCount", 2), "Alertas, 2 por ver");
    EXPECT_EQ(AlertTexts("NL").lookup("kindProof"), "Afleverbewijzen");
    // An unknown key gives an empty text, which is what makes the emptiness checks below
    // meaningful.
    EXPECT_EQ(AlertTexts("NL").lookup("nope"), "");
    // Every kind has its singular and plural part and its heading.
    for (auto kind : kAlertKinds) {
        // The keys are built from the kind's name: "delivered" needs "delivered1", "deliveredN"
        // and "kindDelivered". A kind added to kAlertKinds without these texts fails here.
        std::string name(alertKindName(kind));
        std::string heading = "kind" + name;
        // Index 4 is the first letter after "kind". The arithmetic raises it to upper case and
        // works only while the names start with a lower-case ASCII letter.
        heading[4] = static_cast<char>(heading[4] - 'a' + 'A');
        EXPECT_FALSE(AlertTexts("GB").lookup(name + "1").empty()) << name;
        EXPECT_FALSE(AlertTexts("GB").lookup(name + "N").empty()) << name;
        EXPECT_FALSE(AlertTexts("GB").lookup(heading).empty()) << name;
    }
}

namespace {

// Covers the shapes the text form has to carry: all flags set and none set, a status with a
// non-ASCII letter, an empty status, and changes with and without from and to.
AlertState sampleState() {
    AlertState s;
    s.known["4711"] = {.status = "completed", .invoice = true, .filesRead = true, .proof = true};
    s.known["12"] = {.status = "em trânsito"};
    s.known["13"] = {.status = ""};
    s.unseen.push_back({.kind = AlertKind::Delivered, .agenda = "4711", .from = "inProgress", .to = "completed",
                        .at = 1700000000});
    s.unseen.push_back({.kind = AlertKind::Invoice, .agenda = "12", .at = 1700000001});
    return s;
}

}  // namespace

TEST(AlertState, TextRoundTripsAndRefusesAnythingElse) {
    // The service passed when writing must be passed again when reading; the first refused case
    // differs from it in one letter.
    const auto state = sampleState();
    const std::string text = alertStateText(state, "abc");
    EXPECT_EQ(parseAlertState(text, "abc"), state);
    EXPECT_EQ(text.find("Finalizado"), std::string::npos);
    struct Case {
        const char* name;
        std::string text;
    };
    // The smallest valid text. Most refused cases add one bad line to it, so the refusal comes
    // from that line alone.
    const std::string head = "carrimo-alerts 1\nservice\tabc\n";
    // Fields are separated by tabs, and empty ones keep their tab: a "t" line has number, status
    // and flags, a "c" line has kind, number, time and two more fields. The last line must end in
    // a newline, which is how a file cut short is noticed. The huge time has twenty digits and
    // does not fit in 64 bits.
    const Case refused[] = {
        {"another service", alertStateText(state, "abd")},
        {"no header", "service\tabc\n"},
        {"another version", "carrimo-alerts 2\nservice\tabc\n"},
        {"no service line", "carrimo-alerts 1\n"},
        {"cut line", text.substr(0, text.size() - 1)},
        {"unknown line", head + "x\t1\n"},
        {"unknown flag", head + "t\t1\tpending\tz\n"},
        {"repeated flag", head + "t\t1\tpending\tii\n"},
        {"too few fields", head + "t\t1\tpending\n"},
        {"too many fields", head + "t\t1\tpending\ti\tx\n"},
        {"repeated transport", head + "t\t1\tpending\t\nt\t1\tpending\t\n"},
        {"empty number", head + "t\t\tpending\t\n"},
        {"long number", head + "t\t" + std::string(kMaxAgendaBytes + 1, '1') + "\tpending\t\n"},
        {"long status", head + "t\t1\t" + std::string(kMaxStatusBytes + 1, 'a') + "\t\n"},
        {"control character", head + "t\t1\tpen\rding\t\n"},
        {"unknown kind", head + "c\tlost\t1\t5\t\t\n"},
        {"bad time", head + "c\tinvoice\t1\t-5\t\t\n"},
        {"huge time", head + "c\tinvoice\t1\t99999999999999999999\t\t\n"},
    };
    for (const auto& c : refused) EXPECT_FALSE(parseAlertState(c.text, "abc")) << c.name;
    // Shows that the header alone is accepted as an empty state; without this the refusals above
    // could all come from a bad header.
    EXPECT_TRUE(parseAlertState(head, "abc"));
    // The limit is one byte below the length of a text that was accepted above, so the size alone
    // causes the refusal.
    EXPECT_FALSE(parseAlertState(text, "abc", text.size() - 1)) << "over the size limit";
    std::string tooMany = head;
    // The loop runs through the limit itself and so writes one change too many. The text is then
    // refused as a whole, not shortened.
    for (std::size_t i = 0; i <= kMaxUnseenChanges; ++i) tooMany += "c\tinvoice\t" + std::to_string(i) + "\t1\t\t\n";
    EXPECT_FALSE(parseAlertState(tooMany, "abc"));
}

// Gives each test its own temporary directory. The state folder inside it is named but not
// created, so saving has to create the folders on the way.
class AlertStateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        gchar* dir = g_dir_make_tmp("alerts-XXXXXX", nullptr);
        ASSERT_NE(dir, nullptr);
        root_ = dir;
        // GLib allocates the returned name and leaves it to the caller, so it is freed once root_
        // holds a copy.
        g_free(dir);
        // The same layout that alertStateFolder() gives under XDG_STATE_HOME, which the last test
        // depends on.
        folder_ = root_ + "/carrimo/alerts";
    }
    void TearDown() override {
        removeAlertStates(folder_);
        // g_rmdir removes only empty directories, hence the order from the inside out. A test that
        // leaves anything besides state files must delete it itself or the directories stay
        // behind.
        g_rmdir(folder_.c_str());
        g_rmdir((root_ + "/carrimo").c_str());
        g_rmdir(root_.c_str());
    }
    std::string root_, folder_;
};

TEST_F(AlertStateFiles, SavedPrivatelyAndReadBackForTheSameServiceOnly) {
    // The path depends on both user and service, so two users on one machine, or one user on two
    // services, do not share a file. The user's name must not be readable in it.
    const std::string path = alertStatePath(folder_, "ana", "https://a.example/s.asmx");
    EXPECT_NE(path, alertStatePath(folder_, "rui", "https://a.example/s.asmx"));
    EXPECT_NE(path, alertStatePath(folder_, "ana", "https://b.example/s.asmx"));
    EXPECT_EQ(path.find("ana"), std::string::npos);
    // Nothing has been saved yet; a missing file gives no state, the same answer as a refused one.
    EXPECT_FALSE(loadAlertState(path, "https://a.example/s.asmx"));
    ASSERT_TRUE(saveAlertState(path, sampleState(), "https://a.example/s.asmx"));
    GStatBuf info;
    ASSERT_EQ(g_stat(path.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the owner
    // alone, and for the folder below also the right to enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(g_stat(folder_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(loadAlertState(path, "https://a.example/s.asmx"), sampleState());
    // The same file is never used against another service.
    EXPECT_FALSE(loadAlertState(path, "https://b.example/s.asmx"));
    // A file over the limit is not read at all.
    EXPECT_FALSE(loadAlertState(path, "https://a.example/s.asmx", 10));
    // Saved again over the old one.
    AlertState other;
    other.known["1"] = {.status = "pending"};
    ASSERT_TRUE(saveAlertState(path, other, "https://a.example/s.asmx"));
    // Comparing with the whole state shows that nothing of the larger first one is left in the
    // file.
    EXPECT_EQ(loadAlertState(path, "https://a.example/s.asmx"), other);
    removeAlertState(path);
    EXPECT_FALSE(g_file_test(path.c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(AlertStateFiles, AllRemovedWhenTheAddressChanges) {
    const std::string a = alertStatePath(folder_, "ana", "https://a.example/");
    const std::string b = alertStatePath(folder_, "rui", "https://a.example/");
    ASSERT_TRUE(saveAlertState(a, sampleState(), "https://a.example/"));
    ASSERT_TRUE(saveAlertState(b, sampleState(), "https://a.example/"));
    // A file of another kind in the same folder, to show that the removal picks out state files
    // and does not empty the folder.
    const std::string unrelated = folder_ + "/notes.txt";
    { std::ofstream(unrelated) << "x"; }
    removeAlertStates(folder_);
    EXPECT_FALSE(g_file_test(a.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_FALSE(g_file_test(b.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_TRUE(g_file_test(unrelated.c_str(), G_FILE_TEST_EXISTS));
    // Has to go before TearDown, which could not remove a folder that still holds it.
    g_unlink(unrelated.c_str());
}

TEST_F(AlertStateFiles, AnotherServiceAddressForgetsEveryState) {
    const std::string a = alertStatePath(folder_, "ana", "https://a.example/");
    // The first call comes before any state exists and makes this address the one that later calls
    // are compared with.
    keepAlertStatesOf(folder_, "https://a.example/");
    ASSERT_TRUE(saveAlertState(a, sampleState(), "https://a.example/"));
    keepAlertStatesOf(folder_, "https://a.example/");
    EXPECT_TRUE(g_file_test(a.c_str(), G_FILE_TEST_EXISTS)) << "the same service keeps its states";
    // A different address removes the saved states, although the path of this one was made for the
    // old address and would not be looked up for the new one.
    keepAlertStatesOf(folder_, "https://b.example/");
    EXPECT_FALSE(g_file_test(a.c_str(), G_FILE_TEST_EXISTS));
    // The folder also holds a file named "service", which is deleted by hand so that TearDown
    // finds the folder empty.
    g_unlink((folder_ + "/service").c_str());
}

TEST(AlertRules, KindsAsTheSettingsKeepThem) {
    EXPECT_EQ(alertKindsFrom(alertKindsText(kAllAlertKinds)), kAllAlertKinds);
    EXPECT_EQ(alertKindsText(kAllAlertKinds), "delivered,status,appeared,left,invoice,proof");
    // Reading skips empty and unknown names and folds repeated ones. Writing uses a fixed order,
    // so delivered comes first although invoice was given first.
    EXPECT_EQ(alertKindsText(alertKindsFrom("invoice,,nope,delivered,invoice")), "delivered,invoice");
    // An empty text means no kinds at all; it does not fall back to all of them.
    EXPECT_EQ(alertKindsText(alertKindsFrom("")), "");
}

TEST_F(AlertStateFiles, FolderFollowsTheStateHome) {
    const char* old = g_getenv("XDG_STATE_HOME");
    // Copied before the variable is changed, because the pointer from g_getenv may stop being
    // valid after g_setenv. From here on old is only tested for null.
    const std::string kept = old ? old : "";
    g_setenv("XDG_STATE_HOME", root_.c_str(), TRUE);
    EXPECT_EQ(alertStateFolder(), folder_);
    // The XDG rules accept absolute paths only, so a relative one is ignored and the default under
    // the home directory applies.
    g_setenv("XDG_STATE_HOME", "relative/path", TRUE);
    EXPECT_EQ(alertStateFolder(), std::string(g_get_home_dir()) + "/.local/state/carrimo/alerts");
    // The environment belongs to the whole process, so later tests would see a changed value. A
    // variable that was set but empty is restored as empty, not unset. The checks above are
    // EXPECT, so a failing one still reaches this line.
    if (old) g_setenv("XDG_STATE_HOME", kept.c_str(), TRUE);
    else g_unsetenv("XDG_STATE_HOME");
}
