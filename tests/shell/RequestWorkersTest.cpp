/*
 * Runs request workers against a scripted local server and checks three things: the request that
 * arrives, the outcome code posted for the screen, and the session or cache data filled on the
 * way. A test scripts a reply, starts a worker, waits for workersDone and then takes the outcome
 * from the slot of that kind. The wait has to come first, because the worker posts from its own
 * thread. The slots, the session in GameInfo::mUserInfo and records such as mReconnectInfo are
 * global, so tests empty or reset what they fill.
 */
#include "shell/RequestWorkers.h"

#include <gtest/gtest.h>

#include <chrono>

#include "net/LoginDigest.h"
#include "net/TcpClient.h"
#include "shell/Supervisor.h"
#include "shell/WorkerCaches.h"
#include "tests/shell/RuntimeFixture.h"

using shell::WorkerArgs;
using shell::WorkerId;
using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::derMessage;
using testsupport::DerParam;
using testsupport::derParams;
using testsupport::ScriptedServer;

namespace {

// One kind of worker as the server sees it, and what each outcome must be.
struct Case {
    WorkerId id;
    int request;          // type the server must receive
    int replyType;        // type of the scripted answer
    bool legacy;          // the error code travels as decimal text
    const char* success;  // "" when a success reports nothing
    const char* error;    // the outcome of error code 306257
    const char* noReply;  // the outcome when the server closes without answering
    std::vector<DerParam> data;
};

// One row for each kind whose outcome follows the common pattern. Three rows differ in the error
// column: Recharge turns the code into a fixed word, while LoadTop and CheckLucky still report
// success for 306257, because they treat few codes as failures. Kinds may share a success code, as
// LoadInvite does with LoadTop. AddFriendFromTable is absent because it does not read its reply,
// and has its own test.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {WorkerId::Login, 2, 3, true, "success_login", "306257", "timeout", {{256, "tok-2"}, {264, "Bob"}}},
        {WorkerId::Register, 0, 1, true, "success_register", "306257", "timeout", {}},
        {WorkerId::ReloginChooseScene, 2, 3, true, "success_login", "306257", "timeout", {{256, "tok-3"}}},
        {WorkerId::GetBalance, 20, 21, false, "balance", "306257", "timeout", {{267, be32(900)}}},
        {WorkerId::GetInfoMyself, 8, 9, false, "text_getinfo_success", "306257", "no_connection", {{257, "bob"}}},
        {WorkerId::UpdateAccount, 5, 6, false, "text_change_account_info_success", "306257", "no_connection", {}},
        {WorkerId::SendGiftCode, 181, 182, false, "text_giftcode_success", "306257", "timeout", {{267, be32(5)}}},
        {WorkerId::GetInfoSMS, 12, 13, false, "success_getinfosms", "306257", "timeout", {{333, byte1(1)}}},
        {WorkerId::Recharge, 160, 160, false, "success_recharge", "username_notexist", "timeout", {}},
        {WorkerId::GetInfoSMSGame, 12, 13, false, "success_getinfosms", "306257", "timeout", {}},
        {WorkerId::GetInfo, 8, 9, false, "text_getinfo_success", "306257", "no_connection", {}},
        {WorkerId::GetInfoFriend, 8, 9, false, "text_getinfo_success", "306257", "no_connection", {}},
        {WorkerId::GetInfoTop, 8, 9, false, "text_getinfo_success", "306257", "no_connection", {}},
        {WorkerId::LoadTop, 80, 81, false, "success_loadtop", "success_loadtop", "no_connection", {}},
        {WorkerId::LoadFriend, 64, 65, true, "success_loadfriend", "306257", "timeout", {}},
        {WorkerId::AddFriend, 66, 67, true, "success_addfriend", "306257", "no_connection", {}},
        {WorkerId::LoadInventory, 16, 17, true, "success_loadinventory", "306257", "no_connection", {}},
        {WorkerId::OnBuy, 34, 35, false, "success_buyitem", "306257", "timeout", {}},
        {WorkerId::CheckLucky, 178, 179, false, "checklucky_ok", "checklucky_ok", "no_connection", {}},
        {WorkerId::LoadInvite, 22, 23, false, "success_loadtop", "306257", "timeout", {}},
        {WorkerId::LoadInvite1, 22, 23, false, "success_loadtop", "306257", "timeout", {}},
        {WorkerId::LoadRoom, 197, 198, false, "success_loadroom", "306257", "no_connection", {}},
        {WorkerId::PlayNow, 183, 184, false, "text_success_playnow", "306257", "no_connection", {}},
    };
    return table;
}

