/*
 * Builds friend-list rows in their two forms, a request with accept, reject and details callbacks
 * and a friend with balance, level and online state, and checks taps, fitting and type changes.
 * Tap tests count callback runs, while layout tests compare bounding boxes of a row's children. A
 * type change acts on an existing row, so its effects carry over from one call to the next.
 */
#include "overlays/ObjFriend.h"

#include <gtest/gtest.h>

#include "tests/overlays/OverlayFixture.h"

namespace {

class Row : public overlaytest::OverlayTest {};

TEST_F(Row, RequestRowAnswersThroughItsButtonsAndFriendRowOpensDetails) {
    int accepted = 0, rejected = 0, details = 0;
    ObjFriend* request = ObjFriend::create(
        3, "ann", [&] { ++accepted; }, [&] { ++rejected; }, [&] { ++details; });
    // Buttons take touches only under a visible parent and grandparent.
    engine::Node* list = engine::Node::create();
    scene()->addChild(list);
    request->setPosition({400, 100});
    list->addChild(request);
    ObjFriend* mate = ObjFriend::create(4, "bo\xff", 1234567, 9, true, [&] { ++details; });
    mate->setPosition({400, 300});
    list->addChild(mate);
    // Buttons of a row sit left of each other, each 10 units apart.
    EXPECT_NEAR(request->getRejectButton()->getPositionX2() + 10, request->getDetailsButton()->getPositionX1(), 0.01);
    EXPECT_NEAR(request->getAcceptButton()->getPositionX2() + 10, request->getRejectButton()->getPositionX1(), 0.01);
    tap(centreOf(request->getAcceptButton()));
    tap(centreOf(request->getRejectButton()));
    // The tap lands on the friend row itself, whose details button is hidden. Both rows share the
    // details counter, and the request's details button is not tapped, so the single count comes
    // from here.
    tap(centreOf(mate));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(mate->getBalanceLabel()->getString(), "1.234.567");
    EXPECT_EQ(mate->getLevelLabel()->getString(), "<level> 9");
    EXPECT_EQ(mate->getStatus()->getPictureName(), "status_online.png");
    EXPECT_FALSE(mate->getDetailsButton()->isVisible());
    // A name that is not valid text reaches the label as valid text.
    EXPECT_EQ(mate->getNameLabel()->getString(), "bo\xef\xbf\xbd");
}

TEST_F(Row, ALongNameAndBalanceShrinkToEndBeforeWhatFollowsThem) {
    // Boxes in the row's own space: every part is the row's child.
    ObjFriend* mate = ObjFriend::create(1, "averyverylongname", 4000000000u, 99, false, [] {});
    const engine::Rect name = mate->getNameLabel()->getBoundingBox();
    const engine::Rect icon = mate->getIcon()->getBoundingBox();
    const engine::Rect balance = mate->getBalanceLabel()->getBoundingBox();
    const engine::Rect level = mate->getLevelLabel()->getBoundingBox();
    EXPECT_LE(name.maxX(), icon.minX());
    EXPECT_LT(mate->getNameLabel()->getScale(), 1.f) << "the name was made to fit, not cut";
    EXPECT_LE(balance.maxX(), level.minX());

    ObjFriend* request = ObjFriend::create(1, "averyverylongname", [] {}, [] {}, [] {});
    EXPECT_LE(request->getNameLabel()->getBoundingBox().maxX(), request->getAcceptButton()->getBoundingBox().minX());

    ObjFriend* shortName = ObjFriend::create(1, "bo", 5, 1, false, [] {});
    EXPECT_EQ(shortName->getNameLabel()->getScale(), 1.f) << "a name that fits keeps its size";
    // The rows join the scene after the measuring, so fitting has to be finished by create and
    // cannot depend on a parent.
    for (ObjFriend* row : {mate, request, shortName}) scene()->addChild(row);
}

TEST_F(Row, TypesSwapTheIconAndAddTheInviteButtonOnce) {
    ObjFriend* row = ObjFriend::create(1, "cy", 10, 1, false, [] {});
    scene()->addChild(row);
    struct Case {
        int type;
        const char* icon;
        bool invite;
    } cases[] = {{ObjFriend::kTypeFish, "icon-fish (18).png", false},
                 {ObjFriend::kTypeInvite, "img_coin.png", true},
                 {ObjFriend::kTypeInvite, "img_coin.png", true},
                 {0, "img_coin.png", true}};
    // The cases run in order on one row. Repeating the invite type must not add a second button,
    // and type 0 keeps the coin icon and the button already there.
    for (const Case& c : cases) {
        row->setTypeTop(c.type);
        // Fetched by tag on each pass, so the check holds even if the type change swapped the
        // node.
        auto* icon = static_cast<VornSprite*>(row->getChildByTag(ObjFriend::kIconTag));
        EXPECT_EQ(icon->getFileName(), c.icon) << c.type;
        EXPECT_EQ(row->getInviteButton() != nullptr, c.invite) << c.type;
    }
    int inviteButtons = 0;
    // Counts children by tag, since getInviteButton returns one pointer and could not reveal a
    // duplicate.
    for (engine::Node* child : row->getChildren()) inviteButtons += child->getTag() == ObjFriend::kInviteTag ? 1 : 0;
    EXPECT_EQ(inviteButtons, 1);
    // Passing true hides the button, and the node itself stays on the row.
    row->visibleButtonInvite(true);
    EXPECT_FALSE(row->getInviteButton()->isVisible());
}

}  // namespace
