/*
 * Turns decoded request messages into replies, with the store, the tables and the outbox doing the
 * lasting work. onMessage looks the type up in kRows, resolves the token to an account where the
 * row asks for one, and calls the row's handler, which returns a finished message, an error or
 * nothing; onMessage then sends what came back. A second path pushes unasked: publishTable and
 * invite write to connections that tableList registered earlier. Those are kept in listings_ (by
 * connection) and listingOf_ (by account), two maps that must change together, with onClosed as
 * their clean-up. Money is computed from the server's own prices, never from an amount in a
 * request.
 */
#include "server/GameService.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "net/LoginDigest.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"
#include "server/Catalogue.h"
#include "server/codes/ServerCodes.h"

namespace server {
namespace {

using codes::Code;
using codes::number;

// The longest text any request field may hold; longer fields are refused.
constexpr size_t kMaxText = 255;
// The client copies no login-reply parameter longer than this.
constexpr size_t kMaxLoginParam = 1024;
constexpr int64_t kOnlineSeconds = 15;  // three missed pings
constexpr int kLeaderRows = 20;
// Cap on the rows of a player, friend or inventory reply; the loops that use it stop right after
// the row that reaches it.
constexpr int kMaxListEntries = 100;

// Keeps apart an absent field, a present but empty one, and one refused for its length, whose
// value stays empty.
struct Text {
    std::string value;
    bool present = false;
    bool tooLong = false;
};

// Copies a parameter as raw bytes. A field of exactly 255 bytes passes; at 256 nothing is copied,
// so a caller never works on a cut-off value.
Text text(const MsgHeader& msg, long tag) {
    const net::ParamBytes b = net::paramBytes(getParamByTag(&msg, tag));
    Text out;
    if (!b.present) return out;
    out.present = true;
    if (b.size > kMaxText) {
        out.tooLong = true;
        return out;
    }
    out.value.assign(reinterpret_cast<const char*>(b.data), b.size);
    return out;
}

// Absent, empty and over-long fields all come back as empty text. Handlers therefore need one
// check for a missing value, either for emptiness or through a format rule such as the 6 to 12
// characters of a name.
std::string textOr(const MsgHeader& msg, long tag) {
    Text t = text(msg, tag);
    return t.tooLong ? std::string() : t.value;
}

// The first byte of a parameter: binary bytes, or the value of a "byte in
// two" (whose filler the equip request sometimes leaves out).
bool firstByte(const MsgHeader& msg, long tag, int& out) {
    // On failure out is left as it was, so a caller can set a default first and ignore the result:
    // buy starts with count = 1 and keeps it when the field is missing.
    const net::ParamBytes b = net::paramBytes(getParamByTag(&msg, tag));
    if (!b.present || b.size < 1) return false;
    out = b.data[0];
    return true;
}

// Reads two bytes, high byte first: 0x01 0x2C gives 256 + 44 = 300. Further bytes are ignored, and
// a shorter field leaves out unchanged, as in firstByte.
bool u16(const MsgHeader& msg, long tag, int& out) {
    const net::ParamBytes b = net::paramBytes(getParamByTag(&msg, tag));
    if (!b.present || b.size < 2) return false;
    out = (b.data[0] << 8) | b.data[1];
    return true;
}

// The text family's numbers; -1 when absent or not a number.
long decimal(const MsgHeader& msg, long tag) {
    // Because -1 stands for every bad form, callers need only test for a value below their
    // minimum. Twelve digits at most are accepted, which bounds what the parser is given.
    const net::ParamBytes b = net::paramBytes(getParamByTag(&msg, tag));
    if (!b.present || b.size == 0 || b.size > 12) return -1;
    // Signs and spaces fail here too, so "-5" gives -1 and not minus five.
    for (size_t i = 0; i < b.size; ++i) {
        if (b.data[i] < '0' || b.data[i] > '9') return -1;
    }
    return net::lform::parseDecimal(b.data, b.size);
}

// The wire holds money in 32 unsigned bits while balances have 64. The value is clamped rather
// than cut, so -10 is sent as 0 and 5,000,000,000 as 4,294,967,295 instead of a small wrapped
// number.
uint32_t wireMoney(int64_t money) { return static_cast<uint32_t>(std::clamp<int64_t>(money, 0, UINT32_MAX)); }

// Every refusal names its row of the code table.
GameService::Reply fail(Code code, const std::string& description) {
    // Leaves msg empty, which is how onMessage knows to build the error message itself from the
    // row's reply type and family.
    GameService::Reply r;
    r.error = number(code);
    r.description = description;
    return r;
}

// The Reply takes over the message; onMessage sends it, and it is freed when the Reply goes out of
// scope.
GameService::Reply reply(net::MsgPtr msg) {
    GameService::Reply r;
    r.msg = std::move(msg);
    return r;
}

// Takes the message out of its typed builder, so this has to be the last thing a handler does with
// the builder.
template <class Message>
GameService::Reply reply(Message& message) {
    return reply(message.releaseMsg());
}

// With neither message nor error, onMessage sends nothing. Used for one-way requests and for those
// whose connection has just been closed.
GameService::Reply none() { return {}; }

std::string decimalText(int64_t v) { return std::to_string(v); }

}  // namespace

// ---- The dispatch table -----------------------------------------------------------

using R = Role;
using F = GameService::Family;
using A = GameService::Auth;
// Columns: role, request type, reply type, family, token or not, handler. A reply type of 0 means
// that not even an error is sent, so an error returned by such a handler would vanish. The family
// decides how sendError writes the code. A request type may appear once per role, since findRow
// stops at the first match.
const GameService::Row GameService::kRows[] = {
    {R::Registration, 0, 1, F::Text, A::None, &GameService::registerAccount},
    {R::Game, 2, 3, F::Text, A::None, &GameService::login},
    {R::Game, 24, 3, F::Text, A::None, &GameService::login},
    {R::Game, 5, 6, F::Binary, A::Token, &GameService::updateAccount},
    {R::Game, 8, 9, F::Binary, A::Token, &GameService::playerDetails},
    {R::Game, 12, 13, F::Binary, A::Token, &GameService::purchaseInfo},
    {R::Game, 14, 0, F::Binary, A::None, &GameService::purchaseReport},
    {R::Game, 16, 17, F::Text, A::Token, &GameService::inventory},
    {R::Game, 18, 19, F::Binary, A::Token, &GameService::ping},
    {R::Game, 20, 21, F::Binary, A::Token, &GameService::balance},
    {R::Game, 22, 23, F::Binary, A::Token, &GameService::invitablePlayers},
    {R::Game, 34, 35, F::Binary, A::Token, &GameService::buy},
    {R::Game, 36, 0, F::Text, A::Token, &GameService::sell},
    {R::Game, 38, 0, F::Binary, A::Token, &GameService::equip},
    {R::Game, 64, 65, F::Text, A::Token, &GameService::friendList},
    {R::Game, 66, 67, F::Text, A::Token, &GameService::addFriend},
    {R::Game, 69, 0, F::Text, A::Token, &GameService::answerFriend},
    {R::Game, 80, 81, F::Binary, A::Token, &GameService::leaderboard},
    {R::Game, 160, 160, F::Binary, A::Token, &GameService::cardTopUp},
    {R::Game, 178, 179, F::Binary, A::Token, &GameService::luckyDraw},
    {R::Game, 181, 182, F::Binary, A::Token, &GameService::giftCode},
    {R::Game, 183, 184, F::Binary, A::Token, &GameService::playNow},
    {R::Game, 197, 198, F::Binary, A::Token, &GameService::roomList},
    {R::Game, 199, 0, F::Binary, A::Token, &GameService::leaveRoom},
    {R::Game, 204, 205, F::Binary, A::Token, &GameService::tableList},
    {R::Game, 248, 0, F::Binary, A::Token, &GameService::invite},
    // Sent by no client: a stated amount (180), a stated result (242), a
    // broadcast (98), and requests this server does not serve.
    {R::Game, 4, 0, F::Binary, A::None, &GameService::refuse},
    {R::Game, 10, 0, F::Binary, A::None, &GameService::refuse},
    {R::Game, 96, 0, F::Binary, A::None, &GameService::refuse},
    {R::Game, 98, 0, F::Binary, A::None, &GameService::refuse},
    {R::Game, 180, 0, F::Binary, A::None, &GameService::refuse},
    {R::Game, 242, 0, F::Binary, A::None, &GameService::refuse},
};

// With several table ports, a room's port follows from its game, level and id alone. Login,
// invite, tableList and playNow all ask here, so they send players of one room to the same port; a
// place announced with a port chosen otherwise could miss the loop that holds the table.
uint16_t ServiceConfig::tablePortOf(int gameId, int level, int roomId) const {
    if (tablePorts.empty()) return tablePort;
    return tablePorts[static_cast<size_t>(tableLoopOf(gameId, level, roomId, static_cast<int>(tablePorts.size())))];
}

GameService::GameService(Store& store, Outbox& outbox, const ServiceConfig& config)
    : store_(store), outbox_(outbox), config_(config), random_(std::random_device{}()) {
    // Whole seconds, the unit of the 15-second online limit, the one-hour registration window and
    // the day numbers taken as now() / 86400.
    clock_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

// The role is part of the key: type 0 is registration on that port and unknown on the game port.
// Null means unknown, and onMessage closes the connection.
const GameService::Row* GameService::findRow(Role role, long type) const {
    for (const Row& row : kRows) {
        if (row.role == role && row.type == type) return &row;
    }
    return nullptr;
}

// Order matters here: the row comes first because it says whether a token is needed, and the token
// comes before the handler because handlers take r.account as proven. A handler reports through
// its Reply and does not send its own answer.
void GameService::onMessage(ConnId conn, Role role, const MsgHeader& msg) {
    const Row* row = findRow(role, msg.msgType);
    // An unknown type ends a request connection, unlike the table's, which
    // skips one: a request connection carries one request and its reply,
    // and the client sends no type this port does not know, so an unknown
    // one is a peer that is not our client; the table connection is long
    // and carries types the client does send that must change nothing.
    if (!row) {
        std::printf("server: connection %llu sent unknown type %ld, closing\n", static_cast<unsigned long long>(conn),
                    msg.msgType);
        outbox_.close(conn, "unknown request type");
        return;
    }
    // Stays 0 for rows without a token, so login, registerAccount, purchaseReport and refuse must
    // not rely on r.account.
    AccountId account = 0;
    if (row->auth == Auth::Token) {
        const std::optional<AccountId> owner = store_.sessionAccount(textOr(msg, 256));
        if (!owner) {
            // A one-way request with a bad token is dropped silently. The connection stays open in
            // both cases, unlike for an unknown type.
            if (row->replyType) sendError(conn, *row, codes::tokenRefused(row->type), "invalid token");
            return;
        }
        account = *owner;
        // Any request with a valid token counts as a sign of life, not just a ping; online() reads
        // this time.
        lastSeen_[account] = now();
    }
    Reply r = (this->*(row->handler))(Request{conn, msg, account});
    if (r.msg) {
        // A message wins over an error: if a handler filled both, only the message would go out.
        outbox_.send(conn, *r.msg);
    } else if (r.error && row->replyType) {
        sendError(conn, *row, r.error, r.description);
    }
}

// Writes the code into parameter 417 in the form the request's family reads: error 300 goes out as
// the three digits "300" for Text and as the bytes 00 00 01 2C for Binary. The row must have a
// reply type, which both callers check first.
void GameService::sendError(ConnId conn, const Row& row, uint32_t error, const std::string& description) {
    net::MsgPtr msg(makeMessage(row.replyType));
    if (row.family == Family::Text) {
        const std::string digits = decimalText(error);
        addParam(msg.get(), 417, digits.data(), digits.size());
    } else {
        const uint8_t be[4] = {static_cast<uint8_t>(error >> 24), static_cast<uint8_t>(error >> 16),
                               static_cast<uint8_t>(error >> 8), static_cast<uint8_t>(error)};
        addParam(msg.get(), 417, be, 4);
    }
    // Clipped to 255 bytes, which also bounds configured text such as the update link login passes
    // as a description.
    if (!description.empty()) addParam(msg.get(), 418, description.data(), std::min(description.size(), kMaxText));
    outbox_.send(conn, *msg);
}

// Forgets the table list of a connection, and does nothing for one that has none. leaveRoom also
// calls this while the connection is still open, to stop its pushes.
void GameService::onClosed(ConnId conn) {
    auto it = listings_.find(conn);
    if (it == listings_.end()) return;
    auto mine = listingOf_.find(it->second.account);
    // The account may already have a newer list on another connection; erasing without this
    // comparison would cut that one off from invitations.
    if (mine != listingOf_.end() && mine->second == conn) listingOf_.erase(mine);
    listings_.erase(it);
}

// The limit is inclusive: an account last seen at second 100 is online at 115 and offline at 116.
// The times live in memory, so an account not seen by this object counts as offline.
bool GameService::online(AccountId id) const {
    auto it = lastSeen_.find(id);
    return it != lastSeen_.end() && now() - it->second <= kOnlineSeconds;
}

// Tells the clients that are showing this room about one changed table. The record is encoded once
// and the same message goes to each listener whose game, level and room all match.
void GameService::publishTable(int gameId, int level, int roomId, const ClientTableInfo_s& table) {
    MpMessageResponse push(245);
    const std::string records = net::form::ClientTableInfoList::encode({table});
    push.addComponent(313, records.data(), records.size());
    for (const auto& [conn, listing] : listings_) {
        if (listing.gameId == gameId && listing.level == level && listing.roomId == roomId) {
            outbox_.send(conn, *push.getMsg());
        }
    }
}

GameService::Reply GameService::refuse(const Request& r) {
    std::printf("server: refused request type %ld from connection %llu\n", r.msg.msgType,
                static_cast<unsigned long long>(r.conn));
    // The row has no reply type, so closing is the only answer the peer gets.
    outbox_.close(r.conn, "refused request type");
    return none();
}

// ---- Accounts ----------------------------------------------------------------------

GameService::Reply GameService::registerAccount(const Request& r) {
    // Checks run from cheap to costly: formats, then the address's quota, then the store. Only an
    // account that was really created is counted against the quota, so a mistyped or taken name
    // costs the player nothing.
    NewAccount a;
    a.name = textOr(r.msg, 257);
    a.passwordDigest = textOr(r.msg, 258);
    a.deviceId = textOr(r.msg, 259);
    a.cpid = textOr(r.msg, 261);
    // A long e-mail is cut to 64 bytes rather than refused. One over 255 bytes has already become
    // empty in textOr.
    a.email = textOr(r.msg, 260).substr(0, 64);
    a.startBalance = config_.startBalance;
    if (!validAccountName(a.name)) return fail(Code::RegisterNameRefused, "a name is 6 to 12 letters and digits");
    if (!validDigest(a.passwordDigest)) return fail(Code::RegisterBadPassword, "bad password digest");
    const std::string address = outbox_.addressOf(r.conn);
    if (registrationsSpent(address)) return fail(Code::RegisterTooMany, "too many registrations from this address");
    // No id is asked for because registration opens no session; the client has to log in
    // afterwards.
    const Refusal created = store_.createAccount(a, nullptr);
    // A store that cannot write is the server's fault, not a taken name.
    if (created == Refusal::StoreFailed) return fail(Code::RegisterStoreFailed, "the server could not store the account");
    if (created != Refusal::None) return fail(Code::RegisterNameRefused, "name taken");
    // Must follow the successful write. Counting earlier would let refused names use up the hour's
    // allowance.
    registered(address);
    RegisterMessageResponse ok;
    ok.setErrorCode(0);
    return reply(ok);
}

namespace {
// A sliding hour measured from each registration, not a clock hour.
constexpr int64_t kRegistrationWindowSeconds = 3600;
// Past this many addresses, those with no registration in the window go.
constexpr std::size_t kRegistrationAddressesKept = 10000;
}  // namespace

// Tells whether the address has used its allowance, dropping expired times on the way. With a
// limit of 3 and registrations at seconds 0, 100 and 200, second 3599 is still refused; at 3600
// the first one leaves, two remain and a new one is allowed.
bool GameService::registrationsSpent(const std::string& address) {
    // An unknown address, or a limit of zero or less, turns the quota off. registered() tests the
    // same condition, so nothing is recorded that would not be checked.
    if (address.empty() || config_.registrationsPerAddressPerHour <= 0) return false;
    const auto it = registrations_.find(address);
    if (it == registrations_.end()) return false;
    // Times are appended in order, so the oldest is in front and removal can stop at the first one
    // still inside the window.
    std::deque<int64_t>& times = it->second;
    while (!times.empty() && now() - times.front() >= kRegistrationWindowSeconds) times.pop_front();
    return times.size() >= static_cast<std::size_t>(config_.registrationsPerAddressPerHour);
}

void GameService::registered(const std::string& address) {
    if (address.empty() || config_.registrationsPerAddressPerHour <= 0) return;
    // The sweep walks the whole map, so it is put off until the map is large.
    if (registrations_.size() >= kRegistrationAddressesKept) {
        for (auto it = registrations_.begin(); it != registrations_.end();) {
            // The last time is the newest; once that has expired, so have the others. erase
            // returns the next entry, which is why the loop advances only in the other branch.
            if (it->second.empty() || now() - it->second.back() >= kRegistrationWindowSeconds) it = registrations_.erase(it);
            else ++it;
        }
    }
    registrations_[address].push_back(now());
}

GameService::Reply GameService::login(const Request& r) {
    // Both login types share this path: 24 logs in by device and creates the account if needed, 2
    // by name and password. Version and key are checked before any account is looked up, so an
    // outdated client is told to update and not that its password is wrong.
    const bool guest = r.msg.msgType == 24;
    const std::string name = textOr(r.msg, 257);
    const std::string device = textOr(r.msg, 259);
    // The description carries the update link here, not a message.
    if (textOr(r.msg, 262) != config_.version) return fail(Code::LoginOldVersion, config_.updateLink);
    const std::string key = textOr(r.msg, 343);
    // The key is derived from whichever identity this login uses, the device for a guest and the
    // name otherwise. Both sides must pick the same one or the keys differ.
    if (key != net::loginKey(guest ? device : name, config_.clientKey)) return fail(Code::LoginBadKey, "bad login key");

    std::optional<Account> account;
    if (guest) {
        if (device.empty()) return fail(Code::LoginNoGuest, "no device id");
        // A device that already has a guest account gets it back, so coins survive a new login.
        // Only without one is an account created.
        account = store_.guestByDevice(device);
        for (int attempt = 0; !account && attempt < 5; ++attempt) {
            NewAccount a;
            // Seven digits after "guest" make 12 characters, the longest name the account-name
            // rule allows. The 9,000,000 possible names can still collide, and a refused creation
            // is tried again with a new number, five times in all.
            a.name = "guest" + std::to_string(std::uniform_int_distribution<int>(1000000, 9999999)(random_));
            a.guest = true;
            a.deviceId = device;
            a.cpid = textOr(r.msg, 261);
            a.startBalance = config_.startBalance;
            AccountId id = 0;
            if (store_.createAccount(a, &id) == Refusal::None) account = store_.accountById(id);
        }
        if (!account) return fail(Code::LoginNoGuest, "no guest account");
    } else {
        account = store_.accountByName(name);
        if (!account) return fail(Code::LoginUnknownAccount, "unknown account");
        // A guest account cannot be entered by name, whatever password is sent. The answer is the
        // same as for a wrong password.
        if (account->guest || !store_.checkPassword(account->id, textOr(r.msg, 258))) {
            return fail(Code::LoginWrongPassword, "wrong password");
        }
    }
    const std::string token = store_.openSession(account->id);
    // Leaves before the takeover below, so a login that gets no session does not disturb the seat
    // held by the earlier one.
    if (token.empty()) return fail(Code::LoginNoSession, "no session");
    lastSeen_[account->id] = now();
    // Read before the takeover: the answer sends the client back to the seat
    // its earlier login holds, and the takeover ends that login's connection.
    std::optional<TablePlace> seat;
    // The table side may be absent; login then works without offering a seat.
    if (tables_) {
        seat = tables_->seatOf(account->id);
        tables_->accountTakenOver(account->id);
    }

    LoginMessageResponse out;
    out.setErrorCode(0);
    out.setTokenId(token.c_str());
    out.setFullName(account->name.c_str());
    if (!account->email.empty()) out.setEmail(account->email.c_str());
    out.setBirthday(account->birthday);
    out.setBalance(static_cast<int>(wireMoney(account->balance) & 0x7fffffff));
    out.setGender(account->gender);
    out.setLevel(account->level);
    out.setAvatarId(account->avatarId);
    // Settings that are not configured are left out of the reply rather than sent as empty text.
    if (!config_.smsNumber.empty()) out.setServiceNumber(config_.smsNumber.c_str());
    if (!config_.smsSyntax.empty()) out.setSyntax(config_.smsSyntax.c_str());
    // Host, port and table are present only when there is a seat to return to. Their values are
    // those of the seat read before the takeover.
    if (seat) {
        out.setHost(config_.tableHost.c_str());
        out.setPort(config_.tablePortOf(seat->gameId, seat->level, seat->roomId));
        out.setGameId(static_cast<uint16_t>(seat->gameId));
        out.setGameLevel(static_cast<uint8_t>(seat->level));
        out.setTableId(static_cast<uint8_t>(seat->tableId));
        out.setRoomId(static_cast<uint8_t>(seat->roomId));
    }
    // A parameter past the client's copy buffer would be dropped by it (it
    // used to end the client); none may leave this server.
    for (int i = 0; i < getCountParam(out.getMsg()); ++i) {
        // Runs on the finished message, so it covers each field set above, including those copied
        // from the configuration. A field added to the reply belongs before this loop.
        if (net::paramBytes(getParam(out.getMsg(), i)).size > kMaxLoginParam) {
            return fail(Code::LoginReplyTooLong, "reply too long");
        }
    }
    return reply(out);
}

GameService::Reply GameService::updateAccount(const Request& r) {
    // The name and digest in the message are the new values; which account changes is decided by
    // the token alone. Both are checked before the store is called, and one call changes them
    // together.
    const std::string name = textOr(r.msg, 257);
    const std::string digest = textOr(r.msg, 258);
    if (!validAccountName(name)) return fail(Code::UpdateNameRefused, "a name is 6 to 12 letters and digits");
    if (!validDigest(digest)) return fail(Code::UpdateBadPassword, "bad password digest");
    const Refusal refusal = store_.renameAccount(r.account, name, digest);
    if (refusal != Refusal::None) return fail(Code::UpdateNameRefused, "name taken");
    MpMessageResponse ok(6);
    ok.setErrorCode(0);
    return reply(ok);
}

GameService::Reply GameService::playerDetails(const Request& r) {
    // Looks up any player by name, not just the caller. Only the friend flag below depends on who
    // is asking.
    const std::optional<Account> a = store_.accountByName(textOr(r.msg, 257));
    if (!a) return fail(Code::DetailsUnknownPlayer, "unknown account");
    MpGetInfoPlayerGameResponse out;
    out.setErrorCode(0);
    out.setUsername(a->name);
    out.setBalance(wireMoney(a->balance));
    // Avatar, level and achievements travel as one byte each, so just the low eight bits of a
    // larger number would arrive.
    out.setAvatarId(static_cast<uint8_t>(a->avatarId));
    out.setLevel(static_cast<uint8_t>(a->level));
    out.setInfoNumber3(static_cast<uint32_t>(a->stats[2]));
    out.setInfoNumber1(static_cast<int32_t>(a->stats[0]));
    out.setInfoNumber2(static_cast<int32_t>(a->stats[1]));
    out.setAchievementLevel0(static_cast<uint8_t>(a->achievements[0]));
    out.setAchievementLevel1(static_cast<uint8_t>(a->achievements[1]));
    out.setAchievementLevel2(static_cast<uint8_t>(a->achievements[2]));
    out.setFriendFlag(store_.areFriends(r.account, a->id) ? 1 : 0);
    return reply(out);
}

// Besides keeping the account online through onMessage, a ping delivers events waiting for it,
// such as event 1 that cardTopUp adds. With none waiting the list is left out of the reply.
GameService::Reply GameService::ping(const Request& r) {
    MpPingMessageResponse out;
    out.setErrorCode(0);
    const std::vector<uint8_t> events = store_.takeEvents(r.account);
    if (!events.empty()) out.setEventList(events);
    return reply(out);
}

GameService::Reply GameService::balance(const Request& r) {
    // Read from the store at each request, so it includes changes made through other connections.
    // A valid token does not guarantee that the account is found, hence the check.
    const std::optional<Account> a = store_.accountById(r.account);
    if (!a) return fail(Code::BalanceUnknownAccount, "unknown account");
    MpGetBalanceMessageResponse out;
    out.setErrorCode(0);
    out.setBalance(wireMoney(a->balance));
    return reply(out);
}

// ---- Payment -------------------------------------------------------------------------

GameService::Reply GameService::purchaseInfo(const Request& r) {
    int chargeId = 0;
    // The result is ignored on purpose: without the field the charge id stays 0 and the store is
    // asked for that one.
    firstByte(r.msg, 329, chargeId);
    const PurchaseOptions options = store_.purchaseOptions(chargeId);
    std::vector<RechargeInfo_s> sms;
    for (const SmsOption& o : options.sms) sms.push_back({o.keyword, o.serviceNumber, o.value0, o.value1, o.bonusPercent});
    std::vector<RechargeVISAInfo_s> inApp;
    for (const InAppOption& o : options.inApp) inApp.push_back({o.product, o.coins, o.priceCents, o.bonusPercent});
    MpGetInfoPurchaseMessageResponse out;
    out.setErrorCode(0);
    out.setRechargeList(sms);
    out.setInAppRechargeList(inApp);
    // The flag is sent beside the lists, which are filled in either case.
    out.setEnable(options.enabled ? 1 : 0);
    return reply(out);
}

GameService::Reply GameService::cardTopUp(const Request& r) {
    // Two accounts can be involved: r.account enters the card and target receives its value. They
    // are the same unless the message names another player.
    const std::string telco = textOr(r.msg, 283);
    const std::string serial = textOr(r.msg, 284);
    const std::string cardCode = textOr(r.msg, 258);
    // Malformed input is turned away here and so never reaches useCard, which applies the daily
    // limit on attempts.
    if (telco != "VMS" && telco != "VNP" && telco != "VTE") return fail(Code::CardUnknownOperator, "unknown operator");
    if (serial.size() < 6 || serial.size() > 32) return fail(Code::CardSerialRefused, "bad serial");
    if (cardCode.size() < 12 || cardCode.size() > 32) return fail(Code::CardRefused, "bad card code");
    AccountId target = r.account;
    const std::string targetName = textOr(r.msg, 257);
    if (!targetName.empty()) {
        const std::optional<Account> a = store_.accountByName(targetName);
        if (!a) return fail(Code::CardOtherAccount, "no such account");
        target = a->id;
    }
    // The day is the number of whole UTC days since the epoch: second 172,799 is still day 1 and
    // 172,800 starts day 2. The daily limits therefore turn over at midnight UTC.
    const MoneyOutcome used = store_.useCard(r.account, target, telco, serial, cardCode, now() / 86400);
    switch (used.refusal) {
        case Refusal::None: break;
        case Refusal::Exhausted:
            return fail(Code::CardAttemptsExhausted, "too many card attempts today");
        case Refusal::AlreadyUsed:
            return fail(Code::CardSerialRefused, "card already used");
        case Refusal::StoreFailed:
            return fail(Code::CardStoreFailed, "the server could not store the card");
        default:
            return fail(Code::CardRefused, "card not accepted");
    }
    // Reached only after a successful card. The account that was credited, perhaps not the caller,
    // hears of it through its next ping.
    store_.addEvent(target, 1);
    const std::optional<Account> payer = store_.accountById(r.account);
    MpRechargeByCardMessageResponse out;
    out.setErrorCode(0);
    // This is the caller's own balance, read after the card was used; when the coins went to
    // another player it does not include them.
    out.setBalance(wireMoney(payer ? payer->balance : 0));
    return reply(out);
}

GameService::Reply GameService::purchaseReport(const Request& r) {
    // No token and no receipt: kept for checking with the store out of band, never credited.
    store_.logPurchaseReport(textOr(r.msg, 257), textOr(r.msg, 259), textOr(r.msg, 363), textOr(r.msg, 366));
    return none();
}

GameService::Reply GameService::giftCode(const Request& r) {
    const int64_t day = now() / 86400;
    // Failures are counted against account, address and device together. The device comes from the
    // stored account and not from the message, so a request cannot choose it.
    TryOrigin origin;
    origin.account = r.account;
    origin.address = outbox_.addressOf(r.conn);
    if (const std::optional<Account> a = store_.accountById(r.account)) origin.device = a->deviceId;
    // Tested before the code is looked at, so once the day's limit is reached a correct code is
    // refused as well.
    if (store_.giftCodeFailures(origin, day) >= config_.giftCodeAttemptsPerDay)
        return fail(Code::GiftCodeAttemptsExhausted, "too many attempts today");
    const std::string giftCode = textOr(r.msg, 332);
    // An empty code or one over 32 bytes skips the store and is treated as not found, which still
    // counts as a failed attempt below.
    const MoneyOutcome used = giftCode.empty() || giftCode.size() > 32 ? MoneyOutcome{Refusal::NotFound, 0, 0}
                                                                       : store_.redeemGiftCode(r.account, giftCode);
    if (!used.ok()) {
        // Only failures are recorded, an already used code among them. Redeeming valid codes does
        // not use up attempts.
        store_.addGiftCodeFailure(origin, day);
        return fail(Code::GiftCodeRefused,
                    used.refusal == Refusal::AlreadyUsed ? "code already used" : "code not accepted");
    }
    MpGiftCodeMessageResponse out;
    out.setErrorCode(0);
    out.setBalance(wireMoney(used.balance));
    return reply(out);
}

GameService::Reply GameService::luckyDraw(const Request& r) {
    const std::string device = textOr(r.msg, 259);
    if (device.empty()) return fail(Code::LuckyNoDevice, "no device id");
    // The spin is made before it is known whether a draw is left. Prize and value then go to the
    // store in one call, so what is credited belongs to the value the client shows; if the store
    // refuses, the spin is discarded.
    const LuckySpin spin = spinLucky(random_);
    const MoneyOutcome drawn = store_.luckyDraw(r.account, device, now() / 86400, spin.prize, spin.value);
    MpCheckLuckyMessageResponse out;
    out.setErrorCode(0);
    // Result 1 says no draw is left today; the client then ignores the value.
    out.setGameResult(drawn.ok() ? 0 : 1);
    out.setPercentageResult(static_cast<uint16_t>(drawn.ok() ? spin.value : 0));
    return reply(out);
}

// ---- Leaderboards, rooms, tables, invitations -----------------------------------------

GameService::Reply GameService::leaderboard(const Request& r) {
    int type = -1;
    // A byte cannot be negative, so the upper bound is enough; the starting -1 never reaches the
    // store because a missing field returns here.
    if (!firstByte(r.msg, 271, type) || type > 2) return fail(Code::LeaderboardUnknown, "unknown leaderboard");
    std::vector<TopInfo_s> rows;
    for (const Account& a : store_.leaders(type, kLeaderRows)) {
        // The column shown depends on the board: 0 is the balance, 1 the level and 2 the fish
        // score. All pass through wireMoney, so a negative score would appear as 0.
        const int64_t value = type == 0 ? a.balance : type == 1 ? a.level : a.fishScore;
        rows.push_back({static_cast<uint32_t>(a.avatarId), wireMoney(value), static_cast<uint8_t>(a.level),
                        static_cast<uint8_t>(online(a.id) ? 1 : 0), a.name});
    }
    MpLoadTopMessageResponse out;
    out.setErrorCode(0);
    out.setTopList(rows);
    return reply(out);
}

GameService::Reply GameService::invitablePlayers(const Request& r) {
    // Candidates are the players who have a table list open for the same game and level, in any
    // room, because that open connection is what an invitation is sent over.
    int friendsOnly = 0, level = 0, gameId = 0;
    firstByte(r.msg, 374, friendsOnly);
    if (!firstByte(r.msg, 300, level) || !u16(r.msg, 299, gameId)) return fail(Code::InvitableNoRoom, "no room given");
    std::vector<TopInfo_s> rows;
    for (const auto& [conn, listing] : listings_) {
        if (listing.account == r.account || listing.gameId != gameId || listing.level != level) continue;
        // Only the value 1 filters; a missing field keeps 0 and lists everyone who matches. The
        // store is asked last, after the cheap comparisons have thinned the list.
        if (friendsOnly == 1 && !store_.areFriends(r.account, listing.account)) continue;
        if (const auto a = store_.accountById(listing.account)) {
            // The online mark is a fixed 1, since each row comes from a connection that is still
            // registered.
            rows.push_back({static_cast<uint32_t>(a->avatarId), wireMoney(a->balance), static_cast<uint8_t>(a->level), 1,
                            a->name});
        }
        if (static_cast<int>(rows.size()) >= kMaxListEntries) break;
    }
    MpLoadWaitingPlayerResponse out;
    out.setErrorCode(0);
    out.setTopList(rows);
    return reply(out);
}

GameService::Reply GameService::invite(const Request& r) {
    // The invite box keeps its connection while it is shown.
    outbox_.setIdleLimit(r.conn, 600);
    const std::optional<Account> invitee = store_.accountByName(textOr(r.msg, 257));
    const std::optional<Account> inviter = store_.accountById(r.account);
    // The request has no reply type, so each failure here and below is silent.
    if (!invitee || !inviter || !tables_) return none();
    // The table is the inviter's own, never one the message names.
    const std::optional<TablePlace> seat = tables_->seatOf(r.account);
    // The push can only travel over the invitee's open table list. Without one there is no
    // connection to reach that player on, and the invitation is dropped.
    auto listing = listingOf_.find(invitee->id);
    if (!seat || listing == listingOf_.end()) return none();
    MpInvitePlayerNotify push;
    push.setUsername(inviter->name);
    push.setHost(config_.tableHost);
    push.setPort(config_.tablePortOf(seat->gameId, seat->level, seat->roomId));
    push.setGameId(static_cast<uint16_t>(seat->gameId));
    push.setGameLevel(static_cast<uint8_t>(seat->level));
    push.setTableId(static_cast<uint8_t>(seat->tableId));
    push.setRoomId(static_cast<uint8_t>(seat->roomId));
    // Goes to the invitee's connection, not to the one that sent the request.
    outbox_.send(listing->second, *push.getMsg());
    return none();
}

GameService::Reply GameService::roomList(const Request& r) {
    int level = 0, gameId = 0;
    // Levels run from 0 to 3 and games from 0 to 1. Missing fields are refused here, unlike in
    // tableList, where they stay 0.
    if (!firstByte(r.msg, 300, level) || level > 3) return fail(Code::RoomsUnknownLevel, "unknown level");
    if (!u16(r.msg, 299, gameId) || gameId > 1) return fail(Code::RoomsUnknownGame, "unknown game");
    // Two parallel lists: entry i of both describes the same room, so they must be filled in the
    // same pass.
    std::vector<uint8_t> states;
    std::vector<uint32_t> bets;
    for (const Room& room : store_.rooms(gameId, level)) {
        // Keeps the low seven bits, so the byte sent is at most 127: a state of 0x83 goes out as
        // 0x03.
        states.push_back(static_cast<uint8_t>(room.state & 0x7f));
        bets.push_back(room.bet);
    }
    MpLoadRoomMessageResponse out;
    out.setErrorCode(0);
    out.setRoomStates(states);
    out.setBetList(bets);
    return reply(out);
}

GameService::Reply GameService::tableList(const Request& r) {
    // Missing fields stay 0 and are not refused by themselves; whether the room exists is for the
    // store to say.
    int level = 0, gameId = 0, roomId = 0;
    firstByte(r.msg, 300, level);
    u16(r.msg, 299, gameId);
    firstByte(r.msg, 301, roomId);
    const std::optional<Room> room = store_.room(gameId, level, roomId);
    if (!room) return fail(Code::TablesUnknownRoom, "unknown room");
    // One open list per account: a newer one replaces the older.
    auto old = listingOf_.find(r.account);
    // A repeated request on the same connection skips this and simply overwrites its entry, which
    // is how a client can switch rooms without reconnecting.
    if (old != listingOf_.end() && old->second != r.conn) {
        // The old entry goes before the close. When onClosed then runs for that connection it
        // finds nothing and returns, leaving the account's entry in listingOf_ alone.
        listings_.erase(old->second);
        outbox_.close(old->second, "replaced by a newer table list");
    }
    // From here on publishTable and invite can reach this connection. Both maps are written
    // together because each one is used to find the entry in the other.
    listings_[r.conn] = {r.account, gameId, level, roomId};
    listingOf_[r.account] = r.conn;
    // The list stays open while the room is shown; the client sends nothing on it.
    outbox_.setIdleLimit(r.conn, 0);
    MpLoadTablesMessageResponse out;
    out.setErrorCode(0);
    out.setHost(config_.tableHost.c_str());
    out.setPort(config_.tablePortOf(gameId, level, roomId));
    // The count is one byte on the wire; 300 tables would be announced as 255, not as the 44 a
    // plain cast would give.
    out.setTotalTables(static_cast<uint8_t>(std::clamp(room->totalTables, 0, 255)));
    out.setTableList(tables_ ? tables_->occupancy(gameId, level, roomId) : std::vector<ClientTableInfo_s>{});
    return reply(out);
}

GameService::Reply GameService::leaveRoom(const Request& r) {
    auto it = listingOf_.find(r.account);
    // Drops the registration without closing the connection. onClosed receives the id as a copy,
    // so it may erase the very entry this iterator points to.
    if (it != listingOf_.end()) onClosed(it->second);
    return none();
}

GameService::Reply GameService::playNow(const Request& r) {
    // Game 1 is used when the message names none.
    int gameId = 1;
    u16(r.msg, 299, gameId);
    const std::optional<Account> me = store_.accountById(r.account);
    MpMessageResponse out(184);
    out.setErrorCode(0);
    // Searches from level 0 upwards, then rooms in the store's order, then tables by number, and
    // takes the first that fits. If the account is not found the loop does not run and the answer
    // is the empty host below.
    for (int level = 0; me && level < 4; ++level) {
        for (const Room& room : store_.rooms(gameId, level)) {
            // A balance equal to the bet is enough.
            if (room.bet > me->balance) continue;
            std::vector<ClientTableInfo_s> taken;
            // Fetched once per room and then searched for each table number.
            if (tables_) taken = tables_->occupancy(gameId, level, room.roomId);
            // The table number is sent as one byte, so the search stops at 255 even in a larger
            // room.
            for (int t = 0; t < room.totalTables && t < 256; ++t) {
                const auto busy = std::find_if(taken.begin(), taken.end(),
                                               [&](const ClientTableInfo_s& x) { return x.tableNumber == t; });
                // A table missing from the occupancy list counts as free. A listed one is passed
                // over only when full, for example 4 seated of 4 seats. Nothing is reserved here;
                // the client gets a place to try.
                if (busy != taken.end() && busy->seatedCount >= busy->seatCount) continue;
                const std::string host = config_.tableHost;
                const uint16_t tablePort = config_.tablePortOf(gameId, level, room.roomId);
                // High byte first, as u16 reads it: port 8080 is 0x1F90 and goes out as 1F 90.
                const uint8_t port[2] = {static_cast<uint8_t>(tablePort >> 8), static_cast<uint8_t>(tablePort)};
                const uint8_t lvl = static_cast<uint8_t>(level), table = static_cast<uint8_t>(t),
                              roomId = static_cast<uint8_t>(room.roomId);
                out.addComponent(294, host.data(), host.size());
                out.addComponent(295, port, 2);
                out.addComponent(300, &lvl, 1);
                out.addComponent(314, &table, 1);
                out.addComponent(301, &roomId, 1);
                return reply(out);
            }
        }
    }
    // An empty host tells the client that no table is free.
    out.addComponent(294, "", 0);
    return reply(out);
}

// ---- Shop and inventory ----------------------------------------------------------------

GameService::Reply GameService::buy(const Request& r) {
    int itemId = 0, count = 1, type = 0, option = 1;
    if (!firstByte(r.msg, 275, itemId) || !firstByte(r.msg, 271, type))
        return fail(Code::BuyUnknownItem, "unknown item");
    // Count and option are optional and keep their default of 1; item and type are not, and their
    // absence is refused above.
    firstByte(r.msg, 276, count);
    firstByte(r.msg, 319, option);
    // The price comes from the server's table. The message picks an item and an option but has no
    // say in what they cost.
    const ShopPrice price = shopPrice(type, itemId, option);
    if (!price.sold) return fail(Code::BuyUnknownItem, "unknown item");
    // Only items of kind kItem can be bought in numbers, up to 99; a gun or an avatar is bought
    // singly.
    if (count < 1 || count > 99 || (type != kItem && count != 1)) return fail(Code::BuyBadCount, "bad count");
    InventoryItem item;
    item.itemId = itemId;
    item.type = type;
    item.count = count;
    // The whole sum is passed, so 3 units at 500 are charged as 1500 in one store call. The
    // duration stays separate, with 0 meaning unlimited.
    const MoneyOutcome bought = store_.buyItem(r.account, item, price.durationSeconds, price.unitPrice * count, now());
    if (bought.refusal == Refusal::NotEnoughMoney) return fail(Code::BuyNotEnoughMoney, "not enough money");
    if (!bought.ok()) return fail(Code::BuyUnknownItem, "not sold");
    MpBuyItemMessageResponse out;
    out.setErrorCode(0);
    return reply(out);
}

GameService::Reply GameService::equip(const Request& r) {
    int itemId = 0, type = 0;
    // Both fields must be present, and since the row has no reply type an incomplete request
    // simply changes nothing.
    if (firstByte(r.msg, 275, itemId) && firstByte(r.msg, 271, type)) store_.equipItem(r.account, itemId, type, now());
    return none();
}

GameService::Reply GameService::inventory(const Request& r) {
    const long type = decimal(r.msg, 271);
    // decimal gives -1 for a missing or malformed kind, so the lower bound covers those cases too.
    if (type < 0 || type > 2) return fail(Code::InventoryUnknownKind, "unknown kind");
    std::vector<std::vector<std::string>> rows;
    for (const InventoryItem& item : store_.inventory(r.account, static_cast<int>(type), now())) {
        // Days are rounded up, so an item with one second left shows 1 day, (1 + 86399) / 86400,
        // and one with 86,401 seconds shows 2. An item without an expiry shows 0.
        const int64_t daysLeft = item.expiresAt ? (item.expiresAt - now() + 86399) / 86400 : 0;
        rows.push_back({decimalText(item.itemId), decimalText(item.count), item.inUse ? "1" : "0", decimalText(daysLeft)});
        if (static_cast<int>(rows.size()) >= kMaxListEntries) break;
    }
    LoadInventoryMessageResponse out;
    out.setErrorCode(0);
    out.setItemList(rows);
    return reply(out);
}

GameService::Reply GameService::sell(const Request& r) {
    const long itemId = decimal(r.msg, 275), count = decimal(r.msg, 276), type = decimal(r.msg, 271);
    // Unlike buy, there are no defaults: a missing count reads as -1 and the request is dropped
    // without an answer.
    if (itemId < 0 || type < 0 || type > 2 || count < 1 || count > 99) return none();
    const int64_t unit = salePrice(static_cast<int>(type), static_cast<int>(itemId));
    // A sale price of zero or less means the item cannot be sold back.
    if (unit <= 0) return none();
    // The payout is the server's unit price times the count, so the client never states what it is
    // owed.
    store_.sellItem(r.account, static_cast<int>(itemId), static_cast<int>(type), static_cast<int>(count), unit * count,
                    now());
    return none();
}

// ---- Friends -------------------------------------------------------------------------------

GameService::Reply GameService::friendList(const Request& r) {
    std::vector<std::vector<std::string>> rows;
    for (const FriendEntry& f : store_.friends(r.account)) {
        // All six columns are text, as this family requires. The last is "0" while the request
        // awaits this player's answer and "1" otherwise; the balance has the same limits as in the
        // binary replies.
        rows.push_back({decimalText(f.account.avatarId), f.account.name, decimalText(wireMoney(f.account.balance)),
                        decimalText(f.account.level), online(f.account.id) ? "1" : "0", f.waitingForMyAnswer ? "0" : "1"});
        if (static_cast<int>(rows.size()) >= kMaxListEntries) break;
    }
    LoadFriendMessageResponse out;
    out.setErrorCode(0);
    out.setFriendList(rows);
    // There is one page only, holding up to 100 friends.
    out.setPage(0);
    return reply(out);
}

GameService::Reply GameService::addFriend(const Request& r) {
    const std::optional<Account> other = store_.accountByName(textOr(r.msg, 257));
    // Asking oneself gets the same answer as an unknown name, so no account can become its own
    // friend through here.
    if (!other || other->id == r.account) return fail(Code::FriendUnknownPlayer, "no such player");
    if (store_.requestFriend(r.account, other->id) != Refusal::None)
        return fail(Code::FriendAlreadyAsked, "already asked");
    AddFriendMessageResponse out;
    out.setErrorCode(0);
    return reply(out);
}

GameService::Reply GameService::answerFriend(const Request& r) {
    const std::optional<Account> asker = store_.accountByName(textOr(r.msg, 257));
    const long answer = decimal(r.msg, 287);
    // Only two answers have a meaning: 297 is passed on as true and 298 as false. Anything else,
    // including the -1 of a missing field, leaves the request as it stands.
    if (asker && (answer == 297 || answer == 298)) store_.answerFriend(r.account, asker->id, answer == 297);
    return none();
}

}  // namespace server
