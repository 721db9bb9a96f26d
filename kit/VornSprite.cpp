#include "kit/VornSprite.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "kit/VornSupport.h"

namespace {

constexpr float kTagGap = -1.f;

template <class T, class Init, class Arg>
T* build(Init init, Arg&& arg) {
    return engine::createNodeWith(new T(), init, std::forward<Arg>(arg));
}

}  // namespace

VornSprite* VornSprite::createWithFile(const std::string& file) {
    return build<VornSprite>(&VornSprite::initWithFile, file);
}

VornSprite* VornSprite::createWithSpriteFrameName(const std::string& name) {
    return build<VornSprite>(&VornSprite::initWithSpriteFrameName, name);
}

VornSprite* VornSprite::createWithTexture(engine::Texture* texture) {
    return build<VornSprite>(&VornSprite::initWithTexture, texture);
}

VornSprite* VornSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    return build<VornSprite>(&VornSprite::initWithSpriteFrame, frame);
}

bool VornSprite::initWithFile(const std::string& name) {
    if (!engine::Sprite::initWithFile(name)) return false;
    fileName_ = name;
    sourceKind_ = kFromFile;
    prepare();
    return true;
}

bool VornSprite::initWithSpriteFrameName(const std::string& name) {
    if (!engine::Sprite::initWithSpriteFrameName(name)) return false;
    fileName_ = name;
    sourceKind_ = kFromFrameName;
    prepare();
    return true;
}

bool VornSprite::initWithTexture(engine::Texture* texture) {
    if (!engine::Sprite::initWithTexture(texture)) return false;
    fileName_.clear();
    sourceKind_ = kFromTexture;
    prepare();
    return true;
}

bool VornSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    fileName_.clear();
    sourceKind_ = kFromFrame;
    prepare();
    return true;
}

// `registered` starts false at construction and is not reset here: the file
// and frame-name paths pass through initWithTexture/initWithSpriteFrame too,
// and a button registers there already.
void VornSprite::prepare() {
    // Taken once at init and used by colliWith as the collision size, so it does not follow later
    // scaling.
    storedRect_ = rect();
    bindingRect_ = true;
    autoRotate_ = false;
    passThrough_ = false;
}

// --- touches -------------------------------------------------------------

engine::TouchListener VornSprite::baseListener(bool swallow) {
    engine::TouchListener listener;
    listener.onBegan = [this](const engine::Touch& touch) { return touchBegan(touch); };
    listener.swallowTouches = swallow;
    return listener;
}

// Marks the sprite as registered whichever listener is given, so a later registerTouch adds no
// second one.
void VornSprite::addListener(engine::TouchListener listener) {
    engine::EventDispatcher::instance().addTouchListener(std::move(listener), this);
    registered_ = true;
}

void VornSprite::registerTouch(bool swallow) {
    // A repeated call is ignored even with another swallow value; call unregisterTouch first to
    // change it.
    if (registered_) return;
    addListener(baseListener(swallow));
}

void VornSprite::unregisterTouch() {
    if (!registered_) return;
    // Removes all listeners tied to this node, not just the one made by registerTouch.
    engine::EventDispatcher::instance().removeListenersForNode(this);
    registered_ = false;
}

// Parent and grandparent must both exist, so a sprite in a detached branch takes no touches. The
// parent must be visible, the grandparent only when asked for, and ancestors above them are not
// looked at.
bool VornSprite::ancestorsAllowTouch(bool requireGrandparent) const {
    const engine::Node* parent = getParent();
    if (!isVisible() || parent == nullptr || !parent->isVisible()) return false;
    const engine::Node* grandparent = parent->getParent();
    if (grandparent == nullptr) return false;
    return !requireGrandparent || grandparent->isVisible();
}

bool VornSprite::touchBegan(const engine::Touch& touch) {
    // With bindingRect_ off, a touch anywhere counts as a hit.
    if (bindingRect_ && !containsTouchLocation(touch)) return false;
    if (!ancestorsAllowTouch(true)) return false;
    performClick();
    // With passThrough_ on, the click is still queued but the touch is not claimed.
    return !passThrough_;
}

