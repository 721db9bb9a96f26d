/*
 * Drives the shared message box and the loading overlay with real touches and checks both their
 * layout and their behaviour. A BoxNoticeManager call fills a box with texts, buttons and
 * callbacks but does not show it; the test then makes it visible and taps its buttons. Counting
 * buttons lie beneath, so a touch that slips through is noticed. The texts come from the fixture's
 * look-up, including the timeout text that sends the player to the login scene.
 */
#include "kit/BoxNotice.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/TextEntry.h"
#include "kit/Texts.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// A type of its own, so that a dynamic_cast on the running scene proves that the registered login
// creator was used.
class LoginScene : public VornScene {
public:
    static LoginScene* create() { return engine::createNode<LoginScene>(); }
};

// The box is centred on (400, 240) and measures 520 x 300, so it spans x 140 to 660 and y 90 to
// 390. One button lies beneath its middle and the other at (70, 25), outside the box but under its
// dim layer. Both raise the same counter, and the box is added last to lie in front of them.
class BoxTest : public kittest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        beneath = VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN);
        beneath->setPosition({400, 240});
        beneath->setOnTouch([this] { ++beneathClicks; });
        layer()->addChild(beneath);
        corner = VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN);
        corner->setPosition({70, 25});
        corner->setOnTouch([this] { ++beneathClicks; });
        layer()->addChild(corner);
        box = BoxNotice::create();
        box->setPosition({400, 240});
        layer()->addChild(box);
    }

    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must have a parent.
    static Point worldOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    VornButtonSprite* beneath = nullptr;
    VornButtonSprite* corner = nullptr;
    BoxNotice* box = nullptr;
    int beneathClicks = 0;
};

TEST_F(BoxTest, AVisibleBoxSwallowsEveryTouchWhileItsOwnButtonsStillWork) {
    BoxNoticeManager::getBoxNotice(box, "Notice", "Hello");
    box->setVisible(true);
    for (const Point& p : {Point(400, 240), Point(70, 25), Point(799, 479)}) tap(p);
    EXPECT_EQ(beneathClicks, 0);

    tap(worldOf(box->rightButton));
    EXPECT_FALSE(box->isVisible());
    // The same points that were swallowed before now reach both buttons, which shows that a hidden
    // box takes no touches.
    tap({400, 240});
    tap({70, 25});
    EXPECT_EQ(beneathClicks, 2);
}

TEST_F(BoxTest, TheBoxIsBuiltHiddenWithItsPartsInPlace) {
    EXPECT_FALSE(box->isVisible());
    const engine::Size size = box->getContentSize();  // 520 x 300
    // The dim layer is placed in the box's own space, whose origin is the lower left corner. The
    // box's centre (260, 150) lies at (400, 240) on the screen, so the screen's corner is at
    // (-140, -90).
    EXPECT_EQ(box->dimLayer->getPosition(), Point(260 - 400, 150 - 240));
    // A negative order draws the layer behind the box's other parts.
    EXPECT_EQ(box->dimLayer->getLocalZOrder(), -1);
    EXPECT_EQ(worldOf(box->dimLayer), Point(0, 0)) << "the dim layer covers the screen when the box is centred";
    // The lower edge of the buttons is 20 above the bottom of the box; their centres stand at a
    // quarter, a half and three quarters of its width, 130, 260 and 390.
    const float buttonY = box->leftButton->getContentSize().height / 2 + 20;
    EXPECT_EQ(box->leftButton->getPosition(), Point(size.width / 4, buttonY));
    EXPECT_EQ(box->middleButton->getPosition(), Point(size.width / 2, buttonY));
    EXPECT_EQ(box->rightButton->getPosition(), Point(3 * size.width / 4, buttonY));
    EXPECT_EQ(box->inputBox->getPosition(), Point(size.width / 2, box->leftButton->getPositionY2() +
                                                                      box->inputBox->getContentSize().height / 2 + 20));
    EXPECT_EQ(box->inputBox->getContentSize(), engine::Size(312, 53));
    EXPECT_EQ(box->inputBox->getInputMode(), engine::InputMode::Sensitive);
    EXPECT_EQ(box->inputBox->getReturnType(), engine::ReturnKey::Done);
    EXPECT_EQ(box->inputBox->getMaxLength(), 12);
    EXPECT_EQ(box->inputBox->getFontColor(), kit::kFieldTextColor);
    EXPECT_EQ(box->inputBox->getLabel()->getFontFile(), "fonts/arial.ttf");
    EXPECT_EQ(box->inputBox->getLabel()->getFontSize(), 20.f);
    ASSERT_NE(box->inputBox->getBackground(), nullptr);
    EXPECT_EQ(box->inputBox->getBackground()->getPictureSize(), engine::Size(60, 53)) << "edittext.png";
    EXPECT_EQ(box->messageLabel->getMaxLineWidth(), 420.f);
    EXPECT_EQ(box->titleLabel->getColor(), engine::colors::kBlack);
    for (auto* button : {box->leftButton, box->middleButton, box->rightButton}) {
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(button->getButtonType(), DARKEN);
    }
    EXPECT_FALSE(box->inputBox->isVisible());
}

