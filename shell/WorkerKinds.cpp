// The worker table: one row per kind of background request, and the few
// reply readers the rows name.

#include "net/LoginDigest.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/RuntimeHooks.h"
#include "shell/WorkerKind.h"
#include "shell/WorkerResult.h"

namespace shell {

namespace {

// ---- Building requests -------------------------------------------------------

void addToken(MsgHeader& m, const SessionData& session) {
    addValue(m, kTagToken, Form::Text, session.tokenId, 0);
}

// The login and the room screen's re-login: the guest form travels as type 24
// and proves itself with the device id instead of the account name.
MsgPtr buildLogin(const WorkerKind& kind, const WorkerArgs& a, const SessionData& session) {
    // The room screen logs in again as a guest when the session has no password.
    const bool guest = a.guest || (kind.id == WorkerId::ReloginChooseScene && session.password.empty());
    MsgPtr m(makeMessage(guest ? 24 : 2));
    if (!m) return nullptr;
    const std::string name = guest ? std::string() : a.username;
    const std::string hash = guest ? std::string() : a.passwordHash;
    addValue(*m, 257, Form::Text, name, 0);
    addValue(*m, 258, Form::Text, hash, 0);
    addValue(*m, 259, Form::Text, a.deviceId, 0);
    addValue(*m, 261, Form::Text, a.cpid, 0);
    addValue(*m, 262, Form::Text, "2.0", 0);
    addValue(*m, 263, Form::Text, "ruko", 0);
    addValue(*m, 259, Form::Text, a.deviceId, 0);
    addValue(*m, 334, Form::Text, "a", 0);
    addValue(*m, 343, Form::Text, net::loginKey(guest ? a.deviceId : a.username, serverEndpoints().clientKey), 0);
    return m;
}

// ---- Reading replies ---------------------------------------------------------

std::uint32_t legacyNumber(const MsgHeader& m, int tag) {
    return decimalOf(textOf(m, tag));
}

AccountFields accountOf(const MsgHeader& reply, const WorkerArgs& a) {
    AccountFields f;
    f.fullname = textOf(reply, 264);
    f.username = lowerAscii(f.fullname);
    f.email = textOf(reply, 260);
    f.birthday = legacyNumber(reply, 265);
    f.balance = legacyNumber(reply, 267);
    f.gender = legacyNumber(reply, 269);
    f.level = legacyNumber(reply, 268);
    f.tokenId = textOf(reply, kTagToken);
    f.avatarId = legacyNumber(reply, 270);
    f.cpid = a.cpid;
    f.deviceId = a.deviceId;
    f.rechargeId = a.rechargeId;
    return f;
}

// A login that names a table the player still sits at: a record to rejoin it
// with, whose connection is made but not yet connected.
std::unique_ptr<roomStruct> rejoinRecordOf(const MsgHeader& reply) {
    const std::string host = textOf(reply, 294);
    if (host.empty()) return nullptr;
    std::uint16_t port = 0, gameId = 0;
    std::uint8_t level = 0, tableId = 0, roomId = 0;
    u16Of(reply, 295, port);
    u16Of(reply, 299, gameId);
    u8Of(reply, 300, level);
    u8Of(reply, 314, tableId);
    u8Of(reply, 301, roomId);
    auto record = std::make_unique<roomStruct>();
    record->host = host;
    record->port = port;
    record->gameId = gameId;
    record->level = std::to_string(level);
    record->tableId = tableId;
    record->roomId = roomId;
    // The table connection, made now and connected by the join worker.
    record->client = std::make_shared<TcpClient>();
    record->client->saveAdress(host, port);
    return record;
}

const char* storeLogin(const MsgHeader& reply, const WorkerArgs& a, WorkerResult& result) {
    GameInfo::mUserInfo.setAccount(accountOf(reply, a));
    if (auto record = rejoinRecordOf(reply)) {
        result.data = JoinRecord{std::move(record)};
        return "RECONECT";
    }
    return errorCodeOf(reply, Family::Legacy) == 102263 ? "102263" : "success_login";
}

// The room screen logs in again after a pause; it keeps the name it was given.
const char* storeRelogin(const MsgHeader& reply, const WorkerArgs& a, WorkerResult&) {
    AccountFields f = accountOf(reply, a);
    f.username = lowerAscii(a.username);
    GameInfo::mUserInfo.setAccount(f);
    return nullptr;
}

const char* storeBalance(const MsgHeader& reply, const WorkerArgs&, WorkerResult&) {
    std::uint32_t balance = 0;
    if (u32Of(reply, 267, balance)) GameInfo::mUserInfo.setBalance(balance);
    return nullptr;
}

const char* storePlayerDetails(const MsgHeader& reply, const WorkerArgs&, WorkerResult& result) {
    result.data = PlayerDetails{MpGetInfoPlayerGameResponse(&reply).getPlayerInfo()};
    return nullptr;
}

const char* storeLucky(const MsgHeader& reply, const WorkerArgs&, WorkerResult& result) {
    std::uint8_t outcome = 0;
    u8Of(reply, 323, outcome);
    if (outcome == 1) return "checklucky_fall";
    LuckyDraw draw;
    u16Of(reply, 344, draw.percentage);
    result.data = draw;
    return nullptr;
}

const char* storeRoomList(const MsgHeader& reply, const WorkerArgs&, WorkerResult& result) {
    RoomList list;
    const net::ParamBytes states = net::paramBytes(getParamByTag(&reply, 293));
    list.states = net::readRoomStates(states.data, states.size);
    std::string bytes;
    paramOf(reply, 304, bytes);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<std::uint8_t>(bytes[i + k]);
        list.bets.push_back(v);
    }
    result.data = std::move(list);
    return nullptr;
}

// A play-now answer names the table to join, or none (an empty host).
const char* storePlayNow(const MsgHeader& reply, const WorkerArgs& a, WorkerResult& result) {
    auto record = rejoinRecordOf(reply);
    if (!record) return nullptr;
    record->gameId = static_cast<int>(a.gameId);
    result.data = JoinRecord{std::move(record)};
    return nullptr;
}

// The friend list keeps six texts per friend: avatar, name, balance, level,
// online flag and status; a shorter entry is filled up with empty texts, so
// the screen can read every position whatever the server sent.
const char* storeFriends(const MsgHeader& reply, const WorkerArgs&, WorkerResult& result) {
    constexpr std::size_t kFriendFields = 6;
    TextRecords records;
    records.rows = listsOf(reply, 278);
    for (auto& row : records.rows) row.resize(kFriendFields);
    result.data = std::move(records);
    return nullptr;
}

// A bought avatar is worn at once; other goods change nothing in the session.
const char* storeBuy(const MsgHeader&, const WorkerArgs& a, WorkerResult&) {
    constexpr std::uint32_t kAvatarType = 0;
    if (a.itemType == kAvatarType) GameInfo::mUserInfo.setAvatarId(a.itemId);
    return nullptr;
}

const char* storeInventory(const MsgHeader& reply, const WorkerArgs& a, WorkerResult& result) {
    result.data = TextRecords{listsOf(reply, 273), a.itemType};
    return nullptr;
}

template <class Record>
std::vector<Record> recordsOf(const MsgHeader& reply, int tag) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&reply, tag));
    return net::readRecordList<Record>(p.data, p.size);
}

