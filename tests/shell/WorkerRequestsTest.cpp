// Every worker kind's request as the server must find it: its type and each
// parameter's tag and bytes, in wire order. The table is written out here
// from the server's message lists, independently of how the workers build
// their requests, so a wrong class, setter, form or order shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LoginDigest.h"
#include "shell/RuntimeHooks.h"
#include "shell/WorkerKind.h"

using shell::WorkerId;

namespace {

// The text serves as a byte container: zeros inside it keep their place and comparison covers its
// full size, so 0, 5 and 5 differ.
struct Param {
    int tag;
    std::string bytes;
};

// Takes numbers because building a string from a literal stops at the first zero byte: raw({12,
// 0}) holds two bytes, 0C 00. Each value is narrowed to one char, so keep it within 0 to 255.
std::string raw(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// Used on both sides of the comparison: in the login rows' expected value for 343 and in the
// endpoints the test installs.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The numbers all differ, so a request that picks the wrong field fails on the value. Capitals
// matter too: "Bob" is expected back as "bob" in the details rows but unchanged in addFriend,
// which shows where a request must lower the case.
shell::WorkerArgs sampleArgs() {
    shell::WorkerArgs a;
    a.username = "Someone";
    a.password = "pw";
    a.passwordHash = "h";
    a.deviceId = "dev";
    a.cpid = "cp";
    a.email = "e@x";
    a.player = "Bob";
    a.text = "ABC";
    a.telco = "vt";
    a.country = "vn";
    a.productCode = "pc";
    a.itemId = 12;
    a.count = 3;
    a.itemType = 1;
    a.expireType = 2;
    a.gameLevel = 4;
    a.gameId = 5;
    a.playerType = 6;
    // Too big for one byte, so a value cut to eight bits could not pass for the expected text
    // "297".
    a.answer = 297;
    return a;
}

// The user name differs from the one in sampleArgs, so a row shows which of the two sources a
// request took its name from.
shell::SessionData sampleSession() {
    shell::SessionData s;
    s.username = "alice";
    s.password = "pw";
    s.tokenId = "tok";
    s.rechargeId = 9;
    return s;
}

struct Case {
    WorkerId id;
    int type;
    std::vector<Param> params;
};

std::vector<Case> cases() {
    // Tag 259 is expected twice, which is why parameters are compared by position and not looked
    // up by tag. 258 is the digest of the plain password, while Register and UpdateAccount expect
    // the ready hash "h" untouched.
    const std::vector<Param> login = {{257, "Someone"},
                                      {258, net::passwordDigest("pw")},
                                      {259, "dev"},
                                      {261, "cp"},
                                      {262, "2.0"},
                                      {263, "ruko"},
                                      {259, "dev"},
                                      {334, "a"},
                                      {343, net::loginKey("Someone", kKey)}};
    const std::vector<Param> details = {{257, "bob"}, {256, "tok"}};
    const std::vector<Param> purchase = {{329, raw({9})}, {335, "vn"}, {334, "a"}, {363, "pc"}, {256, "tok"}};
    // Widths differ by parameter: level 4 is the single byte 04, while game 5 takes two bytes,
    // high byte first, 00 05.
    const std::vector<Param> invite = {{374, raw({6})}, {300, raw({4})}, {299, raw({0, 5})}, {256, "tok"}};
    const std::vector<Param> addFriend = {{256, "tok"}, {257, "Bob"}};
    // The same number can travel in different forms: item 12 is 0C 00, low byte first, for OnBuy
    // and EquipItem, but the text "12" for OnSale. Rows are looked up by their id, so their order
    // here is free; the order of parameters within a row is not.
    return {
        {WorkerId::Login, 2, login},
        {WorkerId::Register, 0, {{257, "Someone"}, {258, "h"}, {259, "dev"}, {261, "cp"}, {260, "e@x"}}},
        {WorkerId::ReloginChooseScene, 2, login},
        {WorkerId::GetBalance, 20, {{256, "tok"}}},
        {WorkerId::GetInfoMyself, 8, details},
        {WorkerId::UpdateAccount, 5, {{256, "tok"}, {257, "Someone"}, {258, "h"}}},
        {WorkerId::SendGiftCode, 181, {{332, "ABC"}, {256, "tok"}}},
        {WorkerId::GetInfoSMS, 12, purchase},
        {WorkerId::Recharge,
         160,
         {{329, raw({9})}, {283, "vt"}, {284, "ABC"}, {258, "h"}, {257, "someone"}, {256, "tok"}}},
        {WorkerId::GetInfoSMSGame, 12, purchase},
        {WorkerId::GetInfo, 8, details},
        {WorkerId::GetInfoFriend, 8, details},
        {WorkerId::GetInfoTop, 8, details},
        {WorkerId::LoadTop, 80, {{271, raw({1})}, {256, "tok"}}},
        {WorkerId::LoadFriend, 64, {{256, "tok"}, {257, ""}, {272, "0"}, {296, "0"}}},
        {WorkerId::AddFriend, 66, addFriend},
        {WorkerId::LoadInventory, 16, {{256, "tok"}, {271, "1"}}},
        {WorkerId::OnBuy,
         34,
         {{275, raw({12, 0})}, {276, raw({3, 0})}, {271, raw({1, 0})}, {319, raw({2, 0})}, {256, "tok"}}},
        {WorkerId::CheckLucky, 178, {{259, "dev"}, {256, "tok"}}},
        {WorkerId::LoadInvite, 22, invite},
        {WorkerId::LoadInvite1, 22, invite},
        {WorkerId::LoadRoom, 197, {{300, raw({4})}, {299, raw({0, 5})}, {256, "tok"}}},
        {WorkerId::PlayNow, 183, {{299, raw({0, 5})}, {256, "tok"}}},
        {WorkerId::OnSale, 36, {{256, "tok"}, {275, "12"}, {276, "3"}, {271, "1"}}},
        {WorkerId::LeaveRoom, 199, {{299, raw({0, 5})}, {256, "tok"}}},
        {WorkerId::EquipItem, 38, {{275, raw({12, 0})}, {271, raw({1, 0})}, {256, "tok"}}},
        {WorkerId::ReportPurchase, 14, {{334, "a"}, {257, "Someone"}, {259, "dev"}, {363, "pc"}, {366, "ABC"}}},
        {WorkerId::AnswerFriend, 69, {{256, "tok"}, {257, "Bob"}, {287, "297"}}},
        {WorkerId::AddFriendFromTable, 66, addFriend},
        {WorkerId::InvitePlayer, 248, {{257, "Bob"}, {299, raw({0, 5})}, {256, "tok"}}},
    };
}

// Copies each value by its explicit size, so zeros survive and the result no longer depends on the
// message.
std::vector<Param> paramsOf(const MsgHeader& m) {
    std::vector<Param> out;
    for (int i = 0; i < getCountParam(&m); ++i) {
        const MsgParam* p = getParam(&m, i);
        const net::ParamBytes bytes = net::paramBytes(p);
        out.push_back(
            {static_cast<int>(p->paramTag), std::string(reinterpret_cast<const char*>(bytes.data), bytes.size)});
    }
    return out;
}

}  // namespace

TEST(WorkerRequests, EveryKindSendsItsTypeAndParametersInWireOrder) {
    shell::ServerEndpoints at;
    // The key has to be in place before any request is built, or parameter 343 of the login rows
    // would not match.
    at.clientKey = kKey;
    shell::setServerEndpoints(at);
    const auto all = cases();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(WorkerId::Count)) << "a kind without a row here";
    for (const Case& c : all) {
        const shell::WorkerKind& kind = shell::workerKind(c.id);
        // Fresh arguments and session for each kind, so no request can influence the next one.
        const net::MsgPtr m = kind.request(sampleArgs(), sampleSession());
        ASSERT_NE(m, nullptr) << kind.name;
        EXPECT_EQ(m->msgType, c.type) << kind.name;
        const std::vector<Param> sent = paramsOf(*m);
        // Fatal on purpose: the loop below indexes the expected row by the sent count, and would
        // run past its end if fewer were expected.
        ASSERT_EQ(sent.size(), c.params.size()) << kind.name;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].tag, c.params[i].tag) << kind.name << " parameter " << i;
            EXPECT_EQ(sent[i].bytes, c.params[i].bytes) << kind.name << " tag " << c.params[i].tag;
        }
    }
}