// The names are given in mixed case on purpose of the checks further down: "Another" must arrive
// as "another" and "Bob" as "bob", which shows where a worker lowers them.
WorkerArgs argsFor(WorkerId id) {
    WorkerArgs a;
    // A card top-up for another account than the session's waits for its answer.
    a.username = id == WorkerId::Recharge ? "Another" : "Someone";
    a.password = "secret1";
    a.passwordHash = net::md5Hex("secret1");
    a.deviceId = "dev-1";
    a.player = "Bob";
    a.text = "ABCDEFGHIJ";
    a.gameId = 1;
    a.gameLevel = 2;
    return a;
}

// Puts the error code under tag 417 ahead of the row's own data. For 306257 a legacy kind gets the
// six characters "306257", any other kind the be32 bytes of the number. Success is sent the same
// way, as "0" or as be32(0).
std::vector<DerParam> withError(const Case& c, std::uint32_t code) {
    std::vector<DerParam> params = {{417, c.legacy ? std::to_string(code) : be32(code)}};
    params.insert(params.end(), c.data.begin(), c.data.end());
    return params;
}

class RequestWorkers : public testsupport::RuntimeFixture {
protected:
    // Taking the outcome also removes it, so the next case that shares the slot does not read this
    // one. Of the Case only the id is used here; scripting the server is up to the caller. The
    // kind must have a slot, since the pointer is used directly.
    std::string run(const Case& c) {
        shell::startWorker(c.id, argsFor(c.id));
        EXPECT_TRUE(workersDone()) << shell::nameOf(c.id);
        return shell::slotOf(c.id)->take().code;
    }
};

}  // namespace

TEST_F(RequestWorkers, EveryKindReportsItsSuccessCodeAndSendsItsRequest) {
    for (const Case& c : cases()) {
        // A new server for each row, so that its list of received types holds this row's request
        // and nothing from earlier rows.
        testsupport::ScriptedServer fresh;
        pointAt(fresh.port());
        fresh.on(c.request, {derMessage(c.replyType, withError(c, 0))}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.success) << shell::nameOf(c.id);
        EXPECT_EQ(fresh.receivedTypes(), std::vector<int>{c.request}) << shell::nameOf(c.id);
    }
}

TEST_F(RequestWorkers, EveryKindReportsTheServerErrorCodeByItsRule) {
    for (const Case& c : cases()) {
        // The fixture's one server serves all rows; each call scripts the request of its row anew,
        // which matters where kinds share a request type, such as the four that send type 8.
        server.on(c.request, {derMessage(c.replyType, withError(c, 306257))}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.error) << shell::nameOf(c.id);
    }
}

TEST_F(RequestWorkers, EveryKindReportsNoConnectionWhenNothingListens) {
    // No server listens on this port, so the connect itself fails and the codes for a missing
    // reply play no part: every row gives the same outcome.
    pointAt(ScriptedServer::unusedPort());
    for (const Case& c : cases()) EXPECT_EQ(run(c), "no_connection") << shell::nameOf(c.id);
}

TEST_F(RequestWorkers, EveryKindReportsItsNoReplyCodeWhenTheServerClosesSilently) {
    for (const Case& c : cases()) {
        // The request is accepted and the connection then closed with nothing sent, so the
        // worker's read ends empty. Unlike a failed connect, this gives "timeout" for some kinds
        // and "no_connection" for others.
        server.on(c.request, {}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.noReply) << shell::nameOf(c.id);
    }
}

namespace {

// Keeps the order of the message, so an index picks the first or a later parameter of that tag. An
// empty result means that the tag was not sent.
std::vector<DerParam> paramsNamed(const std::vector<DerParam>& all, int tag) {
    std::vector<DerParam> out;
    for (const auto& p : all) {
        if (p.tag == tag) out.push_back(p);
    }
    return out;
}

}  // namespace

