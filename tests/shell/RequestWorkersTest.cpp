#include "shell/RequestWorkers.h"

#include <gtest/gtest.h>

#include "shell/Digest.h"
#include "shell/WorkerResult.h"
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
        {WorkerId::Recharge, 160, 160, false, "", "username_notexist", "timeout", {}},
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
        {WorkerId::LoadRoom, 197, 198, false, "success_loadroom", "306257", "no_connection", {}},
        {WorkerId::PlayNow, 183, 184, false, "text_success_playnow", "306257", "no_connection", {}},
    };
    return table;
}

WorkerArgs argsFor(WorkerId id) {
    WorkerArgs a;
    // A card top-up for another account than the session's waits for its answer.
    a.username = id == WorkerId::Recharge ? "Another" : "Someone";
    a.passwordHash = shell::md5Hex("secret1");
    a.deviceId = "dev-1";
    a.player = "Bob";
    a.text = "ABCDEFGHIJ";
    a.gameId = 1;
    a.gameLevel = 2;
    return a;
}

std::vector<DerParam> withError(const Case& c, std::uint32_t code) {
    std::vector<DerParam> params = {{417, c.legacy ? std::to_string(code) : be32(code)}};
    params.insert(params.end(), c.data.begin(), c.data.end());
    return params;
}

class RequestWorkers : public testsupport::RuntimeFixture {
protected:
    std::string run(const Case& c) {
        shell::startWorker(c.id, argsFor(c.id));
        EXPECT_TRUE(workersDone()) << shell::nameOf(c.id);
        return shell::slotOf(c.id)->take().code;
    }
};

}  // namespace

TEST_F(RequestWorkers, EveryKindReportsItsSuccessCodeAndSendsItsRequest) {
    for (const Case& c : cases()) {
        testsupport::ScriptedServer fresh;
        pointAt(fresh.port());
        fresh.on(c.request, {derMessage(c.replyType, withError(c, 0))}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.success) << shell::nameOf(c.id);
        EXPECT_EQ(fresh.receivedTypes(), std::vector<int>{c.request}) << shell::nameOf(c.id);
    }
}

TEST_F(RequestWorkers, EveryKindReportsTheServerErrorCodeByItsRule) {
    for (const Case& c : cases()) {
        server.on(c.request, {derMessage(c.replyType, withError(c, 306257))}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.error) << shell::nameOf(c.id);
    }
}

TEST_F(RequestWorkers, EveryKindReportsNoConnectionWhenNothingListens) {
    pointAt(ScriptedServer::unusedPort());
    for (const Case& c : cases()) EXPECT_EQ(run(c), "no_connection") << shell::nameOf(c.id);
}

TEST_F(RequestWorkers, EveryKindReportsItsNoReplyCodeWhenTheServerClosesSilently) {
    for (const Case& c : cases()) {
        server.on(c.request, {}, ScriptedServer::After::Close);
        EXPECT_EQ(run(c), c.noReply) << shell::nameOf(c.id);
    }
}
