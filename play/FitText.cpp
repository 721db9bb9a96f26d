/*
 * Scales a node by the tighter of its two ratios, one factor for both sides so its shape is kept.
 */
#include "play/FitText.h"

#include <algorithm>

namespace play {

float fitScale(const engine::Node* text, float width, float height) {
    const engine::Size& natural = text->getContentSize();
    float scale = 1.f;
    // A 200 wide text in a room of 100 gets 0.5.
    if (natural.width > 0.f && width > 0.f) scale = std::min(scale, width / natural.width);
    if (natural.height > 0.f && height > 0.f) scale = std::min(scale, height / natural.height);
    return scale;
}

void fitWidth(engine::Node* text, float width) {
    text->setScale(fitScale(text, width));
}

void fitWithin(engine::Node* text, float width, float height) {
    text->setScale(fitScale(text, width, height));
}

}  // namespace play
