// Single-line text entry. TextField is the plain form: a label showing the
// text (or a placeholder in its own colour), the edit-text rules (limit in
// code points, input mode, password dots), a delegate and the keyboard
// focus. EditBox adds a nine-slice background of a fixed size. A tap on the
// field, or beginEditing() from code, gives it the focus; typing then
// arrives through the event dispatcher's text input, as from the keyboard.
// The notice boxes' input field and the table's bet field use them.
#pragma once

#include <string>

#include "engine/ClipNode.h"
#include "engine/EditText.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/NineSliceSprite.h"
#include "engine/Node.h"

namespace engine {

class TextField;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(TextField& field) {}
    virtual void editBoxTextChanged(TextField& field, const std::string& text) {}
    virtual void editBoxReturn(TextField& field) {}
    virtual void editBoxEditingDidEnd(TextField& field) {}
};

class TextField : public Node, public TextInputReceiver {
public:
    static constexpr float kPadding = 6.f;
    static constexpr float kCaretBlinkSeconds = 0.5f;

    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);
    [[nodiscard]] bool initWithPlaceholder(const std::string& placeholder, const std::string& fontFile, float fontSize);
    ~TextField() override;

    void setText(const std::string& text);
    const std::string& getText() const { return model_.text(); }
    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return placeholder_; }
    void setFont(const std::string& fontFile, float fontSize);
    void setFontColor(const Color3& color);
    const Color3& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3& color);
    const Color3& getPlaceholderFontColor() const { return placeholderColor_; }

    void setMaxLength(int codePoints) {
        model_.setMaxLength(codePoints);
        refresh();
    }
    int getMaxLength() const { return model_.maxLength(); }
    void setInputMode(InputMode mode) { model_.setInputMode(mode); }
    InputMode getInputMode() const { return model_.inputMode(); }
    void setPasswordInput(bool on) {
        model_.setPassword(on);
        refresh();
    }
    bool isPasswordInput() const { return model_.isPassword(); }
    void setReturnType(ReturnKey key) { returnKey_ = key; }
    ReturnKey getReturnType() const { return returnKey_; }
    // Not owned; must outlive the field or be cleared first.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }

    // Takes the keyboard focus (from code or a tap); ends another field's editing.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    // What the label shows now: the text (dots for a password) or the placeholder.
    const Label* getLabel() const { return label_; }
    // Where the caret stands, in the field's space.
    float getCaretX() const;

    void onExit() override;
    void update(float dt) override;

    // Typed input, from the event dispatcher.
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void returnPressed() override;
    void moveCursor(int delta) override;
    void focusLost() override;
    std::size_t getCursor() const { return model_.cursor(); }

protected:
    // Where the text sits: left-aligned, vertically centred in the content.
    virtual void layoutLabel();
    void refresh();

private:
    bool touchBegan(const Touch& touch);
    void touchEnded(const Touch& touch);
    bool hit(const Point& world) const;
    void stopEditing(bool notify);
    void makeLabels();

    EditText model_;
    std::string placeholder_;
    std::string fontFile_;
    float fontSize_ = 20.f;
    Color3 fontColor_ = colors::kWhite;
    Color3 placeholderColor_{128, 128, 128};
    ReturnKey returnKey_ = ReturnKey::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    float caretClock_ = 0.f;
    ClipNode* clip_ = nullptr;     // a child, holding the label and the caret
    Label* label_ = nullptr;       // a child of clip_
    ColorLayer* caret_ = nullptr;  // a child of clip_
    Label* measure_ = nullptr;     // a hidden child of clip_: the width of the text before the cursor
};

class EditBox : public TextField {
public:
    // The background is stretched to `size`; null gives a box without one.
    static EditBox* create(const Size& size, NineSliceSprite* background);
    [[nodiscard]] bool initWithSize(const Size& size, NineSliceSprite* background);
    void setPreferredSize(const Size& size);
    NineSliceSprite* getBackground() const { return background_; }

private:
    NineSliceSprite* background_ = nullptr;  // a child
};

}  // namespace engine
