#pragma once
// Text to and from ICU's UTF-16 through ICU's C interface only: the
// application library resolves ICU's C functions when first called
// (app/lazy_icu.cpp), which its C++ classes would not allow.
#include <unicode/ustring.h>

#include <string>
#include <string_view>

namespace carrimo::icu_text {

// Runs an ICU call that writes into a buffer, growing the buffer once when
// the call reports how much it needs.
template <class Write>
std::u16string fill(Write write, UErrorCode& status) {
    std::u16string out(64, u'\0');
    UErrorCode first = U_ZERO_ERROR;
    int32_t length = write(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &first);
    if (first == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length), u'\0');
        first = U_ZERO_ERROR;
        length = write(reinterpret_cast<UChar*>(out.data()), length, &first);
    }
    if (U_FAILURE(first)) {
        if (U_SUCCESS(status)) status = first;
        return {};
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Ill-formed bytes become U+FFFD, as ICU's own UTF-8 conversions do.
inline std::u16string fromUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    return fill(
        [&](UChar* out, int32_t capacity, UErrorCode* s) {
            int32_t length = 0;
            u_strFromUTF8WithSub(out, capacity, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                                 nullptr, s);
            return length;
        },
        status);
}

inline std::string toUtf8(std::u16string_view text) {
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

}  // namespace carrimo::icu_text
