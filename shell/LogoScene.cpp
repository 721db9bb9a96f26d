/*
 * Shows the logo through one action sequence on the sprite, whose last step replaces the scene, so
 * no per-frame code is needed here.
 */
#include "shell/LogoScene.h"

#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/Tween.h"
#include "kit/SceneRegistry.h"
#include "shell/FirstScene.h"

LogoScene* LogoScene::create() {
    return engine::createNode<LogoScene>();
}

bool LogoScene::init() {
    if (!VornScene::init()) return false;
    logo_ = engine::Sprite::create(kLogoPicture);
    logo_->setPosition({400.f, 240.f});
    // Fully transparent at first, so nothing shows during the opening delay and the fade starts
    // from zero.
    logo_->setOpacity(0);
    addChild(logo_);
    // The steps run one after another: 0.1 s wait, 1 s fade, 2 s hold, so the replacement is asked
    // for about 3.1 s after the start.
    logo_->runAction(engine::Sequence::create({
        engine::Delay::create(kFadeDelay),
        engine::FadeIn::create(kFadeSeconds),
        engine::Delay::create(kHoldSeconds),
        engine::Call::create([] {
            // By name when the host registered it, so that the running scene carries its registry name.
            if (kit::SceneRegistry::has(kit::scenes::kLoading)) {
                kit::SceneRegistry::replaceScene(kit::scenes::kLoading, kTransitionSeconds);
            } else {
                engine::Director::instance().replaceScene(FirstScene::create(), kTransitionSeconds);
            }
        }),
    }));
    return true;
}
