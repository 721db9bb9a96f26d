// Buying, selling, equipping and the inventory; friends; gift codes; the
// lucky draw; purchase options, purchase reports and card top-ups. Every
// money change is checked against the balance the server reports.
#include "server/Catalogue.h"
#include "server/DevData.h"
#include "server/codes/ServerCodes.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

// Each test has its own server and data, so account names, gift codes and cards used in one test
// are unused in the next.
class Shop : public ServerFixture {
protected:
    // A gift code typed by the token's player: the reply's error code.
    std::uint32_t redeemGift(const std::string& token, const std::string& code) {
        MpGiftCodeMessageRequest req;
        req.setGiftCode(code);
        net::MsgPtr reply = request(req, token);
        EXPECT_TRUE(reply && reply->msgType == 182);
        // ~0u marks a missing reply; it is neither 0 nor an error number a caller expects, so the
        // caller's check fails too.
        return reply ? binaryError(reply.get()) : ~0u;
    }
    // The rows of one kind of the player's inventory.
    std::vector<std::vector<std::string>> inventoryOf(const std::string& token, int type) {
        // Kind 0 is avatars, 1 guns and 2 items. The tests read column 0 of a row as the id, 1 as
        // the count, 2 as the in-use mark and 3 as the days. Without a reply the list is empty, so
        // the size checks of the callers fail.
        LoadInventoryMessageRequest req;
        req.init(nullptr, token.c_str(), type);
        net::MsgPtr reply = request(req.getMsg());
        if (!reply) return {};
        EXPECT_EQ(reply->msgType, 17);
        return BaseMessage::getVectorInVectorMsgByTag(reply.get(), 273);
    }
};

// Sends a request that gets no reply, then a balance request on the same
// connection: its reply proves the first was handled (one connection's
// requests are handled in order) and that nothing came back before it.
void sendAndSync(ProtocolClient& client, const MsgHeader* msg, const std::string& token) {
    // An ASSERT ends only this function, not the test that called it; the caller goes on with its
    // own checks.
    ASSERT_TRUE(client.send(msg));
    MpGetBalanceMessageRequest sync;
    sync.setTokenId(token);
    net::MsgPtr reply = client.exchange(sync.getMsg());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->msgType, 21);
}

MpBuyItemMessageRequest buyRequest(uint8_t id, uint8_t type, uint8_t option, uint8_t count = 1) {
    MpBuyItemMessageRequest req;
    req.setItemId(id);
    req.setCounter(count);
    req.setType(type);
    req.setExpireType(option);
    return req;
}

// The rows run in order on one account, so each buy starts from the balance the rows before it
// left. A refused row has cost 0: the balance must not move.
TEST_F(Shop, BuyingTakesTheCataloguePriceAndRefusesWhatCannotBeBought) {
    const std::string token = newPlayer("Buyer01");
    struct Case {
        uint8_t id, type, option, count;
        uint32_t error;
        int64_t cost;
    } cases[] = {
        {102, 1, 1, 1, 0, 10000},       // a gun for 7 days
        {103, 1, 2, 1, 0, 60000 - 0},   // four times the base for 28 days: 15000 x 4
        {7, 0, 1, 1, 0, 10000},         // an avatar
        {203, 2, 1, 1, 0, 50000},       // the item
        {113, 1, 3, 1, 134267, 0},      // 200000000: more than the balance
        {114, 1, 1, 1, 134275, 0},      // no such gun
        {51, 0, 1, 1, 134275, 0},       // no such avatar
        {102, 1, 4, 1, 134275, 0},      // no such option
        {7, 0, 1, 2, 134276, 0},        // one avatar at a time
    };
    // Enough money for the buys that should pass.
    const server::AccountId id = accountOf("Buyer01");
    // The store belongs to the loop's thread, so the money is added there. 50000 + 100000 covers
    // the four good buys of 10000, 60000, 10000 and 50000 and leaves 20000.
    onLoop([&] { return store().changeBalance(id, 100000, server::MoneyReason::Admin, "test").ok(); });
    int64_t expected = kStartBalance + 100000;
    for (const Case& c : cases) {
        MpBuyItemMessageRequest req = buyRequest(c.id, c.type, c.option, c.count);
        net::MsgPtr reply = request(req, token);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->msgType, 35);
        EXPECT_EQ(binaryError(reply.get()), c.error) << int(c.id) << "/" << int(c.option);
        expected -= c.cost;
        EXPECT_EQ(balance(token), expected) << int(c.id);
    }
    // The bought avatar is worn.
    const auto avatars = inventoryOf(token, 0);
    ASSERT_EQ(avatars.size(), 1u);
    // Id 7, one piece, in use, although no equip request was sent. The last column is 0, while the
    // gun bought with the same option 1 shows 7 below.
    EXPECT_EQ(avatars[0], (std::vector<std::string>{"7", "1", "1", "0"}));
    const auto guns = inventoryOf(token, 1);
    ASSERT_EQ(guns.size(), 2u);
    // The rows follow the order of buying and of ids alike: 102 with option 1 for 7 days, then 103
    // with option 2 for 28.
    EXPECT_EQ(guns[0][3], "7");
    EXPECT_EQ(guns[1][3], "28");
}

