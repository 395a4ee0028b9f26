// The assistant screen against the carrier simulator (and a scripted stream
// server where the answer must be exact), over real loopback HTTP: sending
// and the busy lock, progress replacing itself, answers with and without a
// table, every failure of a question, ratings with their comment, clearing,
// document links and the keyboard.
#include <gtkmm.h>

#include "app/api_endpoint.h"
#include "app/platform.h"
#include "screens/kit/data_table.h"
#include "screens/zelvia_page.h"
#include "services/transport_service.h"
#include "tests/service/stream_test_server.h"
#include "tests/support/contrast.h"
#include "screens/kit/theme.h"
#include "tests/ui/ui_harness.h"
#include "tools/carrier-sim/carrier_sim.h"

namespace carrimo {
namespace {

using namespace carrimo::ui;
using namespace std::chrono_literals;
using Piece = testing::StreamTestServer::Piece;

// The tests compare this text in two places: inside the answer bubble when a question fails, and
// in the page's notice when a rating or a clear fails. It is the Portuguese wording; with the
// session's language set to GB the English one is expected instead, as the document link test
// checks.
const std::string kError = "Não foi possível concluir a operação. Tente novamente.";
const std::string kSaved = "Avaliação registada.";

// Stands in for the desktop's browser: notes the addresses it is asked to open.
class RecordingLinkOpener : public LinkOpener {
public:
    // Filled in call order and before the outcome is given, so an address is noted even when
    // `answer` is false and the open is reported as failed.
    std::vector<std::string> opened;
    bool answer = true;
    // The task is returned already completed, so a test decides the result by setting `answer`
    // before the click and no desktop program takes part.
    Task<bool> open(std::string uri) override {
        opened.push_back(uri);
        return Task<bool>::fromValue(answer);
    }
};

// Builds one line of the answer stream: a JSON object ended by a newline. dump() escapes line
// breaks inside the text, so even a multi-line answer stays a single line. The text must be valid
// UTF-8, because dump() throws otherwise. Here fim is 1, where the progress lines in these tests
// carry 0.
std::string finalEvent(const std::string& text) {
    return nlohmann::json{{"fim", 1}, {"resposta", text}, {"request_id", "r-1"}}.dump() + "\n";
}

// Gives each test its own simulator and scripted stream server, and points the services at them.
// The addresses, the service factory and the link opener live outside the fixture, so SetUp
// replaces them before any page is made and TearDown deals with them after the window is gone. A
// test normally goes from showPage through ask to a wait on answered, and then reads both the
// page's state and its widgets.
class ZelviaTest : public GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be looked for
        // here. Without this check the login below would run in a test that is not going to take
        // place.
        if (IsSkipped()) return;
        // The current values are read before the next lines overwrite them, so that TearDown has
        // something to put back.
        savedDefault_ = ApiEndpoint::defaultAddress();
        savedTest_ = ApiEndpoint::testAddress();
        ApiEndpoint::setAddressesForTests(sim.serviceAddress(), sim.testServiceAddress());
        ZelviaService::setAddressesForTests(sim.assistantAddress(), sim.feedbackAddress());
        savedFactory_ = ZelviaService::factory;
        // All three limits are 3 s, well above the delays used in the ordinary tests. The failure
        // tests install a factory with 500 ms limits so that a stalled answer ends soon.
        ZelviaService::factory = [] { return std::make_unique<ZelviaService>(nullptr, ZelviaLimits{3000ms, 3000ms, 3000ms}); };
        links = std::make_shared<RecordingLinkOpener>();
        platform().links = links;
        // The login comes last because it must already use the simulator's address set above.
        session = await(TransportService::login(sim::kDemoUser, sim::kDemoPassword));
    }
    void TearDown() override {
        // A dialog can still be open here, either because a test stopped halfway or because it
        // ended on one, as the screenshot test does. It is answered as cancelled before the base
        // class takes the window down.
        if (dialog()) dialog()->response(Gtk::RESPONSE_CANCEL);
        GtkTest::TearDown();
        if (IsSkipped()) return;
        platform().links.reset();
        ZelviaService::factory = savedFactory_;
        ZelviaService::resetAddressesForTests();
        ApiEndpoint::setAddressesForTests(savedDefault_, savedTest_);
    }

    // The scripted server instead of the simulator's stream.
    void useStream(testing::StreamTestServer::Script script) {
        // Only the assistant's address moves to the scripted server; ratings still go to the
        // simulator. A test may call this again while its page is open: the address stays the same
        // and just the script for the following questions changes.
        stream.script(std::move(script));
        ZelviaService::setAddressesForTests(stream.address(), sim.feedbackAddress());
    }

    // The window takes over the page, and the test gets a plain reference that is good only while
    // the page stays in that window. A test that has to destroy the page itself builds it by hand
    // instead.
    ZelviaPage& showPage(int width = 900, int height = 700) {
        return show(std::make_unique<ZelviaPage>(ScreenInputs{.session = session, .back = [this] { ++backs; }}), width,
                    height);
    }

    static Gtk::TextView& input(ZelviaPage& page) { return *findAs<Gtk::TextView>(page, "zelvia-question"); }

    // Types the question and presses Enter in the input, as the user does.
    static void ask(ZelviaPage& page, const std::string& question) {
        // The text is put straight into the buffer, replacing what was there, so this works even
        // while the screen is locked. That is how a test can try to send a second question during
        // a pending one. The focus must be on the input before the key is sent.
        input(page).get_buffer()->set_text(question);
        input(page).grab_focus();
        sendKey(input(page), GDK_KEY_Return);
    }

    // True once the newest entry has its outcome and the page is unlocked. A failed question
    // counts too, so the failure tests look at `failed` afterwards. With no entries it is false,
    // and that check also protects back(). When an earlier entry is already finished, callers wait
    // for the entry count as well, so that the old entry cannot satisfy the wait.
    static bool answered(ZelviaPage& page) {
        return !page.state().busy && !page.state().entries.empty() && !page.state().entries.back()->waiting;
    }

    // Finds a visible dialog by its key, or the first visible one when the key is empty. Hidden
    // dialogs are passed over, since a closed one may still be among the toplevels. The result is
    // not owned by the caller and is null when nothing matches, which is why tests wait for it
    // before using it.
    static Gtk::Dialog* dialog(const std::string& key = "") {
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (auto* d = dynamic_cast<Gtk::Dialog*>(w); d && d->get_visible() && (key.empty() || d->get_name() == key))
                return d;
        return nullptr;
    }

    // A new simulator for each test means that request counts and recorded feedbacks start from
    // nothing, so tests can state exact totals.
    sim::CarrierSim sim;
    testing::StreamTestServer stream;
    Session session;
    std::shared_ptr<RecordingLinkOpener> links;
    int backs = 0;

private:
    std::string savedDefault_, savedTest_;
    std::function<std::unique_ptr<ZelviaService>()> savedFactory_;
};

