/*
 * Builds a scene node as large as the director's design area.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    setContentSize(Director::kDesignSize);
    return true;
}

}  // namespace engine
