// Shows part of a sprite's picture as a percentage: a bar growing from its
// midpoint along the axes its change rate allows, or a radial sweep
// clockwise from twelve o'clock. The table's background and the loading
// bars use it; ProgressTo moves the percentage over time.
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/ShapeGeometry.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);
    [[nodiscard]] bool initWithSprite(Sprite* sprite);

    void setType(ProgressKind kind);
    ProgressKind getType() const { return shape_.kind; }
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return shape_.midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return shape_.barChangeRate; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return shape_.percentage; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return shape_.reverse; }
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const Transform& world) override;
    // The visible shape in node space (three vertices a triangle), rebuilt
    // only when a setting changes.
    const std::vector<MeshVertex>& getVertices();

private:
    void rebuild();

    RefPtr<Sprite> sprite_;  // the picture; not a child
    ProgressShape shape_;
    std::vector<ShapePoint> shapePoints_;  // kept: the shape changes every frame of a ProgressTo
    std::vector<MeshVertex> vertices_;
    bool dirty_ = true;
};

// Moves a progress timer's percentage from where it is to a target.
class ProgressTo : public DurationAction {
public:
    static ProgressTo* create(double duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    ProgressTo(double duration, float percentage) : DurationAction(duration), to_(percentage) {}
    float from_ = 0.f;
    float to_;
};

}  // namespace engine
