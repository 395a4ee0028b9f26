// The assistant's conversation: questions, answers streamed in with their
// progress, ratings, document links and clearing the server's history.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"
#include "screens/frame/screen_registry.h"
#include "services/zelvia_service.h"

namespace carrimo {

// An answer as the user reads it: plain text, and its first HTML table as a
// bordered grid that scrolls sideways. The HTML itself is never rendered.
class ZelviaAnswerBody : public Gtk::Box {
public:
    // Tables with more cells than this are shown as a list view (its rows are
    // drawn only when on screen), so a huge answer cannot stall the window.
    static constexpr std::size_t kGridCells = 2000;
    // Columns drawn: each costs a list column with its heading (or a grid
    // column of labels) however few rows there are. A wider table ends in a
    // column titled "…". Real answers have a handful of columns.
    static constexpr std::size_t kTableColumns = 50;
    // Rows listed under the heading row: the list's set-up grows with its
    // rows. A longer table is followed by a line "…". Copying the answer
    // still copies all of it.
    static constexpr std::size_t kTableRows = 20000;
    static constexpr const char* kMore = "…";

    explicit ZelviaAnswerBody(std::string_view text);

    static std::string plain(std::string_view text);
    // The table's rows as read (empty when the answer is plain text); at most
    // kTableColumns of them and kTableRows rows below the first are drawn.
    const std::vector<std::vector<std::string>>& table() const { return table_; }

private:
    std::vector<std::vector<std::string>> table_;
};

// The state of the conversation, apart from its widgets.
struct ZelviaState {
    // One question and what became of it.
    class Entry {
    public:
        std::string question;
        std::string progress;                // the latest progress text
        std::optional<ZelviaAnswer> answer;  // once the question succeeded
        bool waiting = false;
        bool failed = false;
        bool ratingInProgress = false;
        std::optional<bool> rating;          // useful or not, once recorded
    };

    std::vector<std::shared_ptr<Entry>> entries;
    std::string model = "rapido";
    bool busy = false;
};

class ZelviaPage : public PageScaffold, public ScreenBase {
public:
    using Entry = ZelviaState::Entry;
    static constexpr int kBubbleWidth = 850;
    static constexpr int kCommentLimit = 2000;
    static constexpr int kInputLines = 4;
    // Document buttons shown under an answer; more are summarised by "…".
    // Real answers link a handful of documents.
    static constexpr std::size_t kDocumentButtons = 20;
    static constexpr const char* kClearCommand = "command clear history";

    explicit ZelviaPage(const ScreenInputs& in);
    ~ZelviaPage() override;

    const ZelviaState& state() const { return state_; }
    // The print action ("zelvia-print") and what it prints now: the latest
    // answer under its question, its table's rows as lines of cells.
    PrintAction& printAction() { return *print_; }
    PrintDocument printDocument() const;

    // The user's actions, as the buttons and keys start them.
    void send();
    void clear();
    void rate(const std::shared_ptr<Entry>& entry, bool useful);
    void openDocument(const std::string& url);

private:
    struct EntryView;

    void sessionChanged(bool otherLanguage) override;
    void applyTexts();
    void buildConversation();
    void addEntryView(const std::shared_ptr<Entry>& entry);
    EntryView* viewOf(const Entry* entry);
    void fillAnswer(EntryView& view);
    void showRating(EntryView& view);
    void applyBusy();
    void showProgressSoon();
    void scrollToEnd();
    bool scrollTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void showNotice(std::string_view key);
    std::string inputText() const;
    ZelviaService& service();

    Task<void> ask(std::shared_ptr<Entry> entry, std::string model, std::string question);
    Task<void> sendRating(std::shared_ptr<Entry> entry, bool useful, std::string comment);
    Task<void> clearHistory(std::string model);
    Task<void> open(std::string url);

    std::function<void()> back_;
    ZelviaState state_;
    std::unique_ptr<ZelviaService> service_;

    Gtk::Button* backButton_ = nullptr;
    Gtk::Button* clearButton_ = nullptr;
    std::unique_ptr<PrintAction> print_;
    Gtk::Label modelLabel_;
    Gtk::ComboBoxText model_;
    Gtk::Label product_;
    Gtk::ScrolledWindow conversationScroll_;
    Gtk::Box conversation_{Gtk::ORIENTATION_VERTICAL, 14};
    Gtk::Overlay inputOverlay_;
    Gtk::ScrolledWindow inputScroll_;
    Gtk::TextView input_;
    Gtk::Label hint_;
    Gtk::Button sendButton_;
    std::vector<std::unique_ptr<EntryView>> views_;

    sigc::connection progressIdle_;
    guint scrollTick_ = 0;
    gint64 scrollStart_ = 0;
    double scrollFrom_ = 0;
};

}  // namespace carrimo
