#include "screens/screen_table.h"

#include "screens/summary_page.h"

namespace carrimo {

namespace {

std::unique_ptr<Gtk::Widget> summary(const ScreenInputs& in) {
    return std::make_unique<SummaryPage>(in.session, in.back, in.open);
}

}  // namespace

ScreenBuilder screenBuilder(int index) {
    switch (index) {
        case int(ScreenId::Home):
            return &summary;
        default:
            return nullptr;
    }
}

}  // namespace carrimo
