/*
 * Sets and adds numbers on a row of digit sprites, then reads back the picture names, layout,
 * colours and actions of the digits. Setting a number rebuilds the digits from the file name,
 * spacing, colour and opacity stored at that moment, so some setters take effect only at the next
 * number. The row is placed by its centre while the underlying node stores its lower left corner,
 * and the tests compare the two by calling engine::Node directly.
 */
#include "kit/VornNumberSprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Tween.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Point;

// Lists the picture names from left to right, which spells out the number shown.
std::vector<std::string> picturesOf(const VornNumberSprite& row) {
    std::vector<std::string> out;
    for (const auto& digit : row.getDigits()) out.push_back(digit->getPictureName());
    return out;
}

class NumberTest : public kittest::KitTest {};

TEST_F(NumberTest, NegativeNumbersShowZero) {
    VornNumberSprite* row = VornNumberSprite::create("so");
    row->setNumber(-5);
    EXPECT_EQ(row->getValues(), 0);
    EXPECT_EQ(picturesOf(*row), std::vector<std::string>{"so0.png"});
    row->setNumber(7);
    row->addNumber(-10);
    EXPECT_EQ(row->getValues(), 0);
}

TEST_F(NumberTest, EveryBalanceShowsInFullAndAddingPastTheIntRangeCarriesOn) {
    // Sums are held at both ends: adding 1 to the largest value leaves it unchanged instead of
    // overflowing, and a negative sum shows as 0.
    struct Case {
        VornNumberSprite::Number start, added;
        const char* shown;
    };
    const Case cases[] = {
        {std::numeric_limits<std::uint32_t>::max(), 0, "4294967295"},
        {std::numeric_limits<int>::max(), 1, "2147483648"},
        {std::numeric_limits<VornNumberSprite::Number>::max(), 1, "9223372036854775807"},
        {5, -std::numeric_limits<VornNumberSprite::Number>::max(), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        VornNumberSprite* row = VornNumberSprite::create("so");
        row->setNumber(c.start);
        row->addNumber(c.added);
        std::vector<std::string> want;
        for (const char* d = c.shown; *d; ++d) want.push_back(std::string("so") + *d + ".png");
        EXPECT_EQ(picturesOf(*row), want);
        EXPECT_EQ(std::to_string(row->getValues()), c.shown);
    }
}

TEST_F(NumberTest, ANumberSetAfterTheChildrenWereRemovedShowsAgain) {
    VornNumberSprite* row = VornNumberSprite::create("so");
    layer()->addChild(row);
    row->setNumber(7);
    step();
    // Removes the digits behind the row's back. The next number must build both the digit list and
    // the children anew, so they agree at two each.
    row->removeAllChildren();
    step();
    row->setNumber(42);
    EXPECT_EQ(picturesOf(*row), (std::vector<std::string>{"so4.png", "so2.png"}));
    EXPECT_EQ(row->getChildren().size(), 2u);
}

TEST_F(NumberTest, GroupedNumbersUseTheTenPictureForTheDots) {
    VornNumberSprite* row = VornNumberSprite::createWithSpriteFrameName("big-num");
    row->setNumber(1234567, true);
    // Seven digits and two dots make nine pictures. Picture 10 is the dot, placed before each
    // group of three counted from the right.
    const std::vector<std::string> want = {"big-num1.png", "big-num10.png", "big-num2.png",
                                           "big-num3.png", "big-num4.png",  "big-num10.png",
                                           "big-num5.png", "big-num6.png",  "big-num7.png"};
    EXPECT_EQ(picturesOf(*row), want);
    row->addNumber(1);
    EXPECT_EQ(row->getDigits().size(), 7u) << "adding does not group";

    row->setFileName("so");
    EXPECT_EQ(row->getDigits()[0]->getPictureName(), "big-num1.png") << "the row is redrawn at the next number";
    row->setNumber(20);
    EXPECT_EQ(picturesOf(*row), (std::vector<std::string>{"so2.png", "so0.png"}));
}

TEST_F(NumberTest, DigitsSitSideBySideWithTheSpacingBetweenThem) {
    // num-tab-title digits are 20 x 28.
    VornNumberSprite* row = VornNumberSprite::create("num-tab-title");
    row->setSpacing(-10);
    row->setNumber(345);
    // Three digits of 20 with two gaps of -10 give 60 - 20 = 40, and the centres lie 20 - 10 = 10
    // apart.
    EXPECT_EQ(row->getContentSize(), engine::Size(40, 28));
    const auto& digits = row->getDigits();
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_EQ(digits[0]->getPosition(), Point(10, 14));
    EXPECT_EQ(digits[1]->getPosition(), Point(20, 14));
    EXPECT_EQ(digits[2]->getPosition(), Point(30, 14));

    // The dot picture is narrower (10 wide) and the row grows by it.
    row->setSpacing(0);
    row->setNumber(1000, true);
    EXPECT_EQ(row->getContentSize(), engine::Size(20 + 10 + 60, 28));
}

TEST_F(NumberTest, PositionIsTheRowCentreUntilTheDigitCountChanges) {
    VornNumberSprite* row = VornNumberSprite::create("num-tab-title");
    row->setNumber(12);
    row->setPosition({400, 240});
    // Two digits measure 40 x 28, so the corner is at 400 - 20 = 380 and 240 - 14 = 226. Setting
    // one axis later works the same way: 100 - 20 = 80.
    EXPECT_EQ(row->engine::Node::getPosition(), Point(380, 226));
    row->setPositionX(100);
    EXPECT_FLOAT_EQ(row->engine::Node::getPositionX(), 80);
    row->setPositionY(50);
    EXPECT_FLOAT_EQ(row->engine::Node::getPositionY(), 36);
    // Five digits are 100 wide and grow to the right from the same corner, so the centre moves
    // from 100 to 130.
    row->setNumber(12345);
    EXPECT_EQ(row->engine::Node::getPosition(), Point(80, 36)) << "the corner stays";
}

TEST_F(NumberTest, ColourOpacityAndActionsReachEveryDigit) {
    VornNumberSprite* row = VornNumberSprite::create("num-betmoney");
    layer()->addChild(row);
    row->setNumber(42);
    row->setColor({255, 0, 0});
    row->setOpacity(100);
    for (const auto& digit : row->getDigits()) {
        EXPECT_EQ(digit->getColor(), (engine::Color3{255, 0, 0}));
        EXPECT_EQ(digit->getOpacity(), 100);
    }
    // The _Values setters only store; digits already shown keep red until a new number is set.
    row->setColor_Values({0, 0, 255});
    row->setOpacity_Values(50);
    EXPECT_EQ(row->getDigits()[0]->getColor(), (engine::Color3{255, 0, 0}));
    row->setNumber(7);
    EXPECT_EQ(row->getDigits()[0]->getColor(), (engine::Color3{0, 0, 255})) << "new digits take the stored colour";
    EXPECT_EQ(row->getDigits()[0]->getOpacity(), 50);

    row->setNumber(99);
    row->scheduleUpdate();
    row->runAction(engine::FadeTo::create(0.5f, 200));
    // The action is handed to the digits and the row runs none itself, so its own opacity has to
    // be picked up by the scheduled update.
    EXPECT_EQ(row->getNumberOfRunningActions(), 0u);
    driver.stepSeconds(0.5);
    for (const auto& digit : row->getDigits()) EXPECT_EQ(digit->getOpacity(), 200);
    // One more step lets the update read the digits after the fade has ended.
    step();
    EXPECT_EQ(row->getOpacity(), 200) << "the per-frame update remembers the fade";

    row->runAction(engine::FadeTo::create(1.f, 0));
    // Stopping is passed on to the digits in the same way as running.
    row->stopAllActions();
    for (const auto& digit : row->getDigits()) EXPECT_EQ(digit->getNumberOfRunningActions(), 0u);
}

}  // namespace
