/*
 * Keeps one table from name to factory, which create searches and replaceScene goes through to
 * swap the running screen. create stamps the scene it builds with the name asked for, and
 * runningName later reads that stamp back from the director's scene. Registering builds nothing; a
 * factory runs when its name is asked for.
 */
#include "kit/SceneRegistry.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "engine/Director.h"
#include "kit/VornScene.h"

namespace kit {
namespace {

// Filled by the host at start (tests fill their own); engine thread only.
std::unordered_map<std::string, SceneRegistry::Factory>& factories() {
    static std::unordered_map<std::string, SceneRegistry::Factory> table;
    return table;
}

}  // namespace

void SceneRegistry::add(const std::string& name, Factory factory) {
    factories()[name] = std::move(factory);
}

void SceneRegistry::remove(const std::string& name) {
    factories().erase(name);
}

void SceneRegistry::clear() {
    factories().clear();
}

bool SceneRegistry::has(const std::string& name) {
    return factories().count(name) != 0;
}

VornScene* SceneRegistry::create(const std::string& name, const std::any& argument) {
    const auto found = factories().find(name);
    // A name registered with an empty factory counts as unknown, since calling an empty
    // std::function throws.
    if (found == factories().end() || !found->second) {
        std::printf("no scene registered as %s\n", name.c_str());
        return nullptr;
    }
    VornScene* scene = found->second(argument);
    if (scene != nullptr) scene->setRegistryName(name);
    return scene;
}

std::string SceneRegistry::runningName() {
    // The cast gives null both when no scene runs and when the running one is not a VornScene.
    const auto* scene = dynamic_cast<const VornScene*>(engine::Director::instance().getRunningScene());
    return scene != nullptr ? scene->getRegistryName() : std::string();
}

bool SceneRegistry::replaceScene(const std::string& name, float fadeSeconds, const std::any& argument) {
    VornScene* scene = create(name, argument);
    if (scene == nullptr) return false;
    auto& director = engine::Director::instance();
    // A negative length counts as no fade too.
    if (fadeSeconds > 0.f) {
        director.replaceScene(scene, fadeSeconds);
    } else {
        director.replaceScene(scene);
    }
    return true;
}

}  // namespace kit
