/*
 * Drives the chat box through simulated taps and direct calls, and checks its sliding panel, three
 * tabs, message history and input field. Callbacks given at creation record what the box would
 * send, so outgoing texts can be compared without a server. Incoming lines are fed straight to the
 * update methods and read back from the history entries. Slides take time, so tests step the
 * driver 0.3 s before they read a resting position.
 */
#include "overlays/BoxChat.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "tests/overlays/OverlayFixture.h"

namespace {

using engine::Color3;

class Chat : public overlaytest::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        box = BoxChat::create(
            "Bo", [this](const std::string& text) { sentTexts.push_back(text); },
            [this](const std::string& prefix, int id) { sentEmotions.emplace_back(prefix, id); });
        scene()->addChild(box, 9);
    }
    // The text label is the first child of a history entry. The cast gives null if that child is
    // of another type.
    engine::Label* lineLabel(std::size_t i) const {
        return dynamic_cast<engine::Label*>(box->getHistoryEntry(i)->getChildren().front());
    }
    BoxChat* box = nullptr;
    std::vector<std::string> sentTexts;
    std::vector<std::pair<std::string, int>> sentEmotions;
};

TEST_F(Chat, ToggleOpensThePanelAndATouchOutsideClosesItWithoutReachingTheTable) {
    const float half = box->getPanel()->getContentSize().width / 2;
    // Closed and open positions are -half and half, so the slide moves the panel by exactly its
    // own width.
    EXPECT_EQ(box->getPanel()->getPositionX(), -half);
    tap({650, 240});
    EXPECT_EQ(tableTouches, 1);  // closed: the table gets its touches

    tap(centreOf(box->getToggle()));
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(box->getWindow(), 2);
    EXPECT_FALSE(box->getToggle()->isRegisteredTouch());  // sliding
    driver.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(box->getPanel()->getPositionX(), half);
    EXPECT_TRUE(box->getToggle()->isRegisteredTouch());

    tap(centreOf(box->getPanel()));  // the panel keeps its own touches
    EXPECT_TRUE(box->isOpen());
    tap({650, 240});
    EXPECT_FALSE(box->isOpen());
    // The count stays at 1: the tap that closed the panel was used up by the box and did not also
    // reach the table underneath.
    EXPECT_EQ(tableTouches, 1);
    driver.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(box->getPanel()->getPositionX(), -half);
}

TEST_F(Chat, TabsShowTheirWindowAndSizeTheCell) {
    box->onOpen();
    driver.stepSeconds(0.3);
    struct Case {
        int tab;
        float height;
    } cases[] = {{1, 606}, {0, 649}, {2, 0}};
    for (const Case& c : cases) {
        tap(centreOf(box->getTab(c.tab)));
        EXPECT_EQ(box->getWindow(), c.tab);
        EXPECT_EQ(box->getHistoryView()->getContentSize().height, c.height);
        for (int w = 0; w < 3; ++w) EXPECT_EQ(box->getWindowNode(w)->isVisible(), w == c.tab);
    }
}

TEST_F(Chat, SendingGoesThroughTheCallbackAndAddsTheOwnLineInRed) {
    box->getInput()->setText("hi");
    tap(centreOf(box->getSendButton()));
    ASSERT_EQ(sentTexts, std::vector<std::string>({"hi"}));
    // A successful send empties the field, which is why the second tap below finds nothing to
    // send.
    EXPECT_TRUE(box->getInput()->getText().empty());
    tap(centreOf(box->getSendButton()));  // an empty field sends nothing
    EXPECT_EQ(sentTexts.size(), 1u);
    ASSERT_EQ(box->getHistorySize(), 1u);
    engine::Label* own = lineLabel(0);
    EXPECT_EQ(own->getString(), "Bo: hi");
    // In "Bo: hi" the letters 0 to 2 are the name and colon, 3 is the space and 4 is the "h".
    // Letters 2 and 4 therefore lie on either side of the colour change.
    EXPECT_EQ(own->getLetter(2)->getDisplayedColor(), (Color3{255, 0, 0}));
    EXPECT_EQ(own->getLetter(4)->getDisplayedColor(), (Color3{255, 255, 255}));
    EXPECT_EQ(box->getWindow(), 2);

    // A name of multi-byte letters: exactly its letters and the colon take the colour.
    box->updateChat("\xC4\x90\xE1\xBA\xA1t", "ok");
    // The name is 3 letters in 6 bytes, so the colon is letter 3. Counting bytes instead would put
    // the end of the colour too far right and tint the message.
    engine::Label* other = lineLabel(1);
    EXPECT_EQ(other->getLetter(3)->getDisplayedColor(), (Color3{200, 100, 100}));
    EXPECT_EQ(other->getLetter(4)->getDisplayedColor(), (Color3{255, 255, 255}));
}

TEST_F(Chat, ServerInputIsCheckedBeforeItIsShownOrNamesAPicture) {
    // The byte FF never occurs in UTF-8, and C3 needs a continuation byte but is followed by a
    // space. The label must show the replacement character U+FFFD, whose UTF-8 form is EF BF BD.
    box->updateChat("x", "bad \xFF\xC3 end");
    const std::string shown = lineLabel(0)->getString();
    EXPECT_EQ(shown.find('\xFF'), std::string::npos);
    EXPECT_NE(shown.find("\xEF\xBF\xBD"), std::string::npos);
    // The prefix becomes part of a picture name, so separators, an empty prefix and an embedded
    // NUL are refused along with ids outside 0 to 23. The explicit length 3 keeps the NUL inside
    // the string; a plain literal would end at "a".
    for (const auto& [prefix, id] : std::vector<std::pair<std::string, int>>{
             {"a", 24}, {"a", -1}, {"../a", 3}, {"a/b", 3}, {"", 3}, {std::string("a\0b", 3), 3}})
        box->updateChatWithEmotion("x", prefix, id);
    EXPECT_EQ(box->getHistorySize(), 1u);
    box->updateChatWithEmotion("x", "a", 23);
    ASSERT_EQ(box->getHistorySize(), 2u);
    auto* emotion = dynamic_cast<VornSprite*>(box->getHistoryEntry(1)->getChildren().back());
    ASSERT_NE(emotion, nullptr);
    EXPECT_EQ(emotion->getTags(0), 23.f);
    // The view is as tall as its entries plus 5 units for each, whether an entry holds text or a
    // picture.
    EXPECT_FLOAT_EQ(box->getHistoryView()->getContentSize().height,
                    lineLabel(0)->getContentSize().height + 5 + emotion->getContentSize().height + 5);
}

TEST_F(Chat, HistoryKeepsTheNewestHundredLines) {
    for (int i = 0; i < 130; ++i) box->updateChat("Al", std::to_string(i));
    ASSERT_EQ(box->getHistorySize(), BoxChat::kMaxHistory);
    EXPECT_EQ(lineLabel(0)->getString(), "Al: 30");
    EXPECT_EQ(lineLabel(99)->getString(), "Al: 129");
    EXPECT_EQ(box->getWindowNode(2)->getChildrenCount(), BoxChat::kMaxHistory);
    // The newest line sits at the bottom of the cell and is scrolled into view.
    EXPECT_EQ(box->getHistoryEntry(99)->getPositionY(), 0.f);
    EXPECT_EQ(box->getHistoryView()->getContentOffset().y, 0.f);
}

TEST_F(Chat, InputFieldTakesAtMostTwoHundredLetters) {
    box->getInput()->beginEditing();
    box->getInput()->insertText(std::string(250, 'x'));
    EXPECT_EQ(box->getInput()->getText().size(), 200u);
}

}  // namespace