TEST_F(RequestWorkers, LoginDiscardsOtherMessagesUntilTheLoginReplyAndFillsTheSession) {
    // The first two messages have types other than 3 and must be passed over. The second carries 1
    // under tag 267, the tag of the balance, so the expected 1500 also shows that nothing was read
    // from it.
    server.on(2, {derMessage(98, {{288, "notice"}}), derMessage(21, {{267, be32(1)}}),
                  derMessage(3, {{417, "0"},
                                 {256, "tok-9"},
                                 {264, "BobSmith"},
                                 {260, "b@x"},
                                 {267, "1500"},
                                 {268, "7"},
                                 {270, "3"},
                                 {269, "1"},
                                 {265, "19900101"}})});
    WorkerArgs a = argsFor(WorkerId::Login);
    a.cpid = "cp";
    a.rechargeId = 9;
    shell::startWorker(WorkerId::Login, a);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_HomeScene.take().code, "success_login");
    const auto s = GameInfo::mUserInfo.read();
    // The user name comes from the name in the reply, lowered, and not from the "Someone" in the
    // arguments. The relogin test below shows the other case: without tag 264 the given name is
    // used.
    EXPECT_EQ(s.username, "bobsmith");
    EXPECT_EQ(s.fullname, "BobSmith");
    EXPECT_EQ(s.tokenId, "tok-9");
    EXPECT_EQ(s.balance, 1500u);
    EXPECT_EQ(s.level, 7u);
    EXPECT_EQ(s.avatarId, 3u);
    EXPECT_EQ(s.birthday, 19900101u);
    // These two values are not in the reply; they come from the worker's arguments.
    EXPECT_EQ(s.cpid, "cp");
    EXPECT_EQ(s.rechargeId, 9);
}

TEST_F(RequestWorkers, LoginRequestCarriesTheDeviceTwiceAndTheKeyOfTheName) {
    server.on(2, {derMessage(3, {{417, "0"}})});
    server.on(24, {derMessage(3, {{417, "0"}})});
    WorkerArgs a = argsFor(WorkerId::Login);
    shell::startWorker(WorkerId::Login, a);
    ASSERT_TRUE(workersDone());
    // The arguments still hold a name and a password, yet a guest login must send both empty and
    // use request type 24 instead of 2.
    a.guest = true;
    shell::startWorker(WorkerId::Login, a);
    ASSERT_TRUE(workersDone());
    const auto got = server.received();
    // The first worker was done before the second started, so the order of the requests is
    // certain.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, 2);
    EXPECT_EQ(got[1].type, 24);
    const auto named = derParams(got[0].bytes);
    const auto guest = derParams(got[1].bytes);
    EXPECT_EQ(paramsNamed(named, 259).size(), 2u);
    EXPECT_EQ(paramsNamed(named, 257)[0].bytes, "Someone");
    EXPECT_EQ(paramsNamed(named, 258)[0].bytes, net::md5Hex("secret1"));
    // The key is the digest of the lowered name followed by kClientKey, although tag 257 carries
    // the name as typed: "Someone" is sent, "someone" is digested. A guest has no name, so the
    // device id takes its place in the digest.
    EXPECT_EQ(paramsNamed(named, 343)[0].bytes, net::md5Hex(std::string("someone") + kClientKey));
    EXPECT_EQ(paramsNamed(guest, 257)[0].bytes, "");
    EXPECT_EQ(paramsNamed(guest, 258)[0].bytes, "");
    EXPECT_EQ(paramsNamed(guest, 343)[0].bytes, net::md5Hex(std::string("dev-1") + kClientKey));
    EXPECT_TRUE(paramsNamed(named, 256).empty());
}

TEST_F(RequestWorkers, LoginNamingATableReportsReconnectWithAJoinRecord) {
    // Code 102263 together with a table's address becomes the outcome RECONECT. The same code
    // without an address is reported as it is, which UnfinishedGameWithoutATableReportsItsCode
    // checks.
    server.on(2, {derMessage(3, {{417, "102263"},
                                 {418, "http://example.org/x"},
                                 {294, "10.0.0.9"},
                                 {295, be16(4100)},
                                 {299, be16(1)},
                                 {300, byte1(3)},
                                 {314, byte1(5)},
                                 {301, byte1(2)}})});
    shell::startWorker(WorkerId::Login, argsFor(WorkerId::Login));
    ASSERT_TRUE(workersDone());
    // takeOutcome, unlike a plain take, also hands over the data that came with the outcome, so
    // mReconnectInfo is read only after it.
    EXPECT_EQ(shell::takeOutcome(shell::mErrorCode_HomeScene), "RECONECT");
    ASSERT_NE(mReconnectInfo, nullptr);
    EXPECT_EQ(mReconnectInfo->host, "10.0.0.9");
    EXPECT_EQ(mReconnectInfo->port, 4100);
    EXPECT_EQ(mReconnectInfo->gameId, 1);
    // The level travels as a number but is kept as text in the record.
    EXPECT_EQ(mReconnectInfo->level, "3");
    EXPECT_EQ(mReconnectInfo->tableId, 5);
    EXPECT_EQ(mReconnectInfo->roomId, 2);
    // The join worker makes the table connection when the screen starts it.
    EXPECT_EQ(mReconnectInfo->client, nullptr);
    EXPECT_EQ(GameInfo::mUserInfo.read().lastErrorInfo, "http://example.org/x");
    mReconnectInfo.reset();
}