// Both guns are owned before the first equip, so the test can move the mark from one to the other
// and see that the old one is cleared.
TEST_F(Shop, EquipMarksOneItemOfAKindInUseWhicheverWidthItsBytesHave) {
    const std::string token = newPlayer("Equip01");
    const server::AccountId id = accountOf("Equip01");
    onLoop([&] { return store().changeBalance(id, 100000, server::MoneyReason::Admin, "test").ok(); });
    for (uint8_t gun : {102, 104}) {
        MpBuyItemMessageRequest req = buyRequest(gun, 1, 1);
        ASSERT_TRUE(request(req, token));
    }
    // 0x68 is 104 and 0x66 is 102. The first row sends two bytes, low byte first, the second row a
    // single byte. The explicit length 2 is needed because a string built from the bare literal
    // would stop at the zero byte.
    struct Case {
        std::string id, type;
        const char* inUse;
    } cases[] = {{std::string("\x68\x00", 2), std::string("\x01\x00", 2), "104"},
                 {"\x66", "\x01", "102"}};
    for (const Case& c : cases) {
        ProtocolClient client(gamePort());
        MpMessageRequest equip(38);
        equip.addComponent(275, c.id.data(), c.id.size());
        equip.addComponent(271, c.type.data(), c.type.size());
        equip.setTokenId(token);
        sendAndSync(client, equip.getMsg(), token);
        const auto guns = inventoryOf(token, 1);
        ASSERT_EQ(guns.size(), 2u);
        // Looks at both rows, so a second gun still marked in use fails as well as a missing mark.
        for (const auto& g : guns) EXPECT_EQ(g[2], g[0] == c.inUse ? "1" : "0") << g[0];
    }
}

// Refused sales send no error, so the test can tell them only by the unchanged balance, and the
// good sale by the balance and the count left.
TEST_F(Shop, SellingPaysLessThanBuyingAndOnlyForWhatIsOwned) {
    const std::string token = newPlayer("Seller1");
    const server::AccountId id = accountOf("Seller1");
    onLoop([&] { return store().changeBalance(id, 100000, server::MoneyReason::Admin, "test").ok(); });
    MpBuyItemMessageRequest req = buyRequest(203, 2, 1, 2);
    ASSERT_TRUE(request(req, token));
    const int64_t afterBuy = balance(token);
    // Two pieces at 50000 take exactly the 100000 that was added, which leaves the start balance.
    ASSERT_EQ(afterBuy, kStartBalance + 100000 - 100000);
    auto sell = [&](const char* item, int count, const char* type) {
        ProtocolClient client(gamePort());
        SellItemMessageRequest s;
        s.init(nullptr, token.c_str(), item, count, type);
        sendAndSync(client, s.getMsg(), token);
    };
    // Two are owned and three offered: the sale is refused as a whole, not cut down to two, or the
    // balance below would have risen.
    sell("203", 3, "2");  // more than owned
    sell("204", 1, "2");  // not owned
    EXPECT_EQ(balance(token), afterBuy);
    sell("203", 1, "2");
    EXPECT_EQ(balance(token), afterBuy + server::salePrice(2, 203));
    // If selling paid as much as buying or more, a player could gain money by buying and selling
    // in turn.
    EXPECT_LT(server::salePrice(2, 203), server::shopPrice(2, 203, 1).unitPrice);
    const auto items = inventoryOf(token, 2);
    ASSERT_EQ(items.size(), 1u);
    // One of the two pieces is left, so the refused sale of three took nothing away either.
    EXPECT_EQ(items[0][1], "1");
}

TEST_F(Shop, ABoughtAntiKickIsCountedByTheTable) {
    const std::string token = newPlayer("Guarded1");
    const server::AccountId id = accountOf("Guarded1");
    onLoop([&] { return store().changeBalance(id, 100000, server::MoneyReason::Admin, "test").ok(); });
    MpBuyItemMessageRequest buy = buyRequest(203, 2, 1, 2);
    ASSERT_TRUE(request(buy, token));
    uint32_t held = 0;
    // `held` is written on the loop's thread and read here only after onLoop() has waited for the
    // result, so the two accesses cannot overlap.
    onLoop([&] {
        held = store().itemCount(id, 203);
        return true;
    });
    EXPECT_EQ(held, 2u);
}