namespace {
constexpr const char* kQueuedCallsTimer = "vorn.queuedCalls";
}  // namespace

void VornSprite::runCallback(const Callback& callback) {
    if (!callback) return;
    // A copy: the callback may replace or clear ours.
    queuedCalls_.push_back(callback);
    // The zero delay moves the call out of the touch handling, so a callback that removes nodes or
    // listeners does not do so in the middle of it.
    scheduleOnce(kQueuedCallsTimer, [this](float) { runQueuedCalls(); }, 0.f);
}

void VornSprite::runQueuedCalls() {
    // Calls queued by these calls wait for the next step.
    std::vector<Callback> calls;
    // Swapping leaves queuedCalls_ empty before the first call runs, so new entries do not disturb
    // the loop.
    calls.swap(queuedCalls_);
    // cleanup() can clear queuedCalls_ but not the local list, so a changed counter is how the
    // loop learns that it ran.
    const unsigned cleanups = cleanups_;
    for (const Callback& call : calls) {
        // An earlier click removed the sprite: the later ones came too late.
        if (cleanups_ != cleanups) break;
        call();
    }
}

void VornSprite::cleanup() {
    queuedCalls_.clear();
    ++cleanups_;
    engine::Sprite::cleanup();
}

void VornSprite::performClick() {
    runCallback(onTouch_);
}

void VornSprite::performUp() {
    runCallback(onUp_);
}

// The area is relative to the anchor point, as is the point from convertToNodeSpaceAR. An unscaled
// sprite of 100 by 40 with a middle anchor spans -50 to 50 and -20 to 20.
engine::Rect VornSprite::rect() const {
    const engine::Size& size = getContentSize();
    const engine::Point& anchor = getAnchorPoint();
    const float w = size.width * getScaleX();
    const float h = size.height * getScaleY();
    return engine::Rect(-w * anchor.x, -h * anchor.y, w, h);
}

bool VornSprite::containsTouchLocation(const engine::Touch& touch) const {
    return rect().contains(convertToNodeSpaceAR(touch.location));
}

// --- pictures ------------------------------------------------------------

void VornSprite::setTexture(engine::Texture* texture) {
    // Leaves fileName_ and the blend mode alone, unlike the overload that takes a name.
    engine::Sprite::setTexture(texture);
}

void VornSprite::setTexture(const std::string& name) {
    fileName_ = name;
    // A sprite made from a texture or a frame object matches neither case: it stores the name and
    // keeps its picture.
    if (sourceKind_ == kFromFile) {
        engine::Sprite::setTexture(name);
    } else if (sourceKind_ == kFromFrameName) {
        setSpriteFrameByName(name);
    }
    setBlendFunc(engine::BlendMode::Normal);
}

// --- tags ----------------------------------------------------------------

void VornSprite::setTags(int index, float value) {
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // Places skipped on the way are filled with the gap value: setTags(2, 5) on an empty list
    // gives -1, -1, 5.
    if (at >= tags_.size()) {
        while (tags_.size() < at) tags_.pushBack(engine::Float::create(kTagGap));
        tags_.pushBack(engine::Float::create(value));
        return;
    }
    // An index already in use gets an insertion, not a replacement, so the values from there on
    // move up by one.
    tags_.insert(at, engine::Float::create(value));
}

float VornSprite::getTags(int index) const {
    // An index out of range reads the same as a gap, so a stored -1 cannot be told from a missing
    // tag.
    if (index < 0 || static_cast<std::size_t>(index) >= tags_.size()) return kTagGap;
    return tags_.at(static_cast<std::size_t>(index))->getValue();
}

// --- geometry ------------------------------------------------------------

void VornSprite::setPosition(const engine::Point& position) {
    // The direction runs from the current position to the new one, so it has to be worked out
    // before the base class stores the new position.
    if (autoRotate_) {
        const engine::Point& now = getPosition();
        setRotation(VornSupport::getDirectionByRotate(now.x, now.y, position.x, position.y));
    }
    engine::Sprite::setPosition(position);
}

