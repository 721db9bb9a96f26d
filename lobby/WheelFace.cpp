#include "lobby/WheelFace.h"

#include <cmath>
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/TextFit.h"
#include "kit/VornSupport.h"

namespace lobby {

namespace {

// The draw values by range; every value outside them wins the consolation prize.
constexpr WheelSegment kPrizes[] = {
    {1, 10, 500}, {12, 114, 100}, {116, 151, 300}, {153, 235, 180}, {237, 257, 400},
};
constexpr std::uint32_t kConsolation = 150;
constexpr int kTurn = 360;
constexpr int kNarrowest = 5;  // degrees: a segment narrower carries no label

constexpr const char* kFont = "font_white_stroke_black.fnt";
constexpr float kLabelRadius = 0.62f;  // of the wheel's radius: the label's centre
constexpr float kLabelLength = 0.5f;   // of the wheel's radius: the room along the segment's middle
constexpr float kPointerSize = 22.f;
constexpr engine::Color4 kPointerColour{230, 40, 40, 255};

constexpr float kRadiansPerDegree = 3.14159265f / 180.f;

}  // namespace

std::uint32_t prizeForDraw(std::uint32_t drawValue) {
    for (const WheelSegment& r : kPrizes) {
        if (drawValue >= static_cast<std::uint32_t>(r.first) && drawValue <= static_cast<std::uint32_t>(r.last))
            return r.coins;
    }
    return kConsolation;
}

std::vector<WheelSegment> wheelSegments() {
    std::vector<WheelSegment> segments;
    // The consolation prize holds 0 and the top end of the wheel: one segment across the pointer.
    const int lastRange = kPrizes[std::size(kPrizes) - 1].last;
    segments.push_back({lastRange + 1 - kTurn, kPrizes[0].first - 1, kConsolation});
    for (const WheelSegment& r : kPrizes) segments.push_back(r);
    return segments;
}

void labelWheel(engine::Node* wheel) {
    if (wheel == nullptr) return;
    const engine::Size size = wheel->getContentSize();
    const float radius = std::min(size.width, size.height) / 2.f;
    const engine::Point centre{size.width / 2.f, size.height / 2.f};
    for (const WheelSegment& s : wheelSegments()) {
        const int span = s.last - s.first + 1;
        if (span < kNarrowest) continue;
        const float middle = (static_cast<float>(s.first) + static_cast<float>(s.last) + 1.f) / 2.f;
        const float at = middle * kRadiansPerDegree;
        engine::Label* label =
            engine::Label::createWithBitmapFont(kFont, VornSupport::addDotMoney(static_cast<std::int64_t>(s.coins)));
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition({centre.x + radius * kLabelRadius * std::sin(at), centre.y + radius * kLabelRadius * std::cos(at)});
        // Along the radius, so that even a narrow segment has the room of its length.
        label->setRotation(middle - 90.f);
        const float chord = 2.f * radius * kLabelRadius * std::sin(static_cast<float>(span) * kRadiansPerDegree / 2.f);
        engine::fitInto(label, {radius * kLabelLength, chord * 0.8f});
        wheel->addChild(label);
    }
}

engine::Node* createWheelPointer(const engine::Point& centre, float radius) {
    // A square turned on its corner, its lower point over the wheel's rim.
    engine::ColorLayer* pointer = engine::ColorLayer::create(kPointerColour, kPointerSize, kPointerSize);
    pointer->setAnchorPoint({0.5f, 0.5f});
    pointer->setRotation(45.f);
    const float halfDiagonal = kPointerSize * 0.7071f;
    pointer->setPosition({centre.x, centre.y + radius + halfDiagonal * 0.4f});
    return pointer;
}

}  // namespace lobby
