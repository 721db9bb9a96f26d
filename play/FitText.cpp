#include "play/FitText.h"

namespace play {

void fitWidth(engine::Node* text, float width) {
    const float natural = text->getContentSize().width;
    text->setScale(natural > width && natural > 0.f && width > 0.f ? width / natural : 1.f);
}

}  // namespace play