TEST_F(RequestWorkers, RoomScreenLogsInAgainAsAGuestWhenTheSessionHasNoPassword) {
    server.on(2, {derMessage(3, {{417, "0"}})});
    server.on(24, {derMessage(3, {{417, "0"}, {256, "tok-7"}})});
    WorkerArgs a = argsFor(WorkerId::ReloginChooseScene);
    // The password in the session decides between the two request types. The arguments hold
    // "secret1" in both runs, yet the first run sends the guest request 24 and the second the
    // named request 2.
    GameInfo::mUserInfo.setPassword("");
    shell::startWorker(WorkerId::ReloginChooseScene, a);
    ASSERT_TRUE(workersDone());
    GameInfo::mUserInfo.setPassword("secret1");
    shell::startWorker(WorkerId::ReloginChooseScene, a);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{24, 2}));
    EXPECT_EQ(shell::mErrorCode_ChooseRoom.take().code, "success_login");
    EXPECT_EQ(GameInfo::mUserInfo.read().username, "someone");  // the name it was given, lowered
}

TEST_F(RequestWorkers, UnfinishedGameWithoutATableReportsItsCode) {
    server.on(2, {derMessage(3, {{417, "102263"}, {256, "tok-5"}})});
    shell::startWorker(WorkerId::Login, argsFor(WorkerId::Login));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_HomeScene.take().code, "102263");
    // The token is stored even though the outcome is a code and not a success.
    EXPECT_EQ(GameInfo::mUserInfo.tokenId(), "tok-5");
}

TEST_F(RequestWorkers, LeaderboardAndLuckyDrawReadTheirErrorCodeLoosely) {
    // For LoadTop and CheckLucky, 306256 and 102256 give "no_connection", while 256 alone or 9
    // still counts as success. For the lucky draw, tag 323 then chooses between the two outcomes:
    // 1 gives "checklucky_fall" and 0 gives "checklucky_ok". GetBalance is there for contrast and
    // reports 306256 unchanged.
    struct Loose {
        WorkerId id;
        int request, reply;
        std::vector<DerParam> params;
        const char* expected;
    } cases[] = {
        {WorkerId::LoadTop, 80, 81, {{417, be32(306256)}}, "no_connection"},
        {WorkerId::LoadTop, 80, 81, {{417, be32(256)}}, "success_loadtop"},
        {WorkerId::CheckLucky, 178, 179, {{417, be32(102256)}}, "no_connection"},
        {WorkerId::CheckLucky, 178, 179, {{417, be32(0)}, {323, byte1(1)}, {344, be16(40)}}, "checklucky_fall"},
        {WorkerId::CheckLucky, 178, 179, {{417, be32(9)}, {323, byte1(0)}, {344, be16(40)}}, "checklucky_ok"},
        {WorkerId::GetBalance, 20, 21, {{417, be32(306256)}}, "306256"},
    };
    for (const auto& c : cases) {
        server.on(c.request, {derMessage(c.reply, c.params)});
        shell::startWorker(c.id, argsFor(c.id));
        ASSERT_TRUE(workersDone());
        // Cleared after the worker has ended and before the outcome is taken, so the 40 checked
        // below can only have been set by takeOutcome.
        mLuckyPercentage = 0;
        const std::string code = shell::takeOutcome(*shell::slotOf(c.id));
        EXPECT_EQ(code, c.expected) << shell::nameOf(c.id);
        if (code == "checklucky_ok") {
            EXPECT_EQ(mLuckyPercentage, 40);
        }
    }
}

