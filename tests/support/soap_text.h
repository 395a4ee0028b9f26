// The SOAP texts tests build: answers as the service sends them, request
// envelopes as the client sends them, and text escaped for either.
#pragma once

#include <string>

#include "build_config.h"

namespace carrimo::testing {

// Text as element content: '<' and '&' escaped, nothing else.
inline std::string xmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// A SOAP answer whose Body holds the given content.
inline std::string soapAnswer(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><MobResponse "
           "xmlns=\"http://carrimo.pt/\"><MobResult>" +
           inner + "</MobResult></MobResponse></soap:Body></soap:Envelope>";
}

// A request envelope up to its open job document (the session as it goes
// out, already escaped), and what closes it after the job.
inline std::string envelopeHead(const std::string& session, const std::string& comId) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                       "<soap:Body><Mob xmlns=\"") +
           build::kServiceNamespace + "\">\n<Session>" + session + "</Session><job><xml xmlns=\"\" ComId=\"" + comId +
           "\">";
}
inline constexpr const char* kEnvelopeTail = "</xml></job>\n</Mob></soap:Body></soap:Envelope>";

}  // namespace carrimo::testing