const char* storeTop(const MsgHeader& reply, const WorkerArgs& a, WorkerResult& result) {
    result.data = TopRows{static_cast<std::uint8_t>(a.itemType), recordsOf<TopInfo_s>(reply, 279)};
    return nullptr;
}

// The waiting-player list reads a record only while more than 16 bytes remain.
const char* storeInvite(const MsgHeader& reply, const WorkerArgs&, WorkerResult& result) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&reply, 279));
    result.data = InviteRows{net::readWaitingPlayers(p.data, p.size)};
    return nullptr;
}

// Only the enable value 1 turns purchases on.
const char* storePurchaseInfo(const MsgHeader& reply, const WorkerArgs&, WorkerResult&) {
    std::uint8_t enable = 0;
    u8Of(reply, 333, enable);
    GameInfo::mUserInfo.setPurchaseOptions(recordsOf<RechargeInfo_s>(reply, 330),
                                           recordsOf<RechargeVISAInfo_s>(reply, 362), enable == 1);
    return nullptr;
}

bool ownAccount(const WorkerArgs& a, const SessionData& session) {
    return lowerAscii(a.username) == session.username;
}

// ---- The table ---------------------------------------------------------------

using F = Form;
using A = WorkerArgs;

const ParamSpec kPlayerName = txt(257, &A::player, F::LowerText);

const RequestSpec kPurchaseInfo{
    12, Token::Last, {charge(329), txt(335, &A::country), lit(334, "a"), txt(363, &A::productCode)}};

