#include "engine/EditText.h"

#include "engine/Utf8.h"

namespace engine {

void EditText::setMaxLength(int codePoints) {
    maxLength_ = codePoints;
    setText(text_);
}

void EditText::setText(std::string_view text) {
    const std::string valid = utf8::encode(utf8::decode(text));
    text_ = maxLength_ > 0 ? utf8::truncate(valid, static_cast<std::size_t>(maxLength_)) : valid;
}

std::size_t EditText::length() const {
    return utf8::length(text_);
}

bool EditText::accepts(char32_t cp) const {
    if (cp < 0x20 || cp == 0x7F) return false;  // control letters and line breaks: the box is one line
    switch (mode_) {
        case InputMode::Numeric:
            return cp >= U'0' && cp <= U'9';
        case InputMode::Email:
            return cp != U' ' && cp != 0xA0;
        case InputMode::Any:
        case InputMode::Sensitive:
            return true;
    }
    return true;
}

bool EditText::type(std::string_view typed) {
    std::size_t count = length();
    bool changed = false;
    for (char32_t cp : utf8::decode(typed)) {
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) break;
        if (!accepts(cp)) continue;
        utf8::append(text_, cp);
        ++count;
        changed = true;
    }
    return changed;
}

bool EditText::deleteBackward() {
    if (text_.empty()) return false;
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    return true;
}

std::string EditText::displayText() const {
    if (!password_) return text_;
    std::string dots;
    for (std::size_t i = 0, n = length(); i < n; ++i) dots += kPasswordDot;
    return dots;
}

}  // namespace engine