TEST_F(RequestWorkers, PlayNowAcceptsOnlyItsOwnReplyType) {
    // A message of type 21 with code 0 would be a success for GetBalance. Here it counts as no
    // answer; the worker does not read past it as a login does.
    server.on(183, {derMessage(21, {{417, be32(0)}})});
    shell::startWorker(WorkerId::PlayNow, argsFor(WorkerId::PlayNow));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_ChooseRoom.take().code, "no_connection");

    // An empty host is still a success, but there is no table to go to, so no invite record is
    // made.
    server.on(183, {derMessage(184, {{417, be32(0)}, {294, ""}})});
    shell::startWorker(WorkerId::PlayNow, argsFor(WorkerId::PlayNow));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::takeOutcome(shell::mErrorCode_ChooseRoom), "text_success_playnow");
    EXPECT_EQ(mInviteInfo, nullptr);

    // This reply has no tag 417, and a missing code counts as success. It has no tag 299 either,
    // so the game id in the record is the one from the arguments.
    server.on(
        183,
        {derMessage(184, {{294, "t.example"}, {295, be16(7001)}, {300, byte1(4)}, {314, byte1(1)}, {301, byte1(6)}})});
    shell::startWorker(WorkerId::PlayNow, argsFor(WorkerId::PlayNow));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::takeOutcome(shell::mErrorCode_ChooseRoom), "text_success_playnow");
    ASSERT_NE(mInviteInfo, nullptr);
    EXPECT_EQ(mInviteInfo->host, "t.example");
    EXPECT_EQ(mInviteInfo->gameId, 1);  // the game id asked for
    EXPECT_EQ(mInviteInfo->level, "4");
    mInviteInfo.reset();
}

TEST_F(RequestWorkers, CardTopUpForTheOwnAccountIsSentAndNotAwaited) {
    WorkerArgs a = argsFor(WorkerId::Recharge);
    // The session belongs to "alice"; the comparison with the given name ignores case, so this is
    // the player's own account.
    a.username = "ALICE";
    shell::startWorker(WorkerId::Recharge, a);
    ASSERT_TRUE(workersDone());
    // The worker ends without waiting for an answer, so it may be done before the server has read
    // the request. The wait closes that gap before the types are compared.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.receivedTypes(), std::vector<int>{160});
    EXPECT_TRUE(shell::mErrorCode_MainScene.empty());
}

// The table's friend request: the server's refusal goes unread, the
// connection stays a second, and the table hears that the request was sent.
// Without a server the table hears of the failed connection.
TEST_F(RequestWorkers, TheTablesFriendRequestLingersASecondThenReportsSent) {
    server.on(66, {derMessage(67, {{417, "306257"}})});
    // Taken before the worker starts, so the measured time covers its whole life and the lower
    // limit of one second holds however slow the machine is.
    const auto started = std::chrono::steady_clock::now();
    shell::startWorker(WorkerId::AddFriendFromTable, argsFor(WorkerId::AddFriendFromTable));
    ASSERT_TRUE(workersDone());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(server.receivedTypes(), std::vector<int>{66});
    EXPECT_TRUE(server.waitForAllClosed());
    EXPECT_EQ(shell::mErrorCode_Game.take().code, "success_addfriend");

    pointAt(ScriptedServer::unusedPort());
    shell::startWorker(WorkerId::AddFriendFromTable, argsFor(WorkerId::AddFriendFromTable));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_Game.take().code, "no_connection");
}

// What the server must find in each request: the parameter it reads by tag,
// in the form it reads it.
TEST_F(RequestWorkers, RequestsCarryTheirArgumentsInTheFormsTheServerReads) {
    // One expected parameter: a worker of this id must send the tag exactly once with exactly
    // these bytes. A kind has several rows when several of its parameters are checked, and each
    // row runs the worker again.
    struct Sent {
        WorkerId id;
        int request, reply;
        int tag;
        std::string bytes;
    };
    const Sent cases[] = {
        // A card top-up credits the account as the server knows it, in lower case.
        {WorkerId::Recharge, 160, 160, 257, "another"},
        {WorkerId::Recharge, 160, 160, 329, byte1(9)},
        {WorkerId::Recharge, 160, 160, 258, net::md5Hex("secret1")},
        {WorkerId::Recharge, 160, 160, 284, "ABCDEFGHIJ"},
        {WorkerId::GetInfoSMS, 12, 13, 329, byte1(9)},
        {WorkerId::GetInfoSMSGame, 12, 13, 329, byte1(9)},
    };
    // The rows depend on this session. The recharge id 9 must appear under tag 329, and with
    // "alice" as the session's name the top-up for "Another" is for a different account, so its
    // worker waits for the reply.
    shell::AccountFields account;
    account.username = "alice";
    account.tokenId = "tok-1";
    account.rechargeId = 9;
    GameInfo::mUserInfo.setAccount(account);
    for (const Sent& c : cases) {
        ScriptedServer fresh;
        pointAt(fresh.port());
        fresh.on(c.request, {derMessage(c.reply, {})}, ScriptedServer::After::Close);
        shell::startWorker(c.id, argsFor(c.id));
        ASSERT_TRUE(workersDone()) << shell::nameOf(c.id);
        // The outcome is of no interest here, but left in the slot it could be taken by a later
        // test.
        shell::slotOf(c.id)->clear();
        ASSERT_EQ(fresh.received().size(), 1u) << shell::nameOf(c.id);
        const auto named = paramsNamed(derParams(fresh.received()[0].bytes), c.tag);
        ASSERT_EQ(named.size(), 1u) << shell::nameOf(c.id) << " tag " << c.tag;
        EXPECT_EQ(named[0].bytes, c.bytes) << shell::nameOf(c.id) << " tag " << c.tag;
    }
}