// Follows one request from Annie01 to Bennie1 through its states: waiting, wrongly answered by the
// asker, accepted by the asked. The lists of both sides are compared along the way.
TEST_F(Shop, FriendRequestsWaitForAnAnswerThatOnlyTheAskedCanGive) {
    const std::string ann = newPlayer("Annie01");
    const std::string ben = newPlayer("Bennie1");
    auto friendsOf = [&](const std::string& token) {
        LoadFriendMessageRequest req;
        req.init(nullptr, token.c_str(), "", 0, 0);
        net::MsgPtr reply = request(req.getMsg());
        EXPECT_TRUE(reply && reply->msgType == 65);
        // The tests read column 1 of a row as the friend's name, 4 as online and 5 as accepted.
        return reply ? BaseMessage::getVectorInVectorMsgByTag(reply.get(), 278) : std::vector<std::vector<std::string>>{};
    };
    // An answer gets no reply of its own, so it goes through sendAndSync(): the list read
    // afterwards already shows its effect. Code 297 accepts.
    auto answer = [&](const std::string& token, const char* asker, int code) {
        ProtocolClient client(gamePort());
        AnswerFriendMessageRequest req;
        req.init(nullptr, token.c_str(), asker, code);
        sendAndSync(client, req.getMsg(), token);
    };
    AddFriendMessageRequest add;
    // Written in lower case on purpose: the account is Bennie1, and the name must be found
    // whatever its case.
    add.init(nullptr, ann.c_str(), "bennie1");
    net::MsgPtr added = request(add.getMsg());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->msgType, 67);
    EXPECT_EQ(legacyError(added.get()), 0);
    // The same request again, while the first still waits, must be refused and must not add a
    // second row to Ben's list.
    net::MsgPtr twice = request(add.getMsg());
    ASSERT_TRUE(twice);
    EXPECT_NE(legacyError(twice.get()), 0);

    auto waiting = friendsOf(ben);
    ASSERT_EQ(waiting.size(), 1u);
    ASSERT_EQ(waiting[0].size(), 6u);
    EXPECT_EQ(waiting[0][1], "Annie01");
    EXPECT_EQ(waiting[0][5], "0");  // waits for Ben's answer
    // The asker does not see a request that still waits; only the asked has a row for it.
    EXPECT_TRUE(friendsOf(ann).empty());

    // The refusal is silent, so the proof is that Ann's list stays empty.
    answer(ann, "Bennie1", 297);  // the asker cannot accept for the asked
    EXPECT_TRUE(friendsOf(ann).empty());
    answer(ben, "Annie01", 297);
    const auto mine = friendsOf(ann);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0][1], "Bennie1");
    EXPECT_EQ(mine[0][5], "1");
    EXPECT_EQ(mine[0][4], "1");  // online: Ben asked just now
    EXPECT_EQ(friendsOf(ben)[0][5], "1");

    MpGetInfoPlayerGameRequest details;
    details.setUsername("bennie1");
    net::MsgPtr info = request(details, ann);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->msgType, 9);
    MpGetInfoPlayerGameResponse d(info.get());
    // Asked for as bennie1, the reply gives the name as it was registered.
    EXPECT_EQ(d.getUsername(), "Bennie1");
    EXPECT_EQ(d.getFriendFlag(), 1);
}

