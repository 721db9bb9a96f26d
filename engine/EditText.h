// The text model behind edit boxes and text fields: what typed text is
// accepted under an input mode, the length limit in code points, and what
// the box shows (the placeholder, or dots for a password). It holds no node,
// so the rules are the same for keyboard typing and for code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class InputMode {
    Any,        // any single-line text
    Numeric,    // digits only
    Email,      // no white space
    Sensitive,  // any text; the platform keyboard offers no suggestions and learns nothing
};

enum class ReturnKey { Default, Done, Send, Search, Go };

class EditText {
public:
    // The dot shown per code point of a password.
    static constexpr const char* kPasswordDot = "\xE2\x80\xA2";

    void setInputMode(InputMode mode) { mode_ = mode; }
    InputMode inputMode() const { return mode_; }
    void setPassword(bool on) { password_ = on; }
    bool isPassword() const { return password_; }

    // 0 (the default) or less means no limit. Shortens the current text.
    void setMaxLength(int codePoints);
    int maxLength() const { return maxLength_; }

    // Text set from code is cut to the limit but not filtered by the mode;
    // the cursor goes to its end.
    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    std::size_t length() const;

    // Typed text: letters the mode refuses are dropped, the rest goes in at
    // the cursor up to the limit. Returns whether the text changed.
    bool type(std::string_view typed);
    // Removes the code point before the cursor.
    bool deleteBackward();
    // The cursor, in code points from the start; it moves by `delta`, held
    // within the text. Returns whether it moved.
    std::size_t cursor() const { return cursor_; }
    bool moveCursor(int delta);

    // Password text as dots; plain text as it is.
    std::string displayText() const;

private:
    bool accepts(char32_t cp) const;

    // The byte offset of the code point at `index`.
    std::size_t offsetOf(std::size_t index) const;

    std::string text_;
    std::size_t cursor_ = 0;
    InputMode mode_ = InputMode::Any;
    bool password_ = false;
    int maxLength_ = 0;
};

}  // namespace engine