// The button's one label, in the dialogs' font; empty otherwise.
std::string buttonText(const VornButtonSprite* button) {
    if (button->getChildrenCount() != 1) return {};
    auto* label = dynamic_cast<const engine::Label*>(button->getChildren().front());
    // A label in the wrong font or size counts as no text, so comparing the word checks the font
    // too.
    if (label == nullptr || label->getFontFile() != "fonts/arial.ttf" || label->getFontSize() != 20.f) return {};
    return label->getString();
}

// All cases fill the same box in turn, so each one starts from what the case before it left
// behind. "leave" and "stay" are keys that are looked up and come out as "Leave" and "Stay".
TEST_F(BoxTest, EachUseShowsItsButtonsAndLaysOutTitleAndMessage) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::string left;  // empty: hidden
        std::string right;
        bool input;
    } cases[] = {
        {"notice", [&] { BoxNoticeManager::getBoxNotice(box, "Title", "Message"); }, "", "Close", false},
        {"notice with close", [&] { BoxNoticeManager::getBoxNotice(box, "Title", "Message", [] {}); }, "", "Close",
         false},
        {"confirm", [&] { BoxNoticeManager::getBoxConfirm(box, "Title", "Message", [] {}); }, "Accept", "Skip", false},
        {"confirm with skip",
         [&] {
             BoxNoticeManager::getBoxConfirm(
                 box, "Title", "Message", [] {}, [] {});
         },
         "Accept", "Skip", false},
        {"confirm with its words",
         [&] {
             BoxNoticeManager::getBoxConfirm(box, "Title", "Message", [] {}, {"leave", "stay"});
         },
         "Leave", "Stay", false},
        {"confirm with skip and its words",
         [&] {
             BoxNoticeManager::getBoxConfirm(
                 box, "Title", "Message", [] {}, [] {}, {"leave", "stay"});
         },
         "Leave", "Stay", false},
        {"input", [&] { BoxNoticeManager::getBoxInput(box, "Title", "Message", "name", "", "Send", [] {}); }, "Send",
         "Close", true},
    };
    const engine::Size size = box->getContentSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        EXPECT_EQ(box->leftButton->isVisible(), !c.left.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(buttonText(box->leftButton), c.left);
        }
        EXPECT_FALSE(box->middleButton->isVisible());
        EXPECT_TRUE(box->rightButton->isVisible());
        EXPECT_EQ(buttonText(box->rightButton), c.right);
        EXPECT_EQ(box->inputBox->isVisible(), c.input);

        const float titleHeight = box->titleLabel->getContentSize().height;
        const float messageHeight = box->messageLabel->getContentSize().height;
        // The title's top edge is 50 below the top of the box, so its centre is another half title
        // height down.
        const float titleY = size.height - titleHeight / 2 - 50;
        EXPECT_EQ(box->titleLabel->getString(), "Title");
        EXPECT_EQ(box->titleLabel->getPosition(), Point(size.width / 2, titleY));
        EXPECT_EQ(box->messageLabel->getString(), "Message");
        // The message's top edge is 20 below the title's bottom edge. The comparison allows for
        // rounding, since the box may add up the same terms in another order.
        EXPECT_FLOAT_EQ(box->messageLabel->getPositionY(), titleY - titleHeight / 2 - messageHeight / 2 - 20);
    }
}

TEST_F(BoxTest, AButtonWordWiderThanItsButtonIsScaledToFitInside) {
    BoxNoticeManager::getBoxConfirm(box, "Title", "Message", [] {}, {"long_word", "stay"});
    for (VornButtonSprite* button : {box->leftButton, box->rightButton}) {
        const engine::Node* label = button->getChildren().front();
        // The bounding box includes the label's scale, which its content size would not. The
        // margin applies on both sides, and the small extra absorbs rounding.
        EXPECT_LE(label->getBoundingBox().size.width,
                  button->getContentSize().width - 2 * VornButtonSprite::kTextMargin + 1e-3f);
    }
    // Only the long word is shrunk; a word that already fits keeps its full scale.
    EXPECT_LT(box->leftButton->getChildren().front()->getScale(), 1.f);
    EXPECT_EQ(box->rightButton->getChildren().front()->getScale(), 1.f);
}

