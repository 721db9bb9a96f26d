/*
 * Checks which links the desktop host will open and that the player is asked first. A link goes
 * through HostBridge to the installed bridge and the opener, which puts a prompt on the running
 * scene; a tap on its yes area reaches the launch callback. The callback here only records the
 * link, so no browser starts.
 */
#include "app/DesktopLinkOpener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/OfflineStandInScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ModalPrompt.h"
#include "shell/GameConfig.h"
#include "shell/HostBridge.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace {

using app::DesktopLinkOpener;

TEST(DesktopLinks, OnlyWebAddressesMayReachTheOpener) {
    struct Case {
        std::string link;
        bool web;
    };
    // The scheme is matched without regard to case and must be followed by something. Spaces, line
    // breaks and non-ASCII bytes are refused anywhere in the link. The long case has kMaxLinkBytes
    // letters after its prefix, so it is over the limit by the length of that prefix.
    const Case cases[] = {
        {"https://example.org/help?a=1", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"https://example.org/\xC3\xA9", false},
        {"https://example.org/" + std::string(DesktopLinkOpener::kMaxLinkBytes, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopLinkOpener::isWebLink(c.link), c.web) << c.link;
    }
}

// The desktop host bridge's links, asked for as a screen does, answered with real touches.
class LinkPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetEngine();
        // Returning true reports a successful launch.
        opener = std::make_unique<DesktopLinkOpener>(DesktopLinkOpener::Mode::Window, [this](const std::string& link) {
            launched.push_back(link);
            return true;
        });
        // The bridge works with this same opener, which is why a later setMode() in a test changes
        // what openLink() does.
        HostBridge::install(
            std::make_shared<app::LinkOpeningHostBridge>(dir.path(), GameConfig(), DesktopHostHooks{}, *opener));
        engine::Director::instance().runWithScene(app::OfflineStandInScene::create());
        driver.step();
    }
    // The scene goes first, then the bridge, while the opener it uses is still alive as a member.
    void TearDown() override {
        testsupport::resetEngine();
        HostBridge::install(nullptr);
    }
    // Press and release at one point make a tap; the two frames after it let the answer take
    // effect before the test looks.
    void tap(const engine::Rect& r) {
        engine::EventDispatcher::instance().touchDown(0, {r.midX(), r.midY()});
        engine::EventDispatcher::instance().touchUp(0, {r.midX(), r.midY()});
        driver.step(2);
    }
    static engine::ModalPrompt* prompt() {
        for (engine::Node* child : engine::Director::instance().getRunningScene()->getChildren()) {
            // An answered prompt may still be a child of the scene, so it is passed over and null
            // means that no question is open.
            if (auto* p = dynamic_cast<engine::ModalPrompt*>(child); p != nullptr && !p->isAnswered()) return p;
        }
        return nullptr;
    }

    testsupport::TempDir dir;
    testsupport::FrameDriver driver;
    std::unique_ptr<DesktopLinkOpener> opener;
    std::vector<std::string> launched;
};

TEST_F(LinkPrompt, AWebLinkOpensOnlyAfterAYes) {
    const std::string link = "https://example.org/why";
    HostBridge::openLink(link);
    driver.step();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_TRUE(launched.empty());
    tap(prompt()->noArea());
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(launched.empty());

    HostBridge::openLink(link);
    driver.step();
    ASSERT_NE(prompt(), nullptr);
    tap(prompt()->yesArea());
    // Comparing the whole list also shows that the refused request was not launched late.
    EXPECT_EQ(launched, std::vector<std::string>{link});
}

TEST_F(LinkPrompt, OtherLinksAndHeadlessRunsOpenNothingAndAskNothing) {
    HostBridge::openLink("file:///etc/passwd");
    driver.step();
    EXPECT_EQ(prompt(), nullptr);
    // The link is a valid web address this time, so only the mode can be what stops it.
    opener->setMode(DesktopLinkOpener::Mode::Headless);
    HostBridge::openLink("https://example.org");
    driver.step();
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(launched.empty());
}

}  // namespace
