/*
 * Drives a player card through showBox and reads back its layout, buttons, badges and notices,
 * then does a shorter check on the older BoxInfo. The fixture puts one card in the scene and keeps
 * a filled player record, which tests adjust before passing its address to showBox together with
 * the viewer's record. Taps go through the overlay fixture, so a rise in tableTouches means a
 * touch got past the card to what lies beneath. Kicks are counted by a callback that is registered
 * once, in SetUp.
 */
#include "overlays/BoxInfoGame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Layer.h"
#include "overlays/BoxInfo.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/overlays/OverlayFixture.h"

namespace {

class Card : public overlaytest::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        box = BoxInfoGame::createBoxInfo();
        scene()->addChild(box, 20);
        box->setOnTouchKickPlayer([this] { ++kicks; });
        shown.name = "Ann";
        shown.money = 1234567;
        shown.level = 12;
    }
    // Looks the bar up by tag on every call, so a test sees the current notice and not a stale
    // pointer. Null means there is no bar, or its first child is not a label. A bar without
    // children would break front().
    engine::Label* notice() const {
        engine::Node* bar = box->getChildByTag(BoxInfoGame::kNoticeTag);
        return bar ? dynamic_cast<engine::Label*>(bar->getChildren().front()) : nullptr;
    }
    BoxInfoGame* box = nullptr;
    ClientPlayerInfoEX_s shown;
    int kicks = 0;
};

TEST_F(Card, EveryNumberHasACaptionBeforeItAndNoTextOrAvatarRunsIntoAnother) {
    shown.avatarId = 3;
    shown.infoNumber1 = 1234;
    shown.infoNumber2 = 56;
    shown.infoNumber3 = 987634;
    box->showBox(&shown, nullptr);
    // Every text of the card, and the avatar, in the card's own space.
    std::vector<const engine::Node*> parts = {box->getNameLabel(), box->getLevelLabel(), box->getMoneyLabel(),
                                             box->getAvatar()};
    // The order must match the caption indices: 0 is level, 1 is money, 2 to 4 are the three
    // stats.
    const engine::Label* numbers[] = {box->getLevelLabel(), box->getMoneyLabel(), box->getStatLabel(0),
                                      box->getStatLabel(1), box->getStatLabel(2)};
    for (int i = 0; i < 5; ++i) {
        const engine::Label* caption = box->getCaption(i);
        EXPECT_FALSE(caption->getString().empty()) << i;
        const engine::Rect c = caption->getBoundingBox();
        const engine::Rect n = numbers[i]->getBoundingBox();
        EXPECT_LT(c.maxX(), n.minX()) << i;
        EXPECT_NEAR(c.midY(), n.midY(), 0.5f) << i;
        EXPECT_GE(c.minX(), 0.f) << i;
        parts.push_back(caption);
        // Level and money are in the list from the start. Adding them again would pair a label
        // with itself and report a false overlap.
        if (i >= 2) parts.push_back(numbers[i]);
    }
    for (std::size_t a = 0; a < parts.size(); ++a)
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            const engine::Rect ra = parts[a]->getBoundingBox();
            const engine::Rect rb = parts[b]->getBoundingBox();
            // Strict comparisons let boxes that merely share an edge pass.
            const bool overlap = ra.minX() < rb.maxX() && rb.minX() < ra.maxX() && ra.minY() < rb.maxY() &&
                                 rb.minY() < ra.maxY();
            EXPECT_FALSE(overlap) << a << " and " << b << ": " << ra.minX() << "," << ra.minY() << " " << ra.size.width << "x" << ra.size.height << " / " << rb.minX() << "," << rb.minY() << " " << rb.size.width << "x" << rb.size.height;
        }
}

TEST_F(Card, TheOpenCardDimsTheWholeScreenBehindIt) {
    box->showBox(&shown, nullptr);
    const auto* shade = dynamic_cast<const engine::ColorLayer*>(box->getChildren().front());
    ASSERT_NE(shade, nullptr) << "drawn first, behind the card";
    EXPECT_LT(shade->getLocalZOrder(), 0);
    EXPECT_EQ(shade->getContentSize(), engine::Size(800, 480));
    EXPECT_GT(shade->getOpacity(), 0);
    box->closeBox();
    EXPECT_FALSE(box->isVisible()) << "and goes with it";
}

