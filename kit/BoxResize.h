// A drop-down panel of buttons: a stretchable middle picture between two end
// caps, and a column of buttons that slide out of the panel's origin when it
// opens and back (then hide) when it closes. The game table's options menu.
// While the background stretches, the caps follow it every frame.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/VornButtonSprite.h"

class BoxResize : public engine::Node {
public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kDefaultDistance = 60.f;

    // Three sprite-frame names.
    static BoxResize* createBoxResize(const std::string& topImage, const std::string& bodyImage,
                                      const std::string& bottomImage);
    [[nodiscard]] bool initBoxResize(const std::string& topImage, const std::string& bodyImage,
                                     const std::string& bottomImage);

    void addButton(VornButtonSprite* button);
    void clearAllButton();
    const std::vector<engine::RefPtr<VornButtonSprite>>& getButtons() const { return buttons_; }

    void setDistance(float d) { distance = d; }
    void setAnchor(const engine::Point& anchor);
    bool isOpen() const { return open_; }

    void showBox();
    void closeBox();

    // Places the caps around a background of height h.
    void setSize(float h);
    void reload();
    void pauseChedule() { paused_ = true; }
    bool isTracking() const { return !paused_; }
    void update(float dt) override;

    engine::Sprite* getBody() const { return body_; }
    engine::Sprite* getTopCap() const { return topCap_; }
    engine::Sprite* getBottomCap() const { return bottomCap_; }

    // Set directly by callers, as the table does.
    float distance = kDefaultDistance;
    float yShift = 0.f;
    float fixedSize = -1.f;  // the open height when above 0

private:
    float openHeight() const;
    void stretchBody(float scaleY);

    engine::Sprite* body_ = nullptr;  // the three pictures are held by the child list
    engine::Sprite* topCap_ = nullptr;
    engine::Sprite* bottomCap_ = nullptr;
    std::vector<engine::RefPtr<VornButtonSprite>> buttons_;
    bool open_ = false;
    bool paused_ = true;
};
