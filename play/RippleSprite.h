// A picture drawn as a grid of triangle strips whose texture coordinates are
// displaced to show expanding water ripples. The login screen's background
// uses it: ripples start by themselves at random places and times, and a
// finger dragged over the picture leaves a trail of them. A ripple whose
// ring reaches an edge is reflected once by a weaker mirrored ripple.
//
// The node is centred on its position (anchor in the middle, content size
// the picture's size); the mesh's vertex (0, 0) is its bottom-left corner.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/TexturedMesh.h"

enum RIPPLE_TYPE { RIPPLE_UNIFORM = 0, RIPPLE_RINGS = 1, RIPPLE_DAMPED = 2 };
enum RIPPLE_CHILD { CHILD_LEFT = 0, CHILD_TOP = 1, CHILD_RIGHT = 2, CHILD_BOTTOM = 3 };

struct RIPPLE_DATA {
    bool parent = true;
    std::array<bool, 4> childCreated{};
    RIPPLE_TYPE type = RIPPLE_DAMPED;
    engine::Point centre;
    engine::Point texCentre;
    float radius = 0.f;
    float strength = 0.f;
    float runTime = 0.f;
    float currentRadius = 0.f;
    float rippleCycle = 0.15f;
    float lifespan = 1.4f;
};

class RippleSprite : public engine::TexturedMesh {
public:
    static constexpr int kQuadsX = 60;
    static constexpr int kQuadsY = 40;
    static constexpr float kTouchInterval = 0.1f;  // seconds between trail ripples

    static RippleSprite* create(const std::string& imageFile);
    [[nodiscard]] bool initWithFile(const std::string& imageFile);
    void tesselate();

    void addRipple(const engine::Point& point, RIPPLE_TYPE type, float strength);
    void addRippleChild(const RIPPLE_DATA& parent, RIPPLE_CHILD side);
    void autoRipple();
    // Tests and screens that want a still picture.
    void stopAutoRipple();

    bool isPointInsideSprite(const engine::Point& point) const;
    bool isTouchInsideSprite(const engine::Touch& touch) const;

    void update(float dt) override;

    const std::vector<RIPPLE_DATA>& getRipples() const { return ripples_; }
    const std::vector<engine::Point>& getBaseTexCoords() const { return baseTexCoords_; }
    // The coordinates drawn (the displaced ones while ripples live).
    engine::Point getTexCoord(std::size_t i) const { return vertices()[i].texCoord; }
    std::size_t getVertexCount() const { return vertices().size(); }

private:
    engine::Point toTexture(const engine::Point& p) const;
    void touchMoved(const engine::Touch& touch);
    void restoreBase();

    engine::Size size_;
    float maxS_ = 1.f;
    float maxT_ = 1.f;
    std::vector<engine::Point> baseTexCoords_;
    std::vector<unsigned char> edge_;
    std::vector<RIPPLE_DATA> ripples_;
    bool displaced_ = false;
    double lastTouchRipple_ = -1e9;  // game time, seconds
};