TEST_F(ZelviaTest, SendLocksTheScreenUntilTheTableArrives) {
    // The delay keeps the answer pending while the locked state is checked below. It stays far
    // under the 3 s limits, so the question still succeeds.
    sim.setMisbehaviour(sim::kAssistant, {.delayMs = 300});
    auto& page = showPage();
    EXPECT_TRUE(hasText(page, "Olá, seja bem-vindo! Como posso ajudar?"));
    EXPECT_TRUE(hasText(page, "Quelmo · Transportes"));
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the controls that lack a name.
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});

    // Blanks only: nothing is sent.
    ask(page, "  \n\t ");
    // There is no event to wait for when nothing should happen, so pending work is run first and
    // the absence is checked after it.
    settle();
    EXPECT_TRUE(page.state().entries.empty());

    ask(page, "  Quais os próximos transportes?\n");
    // There is no wait between the key and these checks: the entry, the lock and the emptied input
    // must all be there as soon as the key has been handled, before the server has replied.
    ASSERT_EQ(page.state().entries.size(), 1u);
    EXPECT_EQ(page.state().entries[0]->question, "Quais os próximos transportes?");
    EXPECT_TRUE(page.state().busy);
    EXPECT_EQ(input(page).get_buffer()->get_text(), "");
    EXPECT_FALSE(input(page).has_focus());
    for (const char* key : {"zelvia-send", "zelvia-model", "zelvia-clear", "zelvia-entry-0-edit"})
        EXPECT_FALSE(need(page, key).is_sensitive()) << key;
    EXPECT_TRUE(hasText(need(page, "zelvia-entry-0-answer"), "A responder…"));
    EXPECT_TRUE(hasText(need(page, "zelvia-entry-0"), sim::kDemoUser));  // the user bubble's title

    // Sending again while the answer is pending does nothing.
    ask(page, "Outra pergunta");
    // The click's result is left unchecked on purpose, because the button is locked at this point;
    // what matters is that the number of entries does not grow.
    click(need(page, "zelvia-send"));
    EXPECT_EQ(page.state().entries.size(), 1u);

    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    auto* table = findAs<Gtk::Grid>(need(page, "zelvia-entry-0-answer"), "zelvia-table");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(hasText(*table, "Frete"));
    EXPECT_TRUE(hasText(*table, "Destino"));
    EXPECT_TRUE(hasText(need(page, "zelvia-entry-0-answer"), "Próximos transportes:"));
    for (const char* key : {"zelvia-send", "zelvia-model", "zelvia-clear", "zelvia-entry-0-edit"})
        EXPECT_TRUE(need(page, key).is_sensitive()) << key;
    // The single request also proves that neither the blank question nor the second one sent
    // during the wait reached the server.
    EXPECT_EQ(sim.requestCount(sim::kAssistant), 1u);
}

TEST_F(ZelviaTest, QuestionsAreTrimmedOfEveryBlank) {
    auto& page = showPage();
    // A null second member means that nothing may be sent; otherwise it is the exact question the
    // entry must hold. The last pair shows that trimming works on the ends only, as the no-break
    // space between the letters survives.
    const std::pair<const char*, const char*> cases[] = {
        {"\u00a0", nullptr},                                     // no-break space
        {"\u2003\u3000", nullptr},                              // em and ideographic spaces
        {" \u00a0\n\u202f\t", nullptr},
        {"\u00a0Próximos?\u00a0", "Próximos?"},
        {"\u3000\u2003 Quais os transportes?\n\u00a0", "Quais os transportes?"},
        {"a\u00a0b", "a\u00a0b"},                               // inside, blanks stay
    };
    // Counts the questions that should have gone out. The three blank cases leave it at 0, the
    // other three raise it to 1, 2 and 3, and the simulator must have seen that same number at the
    // end.
    std::size_t sent = 0;
    for (const auto& [typed, question] : cases) {
        ask(page, typed);
        settle();
        if (!question) {
            EXPECT_EQ(page.state().entries.size(), sent) << "sent: " << typed;
            continue;
        }
        // The macro evaluates its arguments once, so the increment inside it counts each question
        // once.
        ASSERT_EQ(page.state().entries.size(), ++sent) << typed;
        EXPECT_EQ(page.state().entries.back()->question, question);
        ASSERT_TRUE(waitFor([&] { return answered(page); }));
    }
    EXPECT_EQ(sim.requestCount(sim::kAssistant), sent);
}

TEST_F(ZelviaTest, ProgressTextsReplaceEachOtherUntilTheAnswer) {
    // The second progress line gives fim as the string "0" rather than the number 0, and it must
    // be taken as progress all the same.
    useStream({200,
               {{0, "{\"fim\":0,\"resposta\":\"A ler a pergunta\"}\n"},
                {400, "{\"fim\":\"0\",\"resposta\":\"A contar os fretes\"}\n"},
                {400, finalEvent("<p>São <b>12</b> fretes.</p>")}}});
    auto& page = showPage();
    ask(page, "Quantos fretes?");
    // This one reference is used from the first progress text to the final answer, so the page has
    // to update the bubble in place; replacing the widget would leave the reference dangling.
    auto& bubble = need(page, "zelvia-entry-0-answer");
    ASSERT_TRUE(waitFor([&] { return hasText(bubble, "A ler a pergunta"); }));
    ASSERT_TRUE(waitFor([&] { return hasText(bubble, "A contar os fretes"); }));
    EXPECT_FALSE(hasText(bubble, "A ler a pergunta"));
    EXPECT_FALSE(hasText(bubble, "A responder…"));
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    EXPECT_TRUE(hasText(bubble, "São 12 fretes."));
    EXPECT_FALSE(hasText(bubble, "A contar os fretes"));
    // The progress widget must be gone from the bubble, not merely emptied or overwritten.
    EXPECT_EQ(find(bubble, "zelvia-entry-0-progress"), nullptr);
}

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct FailureCase {
    std::string name;
    sim::Misbehaviour misbehaviour;
};

