// The one way an exchange of this system makes its HTTP message (SOAP calls,
// profile, feedback, the assistant stream): every request goes through
// newServiceMessage, so no exchange ever follows a redirect.
#pragma once

#include <libsoup/soup.h>

#include <string>

namespace carrimo {

// A new message for `method` to `uri`, or null when the address is not a
// valid URI. The client would re-send a POST answered with 301/302 as a GET
// to another address and hand us that answer as the service's; instead a 3xx
// comes back as the status it is and fails like any status other than 200.
inline SoupMessage* newServiceMessage(const char* method, const std::string& uri) {
    SoupMessage* message = soup_message_new(method, uri.c_str());
    if (message) soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    return message;
}

}  // namespace carrimo
