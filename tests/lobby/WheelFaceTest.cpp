#include "lobby/WheelFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "kit/VornSupport.h"
#include "lobby/LuckyBonusScene.h"
#include "tests/lobby/LobbyFixture.h"

namespace {

using lobbytest::worldBoundsOf;

constexpr float kPi = 3.14159265f;

// How far, in degrees, a point on the screen lies from straight above `centre`.
float offTop(const engine::Point& p, const engine::Point& centre) {
    return std::fabs(std::atan2(p.x - centre.x, p.y - centre.y) * 180.f / kPi);
}

// The label drawn nearest to the pointer, straight above the wheel's centre.
const engine::Label* labelUnderPointer(const engine::Node* wheel) {
    const engine::Point centre = wheel->convertToWorldSpace(
        {wheel->getContentSize().width / 2, wheel->getContentSize().height / 2});
    const engine::Label* nearest = nullptr;
    float best = 360.f;
    for (const engine::Node* child : wheel->getChildren()) {
        const auto* label = dynamic_cast<const engine::Label*>(child);
        if (label == nullptr) continue;
        const float off = offTop(wheel->convertToWorldSpace(label->getPosition()), centre);
        if (off < best) {
            best = off;
            nearest = label;
        }
    }
    return nearest;
}

TEST(WheelFaceTest, TheSegmentThatStopsUnderThePointerShowsThePrizePaid) {
    // The factory's object is the release pool's; the test keeps its own hold.
    const engine::RefPtr<engine::Sprite> held(engine::Sprite::create());
    engine::Sprite* wheel = held.get();
    wheel->setContentSize({380, 380});
    wheel->setPosition({590, 230});
    lobby::labelWheel(wheel);
    const auto segments = lobby::wheelSegments();
    for (const lobby::WheelSegment& s : segments) {
        // Draws in the middle part of each segment, where its own label is the nearest one.
        const int margin = (s.last - s.first) * 3 / 10;
        for (int degree = s.first + margin; degree <= s.last - margin; ++degree) {
            const int value = (degree + 360) % 360;  // the consolation segment runs across 0
            // The spin: five turns less the draw value, clockwise.
            wheel->setRotation(std::fmod(LuckyBonusScene::kFullSpin - static_cast<float>(value), 360.f));
            const engine::Label* shown = labelUnderPointer(wheel);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getString(), VornSupport::addDotMoney(LuckyBonusScene::prizeFor(value))) << value;
        }
    }
}

TEST(WheelFaceTest, EverySegmentCarriesOneLabelThatStaysOnTheWheel) {
    // The factory's object is the release pool's; the test keeps its own hold.
    const engine::RefPtr<engine::Sprite> held(engine::Sprite::create());
    engine::Sprite* wheel = held.get();
    wheel->setContentSize({380, 380});
    lobby::labelWheel(wheel);
    const engine::Point centre = wheel->convertToWorldSpace({190, 190});
    int labels = 0;
    for (const engine::Node* child : wheel->getChildren()) {
        if (dynamic_cast<const engine::Label*>(child) == nullptr) continue;
        ++labels;
        const engine::Rect box = worldBoundsOf(child);
        const engine::Point c{box.midX(), box.midY()};
        EXPECT_LT(std::hypot(c.x - centre.x, c.y - centre.y) + std::max(box.size.width, box.size.height) / 2, 190.f);
    }
    EXPECT_EQ(labels, static_cast<int>(lobby::wheelSegments().size()));
}

}  // namespace