class ZelviaFailureTest : public ZelviaTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZelviaFailureTest, ShowsTheErrorAndTheQuestionCanBeSentAgain) {
    // Replaces the factory that SetUp installed, before the page exists. With 500 ms limits the
    // case that delays its answer by 3000 ms clearly runs out of time; under the fixture's 3000 ms
    // limits the two would end in a tie.
    ZelviaService::factory = [] { return std::make_unique<ZelviaService>(nullptr, ZelviaLimits{500ms, 500ms, 500ms}); };
    sim.setMisbehaviour(sim::kAssistant, GetParam().misbehaviour);
    auto& page = showPage();
    ask(page, "Quais os próximos transportes?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    auto& bubble = need(page, "zelvia-entry-0-answer");
    EXPECT_TRUE(page.state().entries[0]->failed);
    // The whole list of texts is compared, so the bubble may show its title and the general
    // message and nothing more. An error text sent by the server, such as the one in the first
    // case, must not appear.
    EXPECT_EQ(texts(bubble), (std::vector<std::string>{"Zelvia", kError}));
    EXPECT_NE(find(bubble, "zelvia-entry-0-error"), nullptr);

    // Edit only copies the question back into the input and moves the focus there. The failed
    // entry stays in the conversation, so sending again appends a second one.
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-edit")));
    EXPECT_EQ(input(page).get_buffer()->get_text(), "Quais os próximos transportes?");
    EXPECT_TRUE(input(page).has_focus());
    // The fault has to be lifted before the resend, otherwise the second question would fail in
    // the same way.
    sim.clearMisbehaviours();
    ASSERT_TRUE(click(need(page, "zelvia-send")));
    ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == 2 && answered(page); }));
    EXPECT_NE(find(need(page, "zelvia-entry-1-answer"), "zelvia-table"), nullptr);
}

// Each case sets a single field of the misbehaviour and leaves the rest at their defaults, so a
// failing test points to one cause. They cover errors reported by the server, streams with
// unusable content, and answers that stall or break off.
INSTANTIATE_TEST_SUITE_P(
    EveryFailure, ZelviaFailureTest,
    ::testing::Values(FailureCase{"Detail", {.error = "Serviço indisponível"}},
                      FailureCase{"Http502", {.status = 502}},
                      FailureCase{"NoFinal", {.stream = "no-final"}},
                      FailureCase{"BlankFinal", {.stream = "blank-final"}},
                      FailureCase{"InvalidJson", {.stream = "invalid-json"}},
                      FailureCase{"NotAnObject", {.stream = "not-object"}},
                      FailureCase{"InvalidUtf8", {.stream = "invalid-utf8"}},
                      FailureCase{"StallBeforeStart", {.delayMs = 3000}},
                      FailureCase{"StallMidStream", {.stream = "stall"}},
                      FailureCase{"Cut", {.cutStream = true}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ZelviaTest, RatingsWithTheCommentDialog) {
    auto& page = showPage();
    ask(page, "Quais os próximos transportes?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    // Copies the handle, not the entry, so the checks below keep seeing the entry's state as the
    // page changes it.
    const auto entry = page.state().entries[0];

    // Useful: recorded at once with the answer as the ideal one.
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-like")));
    // Both buttons lock as soon as the click is handled, so a second rating cannot start while the
    // first is on its way.
    EXPECT_TRUE(entry->ratingInProgress);
    EXPECT_FALSE(need(page, "zelvia-entry-0-like").is_sensitive());
    EXPECT_FALSE(need(page, "zelvia-entry-0-dislike").is_sensitive());
    ASSERT_TRUE(waitFor([&] { return !entry->ratingInProgress; }));
    EXPECT_EQ(entry->rating, true);
    EXPECT_EQ(page.notice().text(), kSaved);
    ASSERT_EQ(sim.feedbacks().size(), 1u);
    EXPECT_EQ(sim.feedbacks()[0].fields.at("Like"), "1");
    // For a useful answer the Ideal field holds the answer's own text. For one that is not useful
    // it holds the user's comment, as the second feedback below shows.
    EXPECT_EQ(sim.feedbacks()[0].fields.at("Ideal"), entry->answer->text);

    // Not useful, cancelled: nothing goes out.
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-dislike")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-comment") != nullptr; }));
    EXPECT_EQ(dialog()->get_title(), "O que está errado na resposta?");
    ASSERT_TRUE(click(need(*dialog(), "zelvia-comment-cancel")));
    settle();
    EXPECT_EQ(sim.feedbacks().size(), 1u);
    // The earlier useful rating survives, because opening the dialog and cancelling it must change
    // nothing.
    EXPECT_EQ(entry->rating, true);

    // Not useful with a comment: at most 2,000 characters, counted as typed.
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-dislike")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-comment") != nullptr; }));
    auto& field = *findAs<Gtk::TextView>(*dialog(), "zelvia-comment-field");
    EXPECT_TRUE(field.is_focus());
    EXPECT_EQ(findAs<Gtk::Label>(*dialog(), "zelvia-comment-counter")->get_text(), "0 / 2000");
    // The first insert leaves room for 10 more characters. The second brings 23, which would make
    // 2013, so it is cut and the count stops at exactly 2000.
    field.get_buffer()->insert_at_cursor(std::string(1990, 'x'));
    field.get_buffer()->insert_at_cursor("  A data está errada.  ");
    EXPECT_EQ(field.get_buffer()->get_char_count(), 2000);
    EXPECT_EQ(findAs<Gtk::Label>(*dialog(), "zelvia-comment-counter")->get_text(), "2000 / 2000");
    // Replaces the long text by a short comment with two blanks at each end. The blanks must be
    // gone from what the server receives below.
    field.get_buffer()->set_text("  A data está errada.  ");
    ASSERT_TRUE(click(need(*dialog(), "zelvia-comment-ok")));
    // The simulator can record the feedback before the page has handled the reply, so the test
    // waits for both before reading the rating.
    ASSERT_TRUE(waitFor([&] { return sim.feedbacks().size() == 2 && !entry->ratingInProgress; }));
    EXPECT_EQ(sim.feedbacks()[1].fields.at("Like"), "0");
    EXPECT_EQ(sim.feedbacks()[1].fields.at("Ideal"), "A data está errada.");
    EXPECT_EQ(entry->rating, false);

    // A failed rating keeps the last one recorded.
    sim.setMisbehaviour(sim::kFeedbackAction, {.fault = "Servidor ocupado"});
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-like")));
    ASSERT_TRUE(waitFor([&] { return !entry->ratingInProgress; }));
    EXPECT_EQ(entry->rating, false);
    EXPECT_EQ(page.notice().text(), kError);
    EXPECT_TRUE(need(page, "zelvia-entry-0-like").is_sensitive());
}