TEST_F(BoxTest, AnEmptyNoticeMessageShowsTheMissingTextAndKeepsTheCloseAction) {
    int closes = 0;
    BoxNoticeManager::getBoxNotice(box, "Title", "First", [&closes] { ++closes; });
    // This call brings no close callback, so the one from the first notice stays in force and is
    // the one counted below.
    BoxNoticeManager::getBoxNotice(box, "Error", "");
    EXPECT_EQ(box->messageLabel->getString(), kit::tr("not_found_exception"));
    box->setVisible(true);
    tap(worldOf(box->rightButton));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(box->isVisible()) << "the kept callback does not hide the box";
}

// The notice is recognised by its message, which must equal the timeout text as a whole. The
// fixture turns "102256" and "256" into that text, while "2561" and "25" give missing texts. The
// last message differs from it only by the full stop and so just closes the notice.
TEST_F(BoxTest, ClosingATimeoutNoticeLeadsToTheLoginScreenAfterAHalfSecondFade) {
    kit::SceneRegistry::add(kit::scenes::kLogin, [](const std::any&) { return LoginScene::create(); });
    struct Case {
        std::string message;
        bool toLogin;
    } cases[] = {
        {kit::tr("timeout"), true}, {kit::tr("102256"), true}, {kit::tr("256"), true},
        {kit::tr("2561"), false},   {kit::tr("25"), false},    {"The connection timed out.", false},
    };
    auto& director = engine::Director::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case on a screen of its own: a login replaces the screen.
        VornScene* screen = VornScene::create();
        BoxNotice* notice = BoxNotice::create();
        notice->setPosition({400, 240});
        screen->addChild(engine::Layer::create());
        screen->getChildren().front()->addChild(notice);
        director.replaceScene(screen);
        // The step lets the new screen start running before its notice is tapped.
        step();

        BoxNoticeManager::getBoxNotice(notice, kit::tr("notice"), c.message);
        notice->setVisible(true);
        tap(worldOf(notice->rightButton));
        if (!c.toLogin) {
            EXPECT_FALSE(notice->isVisible());
            EXPECT_FALSE(director.isInTransition());
            EXPECT_EQ(director.getRunningScene(), screen);
            // An ordinary notice only hides; the checks below are for the login cases.
            continue;
        }
        EXPECT_TRUE(director.isInTransition());
        // The fade must be over after this half second, and the login scene must then be the
        // running one.
        driver.stepSeconds(0.5);
        EXPECT_FALSE(director.isInTransition());
        EXPECT_NE(dynamic_cast<LoginScene*>(director.getRunningScene()), nullptr);
    }
}

TEST_F(BoxTest, TimeoutNoticeWithItsOwnCloseStillLeadsToLogin) {
    kit::SceneRegistry::add(kit::scenes::kLogin, [](const std::any&) { return LoginScene::create(); });
    int closes = 0;
    BoxNoticeManager::getBoxNotice(box, "Notice", kit::tr("timeout"), [&closes] { ++closes; });
    box->setVisible(true);
    tap(worldOf(box->rightButton));
    driver.stepSeconds(0.5);
    // For the timeout text the way to the login takes the place of the caller's close callback,
    // which is never run.
    EXPECT_EQ(closes, 0);
    EXPECT_NE(dynamic_cast<LoginScene*>(engine::Director::instance().getRunningScene()), nullptr);
}

TEST_F(BoxTest, ConfirmAcceptsThroughItsCallbackAndSkipHidesOrCallsBack) {
    int accepts = 0;
    int skips = 0;
    BoxNoticeManager::getBoxConfirm(box, "Title", "Sure?", [&accepts] { ++accepts; });
    box->setVisible(true);
    tap(worldOf(box->leftButton));
    EXPECT_EQ(accepts, 1);
    // Accepting runs the callback and nothing more: hiding the box is left to the caller.
    EXPECT_TRUE(box->isVisible());
    // Without a skip callback the right button hides the box by itself.
    tap(worldOf(box->rightButton));
    EXPECT_FALSE(box->isVisible());

    BoxNoticeManager::getBoxConfirm(
        box, "Title", "Sure?", [&accepts] { ++accepts; }, [&skips] { ++skips; });
    box->setVisible(true);
    tap(worldOf(box->rightButton));
    EXPECT_EQ(skips, 1);
    // With a skip callback the box stays up, as it does after accepting.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(accepts, 1);
}

