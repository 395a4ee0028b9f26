// A password held in memory we own. Its bytes are zeroed before any buffer
// that held them is given back: on destruction, and in the value it is moved
// from (a moved-from short string otherwise keeps its characters).
#pragma once

#include <string.h>

#include <string>
#include <utility>

namespace carrimo {

// Zeroes the whole buffer of the string (its short-string buffer included)
// and leaves it empty.
inline void wipe(std::string& s) noexcept {
    explicit_bzero(s.data(), s.capacity());
    s.clear();
}

class SecretText {
public:
    SecretText() = default;
    // From the caller's text; the caller wipes its own copy.
    SecretText(const char* text) : text_(text ? text : "") {}
    SecretText(const std::string& text) : text_(text) {}
    SecretText(std::string&& text) : text_(std::move(text)) { wipe(text); }
    SecretText(const SecretText& other) : text_(other.text_) {}
    SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { wipe(other.text_); }
    SecretText& operator=(SecretText other) noexcept {
        wipe(text_);
        text_ = std::move(other.text_);
        wipe(other.text_);
        return *this;
    }
    ~SecretText() { wipe(text_); }

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};

}  // namespace carrimo
