/*
 * Builds an edit box in one call: the frame picture goes in at creation, then font, colours, hint
 * and input rules are set, and the box is returned without being attached to a parent.
 */
#include "kit/TextEntry.h"

#include "engine/NineSliceSprite.h"

namespace kit {

engine::EditBox* createTextEntry(const engine::Size& size, const std::string& frameName,
                                 const std::string& placeholder, int maxLength) {
    engine::EditBox* field = engine::EditBox::create(size, engine::NineSliceSprite::createWithSpriteFrameName(frameName));
    field->setFont(kFieldFont, kFieldFontSize);
    field->setFontColor(kFieldTextColor);
    field->setPlaceholderFontColor(kFieldPlaceholderColor);
    field->setPlaceholder(placeholder);
    field->setInputMode(engine::InputMode::Sensitive);
    field->setReturnType(engine::ReturnKey::Done);
    field->setMaxLength(maxLength);
    return field;
}

}  // namespace kit
