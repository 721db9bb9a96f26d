// The base of every screen: an engine scene with the game's toasts (short
// notices scrolling along the top strip, or boxed notices anywhere), the back
// key, sound that honours the player's switches, the hooks through which the
// host reports payment and social-login results and the background/foreground
// changes, and the in-app purchase report.
//
// Toasts queue: one scrolling notice at a time, each text waiting behind the
// one that scrolls. A boxed notice never blocks the queue.
//
// Screens poll the outcome slots of their background requests through
// watchOutcomes, which does the part every screen does alike.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "kit/OutcomeSource.h"

class BoxNotice;
class Loading;

class VornScene : public engine::Scene {
public:
    static constexpr const char* kSoundKey = "tarv.sfx";
    static constexpr const char* kMusicKey = "tarv.mfx";
    static constexpr const char* kToastFont = "font_vn.fnt";
    // The lasting boxed notice carries this tag; its owner removes it.
    static constexpr int kLastingNoticeTag = 999;
    static constexpr float kToastStripHeight = 40.f;
    static constexpr float kToastScrollSpeed = 100.f;  // units per second
    static constexpr float kBoxedToastSeconds = 4.f;

    static VornScene* create();
    // The engine has no physics world; the scene is otherwise the same.
    static VornScene* createWithPhysics();
    VornScene();
    ~VornScene() override;
    [[nodiscard]] bool init() override;
    void onExit() override;

    // The name the scene registry built it under; empty for a scene made otherwise.
    const std::string& getRegistryName() const { return registryName_; }
    void setRegistryName(const std::string& name) { registryName_ = name; }

    void addLayer(engine::Layer* layer);
    engine::Layer* getLayer() const { return layer_; }

    // Key releases of the back key close the front-most box that shows
    // (kit/BackKeyCloser.h), or else call onBackPressed(); a second call adds
    // no second listener.
    void registerBackPressed();

    virtual void onBackPressed() {}
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    virtual void playSound(const std::string& name);
    // Plays only when the stored switch under settingKey (default on) allows.
    virtual void playSound(const std::string& name, const std::string& settingKey);
    virtual void onSMSResultCallback(int first, int second) {}
    virtual void onLoginFacebook(int status, const std::string& text) {}
    virtual bool isExitGame() { return true; }

    // Background music in a loop, when the music switch "tarv.mfx" is on.
    void playMusic(const std::string& name);

    void showToast(const std::string& text);
    void showToast(const std::string& text, float width, const engine::Point& position);
    void showToastReal(const std::string& text);
    void showToastReal(const std::string& text, float width, const engine::Point& position);
    void showToastReal(const std::string& text, float width, const engine::Point& position, int value);
    void showNextToast();
    const std::deque<std::string>& getToastQueue() const { return toastQueue_; }

    // Hands the report to the sender the shell installed, which sends it from a worker.
    void sendInfomationIAP(const std::string& productCode, const std::string& itemCode, const std::string& username,
                           const std::string& deviceId);

    // What a screen does with the codes it knows; every other code is shown
    // in the default notice.
    using OutcomeHandlers = std::map<std::string, std::function<void()>>;
    static constexpr const char* kOutcomePoll = "outcome-poll";
    // Once a frame while the scene runs, takes the oldest outcome of
    // `source`: hides `loading` (when given), then runs the handler the
    // screen names for the code, or else fills `notice` with the text of
    // "notice" as its title and the text of the code, and shows it. When the
    // scene exits, the slot is abandoned: requests still running report to
    // nobody.
    void watchOutcomes(kit::OutcomeSource source, OutcomeHandlers handlers, Loading* loading, BoxNotice* notice);

private:
    struct OutcomeWatch {
        kit::OutcomeSource source;
        OutcomeHandlers handlers;
        engine::RefPtr<Loading> loading;
        engine::RefPtr<BoxNotice> notice;
    };
    void pollOutcomes();
    void handleBackKey();

    engine::ColorLayer* buildBoxedNotice(const std::string& text, float width, const engine::Point& position);

    engine::Layer* layer_ = nullptr;  // held by the child list
    std::string registryName_;
    std::deque<std::string> toastQueue_;
    engine::ListenerId backKeyListener_ = 0;
    std::vector<OutcomeWatch> outcomeWatches_;
};
