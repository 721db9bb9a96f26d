/*
 * Scales a label by the smaller of its width and height ratios, capped at the preferred scale.
 */
#include "kit/TextFit.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

float ratio(float room, float size) {
    // An empty label can measure 0; the huge ratio avoids the division and lets the preferred
    // scale win.
    return size > 0.f ? room / size : std::numeric_limits<float>::max();
}

}  // namespace

void fitLabel(engine::Label* label, const engine::Size& room, float preferred) {
    if (label == nullptr) return;
    const engine::Size& size = label->getContentSize();
    const float fit = std::min(ratio(room.width, size.width), ratio(room.height, size.height));
    label->setScale(std::max(0.f, std::min(preferred, fit)));
}

void fitLabelWidth(engine::Label* label, float width, float preferred) {
    if (label == nullptr) return;
    fitLabel(label, {width, std::numeric_limits<float>::max()}, preferred);
}

}  // namespace kit