TEST_F(Card, ActionsFollowWhoIsLooking) {
    ClientPlayerInfoEX_s host;
    host.name = "Zed";
    host.isHost = 1;
    host.position = 1;
    ClientPlayerInfoEX_s guest = host;
    guest.isHost = 0;
    ClientPlayerInfoEX_s self = host;
    // Differs from "Ann" in case alone, so the viewer counts as the shown player and loses all
    // three actions despite being host.
    self.name = "aNN";
    ClientPlayerInfoEX_s standing = host;
    standing.position = 4;
    struct Case {
        const ClientPlayerInfoEX_s* me;
        bool kick, change, add;
    } cases[] = {{&host, true, true, true},     {&guest, false, true, true},  {&self, false, false, false},
                 {&standing, false, false, false}, {nullptr, false, false, true}};
    // Dropping the host flag costs just the kick, position 4 costs all three actions, and a null
    // viewer keeps add friend.
    for (const Case& c : cases) {
        box->showBox(&shown, c.me);
        EXPECT_EQ(box->getKickButton()->getOpacity(), c.kick ? 255 : 155);
        EXPECT_EQ(box->getChangePositionButton()->isRegisteredTouch(), c.change);
        EXPECT_EQ(box->getAddFriendButton()->isRegisteredTouch(), c.add);
        // The counter runs on across cases, so each tap is judged by its difference.
        const int before = kicks;
        tap(centreOf(box->getKickButton()));
        EXPECT_EQ(kicks - before, c.kick ? 1 : 0);
    }
    EXPECT_EQ(box->getMoneyLabel()->getString(), "1.234.567");
}

TEST_F(Card, BadgeLevelsPickExistingPicturesAndTheirDescription) {
    shown.achievement0 = 0;
    shown.achievement1 = 3;
    // Level 200 is held to 5 in both picture and text. Level 0 borrows picture 1, tinted black,
    // while its text keeps the 0.
    shown.achievement2 = 200;
    box->showBox(&shown, nullptr);
    EXPECT_EQ(box->getBadge(0)->getColor(), (engine::Color3{0, 0, 0}));
    EXPECT_EQ(box->getBadge(0)->getFileName(), "achieve1 (1).png");
    EXPECT_EQ(box->getBadge(2)->getFileName(), "achieve3 (5).png");
    struct Case {
        int badge;
        std::string text;
    } cases[] = {{0, "<achieve_0><achieve_0_0>"}, {1, "<achieve_1><achieve_2_3>"}, {2, "<achieve_2><achieve_3_5>"}};
    // The title key counts badges from 0 and the description key from 1, so badge 1 at level 3
    // gives achieve_1 and achieve_2_3.
    for (const Case& c : cases) {
        tap(centreOf(box->getBadge(c.badge)));
        ASSERT_NE(notice(), nullptr);
        EXPECT_EQ(notice()->getString(), c.text);
    }
    // Only the latest notice is there, and it goes after four seconds.
    int notices = 0;
    for (engine::Node* child : box->getChildren()) notices += child->getTag() == BoxInfoGame::kNoticeTag ? 1 : 0;
    EXPECT_EQ(notices, 1);
    engine::Node* bar = box->getChildByTag(BoxInfoGame::kNoticeTag);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, notice()->getContentSize().width + 20);
    EXPECT_FLOAT_EQ(bar->getContentSize().height, notice()->getContentSize().height + 6);
    // The bar draws at the size it was given after it was made.
    testsupport::RecordingRenderer renderer;
    // An identity transform keeps the recorded rectangle in the bar's own units, so the widths
    // compare directly.
    bar->visit(renderer, engine::Transform());
    ASSERT_FALSE(renderer.calls.empty());
    EXPECT_EQ(renderer.calls.front().kind, testsupport::DrawCall::Kind::SolidRect);
    EXPECT_FLOAT_EQ(renderer.calls.front().rect.size.width, bar->getContentSize().width);
    driver.stepSeconds(4.1);
    EXPECT_EQ(notice(), nullptr);
}

TEST_F(Card, OpenCardTakesEveryTouchUntilItCloses) {
    tap({10, 10});
    EXPECT_EQ(tableTouches, 1);
    // A card opened without any player record must still block touches.
    box->showBox(nullptr, nullptr);
    tap({10, 10});
    EXPECT_EQ(tableTouches, 1);
    box->closeBox();
    tap({10, 10});
    EXPECT_EQ(tableTouches, 2);
}

TEST_F(Card, OlderCardIsHiddenUntilShownAndModalWhileShown) {
    BoxInfo* info = BoxInfo::create(false);
    info->setPosition({400, 240});
    scene()->addChild(info, 30);
    EXPECT_FALSE(info->isVisible());
    tap({10, 10});
    EXPECT_EQ(tableTouches, 1);
    info->setVisible(true);
    // The box sits at 400,240, so its veil has to be offset back for its corner to land on the
    // screen origin.
    EXPECT_EQ(info->getVeil()->convertToWorldSpace({0, 0}), engine::Point(0, 0));
    tap({10, 10});
    EXPECT_EQ(tableTouches, 1);
    tap(centreOf(info->getCloseButton()));
    EXPECT_FALSE(info->isVisible());
}

}  // namespace
