// Texts of the five-step help guide: a description and a note of cautions per step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "texts/text_table.h"

namespace carrimo {

class HelpTexts {
public:
    static constexpr int kSteps = 5;

    explicit HelpTexts(std::string lingua) : lingua_(std::move(lingua)) {}

    const std::string& title() const;
    const std::string& next() const;
    const std::string& previous() const;
    const std::string& finish() const;
    // Description of the step, a blank line, then the step's note. step is 0..4.
    std::string body(int step) const;
    // Service language code of the language with US read as GB and BR as PT.
    std::string code() const;

    // Menu keys a step explains, in order; their labels are the client texts of those keys.
    static const std::vector<std::string_view>& sectionKeys(int step);
    // Item of the step choice: "3. " followed by the step's labels joined by " / ".
    std::string stepLabel(int step) const;

    const std::string& lingua() const { return lingua_; }

    static const NumberedTable<9>& mainTable();
    static const NumberedTable<5>& notesTable();

private:
    std::string lingua_;
};

}  // namespace carrimo