// X1 and X2 are the left and right edges, Y1 and Y2 the lower and upper ones, all in the parent's
// space and without scale. At x = 100 with width 40 and a middle anchor, X1 is 80 and X2 is 120.
float VornSprite::getPositionX1() const {
    return getPositionX() - getContentSize().width * getAnchorPoint().x;
}

float VornSprite::getPositionX2() const {
    return getPositionX() + getContentSize().width * (1.f - getAnchorPoint().x);
}

float VornSprite::getPositionY1() const {
    return getPositionY() - getContentSize().height * getAnchorPoint().y;
}

float VornSprite::getPositionY2() const {
    return getPositionY() + getContentSize().height * (1.f - getAnchorPoint().y);
}

engine::Point VornSprite::getBasePosition() const {
    // A sprite without a parent is its own base: there is nothing to add.
    engine::Point base = getPosition();
    for (const engine::Node* node = getParent(); node != nullptr; node = node->getParent()) {
        const engine::Size& size = node->getContentSize();
        const engine::Point& anchor = node->getAnchorPoint();
        // Each ancestor adds its lower left corner: one at (100, 50), sized 40 by 20 with a middle
        // anchor, adds (80, 40). Scale and rotation of the ancestors are not counted.
        base += node->getPosition() - engine::Point(size.width * anchor.x, size.height * anchor.y);
    }
    return base;
}

namespace {

// One edge strictly inside the other's span; enclosing both edges is not enough.
bool overlapsOnAxis(float centre, float size, float otherCentre, float otherSize) {
    const float low = centre - size / 2.f;
    const float high = centre + size / 2.f;
    const float otherLow = otherCentre - otherSize / 2.f;
    const float otherHigh = otherCentre + otherSize / 2.f;
    // The spans 0 to 10 and 8 to 20 overlap because 10 lies between 8 and 20; 0 to 10 and 10 to 20
    // only touch, which does not count.
    if (high > otherLow && high < otherHigh) return true;
    return low > otherLow && low < otherHigh;
}

}  // namespace

// Positions are taken as centres and compared as they are, so the result is meaningful for sprites
// with middle anchors under the same parent. Both axes must overlap.
bool VornSprite::colliWith(const VornSprite* other) const {
    if (other == nullptr) return false;
    const engine::Size& mine = storedRect_.size;
    const engine::Size& theirs = other->storedRect_.size;
    return overlapsOnAxis(getPositionX(), mine.width, other->getPositionX(), theirs.width) &&
           overlapsOnAxis(getPositionY(), mine.height, other->getPositionY(), theirs.height);
}

void VornSprite::performRelease() {
    removeAllChildren(true);
    // Comes last, as the parent may hold the last reference to this sprite.
    removeFromParent(true);
}

// --- targets of call actions ---------------------------------------------

void VornSprite::setTextureByRef(engine::Ref* object) {
    // The type of the object selects the overload: a texture is set directly, a string is taken as
    // a picture name. Null or another type changes nothing, which also holds for the setters
    // below.
    if (auto* texture = dynamic_cast<engine::Texture*>(object)) {
        setTexture(texture);
    } else if (auto* name = dynamic_cast<engine::String*>(object)) {
        setTexture(name->getValue());
    }
}

void VornSprite::setVisibleByRef(engine::Ref* boolObject) {
    if (auto* value = dynamic_cast<engine::Bool*>(boolObject)) setVisible(value->getValue());
}

void VornSprite::setFlipXByRef(engine::Ref* boolObject) {
    if (auto* value = dynamic_cast<engine::Bool*>(boolObject)) setFlipX(value->getValue());
}

void VornSprite::setFlipYByRef(engine::Ref* boolObject) {
    if (auto* value = dynamic_cast<engine::Bool*>(boolObject)) setFlipY(value->getValue());
}

void VornSprite::setPositionByRef(engine::Ref* pointObject) {
    // Uses this class's setPosition, so a sprite with autoRotate_ on also turns towards the point.
    if (auto* value = dynamic_cast<engine::PointValue*>(pointObject)) setPosition(value->getValue());
}
