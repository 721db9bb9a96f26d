// The background request workers: one mechanism that every server operation
// started from a screen reuses. A worker kind is made in one place (its
// request, its outcome slot, its codes, what it stores and where); a started
// worker opens its own connection on a thread of its own, sends one request,
// waits for one reply under the supervisor's watch, and hands its outcome and
// the data it filled to the screen's slot. Screens start workers; the engine
// thread never waits for a server.
#pragma once

#include <cstdint>
#include <string>

#include "shell/ConnectionRegistry.h"
#include "shell/OutcomeSlot.h"

namespace shell {

enum class WorkerId {
    Login,               // pthread_login
    Register,            // pthread_register
    ReloginChooseScene,  // pthread_reconect_chooseScene
    GetBalance,          // pthread_getBalance
    GetInfoMyself,       // pthread_getInfoMyself
    UpdateAccount,       // pthread_updateAccount
    SendGiftCode,        // pthread_sendGiftCode
    GetInfoSMS,          // pthread_getInfoSMS
    Recharge,            // pthread_recharge
    GetInfoSMSGame,      // pthread_getInfoSMS_Game
    GetInfo,             // pthread_getInfo
    GetInfoFriend,       // pthread_getInfoFriend
    GetInfoTop,          // pthread_getInfoTop
    LoadTop,             // pthread_loadTop
    LoadFriend,          // pthread_loadFriend
    AddFriend,           // pthread_addFriend
    LoadInventory,       // pthread_LoadInventory
    OnBuy,               // pthread_onBuy
    CheckLucky,          // pthread_checkLucky
    LoadInvite,          // pthread_loadInvite (one tab of the invite box)
    LoadInvite1,         // pthread_loadInvite1 (the other tab)
    LoadRoom,            // pthread_loadRoom
    PlayNow,             // pthread_playNow
    // Sends that await no answer.
    OnSale,              // pthread_onSale (36)
    LeaveRoom,           // leaving a room's table list (199)
    EquipItem,           // equipping an item (38)
    ReportPurchase,      // a finished in-app purchase (14)
    AnswerFriend,        // answering a friend request (69)
    AddFriendFromTable,  // a friend request made at the table (66)
    InvitePlayer,        // an invitation to the table from its invite box (248)
    Count
};

// Everything a worker needs from its screen, copied onto the worker's thread.
// Each kind reads the fields its request names; the rest stay empty.
struct WorkerArgs {
    std::string username;      // login, registration, account update, card top-up's account
    std::string password;      // typed at the login; empty for a guest login
    std::string passwordHash;  // MD5 hex of the password (registration, account update); a top-up's card code
    std::string deviceId;
    std::string cpid;
    std::string email;
    bool guest = false;
    std::uint8_t rechargeId = 0;
    std::string player;  // whose details, the friend to add or answer
    std::string text;    // gift code; card serial; in-app item code
    std::string telco;
    std::string country;
    std::string productCode;
    std::uint32_t itemId = 0;
    std::uint32_t count = 0;
    std::uint32_t itemType = 0;  // also the leaderboard type
    std::uint32_t expireType = 0;
    std::uint32_t gameLevel = 0;
    std::uint32_t gameId = 0;
    std::uint32_t playerType = 0;
    std::uint32_t answer = 0;  // 297 accepts a friend request, 298 rejects it
};

// Engine thread: starts a worker of `id`. The outcome of any earlier worker of
// the same kind that is still running will be dropped.
void startWorker(WorkerId id, WorkerArgs args);

// The slot a kind reports to, or null for a send that awaits no answer.
OutcomeSlot* slotOf(WorkerId id);
// The name the game gives the worker ("pthread_getBalance").
const char* nameOf(WorkerId id);

}  // namespace shell
