// The change request screen for the customer's addresses and contacts: the
// loaded values in fields, and a proposal of the changed ones sent to the
// carrier for approval. Nothing here changes the data directly.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/record.h"
#include "app/task.h"
#include "screens/kit/fields.h"
#include "screens/kit/screen_base.h"
#include "screens/kit/free_later.h"
#include "screens/kit/page_scaffold.h"
#include "services/entity_profile.h"
#include "services/entity_profile_service.h"

namespace carrimo {

struct EntityProfileState {
    // Absent until the first successful load.
    std::optional<EntityProfile> profile;
    // Field key to the field's text (untrimmed, as typed).
    ProfileFieldTexts texts;
    // A key of the profile texts shown in red, or none.
    std::optional<std::string> message;
    // A load or a send runs.
    bool busy = false;
    // Set by a failed load or send: nothing is sent until a load succeeds.
    bool blocked = false;

    bool editable() const { return profilePageEditable(profile ? &*profile : nullptr, busy, blocked); }
};

class EntityProfilePage : public PageScaffold, public ScreenBase {
public:
    // Cards built at once; a longer profile is built a batch at a time while
    // the page stays responsive.
    static constexpr std::size_t kCardsPerBatch = 24;
    // A field or label shows at most this many characters of a loaded text
    // (a longer value is invalid for its field anyway).
    static constexpr std::size_t kShownCharacters = 1000;

    explicit EntityProfilePage(Session session);
    ~EntityProfilePage() override;

    // Reads the profile again; edits that were not sent are lost.
    void load();
    // Checks the fields and sends the changes for approval.
    void send();
    // The proposal made from the loaded profile and the current field texts.
    ProfileProposal proposal() const;
    // The field's current text, trimmed ("" for an unknown key).
    std::string value(const std::string& key) const;
    // A profile is loaded, may request changes, is not pending, and the page is neither busy nor blocked.
    bool editable() const { return state_.editable(); }

    const EntityProfileState& state() const { return state_; }
    // Cards of the current profile still waiting to be built.
    std::size_t cardsToBuild() const { return queue_.size(); }

private:
    struct FieldView {
        ProfileField field;
        Gtk::Entry* entry = nullptr;
        Gtk::Label* error = nullptr;
    };

    void sessionChanged(bool otherLanguage) override;
    EntityProfileService& service();
    Task<void> loading();
    Task<void> sending(ProfileElement proposal);
    void applyTexts();
    // Releases the fields and starts the cards of the loaded profile.
    void buildProfile();
    bool buildBatch();
    void buildCard(std::size_t item);
    // One labelled field with its error line (not yet packed).
    void nameRefresh();
    // `group`: what tells the field from the same field of the other cards (their address, their contact).
    Gtk::Widget& input(const ProfileField& field, const Glib::ustring& group);
    // Shows the flags: body, message, notices, send button, read-only fields.
    void update();
    void showError(FieldView& view);

    EntityProfileState state_;
    std::unique_ptr<EntityProfileService> service_;
    Generation loads_;
    bool validated_ = false;

    Gtk::Button* backButton_ = nullptr;
    Gtk::Button* refreshButton_ = nullptr;
    Gtk::Stack* body_ = nullptr;
    Gtk::Label* explain_ = nullptr;
    Gtk::Label* message_ = nullptr;
    Gtk::Box* column_ = nullptr;
    // What the loaded profile shows (rebuilt by each load).
    std::unique_ptr<Gtk::Box> section_;
    Gtk::Label* pending_ = nullptr;
    Gtk::Label* readOnly_ = nullptr;
    Gtk::Box* cards_ = nullptr;
    Gtk::Button* send_ = nullptr;
    Gtk::Stack* sendFace_ = nullptr;
    Gtk::Label* sendLabel_ = nullptr;
    std::vector<FieldView> fields_;
    std::vector<std::size_t> queue_;  // items still to build, last first
    // What the last update showed of the message and the notices.
    std::string shownMessage_;
    bool shownPending_ = false;
    bool shownReadOnly_ = false;
    sigc::connection builder_;
    FreeLater retired_;
};

}  // namespace carrimo
