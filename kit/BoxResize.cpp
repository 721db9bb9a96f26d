/*
 * Opens and closes the panel by running timed actions on its parts: the buttons slide while the
 * body picture scales, both over kSlideSeconds. The caps follow the body: while paused_ is false,
 * update calls reload, which places them around the body's current height. Callers add buttons and
 * set the distance, shift, fixed size and anchor before showBox, which works out its targets from
 * them when it starts.
 */
#include "kit/BoxResize.h"

#include <algorithm>

#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"

BoxResize* BoxResize::createBoxResize(const std::string& topImage, const std::string& bodyImage,
                                      const std::string& bottomImage) {
    return engine::createNodeWith(new BoxResize(), &BoxResize::initBoxResize, topImage, bodyImage, bottomImage);
}

bool BoxResize::initBoxResize(const std::string& topImage, const std::string& bodyImage,
                              const std::string& bottomImage) {
    body_ = engine::Sprite::createWithSpriteFrameName(bodyImage);
    topCap_ = engine::Sprite::createWithSpriteFrameName(topImage);
    bottomCap_ = engine::Sprite::createWithSpriteFrameName(bottomImage);
    addChild(body_);
    addChild(topCap_);
    addChild(bottomCap_);
    closeBox();
    distance = kDefaultDistance;
    // closeBox has just cleared this through stretchBody, so it must be set afterwards. The reload
    // that ends that stretch still places the caps.
    paused_ = true;
    scheduleUpdate();
    yShift = 0.f;
    fixedSize = -1.f;
    return true;
}

void BoxResize::addButton(VornButtonSprite* button) {
    if (button == nullptr) return;
    buttons_.emplace_back(button);
    addChild(button);
}

void BoxResize::clearAllButton() {
    for (const auto& button : buttons_) {
        button->removeAllChildren(true);
        button->removeFromParent(true);
    }
    buttons_.clear();
}

void BoxResize::setAnchor(const engine::Point& anchor) {
    body_->setAnchorPoint(anchor);
}

float BoxResize::openHeight() const {
    return fixedSize > 0.f ? fixedSize : static_cast<float>(buttons_.size()) * distance;
}

void BoxResize::stretchBody(float scaleY) {
    body_->stopAllActions();
    // The reload comes after the scaling, so the caps end up at the final height and not where the
    // last frame left them.
    body_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kSlideSeconds, 1.f, scaleY),
        engine::Call::create([this] { reload(); }),
        engine::Call::create([this] { pauseChedule(); }),
    }));
    paused_ = false;
}

// Each button's earlier slide is stopped first: opening right after closing
// would otherwise let the close's hide land after the open and leave an open
// panel with hidden buttons.
void BoxResize::showBox() {
    const float h = openHeight();
    // Centre of the first button, half a distance below the panel's top edge. Four buttons 60
    // apart give h = 240; with anchor y 0.5 and no shift, top is 120 - 30 = 90 and the buttons go
    // to 90, 30, -30 and -90.
    const float top = h * (1.f - body_->getAnchorPoint().y) + yShift - distance / 2.f;
    for (std::size_t k = 0; k < buttons_.size(); ++k) {
        VornButtonSprite* button = buttons_[k].get();
        button->stopAllActions();
        button->setVisible(true);
        button->runAction(engine::MoveTo::create(kSlideSeconds, {0.f, top - static_cast<float>(k) * distance}));
    }
    const float bodyHeight = body_->getContentSize().height;
    // A body 40 high needs scale 240 / 40 = 6. The scale never goes below 1, and a body without
    // height keeps 1 instead of dividing by zero.
    stretchBody(bodyHeight > 0.f ? std::max(1.f, h / bodyHeight) : 1.f);
    open_ = true;
}

void BoxResize::closeBox() {
    for (const auto& button : buttons_) {
        button->stopAllActions();
        button->runAction(engine::Sequence::create({
            engine::MoveTo::create(kSlideSeconds, {0.f, 0.f}),
            engine::Hide::create(),
        }));
    }
    stretchBody(1.f);
    open_ = false;
}

void BoxResize::setSize(float h) {
    const float anchorY = body_->getAnchorPoint().y;
    topCap_->setPosition({0.f, h * (1.f - anchorY) + topCap_->getContentSize().height / 2.f});
    bottomCap_->setPosition({0.f, -h * anchorY - bottomCap_->getContentSize().height / 2.f});
    bottomCap_->setFlipY(true);
}

void BoxResize::reload() {
    setSize(body_->getScaleY() * body_->getContentSize().height);
}

void BoxResize::update(float /*dt*/) {
    if (!paused_) reload();
}