// The limit is per account, not per code: the same code fails for the first player's second try
// and still works for the second player.
TEST_F(Shop, AGiftCodeCreditsEachAccountOnce) {
    const std::string a = newPlayer("Gifted1");
    const std::string b = newPlayer("Gifted2");
    auto redeem = [&](const std::string& token, const std::string& code) {
        MpGiftCodeMessageRequest req;
        req.setGiftCode(code);
        net::MsgPtr reply = request(req, token);
        EXPECT_TRUE(reply && reply->msgType == 182);
        return reply;
    };
    net::MsgPtr first = redeem(a, server::kDevGiftCodes[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(binaryError(first.get()), 0u);
    // The reply carries the balance after the credit, not the amount of the gift.
    EXPECT_EQ(MpGiftCodeMessageResponse(first.get()).getBalance(), kStartBalance + server::kDevGiftAmount);
    EXPECT_NE(binaryError(redeem(a, server::kDevGiftCodes[0]).get()), 0u);
    EXPECT_NE(binaryError(redeem(a, "NOSUCHCODE").get()), 0u);
    EXPECT_EQ(binaryError(redeem(b, server::kDevGiftCodes[0]).get()), 0u);
    // Read again at the end, the balances show that the two refused tries paid nothing.
    EXPECT_EQ(balance(a), kStartBalance + server::kDevGiftAmount);
    EXPECT_EQ(balance(b), kStartBalance + server::kDevGiftAmount);
}

// Wrong codes are told apart from a day's attempts used up, after which
// even a good code waits for tomorrow.
TEST_F(Shop, AfterADaysWrongGiftCodesEvenAGoodOneIsRefusedAsTooMany) {
    const std::string a = newPlayer("Guesser1");
    auto redeem = [&](const std::string& code) { return redeemGift(a, code); };
    const std::uint32_t wrong = server::codes::number(server::codes::Code::GiftCodeRefused);
    const std::uint32_t tooMany = server::codes::number(server::codes::Code::GiftCodeAttemptsExhausted);
    // Without this the test could pass with one number used for both refusals.
    ASSERT_NE(wrong, tooMany);
    // The allowance comes from a default ServiceConfig, so the test follows a change of that
    // default. Every allowed try must still answer as a wrong code; the next one, though its code
    // is good, is the first to be refused as too many.
    for (int i = 0; i < server::ServiceConfig().giftCodeAttemptsPerDay; ++i) EXPECT_EQ(redeem("NOSUCHCODE"), wrong) << i;
    EXPECT_EQ(redeem(server::kDevGiftCodes[0]), tooMany);
    EXPECT_EQ(balance(a), kStartBalance);
}

// A new account from the same address gets no new guesses, nor does a
// restart of the server give any back.
TEST_F(Shop, WrongGiftCodeTriesAreSharedByTheAccountsOfOneAddressAndOutliveARestart) {
    const std::string a = newPlayer("Guesser2");
    const std::string b = newPlayer("Guesser3");
    auto redeem = [&](const std::string& token, const std::string& code) { return redeemGift(token, code); };
    const std::uint32_t wrong = server::codes::number(server::codes::Code::GiftCodeRefused);
    const std::uint32_t tooMany = server::codes::number(server::codes::Code::GiftCodeAttemptsExhausted);
    const int allowed = server::ServiceConfig().giftCodeAttemptsPerDay;
    // Even rounds go to the second player and odd ones to the first, so neither account uses up
    // the allowance alone: with an allowance of 4 each would try twice. Only a count shared
    // between them explains the refusal below.
    for (int i = 0; i < allowed; ++i) EXPECT_EQ(redeem(i % 2 ? a : b, "NOSUCHCODE"), wrong) << i;
    EXPECT_EQ(redeem(b, server::kDevGiftCodes[0]), tooMany);
    // The restart keeps the data folder and the store's URL, so a count held only in memory would
    // be lost here and the next check would fail.
    stopServer();
    startServer();
    EXPECT_EQ(redeem(a, server::kDevGiftCodes[0]), tooMany);
    // An account made after the allowance was used up is refused at its first try.
    EXPECT_EQ(redeem(newPlayer("Guesser4"), server::kDevGiftCodes[0]), tooMany);
    EXPECT_EQ(balance(a), kStartBalance);
    EXPECT_EQ(balance(b), kStartBalance);
}

TEST_F(Shop, LuckyDrawPaysThePrizeItsValueShowsOncePerAccountAndDevice) {
    const std::string a = newPlayer("Lucky01");
    const std::string b = newPlayer("Lucky02");
    // Result 0 means that the draw took place, 1 that it was refused.
    auto draw = [&](const std::string& token, const char* device) {
        MpCheckLuckyMessageRequest req;
        req.setDeviceId(device);
        net::MsgPtr reply = request(req, token);
        EXPECT_TRUE(reply && reply->msgType == 179);
        return MpCheckLuckyMessageResponse(reply.get());
    };
    const MpCheckLuckyMessageResponse won = draw(a, "phone-1");
    ASSERT_EQ(won.getGameResult(), 0);
    // The value lies below 360 and is drawn by the server, so the test cannot know it beforehand.
    // It works out the prize from the value with luckyPrizeOf() and compares that with the
    // balance.
    const int value = won.getPercentageResult();
    EXPECT_LT(value, 360);
    EXPECT_EQ(balance(a), kStartBalance + server::luckyPrizeOf(value));
    EXPECT_EQ(draw(a, "phone-2").getGameResult(), 1);  // same account, other device
    EXPECT_EQ(draw(b, "phone-1").getGameResult(), 1);  // other account, same device
    EXPECT_EQ(balance(b), kStartBalance);
    // The refusal on the used device did not cost this account its draw: with a device of its own
    // it still gets one.
    EXPECT_EQ(draw(b, "phone-3").getGameResult(), 0);
}

// First the options on offer are read, then a purchase is reported. The report has to leave a
// record in the store and no money on the account.
TEST_F(Shop, PurchaseInfoListsTheOptionsAndReportsAreLoggedNeverCredited) {
    const std::string token = newPlayer("Payer01");
    MpGetInfoPurchaseMessageRequest info;
    info.setChargeId(0);
    info.setCountry("us");
    info.setOS("a");
    info.setProductCode("org.fishtable.desktop");
    net::MsgPtr reply = request(info, token);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->msgType, 13);
    MpGetInfoPurchaseMessageResponse options(reply.get());
    EXPECT_EQ(options.getEnable(), 1);
    EXPECT_GE(options.getRechargeList().size(), 2u);
    EXPECT_GE(options.getInAppRechargeList().size(), 1u);

    ProtocolClient client(gamePort());
    MpIAPInfoMessageRequest report;
    report.setOS("a");
    report.setUsername("payer01");
    report.setDeviceId("dev-1");
    report.setProductCode("org.fishtable.coins10");
    report.setItemCode("x");
    // A report gets no reply; the balance request behind it shows that it was handled before the
    // store is counted.
    sendAndSync(client, report.getMsg(), token);
    // Exactly 1, since the store of this test held no report before.
    EXPECT_EQ(onLoop([this] { return store().purchaseReportCount(); }), 1);
    EXPECT_EQ(balance(token), kStartBalance);
}

TEST_F(Shop, ACardCreditsOnceItsOwnOrANamedAccountAndBadCardsAreLimited) {
    const std::string payer = newPlayer("Carder1");
    newPlayer("Target1");
    // Logs in a second time and uses the token of that login for the checks on this account.
    const std::string targetToken = login("Target1", "secret-Target1");
    // The payer sends every card; an empty target credits the payer, a name credits that account.
    auto topUp = [&](const server::Card& card, const std::string& target) {
        MpRechargeByCardMessageRequest req;
        req.setChargeId(0);
        req.setTelco(card.telco);
        req.setSerial(card.serial);
        req.setPassword(card.code);
        req.setUsername(target);
        net::MsgPtr reply = request(req, payer);
        EXPECT_TRUE(reply && reply->msgType == 160);
        return binaryError(reply.get());
    };
    EXPECT_EQ(topUp(server::devCard(0, 0), ""), 0u);
    EXPECT_EQ(balance(payer), kStartBalance + server::kDevCardAmount);
    EXPECT_NE(topUp(server::devCard(0, 0), ""), 0u);  // used once
    // Another card, for an account named in lower case: Target1 is credited, and the payer's
    // balance stays as it is until the last check.
    EXPECT_EQ(topUp(server::devCard(1, 0), "target1"), 0u);
    EXPECT_EQ(balance(targetToken), kStartBalance + server::kDevCardAmount);
    // An unknown target has an error number of its own. The card used here is not tried again
    // later, so the test does not depend on what became of it.
    EXPECT_EQ(topUp(server::devCard(1, 1), "nobody99"), 260257u);
    server::Card wrong = server::devCard(2, 0);
    // Changes one character to one that surely differs: a 9 becomes 8, anything else becomes 9.
    // Length and serial stay as they were.
    wrong.code[5] = wrong.code[5] == '9' ? '8' : '9';
    EXPECT_NE(topUp(wrong, ""), 0u);
    // The credited account's next ping reports the balance change.
    MpPingMessageRequest ping;
    net::MsgPtr events = request(ping, targetToken);
    ASSERT_TRUE(events);
    // The list holds exactly one event, number 1, for the card that the payer loaded onto this
    // account.
    EXPECT_EQ(MpPingMessageResponse(events.get()).getEventList(), std::vector<uint8_t>{1});
    // After enough failures even a good card is refused today.
    for (int i = 0; i < 5; ++i) topUp(wrong, "");
    // This card was not used before, so its refusal can only come from the failures above; the
    // number differs from the one for an unknown account.
    EXPECT_EQ(topUp(server::devCard(2, 1), ""), 260329u);
    // Only the first card credited the payer: one amount above the start balance after all the
    // tries.
    EXPECT_EQ(balance(payer), kStartBalance + server::kDevCardAmount);
}

}  // namespace
}  // namespace servertest
