// Items at a normal table of the reference server, used as a player does:
// the option button opens the item panel, an item button arms the cursor,
// and the finger's lift over the fish sends the use, which the server
// relays to every seat.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "net/messages/MpMessages.h"
#include "tests/table/online/OnlineFixture.h"

namespace tabletest {
namespace {

using table::GameScene;

// Clear of the seats and of the item panel on the right.
const Fish* fishInReach(const GameScene* table) {
    return fishWithin(table, {100, 100, 550, 280});
}

std::string countShown(const GameScene* table, int itemTag) {
    const auto* button = table->itemPanel()->getChildByTag(itemTag);
    const auto* label = button ? dynamic_cast<const engine::Label*>(button->getChildByTag(1)) : nullptr;
    return label ? label->getString() : "";
}

bool panelTakesTouches(const GameScene* table) {
    bool all = true;
    for (const auto& b : table->itemPanel()->getButtons()) all = all && b->isRegisteredTouch() && b->isVisible();
    return all;
}

TEST_F(OnlineTable, TheOptionButtonOpensTheItemPanelAndAStunGoesOverTheWire) {
    stunsAtJoin = 2;
    GameScene* table = openOnline("Annie05");
    ASSERT_NE(table, nullptr);
    Peer other = peer("Bobby05");
    ASSERT_TRUE(pumpUntil([&] { return table->tableInfo().players.size() == 2 && fishInReach(table); }, 15.0));
    ASSERT_TRUE(table->optionButton()->isVisible());
    EXPECT_FALSE(table->itemPanel()->isOpen());
    EXPECT_EQ(countShown(table, 2), "2");

    // Open, and shut again: the panel's buttons take touches only while it is open.
    tapNode(table->optionButton());
    stepSeconds(0.3);
    EXPECT_TRUE(table->itemPanel()->isOpen());
    EXPECT_TRUE(panelTakesTouches(table));
    tapNode(table->optionButton());
    stepSeconds(0.3);
    EXPECT_FALSE(table->itemPanel()->isOpen());
    EXPECT_FALSE(table->itemPanel()->isVisible());
    for (const auto& b : table->itemPanel()->getButtons()) EXPECT_FALSE(b->isRegisteredTouch());

    // The stun's button arms the cursor and closes the panel.
    tapNode(table->optionButton());
    stepSeconds(0.3);
    tapNode(table->itemPanel()->getChildByTag(2));
    ASSERT_NE(table->itemCursor(), nullptr);
    EXPECT_FALSE(table->itemPanel()->isOpen());

    // The finger comes down, follows a fish and lifts on it.
    ASSERT_TRUE(pumpUntil([&] { return fishInReach(table) != nullptr; }, 15.0));
    const Fish* target = fishInReach(table);
    down(target->getPosition());
    move(target->getPosition());
    step();
    EXPECT_TRUE(table->itemCursor()->isVisible());
    up(target->getPosition());
    step();
    EXPECT_EQ(table->itemCursor(), nullptr);

    // The server relays the use to every seat, ours included, which counts it.
    const net::MsgPtr use = other.receiveType(MpUseItemMessageNotify::kMsgType);
    ASSERT_TRUE(use);
    const MpUseItemMessageNotify relayed(use.get());
    EXPECT_EQ(relayed.getUsername(), "Annie05");
    EXPECT_EQ(relayed.getItemId(), 201);
    EXPECT_FALSE(relayed.getFishList().empty());
    ASSERT_TRUE(pumpUntil([&] { return countShown(table, 2) == "1"; }));
}

}  // namespace
}  // namespace tabletest
