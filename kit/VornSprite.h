// The kit's sprite: an engine sprite that can listen for touches (a hit test
// around the anchor point, a click callback and a release callback), carry a
// list of numeric tags and answer a few geometry questions. Every touchable
// picture of the game is one, and VornButtonSprite, the game's only button,
// derives from it.
//
// Clicks are never run inside the touch handler: performClick() queues a
// copy of the callback on this sprite, so the click runs at the next step,
// and not at all when the sprite was removed (with clean-up) before then.
// The queue is not one of the sprite's actions: screens stop those freely (a
// panel closing, a button shrinking) and must not lose a click by it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/RefVector.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

class VornSprite : public engine::Sprite {
public:
    using Callback = std::function<void()>;

    // How the sprite was made; setTexture(name) follows it.
    enum SourceKind { kFromFile = 0, kFromFrameName = 1, kFromTexture = 2, kFromFrame = 3 };

    static VornSprite* createWithFile(const std::string& file);
    static VornSprite* createWithSpriteFrameName(const std::string& name);
    static VornSprite* createWithTexture(engine::Texture* texture);
    static VornSprite* createWithSpriteFrame(engine::SpriteFrame* frame);

    [[nodiscard]] bool initWithFile(const std::string& name);
    [[nodiscard]] bool initWithSpriteFrameName(const std::string& name);
    [[nodiscard]] bool initWithTexture(engine::Texture* texture) override;
    [[nodiscard]] bool initWithSpriteFrame(engine::SpriteFrame* frame) override;

    // --- touches ---------------------------------------------------------
    // Scene-graph priority for this node; nothing happens when registered.
    virtual void registerTouch(bool swallow);
    void registerTouch() { registerTouch(true); }
    void unregisterTouch();
    bool isRegisteredTouch() const { return registered_; }

    virtual bool touchBegan(const engine::Touch& touch);

    void setOnTouch(Callback callback) { onTouch_ = std::move(callback); }
    void setOnUp(Callback callback) { onUp_ = std::move(callback); }
    void performClick();
    void performUp();
    // Drops the clicks still queued along with the actions and schedules.
    void cleanup() override;

    // When off, a touch anywhere counts as a hit (plain sprites only).
    void setBindingRect(bool on) { bindingRect_ = on; }
    bool isBindingRect() const { return bindingRect_; }
    // The click fires at touch-down and the touch goes on to the nodes below.
    void setPassThrough(bool on) { passThrough_ = on; }
    bool isPassThrough() const { return passThrough_; }

    // The scaled content rectangle in node space, around the anchor point.
    engine::Rect rect() const;
    bool containsTouchLocation(const engine::Touch& touch) const;

    // --- pictures --------------------------------------------------------
    using engine::Sprite::setTexture;
    void setTexture(engine::Texture* texture) override;
    // A file for sprites made from a file, a frame name for those made from
    // one; for the others only the remembered name changes.
    void setTexture(const std::string& name) override;
    std::string getFileName() const { return fileName_; }
    int getSourceKind() const { return sourceKind_; }

    // --- tags ------------------------------------------------------------
    // Inserts at index (later entries move back), padding with -1 first.
    void setTags(int index, float value);
    // -1 past the end.
    float getTags(int index) const;
    std::size_t getTagCount() const { return tags_.size(); }

    // --- geometry --------------------------------------------------------
    void setAutomaticRotate(bool on) { autoRotate_ = on; }
    void setPosition(const engine::Point& position) override;
    using engine::Sprite::setPosition;

    // Edges in the parent's space, from the unscaled content size.
    float getPositionX1() const;
    float getPositionX2() const;
    float getPositionY1() const;
    float getPositionY2() const;
    engine::Point getBasePosition() const;

    engine::Rect getRect() const { return storedRect_; }
    void setRect(const engine::Rect& rect) { storedRect_ = rect; }
    bool colliWith(const VornSprite* other) const;

    void performRelease();

    // --- targets of call actions -----------------------------------------
    // Unwrap a boxed engine value; a null or other object is ignored.
    void setTextureByRef(engine::Ref* object);  // a texture, or a name (String)
    void setVisibleByRef(engine::Ref* boolObject);
    void setFlipXByRef(engine::Ref* boolObject);
    void setFlipYByRef(engine::Ref* boolObject);
    void setPositionByRef(engine::Ref* pointObject);

protected:
    void prepare();
    // Visible, with a visible parent and a visible grandparent.
    bool ancestorsAllowTouch(bool requireGrandparent) const;
    engine::TouchListener baseListener(bool swallow);
    void addListener(engine::TouchListener listener);
    void runCallback(const Callback& callback);

private:
    void runQueuedCalls();

    engine::RefVector<engine::Float> tags_;
    int sourceKind_ = kFromFile;
    std::string fileName_;
    bool autoRotate_ = false;
    bool passThrough_ = false;
    bool bindingRect_ = true;
    bool registered_ = false;
    Callback onTouch_;
    Callback onUp_;
    std::vector<Callback> queuedCalls_;
    unsigned cleanups_ = 0;
    engine::Rect storedRect_;
};
