/*
 * Finds the scale at which a text node fits a given room, without going above the preferred scale.
 */
#include "engine/TextFit.h"

#include <algorithm>

namespace engine {

namespace {

// A zero size sets no limit on its axis and avoids a division by zero.
float ratio(float room, float size) { return size > 0.f ? room / size : kNoLimit; }

}  // namespace

float fitScale(const Node* text, const Size& room, float preferred) {
    if (text == nullptr) return preferred;
    const Size& size = text->getContentSize();
    // The tighter axis wins: text 200 by 40 in a room 100 by 30 gives min(0.5, 0.75) = 0.5.
    const float fit = std::min(ratio(room.width, size.width), ratio(room.height, size.height));
    return std::max(0.f, std::min(preferred, fit));
}

void fitInto(Node* text, const Size& room, float preferred) {
    if (text != nullptr) text->setScale(fitScale(text, room, preferred));
}

void fitWidth(Node* text, float width, float preferred) { fitInto(text, {width, kNoLimit}, preferred); }

}  // namespace engine
