/*
 * Carries a quit request from ask to the engine thread and turns it into a prompt or, headless, a
 * ready answer; quit_ holds the result.
 */
#include "app/DesktopQuitDialog.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/ModalPrompt.h"
#include "engine/Scene.h"

namespace app {
namespace {
// Above everything a screen places.
constexpr int kPromptZ = 1 << 30;
}  // namespace

void DesktopQuitDialog::ask() {
    engine::Director& director = engine::Director::instance();
    const std::uint64_t askedAt = director.getFrameCount();
    director.post([this, askedAt] { open(askedAt); });
}

void DesktopQuitDialog::open(std::uint64_t askedAtFrame) {
    // Once quit is settled or a prompt is up, further asks are dropped. The frame compared is the
    // one ask noted before posting, since open runs later, when the count may have moved on.
    if (quit_ || showing_ || askedAtFrame == closedAtFrame_) return;
    if (mode_ == Mode::Headless) {
        std::printf("quit dialog: answered %s without a window (--quit-answer)\n", headlessAnswer_ ? "yes" : "no");
        std::fflush(stdout);
        quit_ = headlessAnswer_;
        return;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    showing_ = true;
    auto* prompt = engine::ModalPrompt::create("Quit the game?", [this](bool yes) {
        showing_ = false;
        closedAtFrame_ = engine::Director::instance().getFrameCount();
        quit_ = yes;
    });
    scene->addChild(prompt, kPromptZ);
}

}  // namespace app