TEST_F(ZelviaTest, ClearAsksFirstAndKeepsTheConversationWhenItFails) {
    auto& page = showPage();
    ask(page, "Quais os próximos transportes?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));

    // Cancelled: nothing is sent.
    ASSERT_TRUE(click(need(page, "zelvia-clear")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-clear-confirm") != nullptr; }));
    EXPECT_EQ(dialog()->get_title(), "Limpar o histórico desta conversa?");
    ASSERT_TRUE(click(need(*dialog(), "zelvia-clear-confirm-cancel")));
    settle();
    // The one request is the question itself. Clearing goes to the same assistant address, so a
    // clear sent despite the cancel would raise this count to 2.
    EXPECT_EQ(sim.requestCount(sim::kAssistant), 1u);

    // The server refuses: the conversation stays.
    sim.setMisbehaviour(sim::kAssistant, {.status = 500});
    ASSERT_TRUE(click(need(page, "zelvia-clear")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-clear-confirm") != nullptr; }));
    ASSERT_TRUE(click(need(*dialog(), "zelvia-clear-confirm-ok")));
    // Clearing takes the same busy lock as a question, and takes it as soon as the dialog is
    // confirmed.
    EXPECT_TRUE(page.state().busy);
    EXPECT_FALSE(need(page, "zelvia-send").is_sensitive());
    ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
    EXPECT_EQ(page.notice().text(), kError);
    EXPECT_EQ(page.state().entries.size(), 1u);
    EXPECT_NE(find(page, "zelvia-entry-0"), nullptr);

    // Cleared on the server: only the welcome is left.
    sim.clearMisbehaviours();
    ASSERT_TRUE(click(need(page, "zelvia-clear")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-clear-confirm") != nullptr; }));
    ASSERT_TRUE(click(need(*dialog(), "zelvia-clear-confirm-ok")));
    // The simulator now confirms the clear. Both conditions are awaited, because the entries and
    // the lock are separate parts of the state.
    ASSERT_TRUE(waitFor([&] { return page.state().entries.empty() && !page.state().busy; }));
    EXPECT_EQ(find(page, "zelvia-entry-0"), nullptr);
    EXPECT_TRUE(hasText(page, "Olá, seja bem-vindo! Como posso ajudar?"));
}

TEST_F(ZelviaTest, AClearAnsweredWithoutTheClearedTypeFails) {
    // The script gives the same reply to the question and to the clear. For the clear this is a
    // successful response with a normal final answer, but nothing in it confirms the clearing, so
    // the page must report an error and keep the conversation.
    useStream({200, {{0, finalEvent("Feito.")}}});
    auto& page = showPage();
    ask(page, "Olá");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    ASSERT_TRUE(click(need(page, "zelvia-clear")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-clear-confirm") != nullptr; }));
    ASSERT_TRUE(click(need(*dialog(), "zelvia-clear-confirm-ok")));
    ASSERT_TRUE(waitFor([&] { return !page.state().busy; }));
    EXPECT_EQ(page.notice().text(), kError);
    EXPECT_EQ(page.state().entries.size(), 1u);
    ASSERT_EQ(stream.requests.size(), 2u);
    // A clear travels as an ordinary prompt with a fixed command as its text. The search string
    // has no blank after the colon, so it relies on the body being compact JSON.
    EXPECT_NE(stream.requests[1].body.find("\"prompt\":\"command clear history\""), std::string::npos);
}

// What an answer body shows: its shown texts in order, and the grid's rows
// (none when it fell back to plain text).
struct BodyCase {
    std::string name;
    std::string answer;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> grid;
};

class ZelviaBodyTest : public ZelviaTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ZelviaBodyTest, FirstTableAsAGridElsePlainText) {
    const BodyCase& c = GetParam();
    // The answer body is shown on its own, without a page or a server, so these cases test only
    // how the text is split and drawn.
    auto& body = show(std::make_unique<ZelviaAnswerBody>(c.answer));
    auto* grid = findAs<Gtk::Grid>(body, "zelvia-table");
    std::vector<std::vector<std::string>> shown;
    // Reads the grid back cell by cell: rows until the first column is empty, columns until there
    // is no label. Without a grid the loop does not run and `shown` stays empty, which is what the
    // plain text cases expect. A short row must have been filled up with empty labels, as in
    // {"#7", ""} under two headings.
    for (int r = 0; grid && grid->get_child_at(0, r); ++r) {
        shown.emplace_back();
        for (int col = 0; auto* cell = dynamic_cast<Gtk::Label*>(grid->get_child_at(col, r)); ++col)
            shown.back().push_back(cell->get_text());
    }
    EXPECT_EQ(shown, c.grid);
    if (grid) grid->hide();  // the texts around it
    EXPECT_EQ(texts(body), c.texts);
    // Answer markup is never interpreted: no label of the body uses markup.
    forEachWidget(body, [](Gtk::Widget& w) {
        if (auto* l = dynamic_cast<Gtk::Label*>(&w)) {
            EXPECT_FALSE(l->get_use_markup());
        }
    });
}

// In the plain fallback the tags are dropped, cells run together and a row's end becomes a line
// break, giving "ab\nc". An entity that is not decoded stays as written. In the last case &amp;lt;
// is decoded twice, first to &lt; and then to <, so the user sees the characters <b> as text and
// no bold type.
INSTANTIATE_TEST_SUITE_P(
    Answers, ZelviaBodyTest,
    ::testing::Values(
        BodyCase{"TextTableText",
                 "<p>Resumo</p><table><tr><th>Frete</th><th>Estado</th></tr><tr><td>#7</td></tr></table><p>Fim</p>",
                 {"Resumo", "Fim"},
                 {{"Frete", "Estado"}, {"#7", ""}}},
        BodyCase{"UpperCaseTagsArePlain",
                 "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>", {"ab\nc"}, {}},
        BodyCase{"OtherEntityIsPlain", "<table><tr><td>5&euro;</td><td>x</td></tr></table>", {"5&euro;x"}, {}},
        BodyCase{"OnlyTheFirstTable",
                 "<table><tr><td>1</td></tr></table><b>e</b><table><tr><td>2</td><td>3</td></tr></table>",
                 {"e23"},
                 {{"1"}}},
        BodyCase{"MarkupStaysText", "<i>&amp;lt;b&amp;gt;</i> <span style=\"x\">ok</span>", {"<b> ok"}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ZelviaTest, HugeAnswersAndStreamsStayUsable) {
    // 100,000 progress lines, then an answer of 3 MB text and a table of
    // 20,000 rows (near the longest line read): the text goes to a view that
    // lays out in pieces and the table to a list that draws only its shown
    // rows.
    std::string burst;
    for (int i = 0; i < 100000; ++i) burst += "{\"fim\":0,\"resposta\":\"Linha " + std::to_string(i) + "\"}\n";
    std::string text(3'000'000, 'w');
    // Puts a blank at positions 80, 160 and so on, so that the text has ordinary places to wrap.
    // Long runs without blanks have their own test further down.
    for (std::size_t i = 80; i < text.size(); i += 80) text[i] = ' ';
    std::string table = "<table><tr><th>N</th><th>Valor</th></tr>";
    for (int i = 0; i < 20000; ++i) table += "<tr><td>" + std::to_string(i) + "</td><td>x</td></tr>";
    table += "</table>";
    useStream({200, {{0, burst}, {0, finalEvent("<p>" + text + "</p>" + table)}}});
    auto& page = showPage();
    ask(page, "Tudo");
    // The longer wait allows for reading and drawing this much data; the default wait is meant for
    // normal answers.
    ASSERT_TRUE(waitFor([&] { return answered(page); }, 60s));
    auto& bubble = need(page, "zelvia-entry-0-answer");
    EXPECT_TRUE(page.state().entries[0]->answer.has_value());
    // Small and large tables share the same key but not the same widget type: a small one is a
    // Gtk::Grid, a large one a DataTable. Looking it up by type therefore also checks which of the
    // two was chosen.
    auto* list = findAs<DataTable>(bubble, "zelvia-table");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 20000u);
    bool bigText = false;
    forEachWidget(bubble, [&](Gtk::Widget& w) {
        // The text is plain ASCII, so its byte size equals its character count. The comparison is
        // "at least" because a text view may hold added break opportunities besides the answer's
        // own characters.
        if (auto* v = dynamic_cast<Gtk::TextView*>(&w)) bigText = v->get_buffer()->get_char_count() >= int(text.size());
    });
    EXPECT_TRUE(bigText);
    EXPECT_TRUE(need(page, "zelvia-send").is_sensitive());
}

// Hostile table shapes: whatever the shape, the drawn part stays within the
// caps (columns, rows) and ends in "…" where something is left out, while
// copying the answer copies all of it.
struct LargeTableCase {
    std::string name;
    std::size_t headings, rows, cellsPerRow;  // the table's first row, then its other rows
    bool list;                                // drawn as a list view rather than a grid
    std::size_t columnsDrawn, rowsDrawn;      // rows drawn, the heading row included
    bool moreRows;
};

class ZelviaLargeTableTest : public ZelviaTest, public ::testing::WithParamInterface<LargeTableCase> {};

TEST_P(ZelviaLargeTableTest, DrawsWithinTheCapsAndCopiesTheWholeAnswer) {
    const LargeTableCase& c = GetParam();
    std::string answer = "<p>Tabela</p><table><tr>";
    // Headings carry their column number and cells their row number. The checks below can thus
    // tell from a single text which column or row was drawn.
    for (std::size_t i = 0; i < c.headings; ++i) answer += "<th>h" + std::to_string(i) + "</th>";
    answer += "</tr>";
    for (std::size_t r = 0; r < c.rows; ++r) {
        answer += "<tr>";
        for (std::size_t i = 0; i < c.cellsPerRow; ++i) answer += "<td>c" + std::to_string(r) + "</td>";
        answer += "</tr>";
    }
    answer += "</table><p>Fim</p>";
    useStream({200, {{0, finalEvent(answer)}}});
    auto& page = showPage();
    ask(page, "Tabela?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }, 60s));
    auto& bubble = need(page, "zelvia-entry-0-answer");
    auto* body = findAs<ZelviaAnswerBody>(bubble, "zelvia-entry-0-text");
    ASSERT_NE(body, nullptr);
    // The parsed table keeps all rows plus the heading row, whatever part of it is drawn. The caps
    // apply to the widgets only.
    EXPECT_EQ(body->table().size(), c.rows + 1);

    const std::string more = ZelviaAnswerBody::kMore;
    // A table over the column cap is drawn with one column more than the cap, and that last column
    // holds the "…". At the cap or below it, the last column keeps its own heading.
    const bool moreColumns = c.headings > ZelviaAnswerBody::kTableColumns;
    std::size_t labels = 0;
    forEachWidget(*body, [&](Gtk::Widget& w) { labels += dynamic_cast<Gtk::Label*>(&w) != nullptr; });
    if (c.list) {
        auto* list = findAs<DataTable>(*body, "zelvia-table");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->columns().size(), c.columnsDrawn);
        // The expected number counts the heading row, while the list keeps its headings in the
        // columns. 10001 rows drawn therefore means a row count of 10000.
        EXPECT_EQ(list->rowCount(), c.rowsDrawn - 1);
        EXPECT_EQ(list->columns().front().title, "h0");
        EXPECT_EQ(list->columns().front().text(0), "c0");
        EXPECT_EQ(list->columns().back().title, moreColumns ? more : "h" + std::to_string(c.columnsDrawn - 1));
        // A cell the row does not have is drawn empty.
        if (c.cellsPerRow < c.columnsDrawn) {
            EXPECT_EQ(list->columns()[c.cellsPerRow].text(0), "");
        }
        // Shows that the list does not make a label for each cell; with thousands of rows the
        // number would be far beyond this bound.
        EXPECT_LT(labels, 200u);
    } else {
        auto* grid = findAs<Gtk::Grid>(*body, "zelvia-table");
        ASSERT_NE(grid, nullptr);
        // A grid has one widget per drawn cell, so the exact product proves that nothing beyond
        // the caps was built, not even hidden.
        EXPECT_EQ(grid->get_children().size(), c.columnsDrawn * c.rowsDrawn);
        auto* last = dynamic_cast<Gtk::Label*>(grid->get_child_at(int(c.columnsDrawn) - 1, 0));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->get_text(), moreColumns ? more : "h" + std::to_string(c.columnsDrawn - 1));
        EXPECT_EQ(grid->get_child_at(int(c.columnsDrawn), 0), nullptr);
    }
    EXPECT_EQ(find(*body, "zelvia-table-more") != nullptr, c.moreRows);
    EXPECT_TRUE(hasText(*body, "Tabela"));
    EXPECT_TRUE(hasText(*body, "Fim"));

    ASSERT_TRUE(click(need(page, "zelvia-entry-0-copy")));
    // The clipboard must hold the answer as it was received, markup included, and not something
    // rebuilt from the drawn part of the table.
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), answer);
}

// Columns and rows are pushed over their caps separately. Tables with few rows stay grids however
// wide they are, while those with many rows become lists. With 30000 rows only kTableRows are
// listed, plus the heading row, and the note about further rows appears. The last case sits
// exactly on the column cap, where no "…" may show.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ZelviaLargeTableTest,
    ::testing::Values(
        // 10,000 headings over 10,000 one-cell rows (290 KB): once padded to 100 million cells.
        LargeTableCase{"HeadingsOverOneCellRows", 10000, 10000, 1, true, ZelviaAnswerBody::kTableColumns + 1, 10001,
                       false},
        LargeTableCase{"OneRowOf60000Cells", 60000, 0, 0, false, ZelviaAnswerBody::kTableColumns + 1, 1, false},
        LargeTableCase{"TenThousandColumnsThreeRows", 10000, 2, 10000, false, ZelviaAnswerBody::kTableColumns + 1, 3,
                       false},
        LargeTableCase{"LongerThanTheRowsListed", 2, 30000, 2, true, 2, ZelviaAnswerBody::kTableRows + 1, true},
        LargeTableCase{"AtTheCapsEverythingIsDrawn", ZelviaAnswerBody::kTableColumns, 40,
                       ZelviaAnswerBody::kTableColumns, true, ZelviaAnswerBody::kTableColumns, 41, false}),
    [](const auto& info) { return info.param.name; });

// Long runs without blanks and long paragraphs: what is shown and what a
// selection copies is the answer's text, nothing inserted; the lines wrap
// inside the bubble and the window keeps the width it was given.
struct LongTextCase {
    std::string name;
    std::string answer;
    std::string selected;  // a part of the shown text the user selects and copies
};

class ZelviaLongTextTest : public ZelviaTest, public ::testing::WithParamInterface<LongTextCase> {
protected:
    // A left click into a text: a selectable label takes presses in an input
    // window of its own, so the press goes there, as the pointer's would.
    static void clickText(Gtk::Widget& w) {
        GdkWindow* target = nullptr;
        // GTK stores the owning widget as the user data of a GdkWindow, which is how the label's
        // own input window is recognised among the children of the window it shares with other
        // widgets.
        for (GList* child = gdk_window_peek_children(gtk_widget_get_window(w.gobj())); child; child = child->next) {
            gpointer owner = nullptr;
            gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
            if (owner == w.gobj() && gdk_window_is_visible(GDK_WINDOW(child->data))) target = GDK_WINDOW(child->data);
        }
        // There is no such window of its own, so the press can go to the widget in the usual way.
        if (!target) {
            sendButton(w, 1);
            return;
        }
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* e = gdk_event_new(type);
            // Freeing the event also releases its window, so the event needs a reference of its
            // own. Without it the window would lose one reference too many.
            e->button.window = GDK_WINDOW(g_object_ref(target));
            e->button.send_event = TRUE;
            e->button.time = GDK_CURRENT_TIME;
            e->button.button = 1;
            e->button.x = e->button.y = 2;
            // An event's state describes the buttons as they were just before it, so the release
            // reports button 1 as still held and the press does not.
            if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK;
            // An event made by hand has no device, and GTK needs one to work out which widget
            // should receive the press.
            gdk_event_set_device(e, pointer);
            gtk_main_do_event(e);
            gdk_event_free(e);
        }
    }
};

TEST_P(ZelviaLongTextTest, ShowsAndCopiesTheAnswersOwnText) {
    const LongTextCase& c = GetParam();
    useStream({200, {{0, finalEvent(c.answer)}}});
    auto& page = showPage(900, 700);
    ask(page, "Ligação?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }, 60s));
    settle();
    auto& body = need(page, "zelvia-entry-0-text");
    // The expected text comes from the same conversion the widget offers, so this test is about
    // showing and copying. What the conversion itself yields is checked by the body cases above.
    const std::string shown = ZelviaAnswerBody::plain(c.answer);
    std::string text;
    Gtk::Label* label = nullptr;
    Gtk::TextView* view = nullptr;
    // The body shows its text in either a label or a text view. Whichever is found decides the
    // path taken below.
    forEachWidget(body, [&](Gtk::Widget& w) {
        if (auto* l = dynamic_cast<Gtk::Label*>(&w)) {
            label = l;
            text = l->get_text();
        } else if (auto* v = dynamic_cast<Gtk::TextView*>(&w)) {
            view = v;
            text = v->get_buffer()->get_text();
        }
    });
    // A label shows the answer's text as it is. A text view (only for texts
    // over 16 KB, beyond any real answer) shows it with break opportunities.
    if (label) {
        EXPECT_EQ(text, shown);
        EXPECT_EQ(text.find("\u200B"), std::string::npos);
    }
    // Lines wrap inside the bubble: the window is not pushed wider.
    EXPECT_EQ(window().get_allocated_width(), 900);
    EXPECT_LE(body.get_allocated_width(), ZelviaPage::kBubbleWidth);

    // A click in the text, a part selected (all of it when none is named),
    // Ctrl+C: the clipboard has that part of the answer's text.
    const std::string selected = c.selected.empty() ? shown : c.selected;
    // find() gives a position in bytes while the label selects by characters, so the part before
    // it is measured as a Glib::ustring. For the long link that part is "Veja ", so the selection
    // runs from 5 to 3039, the link being 3034 characters long.
    const std::size_t byte = shown.find(selected);
    ASSERT_NE(byte, std::string::npos);
    const int from = int(Glib::ustring(shown.substr(0, byte)).size());
    const int to = from + int(Glib::ustring(selected).size());
    Gtk::Widget& textWidget = label ? static_cast<Gtk::Widget&>(*label) : *view;
    // The click comes before the selection because a click in a text drops whatever was selected.
    clickText(textWidget);
    EXPECT_TRUE(textWidget.has_focus());
    if (label) {
        label->select_region(from, to);
    } else {
        // What the view shows holds break opportunities, which the copy leaves out.
        ASSERT_TRUE(c.selected.empty());
        view->get_buffer()->select_range(view->get_buffer()->begin(), view->get_buffer()->end());
    }
    // Emptied first, so that a text left by an earlier copy cannot pass for the result of this
    // one.
    Gtk::Clipboard::get()->set_text("");
    sendKey(textWidget, GDK_KEY_c, GDK_CONTROL_MASK);
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), selected);
}

// 3000 letters in a row with no blank, which a wrap at word ends alone could not break.
const std::string kLongLink = "https://files.carrimo.pt/File/" + std::string(3000, 'a') + ".pdf";

// The 400 numbered words come to 4290 bytes in a single paragraph, which is still shown in a
// label. The last case has 20000 letters before its link and so passes the 16 KB limit beyond
// which a text view is used.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZelviaLongTextTest,
    ::testing::Values(
        LongTextCase{"LongLink", "<p>Veja " + kLongLink + " e diga.</p>", kLongLink},
        LongTextCase{"ParagraphOver2000Bytes", "<p>" + [] {
                         std::string s;
                         for (int i = 0; i < 400; ++i) s += "palavra" + std::to_string(i) + " ";
                         return s;
                     }() + "fim</p>",
                     "palavra199 palavra200 palavra201"},
        LongTextCase{"TextViewWithALongRun", "<p>" + std::string(20000, 'x') + " a b " + kLongLink + "</p>", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ZelviaTest, DocumentLinksOpenOnlyWebAddresses) {
    // The language is set before the page is built, so the default button text and the error
    // message below are expected in English.
    session.set("Lingua", "GB");
    // This event has no fim at all and still has to be taken as the final answer. The four
    // attachments cover a web address, two other schemes, and a web address without a label, which
    // gets the default button text.
    const nlohmann::json event = {
        {"resposta", "Here."},
        {"attachments",
         {{{"url", "https://files.example/a.pdf"}, {"label", "Invoice A"}},
          {{"url", "mailto:apoio@carrimo.pt"}, {"label", "Mail"}},
          {{"url", "file:///etc/passwd"}, {"label", "File"}},
          {{"url", "http://127.0.0.1/b.pdf"}}}}};
    useStream({200, {{0, event.dump() + "\n"}}});
    auto& page = showPage();
    ask(page, "Documents?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    auto& bubble = need(page, "zelvia-entry-0-answer");
    EXPECT_TRUE(hasText(need(bubble, "zelvia-entry-0-document-0"), "Invoice A"));
    EXPECT_TRUE(hasText(need(bubble, "zelvia-entry-0-document-3"), "Open document"));
    // All four buttons can be clicked, but only the two web addresses may reach the opener, in the
    // order of the clicks. The others are ignored without a notice.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(click(need(bubble, "zelvia-entry-0-document-" + std::to_string(i))));
    settle();
    EXPECT_EQ(links->opened, (std::vector<std::string>{"https://files.example/a.pdf", "http://127.0.0.1/b.pdf"}));
    EXPECT_FALSE(page.notice().shown());

    // From here on the opener reports failure. Unlike an ignored address, a failed open has to be
    // told to the user.
    links->answer = false;
    ASSERT_TRUE(click(need(bubble, "zelvia-entry-0-document-0")));
    ASSERT_TRUE(waitFor([&] { return page.notice().shown(); }));
    EXPECT_EQ(page.notice().text(), "The operation could not be completed. Please try again.");
}

TEST_F(ZelviaTest, ManyDocumentsShowTheFirstButtonsAndASummary) {
    struct Case {
        std::size_t documents, buttons;
        bool more;
    };
    // The cases lie on the cap, one above it and far above it. Only beyond the cap may the summary
    // appear, and the number of buttons stays the same.
    const Case cases[] = {{ZelviaPage::kDocumentButtons, ZelviaPage::kDocumentButtons, false},
                          {ZelviaPage::kDocumentButtons + 1, ZelviaPage::kDocumentButtons, true},
                          {2000, ZelviaPage::kDocumentButtons, true}};
    auto& page = showPage();
    // All cases share one page, so case k becomes entry k. The entry count in the wait keeps the
    // previous answer from being mistaken for the new one.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        nlohmann::json attachments = nlohmann::json::array();
        for (std::size_t i = 0; i < c.documents; ++i)
            attachments.push_back({{"url", "https://files.example/" + std::to_string(i) + ".pdf"}, {"label", "D" + std::to_string(i)}});
        useStream({200, {{0, nlohmann::json{{"resposta", "Documentos."}, {"attachments", attachments}}.dump() + "\n"}}});
        ask(page, "Documentos?");
        ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == k + 1 && answered(page); }));
        const std::string key = "zelvia-entry-" + std::to_string(k);
        auto& bubble = need(page, key + "-answer");
        std::size_t buttons = 0;
        // rfind with position 0 matches only at the start of the name. The dash after "document"
        // matters: it leaves out the summary, whose key goes on with "-documents-more".
        forEachWidget(bubble, [&](Gtk::Widget& w) { buttons += w.get_name().rfind(key + "-document-", 0) == 0; });
        EXPECT_EQ(buttons, c.buttons) << c.documents;
        EXPECT_EQ(find(bubble, key + "-documents-more") != nullptr, c.more) << c.documents;
        ASSERT_TRUE(click(need(bubble, key + "-document-0")));
    }
    settle();
    EXPECT_EQ(links->opened.size(), std::size(cases));
}

TEST_F(ZelviaTest, CopyEditAndTheKeyboard) {
    const std::string html = "<p>Total: <b>3</b></p>";
    useStream({200, {{0, finalEvent(html)}}});
    auto& page = showPage();
    auto& field = input(page);

    // Shift+Enter starts a line; the field grows up to four lines, then scrolls.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(field.get_parent());
    ASSERT_NE(scroller, nullptr);
    field.grab_focus();
    // Measured while the field is still empty, as the reference for one line.
    const int oneLine = scroller->get_allocated_height();
    field.get_buffer()->set_text("a");
    // One letter and three line breaks make the four lines expected below. Plain Enter would send,
    // so the modifier is what keeps the conversation empty.
    for (int i = 0; i < 3; ++i) sendKey(field, GDK_KEY_Return, GDK_SHIFT_MASK);
    settle();
    EXPECT_EQ(field.get_buffer()->get_line_count(), 4);
    EXPECT_TRUE(page.state().entries.empty());
    ASSERT_TRUE(waitFor([&] { return scroller->get_allocated_height() > oneLine; }));
    const int fourLines = scroller->get_allocated_height();
    // Brings the text to eight lines. The height must not change any more, which shows that the
    // field now scrolls instead of growing.
    for (int i = 0; i < 4; ++i) sendKey(field, GDK_KEY_Return, GDK_SHIFT_MASK);
    settle();
    EXPECT_EQ(scroller->get_allocated_height(), fourLines);

    // Enter sends.
    field.get_buffer()->set_text("Quantos?\nE onde?");
    sendKey(field, GDK_KEY_Return);
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    EXPECT_EQ(page.state().entries[0]->question, "Quantos?\nE onde?");

    // Copy puts the answer's text as it came (markup included), and the question.
    auto clipboard = Gtk::Clipboard::get();
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-copy")));
    EXPECT_EQ(clipboard->wait_for_text(), html);
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-copy-question")));
    EXPECT_EQ(clipboard->wait_for_text(), "Quantos?\nE onde?");
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-edit")));
    EXPECT_EQ(field.get_buffer()->get_text(), "Quantos?\nE onde?");
    EXPECT_TRUE(field.is_focus());

    // The list scrolls to its end after an answer.
    useStream({200, {{0, finalEvent(std::string(3000, 'x'))}}});
    for (int i = 0; i < 3; ++i) {
        ask(page, "Mais " + std::to_string(i));
        // One entry is already there from the earlier question, so the first of these makes two:
        // for i = 0 the expected count is 2.
        ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == std::size_t(i + 2) && answered(page); }));
    }
    auto adjustment = findAs<Gtk::ScrolledWindow>(page, "zelvia-conversation")->get_vadjustment();
    // The first condition rules out a list that fits in its view, where the position would equal
    // the end trivially. At the end, the position is the total height less the height of the
    // visible part.
    ASSERT_TRUE(waitFor([&] {
        return adjustment->get_upper() > adjustment->get_page_size() &&
               adjustment->get_value() == adjustment->get_upper() - adjustment->get_page_size();
    }));
}