const std::vector<WorkerKind>& table() {
    // clang-format off
    // Columns: kind, name, slot, port, wait, reply type, outcome without reply, error rule, family,
    // success code, request, special builder, store, send-only test, cache.
    static const std::vector<WorkerKind> rows = {
        {WorkerId::Login, "pthread_login", &mErrorCode_HomeScene, Port::Game, Wait::UntilType, 3, "timeout",
         Errors::Login, Family::Legacy, "success_login", {}, buildLogin, storeLogin, nullptr, Cache::ReconnectInfo},
        {WorkerId::Register, "pthread_register", &mErrorCode_HomeScene, Port::Register, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Legacy, "success_register",
         {0, Token::None, {txt(257, &A::username), txt(258, &A::passwordHash), txt(259, &A::deviceId),
                           txt(261, &A::cpid), txt(260, &A::email)}},
         nullptr, nullptr, nullptr},
        {WorkerId::ReloginChooseScene, "pthread_reconect_chooseScene", &mErrorCode_ChooseRoom, Port::Game,
         Wait::UntilType, 3, "timeout", Errors::Login, Family::Legacy, "success_login", {}, buildLogin, storeRelogin,
         nullptr},
        {WorkerId::GetBalance, "pthread_getBalance", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Binary, "balance", {20, Token::Last, {}}, nullptr, storeBalance, nullptr},
        {WorkerId::GetInfoMyself, "pthread_getInfoMyself", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Binary, "text_getinfo_success", {8, Token::Last, {kPlayerName}},
         nullptr, storePlayerDetails, nullptr, Cache::PlayerInfoMyself},
        {WorkerId::UpdateAccount, "pthread_updateAccount", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Binary, "text_change_account_info_success",
         {5, Token::First, {txt(257, &A::username), txt(258, &A::passwordHash)}}, nullptr, nullptr, nullptr},
        {WorkerId::SendGiftCode, "pthread_sendGiftCode", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Binary, "text_giftcode_success", {181, Token::Last, {txt(332, &A::text)}},
         nullptr, storeBalance, nullptr},
        {WorkerId::GetInfoSMS, "pthread_getInfoSMS", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Binary, "success_getinfosms", kPurchaseInfo, nullptr, storePurchaseInfo, nullptr},
        {WorkerId::Recharge, "pthread_recharge", &mErrorCode_MainScene, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Account, Family::Binary, nullptr,
         {160, Token::Last, {charge(329), txt(283, &A::telco), txt(284, &A::text),
                             txt(258, &A::passwordHash), txt(257, &A::username, F::LowerText)}},
         nullptr, nullptr, ownAccount},
        {WorkerId::GetInfoSMSGame, "pthread_getInfoSMS_Game", &mErrorCode_Game_New, Port::Game, Wait::Reply, 0,
         "timeout", Errors::Decimal, Family::Binary, "success_getinfosms", kPurchaseInfo, nullptr, storePurchaseInfo,
         nullptr},
        {WorkerId::GetInfo, "pthread_getInfo", &mErrorCode_Game, Port::Game, Wait::Reply, 0, "no_connection",
         Errors::Decimal, Family::Binary, "text_getinfo_success", {8, Token::Last, {kPlayerName}}, nullptr,
         storePlayerDetails, nullptr, Cache::PlayerShow},
        {WorkerId::GetInfoFriend, "pthread_getInfoFriend", &mErrorCode_FriendScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Binary, "text_getinfo_success", {8, Token::Last, {kPlayerName}},
         nullptr, storePlayerDetails, nullptr, Cache::PlayerInfoFriend},
        {WorkerId::GetInfoTop, "pthread_getInfoTop", &mErrorCode_TopScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Binary, "text_getinfo_success", {8, Token::Last, {kPlayerName}},
         nullptr, storePlayerDetails, nullptr, Cache::PlayerInfoTop},
        {WorkerId::LoadTop, "pthread_loadTop", &mErrorCode_TopScene, Port::Game, Wait::Reply, 0, "no_connection",
         Errors::Loose, Family::Binary, "success_loadtop", {80, Token::Last, {num(271, F::Byte, &A::itemType)}},
         nullptr,
         storeTop, nullptr, Cache::Top},
        {WorkerId::LoadFriend, "pthread_loadFriend", &mErrorCode_FriendScene, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Legacy, "success_loadfriend",
         {64, Token::First, {lit(257, ""), litNumber(272, F::Decimal, 0),
                             litNumber(296, F::Decimal, 0)}},
         nullptr, storeFriends, nullptr, Cache::Friend},
        {WorkerId::AddFriend, "pthread_addFriend", &mErrorCode_FriendScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Legacy, "success_addfriend",
         {66, Token::First, {txt(257, &A::player)}}, nullptr, nullptr, nullptr},
        {WorkerId::LoadInventory, "pthread_LoadInventory", &mErrorCode_InventoryScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Decimal, Family::Legacy, "success_loadinventory",
         {16, Token::First, {num(271, F::Decimal, &A::itemType)}}, nullptr, storeInventory, nullptr, Cache::Inventory},
        {WorkerId::OnBuy, "pthread_onBuy", &mErrorcode_ObjItemDetails, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Binary, "success_buyitem",
         {34, Token::Last, {num(275, F::ByteInTwo, &A::itemId), num(276, F::ByteInTwo, &A::count),
                            num(271, F::ByteInTwo, &A::itemType), num(319, F::ByteInTwo, &A::expireType)}},
         nullptr, storeBuy, nullptr},
        {WorkerId::CheckLucky, "pthread_checkLucky", &mErrorCode_LuckyBonusScene, Port::Game, Wait::Reply, 0,
         "no_connection", Errors::Loose, Family::Binary, "checklucky_ok",
         {178, Token::Last, {txt(259, &A::deviceId)}}, nullptr, storeLucky, nullptr, Cache::Lucky},
        {WorkerId::LoadInvite, "pthread_loadInvite", &mErrorCode_LoadInvite, Port::Game, Wait::Reply, 0, "timeout",
         Errors::Decimal, Family::Binary, "success_loadtop",
         {22, Token::Last, {num(374, F::Byte, &A::playerType), num(300, F::Byte, &A::gameLevel),
                            num(299, F::U16, &A::gameId)}},
         nullptr, storeInvite, nullptr, Cache::Invite},
        {WorkerId::LoadRoom, "pthread_loadRoom", &mErrorCode_ChooseRoom, Port::Game, Wait::Reply, 0, "no_connection",
         Errors::Decimal, Family::Binary, "success_loadroom",
         {197, Token::Last, {num(300, F::Byte, &A::gameLevel), num(299, F::U16, &A::gameId)}}, nullptr, storeRoomList,
         nullptr, Cache::Room},
        {WorkerId::PlayNow, "pthread_playNow", &mErrorCode_ChooseRoom, Port::Game, Wait::OnlyType, 184,
         "no_connection", Errors::Decimal, Family::Binary, "text_success_playnow",
         {183, Token::Last, {num(299, F::U16, &A::gameId)}}, nullptr, storePlayNow, nullptr, Cache::InviteInfo},
        {WorkerId::OnSale, "pthread_onSale", &mErrorcode_ObjItemDetails, Port::Game, Wait::None, 0, nullptr,
         Errors::Decimal, Family::Legacy, nullptr,
         {36, Token::First, {num(275, F::Decimal, &A::itemId), num(276, F::Decimal, &A::count),
                             num(271, F::Decimal, &A::itemType)}},
         nullptr, nullptr, nullptr},
        {WorkerId::LeaveRoom, "leave_room", nullptr, Port::Game, Wait::None, 0, nullptr, Errors::Decimal,
         Family::Binary, nullptr, {199, Token::Last, {num(299, F::U16, &A::gameId)}}, nullptr, nullptr, nullptr},
        {WorkerId::EquipItem, "equip_item", nullptr, Port::Game, Wait::None, 0, nullptr, Errors::Decimal,
         Family::Binary, nullptr,
         {38, Token::Last, {num(275, F::ByteInTwo, &A::itemId), num(271, F::ByteInTwo, &A::itemType)}}, nullptr,
         nullptr,
         nullptr},
        {WorkerId::ReportPurchase, "report_purchase", nullptr, Port::Game, Wait::None, 0, nullptr, Errors::Decimal,
         Family::Binary, nullptr,
         {14, Token::None, {lit(334, "a"), txt(257, &A::username),
                            txt(259, &A::deviceId), txt(363, &A::productCode), txt(366, &A::text)}},
         nullptr, nullptr, nullptr},
        {WorkerId::AnswerFriend, "answer_friend", nullptr, Port::Game, Wait::None, 0, nullptr, Errors::Decimal,
         Family::Legacy, nullptr, {69, Token::First, {txt(257, &A::player), num(287, F::Decimal, &A::answer)}},
         nullptr, nullptr, nullptr},
        {WorkerId::AddFriendFromTable, "add_friend_from_table", nullptr, Port::Game, Wait::None, 0, nullptr,
         Errors::Decimal, Family::Legacy, nullptr, {66, Token::First, {txt(257, &A::player)}}, nullptr, nullptr,
         nullptr},
    };
    // clang-format on
    return rows;
}

}  // namespace

const WorkerKind& workerKind(WorkerId id) {
    return table()[static_cast<std::size_t>(id)];
}

MsgPtr buildRequest(const WorkerKind& kind, const WorkerArgs& args, const SessionData& session) {
    if (kind.build != nullptr) return kind.build(kind, args, session);
    MsgPtr m(makeMessage(kind.request.type));
    if (!m) return nullptr;
    if (kind.request.token == Token::First) addToken(*m, session);
    for (const ParamSpec& p : kind.request.params) {
        const std::string text = p.text != nullptr ? args.*p.text : std::string(p.fixed != nullptr ? p.fixed : "");
        const std::uint32_t fromSession = p.sessionRechargeId ? session.rechargeId : p.fixedNumber;
        const std::uint32_t number = p.number != nullptr ? args.*p.number : fromSession;
        addValue(*m, p.tag, p.form, text, number);
    }
    if (kind.request.token == Token::Last) addToken(*m, session);
    return m;
}

}  // namespace shell
