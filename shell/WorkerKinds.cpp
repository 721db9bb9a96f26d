// The worker kinds: each is one block below, built by name, holding its
// request (through the message class), its slot and codes, how it waits, what
// it stores of the reply and the cache that data lands in. A new kind is a
// name in WorkerId and one block here.

#include <array>
#include <cstdio>

#include "net/messages/ByteReader.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"
#include "net/messages/ParamTags.h"
#include "net/messages/Records.h"
#include "shell/OutcomeCodes.h"
#include "shell/RoomStruct.h"
#include "shell/RuntimeHooks.h"
#include "shell/WorkerCaches.h"
#include "shell/WorkerKind.h"
#include "shell/WorkerResult.h"

namespace shell {

namespace {

// ---- The row builder ---------------------------------------------------------

// A kind by name: the request and slot are given, every other trait has the
// common default (game port, first message is the reply, "timeout" without
// one, a non-zero binary error code is the outcome).
class Row {
public:
    Row(WorkerId id, const char* name, WorkerKind::Request request) {
        kind_.id = id;
        kind_.name = name;
        kind_.request = std::move(request);
    }
    Row& reports(OutcomeSlot& slot, const char* success) {
        kind_.slot = &slot;
        kind_.success = success;
        return *this;
    }
    Row& withoutReply(const char* code) {
        kind_.noReply = code;
        return *this;
    }
    Row& waits(Wait wait, int replyType = 0) {
        kind_.wait = wait;
        kind_.replyType = replyType;
        return *this;
    }
    Row& errors(Errors rule) {
        kind_.errors = rule;
        return *this;
    }
    Row& textFamily() {
        kind_.family = Family::Legacy;
        return *this;
    }
    Row& onPort(Port port) {
        kind_.port = port;
        return *this;
    }
    Row& stores(WorkerKind::Store store) {
        kind_.store = std::move(store);
        return *this;
    }
    Row& sendOnlyWhen(std::function<bool(const WorkerArgs&, const SessionData&)> test) {
        kind_.sendOnly = std::move(test);
        return *this;
    }
    Row& forgets(std::function<void()> forget) {
        kind_.forget = std::move(forget);
        return *this;
    }
    // Sent, and the connection dropped at once; no slot hears of it.
    Row& sendOnly() {
        kind_.wait = Wait::None;
        kind_.noReply = nullptr;
        return *this;
    }
    // Sent, the connection kept for `span` and then closed, and `success`
    // reported whatever the server said meanwhile.
    Row& lingers(std::chrono::milliseconds span, OutcomeSlot& slot, const char* success) {
        sendOnly();
        kind_.linger = span;
        return reports(slot, success);
    }
    // The chained calls return Row&, so a finished row is returned as a named
    // local (no copy of its functions) and handed over by move.
    operator WorkerKind() const& { return kind_; }
    operator WorkerKind() && { return std::move(kind_); }

private:
    WorkerKind kind_;
};

// ---- Building requests -------------------------------------------------------

template <class Message>
MsgPtr withToken(Message& m, const SessionData& session) {
    m.setTokenId(session.tokenId);
    return m.releaseMsg();
}

// A legacy request: the token first, then the row's fields in order.
template <class Message, class... Fields>
MsgPtr legacy(const SessionData& session, Fields&&... fields) {
    Message m;
    m.init(nullptr, session.tokenId.c_str(), std::forward<Fields>(fields)...);
    return m.releaseMsg();
}

// Arguments are held wide; the wire takes one or two bytes of them.
std::uint8_t byteOf(std::uint32_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

std::uint16_t twoBytesOf(std::uint32_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

// A message without a class of its own: its number parameters, then the token.
MsgPtr plainWithGameId(long type, const WorkerArgs& a, const SessionData& session) {
    MpMessageRequest m(type);
    std::string id;
    net::putU16(id, twoBytesOf(a.gameId));
    m.addComponent(net::tag::kGameId, id.data(), id.size());
    return withToken(m, session);
}

// The login and the room screen's re-login. The guest form sends neither the
// name nor a password, which makes the message the guest login (type 24).
MsgPtr loginRequest(const std::string& username, const std::string& password, bool guest, const WorkerArgs& a) {
    LoginMessageRequest m;
    m.initLogin(guest ? std::string() : username, guest ? std::string() : password, a.deviceId, a.cpid,
                serverEndpoints().clientKey);
    return m.releaseMsg();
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

// A reply that names a table (a login with an unfinished game, a play-now
// answer): the record to join it with. The join worker makes the connection.
std::unique_ptr<roomStruct> joinRecordOf(const MsgHeader& reply) {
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
    return record;
}

template <class Record>
std::vector<Record> recordsOf(const MsgHeader& reply, int tag) {
    const net::ParamBytes p = net::paramBytes(getParamByTag(&reply, tag));
    return net::readRecordList<Record>(p.data, p.size);
}

// ---- Shared shapes -----------------------------------------------------------

using A = WorkerArgs;
using S = SessionData;
using Player = std::unique_ptr<ClientPlayerInfoEX_s>;

// Player details of someone, for one screen's cache; a failed fetch forgets
// the record that cache held.
Row playerDetails(WorkerId id, const char* name, OutcomeSlot& slot, Player& cache) {
    Row row(id, name, [](const A& a, const S& s) {
        MpGetInfoPlayerGameRequest m;
        m.setUsername(lowerAscii(a.player));
        return withToken(m, s);
    });
    row.reports(slot, "text_getinfo_success")
        .withoutReply("no_connection")
        .stores([&cache](const MsgHeader& reply, const A&, WorkerResult& result) -> const char* {
            result.hold(MpGetInfoPlayerGameResponse(&reply).getPlayerInfo(),
                        [&cache](ClientPlayerInfoEX_s& p) { cache = std::make_unique<ClientPlayerInfoEX_s>(p); });
            return nullptr;
        })
        .forgets([&cache] { cache.reset(); });
    return row;
}

// Only the enable value 1 turns purchases on.
Row purchaseInfo(WorkerId id, const char* name, OutcomeSlot& slot) {
    Row row(id, name, [](const A& a, const S& s) {
        MpGetInfoPurchaseMessageRequest m;
        m.setChargeId(s.rechargeId);
        m.setCountry(a.country);
        m.setOS("a");
        m.setProductCode(a.productCode);
        return withToken(m, s);
    });
    row.reports(slot, "success_getinfosms")
        .stores([](const MsgHeader& reply, const A&, WorkerResult&) -> const char* {
            std::uint8_t enable = 0;
            u8Of(reply, 333, enable);
            GameInfo::mUserInfo.setPurchaseOptions(recordsOf<RechargeInfo_s>(reply, 330),
                                                   recordsOf<RechargeVISAInfo_s>(reply, 362), enable == 1);
            return nullptr;
        });
    return row;
}

// The players one tab of the invite box may invite. The waiting-player list
// reads a record only while more than 16 bytes remain.
Row invitablePlayers(WorkerId id, const char* name) {
    Row row(id, name, [](const A& a, const S& s) {
        MpLoadWaitingPlayerRequest m;
        m.setPlayerType(byteOf(a.playerType));
        m.setGameLevel(byteOf(a.gameLevel));
        m.setGameId(twoBytesOf(a.gameId));
        return withToken(m, s);
    });
    row.reports(mErrorCode_LoadInvite, "success_loadtop")
        .stores([](const MsgHeader& reply, const A&, WorkerResult& result) -> const char* {
            const net::ParamBytes p = net::paramBytes(getParamByTag(&reply, 279));
            result.hold(net::readWaitingPlayers(p.data, p.size),
                        [](std::vector<TopInfo_s>& rows) { mCacheInvite = std::move(rows); });
            return nullptr;
        });
    return row;
}

// A record to join a table with lands in its holder; a play-now table also
// becomes the room's table server.
void landJoin(std::unique_ptr<roomStruct>& record, std::unique_ptr<roomStruct>& holder, bool remembersTheServer) {
    if (!record) return;
    if (remembersTheServer) {
        mIP = record->host;
        mPort = static_cast<std::uint16_t>(record->port);
    }
    holder = std::move(record);
}

// The friend list keeps six texts per friend: avatar, name, balance, level,
// online flag and status. A shorter entry is no friend the screen can show:
// it is skipped, with a line, so that the screen can read every position of
// what it keeps whatever the server sent.
constexpr std::size_t kFriendFields = 6;

// Keeps the rows that hold at least `fields` texts; each shorter one is
// skipped with a line naming `what`.
TextRows rowsWithAtLeast(TextRows rows, std::size_t fields, const char* what) {
    TextRows kept;
    kept.reserve(rows.size());
    for (auto& row : rows) {
        if (row.size() < fields) {
            std::printf("%s with %zu texts skipped\n", what, row.size());
            continue;
        }
        kept.push_back(std::move(row));
    }
    return kept;
}

TextRows friendRows(TextRows rows) {
    TextRows kept = rowsWithAtLeast(std::move(rows), kFriendFields, "friend entry");
    for (auto& row : kept) row.resize(kFriendFields);
    return kept;
}

// Owned goods of one kind (0 avatars, 1 guns, 2 items) become that kind's
// cache: the answer is the whole inventory of the kind, so a second answer
// replaces the first rather than doubling every entry. The screen reads four
// values of every entry (id, count, in-use flag, days); a shorter entry is
// skipped.
struct OwnedGoods {
    std::uint32_t kind = 0;
    TextRows rows;
};

constexpr std::size_t kOwnedGoodsFields = 4;

OwnedGoods ownedGoodsOf(std::uint32_t kind, TextRows rows) {
    return OwnedGoods{kind, rowsWithAtLeast(std::move(rows), kOwnedGoodsFields, "inventory entry")};
}

void landOwnedGoods(OwnedGoods& page) {
    TextRows* rows[] = {&mCacheInventoryAvatar, &mCacheInventoryWeapon, &mCacheInventoryItem};
    bool* loaded[] = {&isLoadedAvatar, &isLoadedWeapon, &isLoadedItem};
    if (page.kind > 2) return;
    *rows[page.kind] = std::move(page.rows);
    *loaded[page.kind] = true;
}

struct TopPage {
    std::uint8_t type = 0;
    std::vector<TopInfo_s> rows;
};

struct RoomList {
    std::vector<std::uint8_t> states;
    std::vector<std::uint32_t> bets;
};

// ---- The kinds ---------------------------------------------------------------

std::vector<WorkerKind> allKinds() {
    std::vector<WorkerKind> kinds;

    // The login stores what it used: the typed password, or none after a
    // guest login, which a later re-login of the room screen goes by.
    kinds.push_back(Row(WorkerId::Login, "pthread_login",
                        [](const A& a, const S&) { return loginRequest(a.username, a.password, a.guest, a); })
                        .reports(mErrorCode_HomeScene, "success_login")
                        .waits(Wait::UntilType, LoginMessageResponse::kMsgType)
                        .errors(Errors::Login)
                        .textFamily()
                        .stores([](const MsgHeader& reply, const A& a, WorkerResult& result) -> const char* {
                            GameInfo::mUserInfo.setAccount(accountOf(reply, a));
                            GameInfo::mUserInfo.setPassword(a.guest ? std::string() : a.password);
                            if (auto record = joinRecordOf(reply)) {
                                result.hold(std::move(record),
                                            [](std::unique_ptr<roomStruct>& r) { landJoin(r, mReconnectInfo, false); });
                                return outcome::kReconnect;
                            }
                            return errorCodeOf(reply, Family::Legacy) == outcome::kLoginGoesOn ? outcome::kLoginGoesOn
                                                                                               : nullptr;
                        }));

    kinds.push_back(Row(WorkerId::Register, "pthread_register",
                        [](const A& a, const S&) {
                            RegisterMessageRequest m;
                            m.init(nullptr, nullptr, a.username, a.passwordHash, a.deviceId, a.cpid, a.email);
                            return m.releaseMsg();
                        })
                        .reports(mErrorCode_HomeScene, "success_register")
                        .onPort(Port::Register)
                        .textFamily());

    // The room screen logs in again after a pause with the session's password,
    // as a guest when it has none; it keeps the name it was given.
    kinds.push_back(Row(WorkerId::ReloginChooseScene, "pthread_reconect_chooseScene",
                        [](const A& a, const S& s) {
                            return loginRequest(a.username, s.password, a.guest || s.password.empty(), a);
                        })
                        .reports(mErrorCode_ChooseRoom, "success_login")
                        .waits(Wait::UntilType, LoginMessageResponse::kMsgType)
                        .errors(Errors::Login)
                        .textFamily()
                        .stores([](const MsgHeader& reply, const A& a, WorkerResult&) -> const char* {
                            AccountFields f = accountOf(reply, a);
                            f.username = lowerAscii(a.username);
                            GameInfo::mUserInfo.setAccount(f);
                            return nullptr;
                        }));

    const WorkerKind::Store storeBalance = [](const MsgHeader& reply, const A&, WorkerResult&) -> const char* {
        std::uint32_t balance = 0;
        if (u32Of(reply, 267, balance)) GameInfo::mUserInfo.setBalance(balance);
        return nullptr;
    };
    kinds.push_back(Row(WorkerId::GetBalance, "pthread_getBalance",
                        [](const A&, const S& s) {
                            MpGetBalanceMessageRequest m;
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_MainScene, "balance")
                        .stores(storeBalance));

    kinds.push_back(
        playerDetails(WorkerId::GetInfoMyself, "pthread_getInfoMyself", mErrorCode_MainScene, mPlayerInfoMyself));

    // Account update has no message class of its own: the token comes first.
    kinds.push_back(Row(WorkerId::UpdateAccount, "pthread_updateAccount",
                        [](const A& a, const S& s) {
                            MpMessageRequest m(5);
                            m.setTokenId(s.tokenId);
                            m.addComponent(net::tag::kUsername, a.username.data(), a.username.size());
                            m.addComponent(net::tag::kPassword, a.passwordHash.data(), a.passwordHash.size());
                            return m.releaseMsg();
                        })
                        .reports(mErrorCode_MainScene, "text_change_account_info_success")
                        .withoutReply("no_connection"));

    kinds.push_back(Row(WorkerId::SendGiftCode, "pthread_sendGiftCode",
                        [](const A& a, const S& s) {
                            MpGiftCodeMessageRequest m;
                            m.setGiftCode(a.text);
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_MainScene, "text_giftcode_success")
                        .stores(storeBalance));

    kinds.push_back(purchaseInfo(WorkerId::GetInfoSMS, "pthread_getInfoSMS", mErrorCode_MainScene));

    // A top-up of the player's own account is not awaited. One of another
    // account reports its answer: a refusal as a missing account, an
    // acceptance by a code of its own, so that the screen hides its loading
    // overlay on any answer (the worker touches no node). The server knows
    // accounts in lower case.
    kinds.push_back(Row(WorkerId::Recharge, "pthread_recharge",
                        [](const A& a, const S& s) {
                            MpRechargeByCardMessageRequest m;
                            m.setChargeId(s.rechargeId);
                            m.setTelco(a.telco);
                            m.setSerial(a.text);
                            m.setPassword(a.passwordHash);
                            m.setUsername(lowerAscii(a.username));
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_MainScene, "success_recharge")
                        .errors(Errors::Account)
                        .sendOnlyWhen([](const A& a, const S& s) { return lowerAscii(a.username) == s.username; }));

    kinds.push_back(purchaseInfo(WorkerId::GetInfoSMSGame, "pthread_getInfoSMS_Game", mErrorCode_Game_New));
    kinds.push_back(playerDetails(WorkerId::GetInfo, "pthread_getInfo", mErrorCode_Game, mPlayerShow));
    kinds.push_back(
        playerDetails(WorkerId::GetInfoFriend, "pthread_getInfoFriend", mErrorCode_FriendScene, mPlayerInfoFriend));
    kinds.push_back(playerDetails(WorkerId::GetInfoTop, "pthread_getInfoTop", mErrorCode_TopScene, mPlayerInfoTop));

    kinds.push_back(Row(WorkerId::LoadTop, "pthread_loadTop",
                        [](const A& a, const S& s) {
                            MpLoadTopMessageRequest m;
                            m.setType(byteOf(a.itemType));
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_TopScene, "success_loadtop")
                        .withoutReply("no_connection")
                        .errors(Errors::Loose)
                        .stores([](const MsgHeader& reply, const A& a, WorkerResult& result) -> const char* {
                            result.hold(
                                TopPage{static_cast<std::uint8_t>(a.itemType), recordsOf<TopInfo_s>(reply, 279)},
                                [](TopPage& page) {
                                    mCacheTop = page.rows;
                                    if (page.type < mCacheTopByType.size()) {
                                        mCacheTopByType[page.type] = std::move(page.rows);
                                    }
                                });
                            return nullptr;
                        }));

    kinds.push_back(Row(WorkerId::LoadFriend, "pthread_loadFriend",
                        [](const A&, const S& s) { return legacy<LoadFriendMessageRequest>(s, "", 0, 0); })
                        .reports(mErrorCode_FriendScene, "success_loadfriend")
                        .textFamily()
                        .stores([](const MsgHeader& reply, const A&, WorkerResult& result) -> const char* {
                            result.hold(friendRows(listsOf(reply, 278)),
                                        [](TextRows& r) { mCacheFriend = std::move(r); });
                            return nullptr;
                        }));

    kinds.push_back(Row(WorkerId::AddFriend, "pthread_addFriend",
                        [](const A& a, const S& s) { return legacy<AddFriendMessageRequest>(s, a.player); })
                        .reports(mErrorCode_FriendScene, "success_addfriend")
                        .withoutReply("no_connection")
                        .textFamily());

    kinds.push_back(
        Row(WorkerId::LoadInventory, "pthread_LoadInventory",
            [](const A& a, const S& s) { return legacy<LoadInventoryMessageRequest>(s, static_cast<int>(a.itemType)); })
            .reports(mErrorCode_InventoryScene, "success_loadinventory")
            .withoutReply("no_connection")
            .textFamily()
            .stores([](const MsgHeader& reply, const A& a, WorkerResult& result) -> const char* {
                result.hold(ownedGoodsOf(a.itemType, listsOf(reply, 273)), landOwnedGoods);
                return nullptr;
            }));

    // A bought avatar is worn at once; other goods change nothing in the session.
    kinds.push_back(Row(WorkerId::OnBuy, "pthread_onBuy",
                        [](const A& a, const S& s) {
                            MpBuyItemMessageRequest m;
                            m.setItemId(byteOf(a.itemId));
                            m.setCounter(byteOf(a.count));
                            m.setType(byteOf(a.itemType));
                            m.setExpireType(byteOf(a.expireType));
                            return withToken(m, s);
                        })
                        .reports(mErrorcode_ObjItemDetails, "success_buyitem")
                        .stores([](const MsgHeader&, const A& a, WorkerResult&) -> const char* {
                            constexpr std::uint32_t kAvatarType = 0;
                            if (a.itemType == kAvatarType) GameInfo::mUserInfo.setAvatarId(a.itemId);
                            return nullptr;
                        }));

    // The wheel decides by the result byte; the error code is read loosely.
    kinds.push_back(Row(WorkerId::CheckLucky, "pthread_checkLucky",
                        [](const A& a, const S& s) {
                            MpCheckLuckyMessageRequest m;
                            m.setDeviceId(a.deviceId);
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_LuckyBonusScene, "checklucky_ok")
                        .withoutReply("no_connection")
                        .errors(Errors::Loose)
                        .stores([](const MsgHeader& reply, const A&, WorkerResult& result) -> const char* {
                            std::uint8_t drawn = 0;
                            u8Of(reply, 323, drawn);
                            if (drawn == 1) return outcome::kLuckyFall;
                            std::uint16_t percentage = 0;
                            u16Of(reply, 344, percentage);
                            result.hold(percentage, [](std::uint16_t& p) { mLuckyPercentage = p; });
                            return nullptr;
                        }));

    // The two tabs of the invite box ask at the same time: each has its own
    // kind, so that one tab's request does not drop the other's outcome.
    kinds.push_back(invitablePlayers(WorkerId::LoadInvite, "pthread_loadInvite"));
    kinds.push_back(invitablePlayers(WorkerId::LoadInvite1, "pthread_loadInvite1"));

    kinds.push_back(Row(WorkerId::LoadRoom, "pthread_loadRoom",
                        [](const A& a, const S& s) {
                            MpLoadRoomMessageRequest m;
                            m.setGameLevel(byteOf(a.gameLevel));
                            m.setGameId(twoBytesOf(a.gameId));
                            return withToken(m, s);
                        })
                        .reports(mErrorCode_ChooseRoom, "success_loadroom")
                        .withoutReply("no_connection")
                        .stores([](const MsgHeader& reply, const A&, WorkerResult& result) -> const char* {
                            RoomList list;
                            const net::ParamBytes states = net::paramBytes(getParamByTag(&reply, 293));
                            list.states = net::readRoomStates(states.data, states.size);
                            std::string bytes;
                            paramOf(reply, 304, bytes);
                            for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                                std::uint32_t v = 0;
                                for (std::size_t k = 0; k < 4; ++k) {
                                    v = (v << 8) | static_cast<std::uint8_t>(bytes[i + k]);
                                }
                                list.bets.push_back(v);
                            }
                            result.hold(std::move(list), [](RoomList& l) {
                                mCacheRoomStates = std::move(l.states);
                                mCacheRoomBets = std::move(l.bets);
                            });
                            return nullptr;
                        }));

    // A play-now answer names the table to join, or none (an empty host).
    kinds.push_back(
        Row(WorkerId::PlayNow, "pthread_playNow", [](const A& a, const S& s) { return plainWithGameId(183, a, s); })
            .reports(mErrorCode_ChooseRoom, "text_success_playnow")
            .waits(Wait::OnlyType, 184)
            .withoutReply("no_connection")
            .stores([](const MsgHeader& reply, const A& a, WorkerResult& result) -> const char* {
                auto record = joinRecordOf(reply);
                if (!record) return nullptr;
                record->gameId = static_cast<int>(a.gameId);
                result.hold(std::move(record), [](std::unique_ptr<roomStruct>& r) { landJoin(r, mInviteInfo, true); });
                return nullptr;
            }));

    // ---- Sends that await no answer ----
    kinds.push_back(Row(WorkerId::OnSale, "pthread_onSale",
                        [](const A& a, const S& s) {
                            return legacy<SellItemMessageRequest>(
                                s, std::to_string(a.itemId), static_cast<int>(a.count), std::to_string(a.itemType));
                        })
                        .reports(mErrorcode_ObjItemDetails, nullptr)
                        .sendOnly());

    kinds.push_back(Row(WorkerId::LeaveRoom, "leave_room", [](const A& a, const S& s) {
                        return plainWithGameId(199, a, s);
                    }).sendOnly());

    kinds.push_back(Row(WorkerId::EquipItem, "equip_item", [](const A& a, const S& s) {
                        MpEquipItemMessageRequest m;
                        m.setItemId(byteOf(a.itemId));
                        m.setType(byteOf(a.itemType));
                        return withToken(m, s);
                    }).sendOnly());

    kinds.push_back(Row(WorkerId::ReportPurchase, "report_purchase", [](const A& a, const S&) {
                        MpIAPInfoMessageRequest m;
                        m.setOS("a");
                        m.setUsername(a.username);
                        m.setDeviceId(a.deviceId);
                        m.setProductCode(a.productCode);
                        m.setItemCode(a.text);
                        return m.releaseMsg();
                    }).sendOnly());

    kinds.push_back(Row(WorkerId::AnswerFriend, "answer_friend", [](const A& a, const S& s) {
                        return legacy<AnswerFriendMessageRequest>(s, a.player, static_cast<int>(a.answer));
                    }).sendOnly());

    // The table's friend request claims success after a second, as the
    // table tells the player; only a failed connection is reported otherwise.
    kinds.push_back(Row(WorkerId::AddFriendFromTable, "add_friend_from_table", [](const A& a, const S& s) {
                        return legacy<AddFriendMessageRequest>(s, a.player);
                    }).lingers(std::chrono::seconds(1), mErrorCode_Game, "success_addfriend"));

    // Invitations go out one per worker, so a failed connection loses only
    // its own and never holds the engine thread.
    kinds.push_back(Row(WorkerId::InvitePlayer, "invite_player", [](const A& a, const S& s) {
                        MpInvitePlayMessageRequest m;
                        m.setUsername(a.player);
                        m.setGameId(twoBytesOf(a.gameId));
                        return withToken(m, s);
                    }).sendOnly());

    return kinds;
}

}  // namespace

const WorkerKind& workerKind(WorkerId id) {
    static const std::array<WorkerKind, static_cast<std::size_t>(WorkerId::Count)> table = [] {
        std::array<WorkerKind, static_cast<std::size_t>(WorkerId::Count)> byId;
        for (WorkerKind& kind : allKinds()) byId[static_cast<std::size_t>(kind.id)] = std::move(kind);
        return byId;
    }();
    return table[static_cast<std::size_t>(id)];
}

}  // namespace shell
