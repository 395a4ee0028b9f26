// The toolkit's own texts (a text field's Copy/Paste/Select all menu, stock
// dialog buttons) come from its message catalogue in the process's
// LC_MESSAGES locale. The root points that locale at the window's language,
// so menus and dialogs built afterwards speak it too.
#pragma once

#include <string>

namespace carrimo {

// The supported toolkit locale for a language tag: the tag itself when it is
// one of the 15, else the nearest one of the same language (en-US gives
// en-GB, pt-BR gives pt-PT), else pt-PT.
std::string toolkitLocale(const std::string& tag);

// Switches LC_MESSAGES to the toolkit locale of `tag`. Where the system lacks
// that locale, the start-up one comes back (the toolkit then speaks the
// desktop's language, or English) and the answer is false.
bool followToolkitLocale(const std::string& tag);

}  // namespace carrimo
