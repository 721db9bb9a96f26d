/*
 * Drives the desktop quit dialog through the path a player uses: key or touch, running screen,
 * host bridge, dialog. In window mode the answer comes from a prompt on the scene; in headless
 * mode it is the one given to the constructor, and it is printed. A test calls start() first,
 * since the dialog does not exist before that.
 */
#include "app/DesktopQuitDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/OfflineStandInScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ModalPrompt.h"
#include "shell/DesktopHostBridge.h"
#include "shell/GameConfig.h"
#include "shell/HostBridge.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using app::DesktopQuitDialog;

// The stand-in start screen running under the desktop host bridge, whose quit dialog
// is the one under test: the back key reaches the screen, and the screen
// asks the bridge, as the game's start screen does.
class QuitDialog : public ::testing::Test {
protected:
    // May be called again within one test: the engine is reset and the dialog, bridge and scene
    // are replaced, so no earlier quit request carries over. The hook looks up the dialog member
    // when it is called, so it reaches the current one.
    void start(DesktopQuitDialog::Mode mode, bool headlessAnswer) {
        testsupport::resetEngine();
        dialog = std::make_unique<DesktopQuitDialog>(mode, headlessAnswer);
        HostBridge::install(std::make_shared<DesktopHostBridge>(dir.path(), GameConfig(),
                                                                DesktopHostHooks{nullptr, [this] { dialog->ask(); }}));
        engine::Director::instance().runWithScene(app::OfflineStandInScene::create());
        driver.step();
    }
    void TearDown() override {
        testsupport::resetEngine();
        HostBridge::install(nullptr);
    }
    // The key is both pressed and released, as a real key would be, and two frames then let the
    // prompt open or close.
    void back() {
        engine::EventDispatcher::instance().keyPressed(engine::KeyCode::Back);
        engine::EventDispatcher::instance().keyReleased(engine::KeyCode::Back);
        driver.step(2);
    }
    void tap(const engine::Point& at) {
        engine::EventDispatcher::instance().touchDown(0, at);
        engine::EventDispatcher::instance().touchUp(0, at);
        driver.step(2);
    }
    static engine::ModalPrompt* prompt() {
        for (engine::Node* child : engine::Director::instance().getRunningScene()->getChildren()) {
            // An answered prompt still counts here while it is a child of the scene, so a null
            // result also shows that it has been removed.
            if (auto* p = dynamic_cast<engine::ModalPrompt*>(child)) return p;
        }
        return nullptr;
    }
    static engine::Point centre(const engine::Rect& r) { return {r.midX(), r.midY()}; }

    testsupport::TempDir dir;
    testsupport::FrameDriver driver;
    std::unique_ptr<DesktopQuitDialog> dialog;
};

TEST_F(QuitDialog, InTheWindowTheBackKeyAsksAndOnlyYesQuits) {
    // The headless answer is yes on purpose: if window mode used it, quitRequested() would be true
    // before the yes button is tapped.
    start(DesktopQuitDialog::Mode::Window, true);
    ::testing::internal::CaptureStdout();
    back();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_FALSE(dialog->quitRequested());
    back();  // the back key dismisses the dialog, and does not reopen it
    EXPECT_EQ(prompt(), nullptr);
    // More frames pass so that a prompt reopening with a delay would be caught too.
    driver.step(3);
    EXPECT_EQ(prompt(), nullptr);
    back();
    ASSERT_NE(prompt(), nullptr);
    tap(centre(prompt()->noArea()));
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(dialog->quitRequested());
    back();
    ASSERT_NE(prompt(), nullptr);
    tap({20, 20});  // outside the buttons: the dialog stays, and answers nothing
    ASSERT_NE(prompt(), nullptr);
    tap(centre(prompt()->yesArea()));
    ::testing::internal::GetCapturedStdout();
    // The only tap on yes is the last one, so the earlier dismissal, the no and the tap outside
    // have all left the request unset up to here.
    EXPECT_TRUE(dialog->quitRequested());
}

TEST_F(QuitDialog, HeadlessTheGivenAnswerStandsInAndIsSaid) {
    // Both answers are tried, because a dialog that ignored its setting would still pass with one
    // of them.
    for (const bool answer : {false, true}) {
        start(DesktopQuitDialog::Mode::Headless, answer);
        ::testing::internal::CaptureStdout();
        back();
        // The capture must end before the expectations, so that their failure messages reach the
        // real output.
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_EQ(dialog->quitRequested(), answer);
        EXPECT_NE(out.find(answer ? "answered yes" : "answered no"), std::string::npos) << out;
    }
}

}  // namespace
