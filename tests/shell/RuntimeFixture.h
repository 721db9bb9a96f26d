// A scripted game server on loopback with the runtime pointed at it: the
// session token set, the outcome slots emptied, and at the end every worker
// connection closed, every worker waited for and the registry emptied, so
// that no test leaves a thread or a connection behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "shell/GameInfo.h"
#include "shell/OutcomeSlot.h"
#include "shell/RuntimeHooks.h"
#include "shell/WorkerThreads.h"
#include "tests/support/DerMessage.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/WaitUntil.h"

namespace testsupport {

inline void clearAllSlots() {
    for (shell::OutcomeSlot* s :
         {&shell::mErrorCode_HomeScene, &shell::mErrorCode_MainScene, &shell::mErrorCode_ChooseRoom,
          &shell::mErrorCode_JoinRoom, &shell::mErrorCode_JoinRoom1, &shell::mErrorCode_ReConnect,
          &shell::mErrorCode_FriendScene, &shell::mErrorCode_TopScene, &shell::mErrorCode_InventoryScene,
          &shell::mErrorCode_LuckyBonusScene, &shell::mErrorCode_LoadInvite, &shell::mErrorCode_Game,
          &shell::mErrorCode_Game_New, &shell::mErrorcode_ObjItemDetails}) {
        s->abandon();
        s->clear();
    }
}

class RuntimeFixture : public ::testing::Test {
protected:
    static constexpr const char* kClientKey = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        clearAllSlots();
        pointAt(server.port());
        shell::AccountFields account;
        account.username = "alice";
        account.tokenId = "tok-1";
        GameInfo::mUserInfo.setAccount(account);
        GameInfo::mUserInfo.setBalance(0);
        GameInfo::mUserInfo.setPassword("secret1");
        GameInfo::mUserInfo.online = false;
        GameInfo::mUserInfo.clients.setIdleLimit(shell::ConnectionRegistry::kIdleLimit);
    }

    void TearDown() override {
        auto& workers = shell::WorkerThreads::shared();
        workers.closeAll(GameInfo::mUserInfo.clients, "kill_by_client");
        EXPECT_TRUE(workers.waitIdle(std::chrono::seconds(5)));
        for (int i = 0; i < 3 && GameInfo::mUserInfo.clients.size() > 0; ++i) {
            GameInfo::mUserInfo.clients.closeAll("kill_by_client");
            GameInfo::mUserInfo.clients.sweep();
        }
        EXPECT_EQ(GameInfo::mUserInfo.clients.size(), 0u);
        clearAllSlots();
    }

    static void pointAt(int port) {
        shell::ServerEndpoints at;
        at.host = "127.0.0.1";
        at.gamePort = port;
        at.registerPort = port;
        at.clientKey = kClientKey;
        at.connectTimeout = std::chrono::seconds(2);
        shell::setServerEndpoints(at);
    }

    // Until every worker has ended; the outcome is in its slot by then.
    static bool workersDone() { return shell::WorkerThreads::shared().waitIdle(std::chrono::seconds(5)); }

    // The shared bounded wait, under the name the shell tests use.
    static bool waitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return testsupport::waitUntil(done, limit);
    }

    ScriptedServer server;
};

}  // namespace testsupport