TEST_F(ZelviaTest, LeavingWhileAnswersAndRatingsRunIsQuiet) {
    useStream({200, {{0, "{\"fim\":0,\"resposta\":\"a\"}\n"}}, false});
    // Built by hand and not through showPage, because the test must keep ownership in order to
    // destroy the page while its request is running.
    auto page = std::make_unique<ZelviaPage>(ScreenInputs{.session = session});
    window().add(*page);
    window().show_all();
    ask(*page, "Olá");
    // Seeing the progress text proves that the stream is open and being read when the page is
    // destroyed.
    ASSERT_TRUE(waitFor([&] { return !page->state().entries.empty() && page->state().entries[0]->progress == "a"; }));
    window().remove();
    page.reset();  // closes the client with the stream still open
    // Runs whatever the closed stream left behind. A callback that still used the destroyed page
    // would show itself here.
    settle();
    EXPECT_EQ(stream.requests.size(), 1u);
}

TEST_F(ZelviaTest, AnotherLanguageSwitchesTextsAndKeepsTheConversation) {
    auto& page = showPage();
    ask(page, "Quais os próximos transportes?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    // A copy of the session that differs in its language only, so any change seen on the page
    // comes from the language.
    Session gb = session;
    gb.set("Lingua", "GB");
    page.setSession(gb);
    settle();
    EXPECT_EQ(page.state().entries.size(), 1u);
    EXPECT_NE(find(page, "zelvia-entry-0-answer"), nullptr);
    EXPECT_FALSE(hasText(page, "Olá, seja bem-vindo! Como posso ajudar?"));
    EXPECT_EQ(accessibleNameOf(need(page, "zelvia-send")), "Send");
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{});
}

