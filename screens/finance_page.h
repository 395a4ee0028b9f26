// The finance screen in its two modes: the current-account statement and the
// outstanding documents, between two dates and for one address or all, with
// a printable copy of each document.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "services/calendar_date.h"
#include "screens/kit/export.h"
#include "screens/kit/fields.h"
#include "screens/kit/loading_body.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/data_table.h"
#include "screens/kit/free_later.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/print.h"
#include "screens/kit/width_watch.h"
#include "screens/frame/screen_registry.h"
#include "texts/finance_texts.h"

namespace carrimo {

using FinanceRows = std::shared_ptr<const std::vector<Row>>;

// The rows in a table with the print column beside it, outside the table's
// horizontal scrolling. The "Descricao" column takes the width left over.
class FinanceGrid : public WidthWatch {
public:
    FinanceGrid(FinanceRows rows, bool debt, FinanceTexts texts, std::optional<std::string> printing,
                std::function<void(const Row&)> print);

    // The document whose copy is being fetched changed: the print column follows.
    void setPrinting(std::optional<std::string> printing);
    DataTable& table() { return *table_; }
    // The width each column has now, in column order.
    std::vector<int> columnWidths();

private:
    void fit(int width);

    FinanceRows rows_;
    bool debt_;
    FinanceTexts texts_;
    std::optional<std::string> printing_;
    std::function<void(const Row&)> print_;
    DataTable* table_ = nullptr;
};

// The rows of a finance list on paper: its columns and cells as on screen,
// balance lines in bold.
PrintDocument financePrint(std::shared_ptr<const std::vector<Row>> rows, bool debt, PrintHeader header,
                           std::string lingua);

// What the screen holds besides its widgets.
struct FinanceState {
    std::string start, end;  // isoDate texts of the date fields
    std::string address = "%";
    std::optional<std::string> error;     // shown instead of the rows
    std::optional<std::string> printing;  // "Documento" of the copy being fetched
    bool loading = false;
    bool addressFailure = false;
    unsigned generation = 0;  // reads of rows started
    std::size_t rows = 0;
    std::size_t addresses = 0;
};

// The two lists of the finance screen.
enum class FinanceMode { Statement, Debt };

class FinancePage : public PageScaffold, public ScreenBase {
public:
    FinancePage(const ScreenInputs& in, FinanceMode mode);
    ~FinancePage() override;

    // Reads the rows of the dates and address chosen (after checking the dates).
    void load();
    void loadAddresses();
    // The statement of one document from `start` to today (what a found
    // document opens), until "show all".
    void showDocument(std::string number, const CalendarDate& start);
    const std::string& document() const { return document_; }
    // Fetches the printable copy of a row and opens it outside the window.
    void printRow(const Row& row);

    FinanceState state() const;
    bool debt() const { return debt_; }
    const std::vector<Row>& rows() const;
    FinanceGrid* grid() const { return grid_; }
    ExportAction& exportAction() { return actions_->exportAction(); }
    // The print action ("finance-print") and what it prints now: the rows
    // shown, under the dates and the address they were read for.
    PrintAction& printAction() { return *print_; }
    PrintDocument printDocument() const;

private:
    void sessionChanged(bool otherLanguage) override;
    bool allowed() const;
    void applyTexts();
    void buildFilters();
    void fillAddresses();
    void updateTriggers();
    void placeResult(std::unique_ptr<Gtk::Widget> widget);
    void showDates();
    void pickInto(LabelledField& field);
    std::unique_ptr<Gtk::Widget> content(const FinanceRows& rows);
    std::string csv() const;
    Task<void> readAddresses();
    Task<void> print(Row row);

    bool debt_;
    std::function<void()> back_;
    FinanceState state_;
    std::vector<Row> addresses_;
    LoadingBody<FinanceRows> body_;

    std::unique_ptr<ListActions> actions_;
    std::unique_ptr<PrintAction> print_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Box filters_{Gtk::ORIENTATION_VERTICAL, 8};
    Gtk::Box dates_{Gtk::ORIENTATION_HORIZONTAL, 12};
    LabelledField startField_;
    LabelledField endField_;
    Gtk::Box addressRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
    LabelledChoice address_;
    Gtk::Button search_;
    Gtk::Button addressRetry_;
    Gtk::Box result_{Gtk::ORIENTATION_VERTICAL, 0};
    std::string document_;  // only this document's rows, when set
    Gtk::Box only_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Label onlyText_;
    Gtk::Button showAll_;
    std::unique_ptr<Gtk::Widget> shown_;
    FreeLater retired_;
    FinanceGrid* grid_ = nullptr;
    Gtk::Label* count_ = nullptr;
    bool picking_ = false;
    sigc::connection addressChanged_;
};

}  // namespace carrimo
