// The transport request form: one agreed price (or a draft being continued)
// becomes a request. The user fills in the loading date, the places' names
// and phones, the quantity, the number of freights and the transport
// document, then saves a draft or confirms the request.
//
//   auto form = std::make_unique<CustomerRequestForm>(session, RequestFormInputs::fromDraft(row),
//                                                     [this] { closeThePage(); });
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/fields.h"
#include "screens/kit/width_watch.h"
#include "services/customer_request_form.h"

namespace carrimo {

class CustomerRequestForm : public Gtk::ScrolledWindow {
public:
    // Panels side by side (and the document with quantity and freights) from this width on.
    static constexpr int kSideBySideFrom = 650;

    // `back` runs from the "back" button offered after a save or a time-out.
    CustomerRequestForm(Session session, RequestFormInputs inputs, std::function<void()> back);
    ~CustomerRequestForm() override;

    // Another language: every text of the form follows at once (labels,
    // buttons, message, errors, and the dialogs and date picker it opens);
    // the price's own texts wait for translate(). The typed values stay.
    void setSession(Session session);
    // The same price read again in another language: the texts follow, the
    // typed values stay.
    void translate(Session session, const CombinedPrice& price);

    // What the two buttons do: "draft" saves with false, "confirmRequest"
    // asks first and saves with true.
    void save(bool confirm);

    CustomerRequestFormState& state() { return state_; }
    const std::string& number() const { return state_.inputs().number; }
    bool sideBySide() const { return sideBySide_; }

private:
    struct Field {
        LabelledField* field = nullptr;
        Gtk::Label* error = nullptr;  // under the field; only for validated ones
        std::string RequestFormValues::* value = nullptr;
    };
    Field& addField(Gtk::Box& into, const std::string& key, std::string RequestFormValues::* value,
                    std::size_t limit, Gtk::InputPurpose purpose, bool withError);
    Gtk::Box& panel(Gtk::Box& into, Gtk::Label*& title);
    void applyTexts();
    void refresh();
    void arrange(bool sideBySide);
    void showRefusal();
    void pickLoadingDate();
    void showDate();

    Gtk::Button* focusedAction_ = nullptr;  // the save button with the focus, through the save
    CustomerRequestFormState state_;
    std::function<void()> back_;
    Liveness liveness_;
    bool syncing_ = false;
    bool asking_ = false;
    bool picking_ = false;
    bool sideBySide_ = false;
    bool placed_ = false;
    std::string shownMessage_;
    RequestActions shownActions_ = RequestActions::SaveButtons;

    WidthWatch column_{Gtk::ORIENTATION_VERTICAL, 12};
    Gtk::Box header_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Label headerLine_;
    Gtk::Label cargo_;
    Gtk::Box panels_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Box origin_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Box destination_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Box transport_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Box transportRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Label* originTitle_ = nullptr;
    Gtk::Label* destinationTitle_ = nullptr;
    Gtk::Label* transportTitle_ = nullptr;
    Gtk::Box dateBox_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Label dateLabel_;
    Gtk::Button date_;
    Gtk::Box dateRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Image dateIcon_;
    Gtk::Label dateText_;
    std::vector<std::unique_ptr<Field>> fields_;
    Field* quantity_ = nullptr;
    Field* freights_ = nullptr;
    Field* guide_ = nullptr;
    Gtk::Box guideHolder_{Gtk::ORIENTATION_VERTICAL, 0};
    // The message and the actions: what the user acts on next, kept in view together.
    Gtk::Box tail_{Gtk::ORIENTATION_VERTICAL, 12};
    Gtk::Box message_{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Label messageText_;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Spinner progress_;
    Gtk::Button backButton_;
    Gtk::Button draft_;
    Gtk::Button confirm_;
};

}  // namespace carrimo