// The model drop-down opens its list below the field, whole, in both palettes:
// laid over the field, the list left a strip of the field above it, which
// read as a cut field (and under a dark theme as a cut list in a black frame).
TEST_F(ZelviaTest, TheModelListOpensWholeBelowItsField) {
    for (theme::Scheme scheme : {theme::Scheme::Light, theme::Scheme::Dark}) {
        // The palette is chosen before the page is built, so each pass starts with its own
        // colours.
        theme::useScheme(scheme);
        auto& page = showPage(900, 600);
        auto* model = findAs<Gtk::ComboBoxText>(page, "zelvia-model");
        ASSERT_NE(model, nullptr);
        model->popup();
        // The returned list belongs to GTK and must not be freed here.
        GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(model->gobj()));  // the combo's own list
        ASSERT_EQ(g_list_length(menus), 1u);
        Gtk::Menu& menu = *Glib::wrap(GTK_MENU(menus->data));
        ASSERT_TRUE(waitFor([&] { return menu.get_mapped(); }));
        settle();
        // Origins are in screen coordinates, while the field's allocation is relative to the
        // window it is drawn in, so both are added to find its lower edge. With an origin of 100,
        // an offset of 40 and a height of 34 the edge is at 174, and the list may start at 173.
        int fieldX = 0, fieldY = 0, listX = 0, listY = 0;
        model->get_window()->get_origin(fieldX, fieldY);
        Gtk::Allocation field = model->get_allocation();
        menu.get_toplevel()->get_window()->get_origin(listX, listY);
        // From the field's lower border down (its 1 px border may be under the list's frame).
        EXPECT_GE(listY, fieldY + field.get_y() + field.get_height() - 1) << "the list covers its field";
        // Both choices are drawn in full, readable on the list's background.
        std::vector<Gtk::Widget*> items = menu.get_children();
        ASSERT_EQ(items.size(), 2u);
        for (Gtk::Widget* item : items) EXPECT_GE(item->get_allocated_height(), 20);
        GdkRGBA text{}, * back = nullptr;
        gtk_style_context_get_color(menu.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, &text);
        // The style hands out a newly allocated colour here, which has to be freed after the
        // comparison.
        gtk_style_context_get(menu.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL,
                              GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &back, nullptr);
        EXPECT_GE(test::contrast({text.red, text.green, text.blue}, {back->red, back->green, back->blue}), 4.5);
        gdk_rgba_free(back);
        model->popdown();
        // Calls the base version directly to remove the window between the two passes. The
        // fixture's own TearDown would also undo the addresses and the factory that the second
        // pass needs. It still runs at the end, so the base version has to cope with being called
        // repeatedly.
        GtkTest::TearDown();
    }
    // The palette outlasts this page, so the light one is put back for the tests that follow.
    theme::useScheme(theme::Scheme::Light);
}

