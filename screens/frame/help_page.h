// The five-step guide to the signed-in screens, opened as a page on top of
// the frame.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "screens/kit/free_later.h"
#include "screens/kit/page_scaffold.h"
#include "screens/kit/max_width.h"

namespace carrimo {

class HelpPage : public PageScaffold {
public:
    static constexpr int kSteps = 5;

    // `lingua`: any language value. The page closes itself (finish, back) by
    // popping the page stack it was pushed on.
    explicit HelpPage(std::string lingua);

    int step() const { return step_; }
    void setStep(int step);

private:
    void rebuild();
    void close();

    std::string lingua_;
    int step_ = 0;
    bool updating_ = false;

    Gtk::ProgressBar progress_;
    Gtk::Label progressText_;
    Gtk::ComboBoxText section_;
    Gtk::ScrolledWindow content_;
    Gtk::Button previous_;
    Gtk::Label previousSpace_;
    Gtk::Button next_;
    // The current step's content (inside content_), and steps replaced by it.
    std::unique_ptr<Gtk::Box> body_;
    FreeLater retired_;
};

}  // namespace carrimo