// A bought avatar is the one the player wears from then on; a bought gun, or
// a refused purchase, leaves the avatar alone.
TEST_F(RequestWorkers, BuyingAnAvatarMakesItTheSessionsAvatar) {
    // Item 12 is bought while avatar 5 is worn. Type 0 with no refusal changes the avatar to 12;
    // type 1 leaves it at 5, and so does type 0 refused with 134267.
    struct Buy {
        std::uint32_t type;
        std::uint32_t refusal;
        std::uint32_t avatarAfter;
    } cases[] = {{0, 0, 12}, {1, 0, 5}, {0, 134267, 5}};
    for (const Buy& c : cases) {
        // Set again for every case, because the first one leaves 12 in the session and the others
        // expect 5 to remain.
        GameInfo::mUserInfo.setAvatarId(5);
        server.on(34, {derMessage(35, {{417, be32(c.refusal)}})}, ScriptedServer::After::Close);
        WorkerArgs a = argsFor(WorkerId::OnBuy);
        a.itemId = 12;
        a.itemType = c.type;
        shell::startWorker(WorkerId::OnBuy, a);
        ASSERT_TRUE(workersDone());
        EXPECT_EQ(shell::mErrorcode_ObjItemDetails.take().code, c.refusal == 0 ? "success_buyitem" : "134267");
        EXPECT_EQ(GameInfo::mUserInfo.read().avatarId, c.avatarAfter) << "type " << c.type;
    }
}

TEST_F(RequestWorkers, RegistrationGoesToTheRegistrationPort) {
    ScriptedServer registration;
    registration.on(0, {derMessage(1, {{417, "0"}})});
    shell::ServerEndpoints at = shell::serverEndpoints();
    at.registerPort = registration.port();
    // Nothing listens on the game port, so a registration sent there would report "no_connection"
    // instead of its success. The other endpoint values are kept as the fixture set them.
    at.gamePort = ScriptedServer::unusedPort();
    shell::setServerEndpoints(at);
    shell::startWorker(WorkerId::Register, argsFor(WorkerId::Register));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(shell::mErrorCode_HomeScene.take().code, "success_register");
}

TEST_F(RequestWorkers, SilentServerTimesOutThroughTheSupervisor) {
    // The limit is counted in supervisor passes. With a limit of 2 and a pass every 5 ms, a client
    // that hears nothing is closed after roughly 10 ms, which wakes its blocked worker.
    GameInfo::mUserInfo.clients.setIdleLimit(2);
    shell::Supervisor supervisor(GameInfo::mUserInfo.clients);
    supervisor.start(std::chrono::milliseconds(5));
    shell::startWorker(WorkerId::GetBalance, argsFor(WorkerId::GetBalance));
    shell::startWorker(WorkerId::GetInfoTop, argsFor(WorkerId::GetInfoTop));
    ASSERT_TRUE(workersDone());
    supervisor.stop();
    // Both workers end in the same way, but each kind reports its own code for a missing reply.
    EXPECT_EQ(shell::mErrorCode_MainScene.take().code, "timeout");
    EXPECT_EQ(shell::mErrorCode_TopScene.take().code, "no_connection");
}

// The older of two requests of one kind ends last: its outcome is dropped.
TEST_F(RequestWorkers, OutcomeOfASupersededRequestIsDropped) {
    // The reply is scripted for connection 1, the second one, as the count starts at 0. The first
    // request stays unanswered.
    server.onConnection(1, 20, {derMessage(21, {{267, be32(111)}})});
    shell::startWorker(WorkerId::GetBalance, argsFor(WorkerId::GetBalance));
    // The first worker must have its connection before the second starts; otherwise the two could
    // swap places and the reply would go to the older request.
    ASSERT_TRUE(server.waitForRequests(1));
    shell::startWorker(WorkerId::GetBalance, argsFor(WorkerId::GetBalance));
    // workersDone cannot be used at this point, because the older worker is still blocked in its
    // read.
    ASSERT_TRUE(waitUntil([] { return !shell::mErrorCode_MainScene.empty(); }));
    EXPECT_EQ(shell::mErrorCode_MainScene.take().code, "balance");
    // The older one now ends without a reply, which would report "timeout".
    shell::WorkerThreads::shared().closeAll(GameInfo::mUserInfo.clients, "kill_by_time_out");
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_MainScene.empty());
    EXPECT_EQ(GameInfo::mUserInfo.balance(), 111u);
}

