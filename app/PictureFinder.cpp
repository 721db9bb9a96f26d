#include "app/PictureFinder.h"

#include <vector>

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

bool namedAs(const std::string& picture, const std::string& name) {
    if (picture == name) return true;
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
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(*it);
        if (sprite == nullptr || !shows(*sprite, name)) continue;
        if (!showsOnScreen(*sprite) || !input.hasListenersForNode(sprite)) continue;
        if (++seen < n) continue;
        const engine::Size& size = sprite->getContentSize();
        return sprite->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    }
    return std::nullopt;
}

}  // namespace app