TEST_F(BoxTest, TheInputBoxTakesAtMostTwelveCharactersAndAcceptReadsThem) {
    std::string sent;
    // The text is read when the button is pressed, not when the box is filled, so it includes what
    // was typed in between.
    BoxNoticeManager::getBoxInput(box, "Gift code", "", "code", "AB", "Send",
                                  [this, &sent] { sent = box->inputBox->getText(); });
    EXPECT_EQ(box->messageLabel->getString(), "") << "the input box shows its message unchanged";
    box->setVisible(true);
    EXPECT_EQ(box->inputBox->getText(), "AB");
    // The tap puts the field in focus, so that the typed text goes to it.
    tap(worldOf(box->inputBox));
    engine::EventDispatcher::instance().textInput("CDEFGHIJKLMNOPQ");
    // "AB" and the fifteen typed letters make seventeen. The first ten typed, C to L, fill the
    // field up to twelve and the rest are dropped.
    EXPECT_EQ(box->inputBox->getText(), "ABCDEFGHIJKL");
    tap(worldOf(box->leftButton));
    EXPECT_EQ(sent, "ABCDEFGHIJKL");
    tap(worldOf(box->rightButton));
    EXPECT_FALSE(box->isVisible());
}

TEST_F(BoxTest, ANullBoxIsIgnored) {
    BoxNoticeManager::getBoxNotice(nullptr, "a", "b");
    BoxNoticeManager::getBoxNotice(nullptr, "a", "b", [] {});
    BoxNoticeManager::getBoxConfirm(nullptr, "a", "b", [] {});
    BoxNoticeManager::getBoxConfirm(
        nullptr, "a", "b", [] {}, [] {});
    BoxNoticeManager::getBoxInput(nullptr, "a", "b", "c", "d", "e", [] {});
    // The fixture's own box still has its right button hidden as built, so none of the calls fell
    // back on another box.
    EXPECT_FALSE(box->rightButton->isVisible());
}

// The overlay is added after the box and the buttons, so it lies in front of them all.
class LoadingTest : public BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        loading = Loading::create();
        loading->setPosition({400, 240});
        layer()->addChild(loading);
    }
    Loading* loading = nullptr;
};

// The pictures fit a cycle of four at 0.2 seconds each. Counted from the first show, 0.3 s falls
// on the second picture, 0.7 s on the fourth and 0.9 s, past the end at 0.8 s, on the first again.
// Had the second show started over, the first picture would be back at 0.3 s.
TEST_F(LoadingTest, ShowingTwiceKeepsOneAnimationAndTheOverlaySwallowsTouches) {
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(loading->getPictureName(), "load1.png");
    EXPECT_EQ(loading->getCatchSize(), engine::Size(800, 480));
    EXPECT_EQ(loading->dimLayer->getLocalZOrder(), -1);
    EXPECT_EQ(loading->dimLayer->getContentSize(), engine::Size(800, 480));
    EXPECT_EQ(worldOf(loading->dimLayer), Point(0, 0)) << "the dim layer covers the screen";
    loading->show();
    driver.stepSeconds(0.3);
    loading->show();
    EXPECT_EQ(loading->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(loading->getPictureName(), "load2.png") << "the running animation was not restarted";
    driver.stepSeconds(0.4);
    EXPECT_EQ(loading->getPictureName(), "load4.png");
    driver.stepSeconds(0.2);
    EXPECT_EQ(loading->getPictureName(), "load1.png");

    for (const Point& p : {Point(400, 240), Point(70, 25)}) tap(p);
    EXPECT_EQ(beneathClicks, 0);

    loading->hide();
    EXPECT_FALSE(loading->isVisible());
    // Hiding also stops the animation, so a later show begins with none running.
    EXPECT_EQ(loading->getNumberOfRunningActions(), 0u);
    tap({70, 25});
    EXPECT_EQ(beneathClicks, 1);
}

TEST_F(LoadingTest, TheCatchAreaFollowsTheSizeAndReachesAHundredUnitsHigher) {
    loading->setSize({200, 100});
    EXPECT_EQ(loading->dimLayer->getContentSize(), engine::Size(200, 100));
    // Centred on (400, 240), the lower left corner is at 400 - 100 and 240 - 50.
    EXPECT_EQ(worldOf(loading->dimLayer), Point(300, 190));
    loading->show();
    tap({70, 25});
    EXPECT_EQ(beneathClicks, 1) << "outside the catch area";
    tap({400, 240});
    // The dim layer ends at 240 + 50 = 290, so this point is above it and only the taller catch
    // area can stop the tap.
    tap({400, 339});  // 100 + 99 above the centre: inside the extra band
    EXPECT_EQ(beneathClicks, 1);
}

}  // namespace