TEST_F(RequestWorkers, ResultForAScreenThatHasGoneIsDropped) {
    // The server holds its replies back until release, which leaves time to abandon the slot while
    // the request is under way. Waiting for the request first makes sure the worker started before
    // the screen went.
    server.hold();
    server.on(8, {derMessage(9, {{257, "bob"}, {267, be32(5)}})});
    shell::startWorker(WorkerId::GetInfoFriend, argsFor(WorkerId::GetInfoFriend));
    ASSERT_TRUE(server.waitForRequests(1));
    shell::mErrorCode_FriendScene.abandon();
    server.release();
    ASSERT_TRUE(workersDone());
    EXPECT_TRUE(shell::mErrorCode_FriendScene.empty());
}

TEST_F(RequestWorkers, PlayerDetailsAreHandedOverWithTheSuccessCode) {
    // The numbers come in different widths, and tags 367, 368 and 369 fill infoNumber3,
    // infoNumber1 and infoNumber2 in that order, not in the order of the field names. A different
    // value for each of them would reveal a swap.
    server.on(8, {derMessage(9, {{257, "bob"},
                                 {267, be32(5000)},
                                 {270, byte1(4)},
                                 {268, byte1(12)},
                                 {367, be32(77)},
                                 {368, be16(300)},
                                 {369, be32(123456)},
                                 {370, byte1(3)},
                                 {373, byte1(1)}})});
    shell::startWorker(WorkerId::GetInfo, argsFor(WorkerId::GetInfo));
    ASSERT_TRUE(workersDone());
    ASSERT_EQ(shell::takeOutcome(shell::mErrorCode_Game), "text_getinfo_success");
    ASSERT_NE(mPlayerShow, nullptr);
    // Copied so that the global record can be reset before the checks, whatever their result.
    const ClientPlayerInfoEX_s p = *mPlayerShow;
    mPlayerShow.reset();
    EXPECT_EQ(p.name, "bob");
    EXPECT_EQ(p.money, 5000u);
    EXPECT_EQ(p.avatarId, 4);
    EXPECT_EQ(p.level, 12);
    EXPECT_EQ(p.infoNumber3, 77u);
    EXPECT_EQ(p.infoNumber1, 300);
    EXPECT_EQ(p.infoNumber2, 123456);
    EXPECT_EQ(p.achievement0, 3);
    EXPECT_EQ(p.achievement1, 1);
    EXPECT_TRUE(p.isFriend);
    const auto sent = derParams(server.received().at(0).bytes);
    EXPECT_EQ(paramsNamed(sent, 257).at(0).bytes, "bob");  // asked for in lower case
}

// Bytes from a server never crash a worker: every parameter a reply reader
// looks at comes cut short, empty or overlong, and each kind still reports.
TEST_F(RequestWorkers, MalformedRepliesAreReadWithoutHarm) {
    const int tags[] = {417, 418, 256, 257, 264, 267, 268, 270, 273, 278, 279, 293, 294,
                        295, 299, 300, 301, 304, 314, 323, 330, 333, 344, 362, 367, 368};
    // The empty shape lacks bytes for any number, the single 0xff is too short for two or four
    // bytes, the three 0x80 fall just short of four, and the 300 bytes are longer than any number.
    // All tags of a message get the same shape, the error code included, so the test asks only
    // that something is reported, not which code.
    const std::vector<std::string> shapes = {"", std::string(1, '\xff'), std::string(3, '\x80'),
                                             std::string(300, '\x05')};
    for (const std::string& shape : shapes) {
        for (const Case& c : cases()) {
            std::vector<DerParam> params;
            for (int tag : tags) params.push_back({tag, shape});
            server.on(c.request, {derMessage(c.replyType, params)}, ScriptedServer::After::Close);
            shell::startWorker(c.id, argsFor(c.id));
            ASSERT_TRUE(workersDone()) << shell::nameOf(c.id);
            // A card top-up for another account reports nothing when its reply reads as a success.
            if (c.id != WorkerId::Recharge) {
                EXPECT_FALSE(shell::slotOf(c.id)->empty()) << shell::nameOf(c.id);
            }
            // Without this, an outcome left from one run would satisfy the check of the next kind
            // that shares the slot.
            shell::slotOf(c.id)->clear();
        }
    }
}

