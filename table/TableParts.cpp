/*
 * Builds ready-made nodes and actions for the table's boxes and effects, keeping no state between
 * calls. playFrames() supplies the action that animatedSprite() repeats, and swallowTouches()
 * supplies the touch blocking of initBoxLayer(). The wheel's figures are placed from the sectors
 * in the rule table, in the order of its rows.
 */
#include "table/TableParts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "play/NumberedName.h"
#include "table/TableRules.h"

namespace table {

engine::ProgressTimer* progressOf(engine::Sprite* picture, const engine::Point& midpoint,
                                  const engine::Point& changeRate, float percent) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(picture);
    bar->setType(engine::ProgressKind::Bar);
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(changeRate);
    bar->setPercentage(percent);
    return bar;
}

// The end test comes after the push, so both ends are included and equal ends give a single frame:
// first 3 and last 1 give frames 3, 2, 1.
engine::TimedAction* playFrames(const std::string& pattern, int first, int last, float seconds) {
    std::vector<std::string> names;
    const int step = last >= first ? 1 : -1;
    for (int i = first;; i += step) {
        names.push_back(play::numberedName(pattern, {i}));
        if (i == last) break;
    }
    return engine::PlayFrames::create(engine::Animation::createWithFrameNames(names, seconds));
}

engine::Sprite* animatedSprite(const std::string& pattern, int first, int last, float seconds) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(play::numberedName(pattern, {first}));
    sprite->runAction(engine::RepeatForever::create(playFrames(pattern, first, last, seconds)));
    return sprite;
}

// Unlike initBoxLayer(), this adds no touch listener, so the layer only darkens the screen.
engine::ColorLayer* dimLayer(std::uint8_t opacity) {
    engine::ColorLayer* layer = engine::ColorLayer::create({0, 0, 0, opacity}, 800, 480);
    layer->setVisible(false);
    return layer;
}

void swallowTouches(engine::Node* node) {
    engine::TouchListener listener;
    listener.swallowTouches = true;
    listener.onBegan = [node](const engine::Touch& touch) {
        // A node's own flag stays true when a parent is hidden, so the whole chain is checked;
        // otherwise a closed box would go on taking touches.
        for (const engine::Node* n = node; n; n = n->getParent())
            if (!n->isVisible()) return false;
        // In the node's own space the test is a plain rectangle from the origin, wherever the node
        // is placed; the edges count as inside.
        const engine::Point p = node->convertToNodeSpace(touch.location);
        const engine::Size& size = node->getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
    };
    engine::EventDispatcher::instance().addTouchListener(std::move(listener), node);
}

// On false the layer has not been hidden and has no listener, so the caller must stop building on
// it.
bool initBoxLayer(engine::ColorLayer& layer, std::uint8_t opacity) {
    if (!layer.initWithColor({0, 0, 0, opacity}, 800, 480)) return false;
    layer.setVisible(false);
    swallowTouches(&layer);
    return true;
}

engine::Label* boxText(const std::string& value, const engine::Point& at, engine::TextAlign align) {
    engine::Label* label = engine::Label::createWithBitmapFont("font-arial-shop.fnt", value, align);
    label->setAnchorPoint({align == engine::TextAlign::Left ? 0.f : 0.5f, 0.5f});
    label->setPosition(at);
    return label;
}

namespace {
// The prizes stand on the ring between the hub and the rim.
constexpr float kPrizeRadiusShare = 0.3f;  // of the wheel's width
constexpr float kPrizeRoomShare = 0.8f;    // of the sector's width and the ring's depth
constexpr float kDegrees = 3.14159265f / 180.f;
}  // namespace

void addWheelPrizes(engine::Sprite* wheel) {
    const engine::Size size = wheel->getContentSize();
    const float radius = std::min(size.width, size.height) * kPrizeRadiusShare;
    int start = 0;
    for (const WheelSector& sector : kWheelSectors) {
        // Sectors are laid end to end clockwise from the top: the first spans 0 to 105 degrees
        // with its middle at 52.5, the second 105 to 140 with its middle at 122.5.
        const float middle = static_cast<float>(start) + static_cast<float>(sector.degrees) / 2.f;
        start += sector.degrees;
        engine::Label* prize =
            engine::Label::createWithBitmapFont("font-money-game.fnt", std::to_string(sector.prize), engine::TextAlign::Center);
        prize->setAnchorPoint({0.5f, 0.5f});
        // Angles run clockwise from the top, as the wheel turns.
        prize->setPosition({size.width / 2 + radius * std::sin(middle * kDegrees),
                            size.height / 2 + radius * std::cos(middle * kDegrees)});
        // Along the radius, turned so that none reads upside down.
        prize->setRotation(middle <= 180.f ? middle - 90.f : middle + 90.f);
        // A narrow sector takes a smaller figure: its height fits the arc.
        const engine::Size text = prize->getContentSize();
        // On a wheel of 400 by 400 the radius is 120: the 10-degree sector gives an arc of about
        // 16.8 and a depth of 96. The smaller ratio wins, and starting from 1 means a figure is
        // shrunk but never enlarged.
        const float arc = radius * static_cast<float>(sector.degrees) * kDegrees * kPrizeRoomShare;
        const float depth = radius * kPrizeRoomShare;
        float scale = 1.f;
        if (text.height > 0.f) scale = std::min(scale, arc / text.height);
        if (text.width > 0.f) scale = std::min(scale, depth / text.width);
        prize->setScale(scale);
        wheel->addChild(prize);
    }
}

}  // namespace table
