/*
 * Keeps the text as UTF-8 bytes but counts the cursor and the limit in code points. Text set from
 * code replaces everything and sends the cursor to the end, while typing and deleting edit at the
 * cursor, using offsetOf to turn its position into a byte offset.
 */
#include "engine/EditText.h"

#include <algorithm>

#include "engine/Utf8.h"

namespace engine {

void EditText::setMaxLength(int codePoints) {
    maxLength_ = codePoints;
    // Runs the current text through setText to cut it, so the cursor jumps to the end even when
    // nothing is cut.
    setText(text_);
}

void EditText::setText(std::string_view text) {
    // `text` may be a view of text_ itself, as from setMaxLength, so a copy is built before text_
    // is assigned.
    const std::string valid = utf8::encode(utf8::decode(text));
    text_ = maxLength_ > 0 ? utf8::truncate(valid, static_cast<std::size_t>(maxLength_)) : valid;
    cursor_ = length();
}

std::size_t EditText::offsetOf(std::size_t index) const {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text_.size() && seen < index; ++seen) {
        // Steps over continuation bytes (10xxxxxx): in "aé€", index 2 gives offset 1 + 2 = 3. An
        // index past the end gives the size.
        ++at;
        while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

bool EditText::moveCursor(int delta) {
    // Signed, so that cursor 0 with delta -1 gives -1 and is held at 0 instead of wrapping.
    const long target = static_cast<long>(cursor_) + delta;
    const std::size_t moved = target < 0 ? 0 : std::min(static_cast<std::size_t>(target), length());
    if (moved == cursor_) return false;
    cursor_ = moved;
    return true;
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
    std::string inserted;
    std::size_t added = 0;
    for (char32_t cp : utf8::decode(typed)) {
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) break;
        // A refused letter uses up no room: with limit 5, numeric mode and "123", typing "4a56"
        // inserts "45".
        if (!accepts(cp)) continue;
        utf8::append(inserted, cp);
        ++count;
        ++added;
    }
    if (added == 0) return false;
    text_.insert(offsetOf(cursor_), inserted);
    cursor_ += added;
    return true;
}

bool EditText::deleteBackward() {
    if (cursor_ == 0) return false;
    const std::size_t from = offsetOf(cursor_ - 1);
    text_.erase(from, offsetOf(cursor_) - from);
    --cursor_;
    return true;
}

std::string EditText::displayText() const {
    if (!password_) return text_;
    std::string dots;
    for (std::size_t i = 0, n = length(); i < n; ++i) dots += kPasswordDot;
    return dots;
}

}  // namespace engine
