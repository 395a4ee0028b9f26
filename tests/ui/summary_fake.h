// A canned home summary answer for the frame and summary tests, served by a
// real SoupServer on 127.0.0.1.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/service/soap_test_server.h"

namespace carrimo::ui {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A summary answer: one record per entry of `records` (each starts with its
// "Resumo" leaf), then chart lines of (Grafico, Carga, Valor).
inline std::string summaryAnswer(const std::vector<Fields>& records,
                                 const std::vector<std::vector<std::string>>& charts = {}) {
    std::string inner = "<Resposta xmlns=\"\">";
    for (const auto& record : records) {
        inner += "<Indicadores><Resumo>1</Resumo>";
        for (const auto& [k, v] : record) inner += "<" + k + ">" + v + "</" + k + ">";
        inner += "</Indicadores>";
    }
    for (const auto& c : charts)
        inner += "<Linha><Grafico>" + c[0] + "</Grafico><Carga>" + c[1] + "</Carga><Valor>" + c[2] + "</Valor></Linha>";
    inner += "<Error>0</Error></Resposta>";
    return testing::soapAnswer(inner);
}

inline testing::SoapTestServer::Reply okReply(std::string body) {
    return testing::SoapTestServer::Reply{200, "text/xml; charset=utf-8", std::move(body), false};
}

// The "Language" parameter of the last job the server received.
inline std::string lastLanguage(const testing::SoapTestServer& server) {
    for (const auto& [k, v] : server.lastJob().parameters)
        if (k == "Language") return v;
    return {};
}

}  // namespace carrimo::ui
