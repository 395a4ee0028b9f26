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
// While held (holdToolkitLocale), the tag is only kept and the answer is
// true; releasing applies the last one kept.
bool followToolkitLocale(const std::string& tag);

// The application's start holds the switch until its first frame is drawn:
// no toolkit text is made before then (menus and dialogs come later), and
// loading another locale read some 0.5 MB (the locale's data and the
// catalogues of the libraries that look a text up) before that frame.
void holdToolkitLocale();
void releaseToolkitLocale();

}  // namespace carrimo
