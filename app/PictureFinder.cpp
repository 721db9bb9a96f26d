/*
 * Walks the scene's nodes from front to back and returns the centre of the n-th one that passes
 * every test. The name is tested first, then visibility, touch listeners and size, and only nodes
 * passing all of them are counted.
 */
#include "app/PictureFinder.h"

#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace app {
namespace {

bool showsOnScreen(const engine::Node& node) {
    for (const engine::Node* at = &node; at != nullptr; at = at->getParent())
        if (!at->isVisible()) return false;
    return true;
}

// The player sees it: a node scaled to nothing, or whose centre lies off the
// screen, shows nothing there to tap.
bool takesRoomOnScreen(const engine::Node& node, engine::Point& centre) {
    const engine::Size& size = node.getContentSize();
    // Two opposite corners are compared in world space, so the scales of the ancestors count too;
    // std::abs lets a mirrored node, whose corners swap sides, pass as well.
    const engine::Point low = node.convertToWorldSpace({0.f, 0.f});
    const engine::Point high = node.convertToWorldSpace({size.width, size.height});
    centre = node.convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    const engine::Size& screen = engine::Director::kDesignSize;
    constexpr float kLeast = 0.5f;  // design units
    return std::abs(high.x - low.x) >= kLeast && std::abs(high.y - low.y) >= kLeast && centre.x >= 0.f &&
           centre.y >= 0.f && centre.x <= screen.width && centre.y <= screen.height;
}

bool namedAs(const std::string& picture, const std::string& name) {
    if (picture == name) return true;
    // The part after the last slash also matches, but only whole: "ui/coin.png" is found by
    // "coin.png" and not by "oin.png".
    const std::size_t slash = picture.rfind('/');
    return slash != std::string::npos && picture.compare(slash + 1, std::string::npos, name) == 0;
}

bool shows(const engine::Sprite& sprite, const std::string& name) {
    if (namedAs(sprite.getPictureName(), name)) return true;
    const engine::SpriteFrame* frame = sprite.getSpriteFrame();
    return frame != nullptr && namedAs(frame->getName(), name);
}

}  // namespace

std::optional<engine::Point> findShownPicture(engine::Node& scene, const std::string& name, int n) {
    std::vector<engine::Node*> nodes;
    engine::Node::collectInDrawingOrder(scene, nodes);
    const engine::EventDispatcher& input = engine::EventDispatcher::instance();
    int seen = 0;
    // The list is in drawing order, so the reverse walk meets the front-most node first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(*it);
        if (sprite == nullptr || !shows(*sprite, name)) continue;
        engine::Point centre;
        if (!showsOnScreen(*sprite) || !input.hasListenersForNode(sprite) || !takesRoomOnScreen(*sprite, centre))
            continue;
        // Counting starts at 1, so an n of 0 or less matches nothing.
        if (++seen == n) return centre;
    }
    return std::nullopt;
}

}  // namespace app
