// Static helpers shared by every screen and play object: the money text
// format (groups of three digits separated by dots), the short form of large
// numbers, text replacement, a small arithmetic evaluator, plane geometry in
// the engine's angle convention (degrees, 0 pointing up, clockwise) and the
// sprite outline renderer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class VornSupport {
public:
    VornSupport() = delete;

    // Text
    static std::string addDotMoney(const std::string& text);
    static std::string addDotMoney(std::int64_t value);
    static std::string shortCutNumText(const std::string& text, int maxDigits, bool withDots);
    static std::string replaceString(const std::string& text, const std::string& from, const std::string& to);
    static float getResultOfMath(const std::string& expression);

    // Geometry
    static float countDistance(float x1, float y1, float x2, float y2);
    static float countDistance(const engine::Point& p1, const engine::Point& p2);
    static float countDistanceEllipse(float x1, float y1, float x2, float y2, float b);
    static float getDirectionByRotate(float x1, float y1, float x2, float y2);
    static engine::Point getNewVec2(float x1, float y1, float x2, float y2, float d);
    static engine::Point getNewPoint(float x1, float y1, float x2, float y2, float d);
    static engine::Point getPointInCircle(float cx, float cy, float r, float angle);
    static float absRotation(float angle);

    // Drawing
    // A render texture holding a `size`-thick outline of the sprite in the
    // colour: 24 copies around it, drawn additively. Placed at the centre of
    // the sprite's content; the caller adds it behind the sprite. The sprite
    // is left as it was. Null for a null sprite.
    static engine::RenderTexture* createStroke(engine::Sprite* sprite, float size, const engine::Color3& color,
                                               std::uint8_t opacity);
};