// The text family writes its error code as text; only a code of exactly 0
// is a success, so a negative or garbled code never reads as one.
TEST_F(RequestWorkers, TextFamilyCodeOtherThanZeroIsAFailure) {
    // An empty code reads as 0 and is a success too. A number is reported without its leading
    // zero, so "0102262" becomes "102262", which is the key its sentence is stored under. Text
    // that is not a plain number, such as "5x" or "-5", is reported unchanged.
    struct Coded {
        WorkerId id;
        int request, reply;
        const char* code;
        const char* expected;
    } cases[] = {
        {WorkerId::AddFriend, 66, 67, "0", "success_addfriend"},
        {WorkerId::AddFriend, 66, 67, "", "success_addfriend"},
        {WorkerId::AddFriend, 66, 67, "-5", "-5"},
        {WorkerId::AddFriend, 66, 67, "0102262", "102262"},
        {WorkerId::AddFriend, 66, 67, "5x", "5x"},
        {WorkerId::Login, 2, 3, "-5", "-5"},
    };
    for (const auto& c : cases) {
        server.on(c.request, {derMessage(c.reply, {{417, c.code}})});
        // run reads only the id, so the remaining fields of this Case are fillers.
        EXPECT_EQ(run({c.id, c.request, c.reply, true, "", "", "", {}}), c.expected) << "code " << c.code;
    }
}

// The room screen logs in again with the password of the last login, and as
// a guest after a guest login, whatever the login screen remembered to set.
TEST_F(RequestWorkers, LoginKeepsThePasswordItUsedForTheRoomScreensRelogin) {
    server.on(2, {derMessage(3, {{417, "0"}})});
    server.on(24, {derMessage(3, {{417, "0"}})});
    // Emptied first, so the password found after the login can only have been put there by the
    // worker.
    GameInfo::mUserInfo.setPassword("");
    WorkerArgs a = argsFor(WorkerId::Login);
    a.password = "typed1";
    shell::startWorker(WorkerId::Login, a);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(GameInfo::mUserInfo.read().password, "typed1");
    shell::startWorker(WorkerId::ReloginChooseScene, argsFor(WorkerId::ReloginChooseScene));
    ASSERT_TRUE(workersDone());
    // The arguments still contain "typed1"; a guest login must nevertheless leave the session
    // without a password, which is what makes the next relogin a guest one.
    a.guest = true;
    shell::startWorker(WorkerId::Login, a);
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(GameInfo::mUserInfo.read().password, "");
    shell::startWorker(WorkerId::ReloginChooseScene, argsFor(WorkerId::ReloginChooseScene));
    ASSERT_TRUE(workersDone());
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{2, 2, 24, 24}));
    // Request 1 is the first relogin. Its arguments say "secret1", so the digest of "typed1" shows
    // that the session's password was used.
    const auto relogin = paramsNamed(derParams(server.received().at(1).bytes), 258);
    ASSERT_EQ(relogin.size(), 1u);
    EXPECT_EQ(relogin[0].bytes, net::passwordDigest("typed1"));
}

// The invite box's two tabs ask at once; each tab's outcome arrives.
TEST_F(RequestWorkers, BothInviteTabsGetTheirOwnOutcome) {
    // Holding the replies keeps both requests open at the same time, so the outcomes cannot simply
    // follow one another.
    server.hold();
    server.on(22, {derMessage(23, {{417, be32(0)}})});
    shell::startWorker(WorkerId::LoadInvite, argsFor(WorkerId::LoadInvite));
    shell::startWorker(WorkerId::LoadInvite1, argsFor(WorkerId::LoadInvite1));
    ASSERT_TRUE(server.waitForRequests(2));
    server.release();
    ASSERT_TRUE(workersDone());
    // Both kinds post to this one slot, and taking twice shows that it keeps both outcomes. Only a
    // newer request of the same kind makes an older outcome void, and the tabs are two different
    // kinds.
    EXPECT_EQ(shell::mErrorCode_LoadInvite.take().code, "success_loadtop");
    EXPECT_EQ(shell::mErrorCode_LoadInvite.take().code, "success_loadtop");
}