TEST_F(ZelviaTest, Screenshots) {
    // The variable names the folder for the pictures. Ordinary runs leave it unset and skip this
    // test.
    const char* folder = g_getenv("CARRIMO_SCREENSHOTS");
    if (!folder) GTEST_SKIP() << "CARRIMO_SCREENSHOTS not set";
    auto shoot = [&](Gtk::Window& w, const std::string& name) { savePicture(w, folder, name); };
    auto& page = showPage(1100, 760);
    ask(page, "Quais são os próximos transportes?");
    ASSERT_TRUE(waitFor([&] { return answered(page); }));
    // A condition that is never true makes this a plain pause during which the interface keeps
    // drawing. Its result is ignored on purpose.
    waitFor([&] { return false; }, 400ms);
    shoot(window(), "assistant-table");
    ask(page, "Mostre as últimas facturas");
    ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == 2 && answered(page); }));
    ASSERT_TRUE(click(need(page, "zelvia-entry-0-like")));
    ASSERT_TRUE(waitFor([&] { return !page.state().entries[0]->ratingInProgress; }));
    // Adds a failed question, so that the next picture shows answers, a rating, an error and a
    // half-written question together.
    sim.setMisbehaviour(sim::kAssistant, {.status = 502});
    ask(page, "E amanhã?");
    ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == 3 && answered(page); }));
    input(page).get_buffer()->set_text("Quantos fretes estão por facturar\neste mês?");
    waitFor([&] { return false; }, 400ms);  // the scroll to the end runs over a few frames
    shoot(window(), "assistant-conversation");

    window().resize(420, 760);
    waitFor([&] { return false; }, 400ms);
    shoot(window(), "assistant-narrow");
    window().resize(1100, 760);
    settle();

    // A long link wraps inside its bubble; a table wider than the columns
    // drawn ends in "…".
    std::string wide = "<table><tr>";
    // Ten headings more than are drawn, over a row with only two cells, so the picture shows both
    // the "…" column and the empty cells.
    for (std::size_t i = 0; i < ZelviaAnswerBody::kTableColumns + 10; ++i) wide += "<th>Coluna " + std::to_string(i + 1) + "</th>";
    wide += "</tr><tr><td>#70104</td><td>2026-12-04</td></tr></table>";
    // The simulator is still set to answer 502. Moving the assistant to the scripted server is
    // what lets the next question succeed.
    useStream({200, {{0, finalEvent("<p>O documento está em https://files.carrimo.pt/File/" + std::string(260, 'a') +
                                    "_guia.pdf e a tabela:</p>" + wide)}}});
    ask(page, "Onde está a guia?");
    ASSERT_TRUE(waitFor([&] { return page.state().entries.size() == 4 && answered(page); }));
    waitFor([&] { return false; }, 400ms);
    shoot(window(), "assistant-long-link");

    // Entry 1 was answered before the fault was set, so it can be rated; entry 2 is the failed
    // one.
    ASSERT_TRUE(click(need(page, "zelvia-entry-1-dislike")));
    ASSERT_TRUE(waitFor([&] { return dialog("zelvia-comment") != nullptr; }));
    findAs<Gtk::TextView>(*dialog(), "zelvia-comment-field")->get_buffer()->set_text("A factura FT 1203 não é deste cliente.");
    waitFor([&] { return false; }, 200ms);
    // The dialog is left open at the end, and TearDown cancels it.
    shoot(*dialog(), "assistant-comment");
}

}  // namespace
}  // namespace carrimo
