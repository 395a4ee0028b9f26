// Sign-in: the normal exchange (CustomerSoap::login, through TransportService)
// and the test sign-in (TestAccess::open, declared with the address state).
// Both turn one answer into a session record after checking it.
#pragma once

#include <string_view>

#include "app/api_endpoint.h"
#include "app/record.h"

namespace carrimo {

inline constexpr const char* kInvalidSignIn = "O login não devolveu uma sessão válida da entidade.";
inline constexpr const char* kTestApiNotSelected = "Test API not selected";
inline constexpr const char* kTestSessionNotConfirmed = "Test entity session not confirmed";

// 8-4-4-4-12 hexadecimal digits; the all-zero GUID matches the form but is
// never a valid session.
bool isSessionGuid(std::string_view text);
bool isValidSession(std::string_view text);

// Text of a whole number above 0; anything that is not a number counts as 0.
bool isPositiveWholeNumber(std::string_view text);

}  // namespace carrimo
