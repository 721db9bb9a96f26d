// Sections: constants and small helpers; the in-memory table state; join;
// the request table and its checks; play (fire, catch, items); the rank
// cycle; seats, kick and swap; chat, gift, balance, card; leaving; tick.
#include "server/table/TableService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/messages/MpMessages.h"
#include "net/messages/ParamTags.h"
#include "server/codes/ServerCodes.h"
#include "server/table/FishSchedule.h"
#include "server/table/RankResults.h"
#include "server/table/ShotWorth.h"

namespace server::table {

namespace {

// ---- constants and small helpers -----------------------------------------

using codes::Code;
using codes::number;

constexpr std::uint32_t kBombItem = 200;
constexpr std::uint32_t kStunItem = 201;
// One of these protects its owner from every kick while the store counts it: nothing here spends
// it, and useItem refuses its id.
constexpr std::uint32_t kBlockKickItem = 203;

constexpr int kSeats = 4;
// The connection of a seat held for its account's new login: none.
constexpr ConnId kNoConn = 0;
constexpr std::uint8_t kMinGunLevel = 1;
constexpr std::uint8_t kMaxGunLevel = 7;
constexpr std::uint16_t kScreenWidth = 800;
constexpr std::uint16_t kScreenHeight = 480;
// Bounds the queue of paid shots that wait for a catch. The 33rd pushes out the oldest, which can
// then no longer be matched.
constexpr std::size_t kMaxPendingShots = 32;
constexpr std::size_t kMaxEmotionSetBytes = 32;
constexpr std::size_t kMaxCardFieldBytes = 64;
// One more than the number of types, because the list is indexed by type and the fill in tableFor
// starts at type 1.
constexpr std::size_t kPriceEntries = GameData::kFishTypes + 1;
// Leaving a running team game costs three bets (the client warns of it),
// an individual one the bet.
constexpr std::int64_t kTeamLeavePenaltyBets = 3;
constexpr double kChatPerSecond = 2.0;
constexpr int kChatBurst = 5;
// Requests that cost a store read and a reply (balance, gift, card): the
// client sends a balance request every 10 s.
constexpr double kRepliesPerSecond = 2.0;
constexpr int kReplyBurst = 6;
// The price list the client reads is indexed by fish type; more entries
// than this would only fill the message.
constexpr std::size_t kMaxPriceEntries = 64;

// Rules are given as doubles, so a fraction such as 0.5 s survives; what is finer than a clock
// tick is cut off.
std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Used to compare names without regard to case. The cast matters, since tolower is undefined for a
// negative char; in the C locale only A to Z change, so other letters still compare byte by byte.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Cuts a text to at most max bytes without splitting a UTF-8 sequence.
std::string capText(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut would
    // fall inside a character, so the cut moves back. With "aé" (3 bytes) and max 2, text[2] is a
    // continuation byte, end becomes 1 and "a" remains.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The gun skins' catch bonus in per cent, for skins 102 to 113.
int skinBonus(std::uint8_t gunId) {
    // Skins 102 to 106 give 10, 107 to 110 give 20, 111 and 112 give 30, and 113 gives 40. A skin
    // outside the range gives 0 and must not reach the index.
    static constexpr std::array<int, 12> kBonus = {10, 10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 40};
    return gunId >= 102 && gunId <= 113 ? kBonus[gunId - 102] : 0;
}

// Chips and sums are signed 64-bit here but unsigned 32-bit in messages: a negative value becomes
// 0 and one too large becomes UINT32_MAX, instead of wrapping round.
std::uint32_t clampU32(std::int64_t v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, UINT32_MAX));
}

// A token bucket: burst requests at once, then rate per second.
struct RateLimit {
    // A negative value means not used yet. The first call fills the bucket to the burst, and later
    // calls keep it at 0 or more.
    double tokens = -1.0;
    TimePoint last;
    bool allow(TimePoint now, double rate, int burst) {
        if (tokens < 0.0) {
            tokens = burst;
            last = now;
        }
        // Refills for the time since the last call, up to the burst. At rate 2 and burst 5, five
        // requests pass at once, the sixth is refused, and half a second later one more passes. A
        // clock that steps back adds nothing.
        const double elapsed = std::chrono::duration<double>(now - last).count();
        tokens = std::min<double>(burst, tokens + std::max(0.0, elapsed) * rate);
        last = now;
        if (tokens < 1.0) return false;
        tokens -= 1.0;
        return true;
    }
};

}  // namespace

// ---- the in-memory table state ---------------------------------------------

namespace {

struct Player {
    ConnId conn = 0;
    Account account;
    std::string token;
    PlayerProfile profile;
    int seat = -1;  // 0-3; -1 while waiting for the end of a running rank game
    bool host = false;
    bool ready = false;
    std::uint64_t joinSerial = 0;  // fish with a larger serial were sent to this player
    std::int64_t chips = 0;        // rank games: own chips (individual games)
    std::uint32_t score = 0;       // won at this table (normal rooms) or in this game
    std::deque<Shot> shots;        // accepted shots not matched to a catch yet
    // Set while the seat waits for its account's new login (conn is kNoConn).
    std::optional<TimePoint> heldUntil;
    RateLimit fireRate;
    RateLimit chatRate;
    RateLimit replyRate;
};

// Rank tables go round this cycle: startGame enters Playing, endGame enters Results, and tick
// returns to Waiting. Normal rooms stay in Waiting for good, so test fishFlow() and not the phase
// to learn whether play runs.
enum class Phase { Waiting, Playing, Results };

// An open question to swap seats, at most one per table. It keeps connection ids and not Player
// pointers, because the players may move in memory before the answer comes.
struct Swap {
    ConnId requester = 0;
    ConnId occupant = 0;
    TimePoint deadline;
};

struct Table {
    Table(const TableKey& k, const RoomConfig& c, const GameData& data, std::size_t maxFish, std::uint32_t seed)
        : key(k), config(c), fish(data, maxFish, seed) {}

    TableKey key;
    RoomConfig config;
    std::vector<Player> players;
    FishSchedule fish;
    TimePoint nextBatch;
    Phase phase = Phase::Waiting;
    bool team = false;
    // Starts as the larger of the room's default and minimum bet. The host changes it through
    // setup, and it then holds for later games too.
    std::uint32_t bet = 0;
    TimePoint gameEnds;
    TimePoint resultsEnd;
    // Indexed by seat / 2. In team games these replace the players' own chips and score; startGame
    // resets them.
    std::array<std::int64_t, 2> sideChips{};
    std::array<std::uint32_t, 2> sideScore{};
    std::optional<Swap> swap;

    bool rank() const { return key.room.gameId == 1; }
    // Normal rooms always have fish; rank rooms only during a game. The shots, catches and items
    // depend on this test as well.
    bool fishFlow() const { return !rank() || phase == Phase::Playing; }

    Player* byConn(ConnId conn) {
        if (conn == kNoConn) return nullptr;
        for (Player& p : players) {
            if (p.conn == conn) return &p;
        }
        return nullptr;
    }
    Player* bySeat(int seat) {
        for (Player& p : players) {
            if (p.seat == seat) return &p;
        }
        return nullptr;
    }
    Player* byName(const std::string& name) {
        const std::string wanted = lower(name);
        for (Player& p : players) {
            if (lower(p.account.name) == wanted) return &p;
        }
        return nullptr;
    }
    Player* host() {
        for (Player& p : players) {
            if (p.host) return &p;
        }
        return nullptr;
    }
    Player* heldFor(AccountId account) {
        for (Player& p : players) {
            if (p.heldUntil && p.account.id == account) return &p;
        }
        return nullptr;
    }
    int lowestFreeSeat() {
        for (int seat = 0; seat < kSeats; ++seat) {
            if (!bySeat(seat)) return seat;
        }
        return -1;
    }
    std::vector<Player*> seated() {
        std::vector<Player*> out;
        for (int seat = 0; seat < kSeats; ++seat) {
            if (Player* p = bySeat(seat)) out.push_back(p);
        }
        return out;
    }
    std::string ref() const {
        char text[48];
        std::snprintf(text, sizeof text, "table %u/%u/%u/%u", key.room.gameId, key.room.level, key.room.roomId,
                      key.tableId);
        return text;
    }
};

// Exists from an accepted join until the connection is closed. The token is the one the join was
// accepted with, and later requests must repeat it. While holding is set, table is empty.
struct Conn {
    Account account;
    std::string token;
    std::optional<TableKey> table;
    // A forced leave: the socket stays open for the client's 208 and close.
    bool holding = false;
    // Has a meaning only while holding is set; tick closes the connection once this time is
    // reached.
    TimePoint holdUntil;
};

// Decides only which notice the remaining players get; all other steps of removePlayer are the
// same for both.
enum class Departure { Left, Kicked };

// What every checked table request gets.
struct Ctx {
    // Everything here is borrowed for one handler call. A handler that waits for a store answer
    // must copy the id and the table key, then look the player up again with seatedAt.
    ConnId id;
    Conn& conn;
    Table& table;
    Player& player;
    const MsgHeader& msg;
    TimePoint now;
};

// Token compares the session token alone; Defaults also compares the game, level, room and table
// that the request names.
enum class Stamps { Defaults, Token };

}  // namespace

struct TableService::State {
    // A randomSeed other than 0 makes the sequence of table seeds repeatable, as a test needs; 0
    // draws the seed from the system.
    State(TableStore& s, const GameData& d, Outbox& o, TableRules r, Clock c)
        : store(s), data(d), outbox(o), rules(r), clock(std::move(c)), random(r.randomSeed ? r.randomSeed : std::random_device{}()) {}

    TableStore& store;
    const GameData& data;
    Outbox& outbox;
    TableRules rules;
    Clock clock;
    std::mt19937 random;
    std::map<ConnId, Conn> conns;
    std::map<TableKey, std::unique_ptr<Table>> tables;
    // The online gift's clock lives with the account, so that joining
    // again does not restart it.
    std::map<AccountId, TimePoint> giftDue;
    ClaimCounts claims;
    PayoutWatch watch{rules.payoutWatch};
    // Store answers that arrive after the service is gone find this expired.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    void send(ConnId conn, const MpMessage& msg) {
        if (conn != kNoConn && msg.getMsg()) outbox.send(conn, *msg.getMsg());
    }
    void broadcast(Table& t, const MpMessage& msg, std::optional<ConnId> except = std::nullopt) {
        if (!msg.getMsg()) return;
        // Local: a send may close a connection, and its leave notice is a
        // broadcast of its own.
        std::vector<ConnId> targets;
        targets.reserve(t.players.size());
        for (const Player& p : t.players) {
            if (p.conn != except && p.conn != kNoConn) targets.push_back(p.conn);
        }
        if (!targets.empty()) outbox.sendToMany(targets.data(), targets.size(), *msg.getMsg());
    }

    // ---- join ------------------------------------------------------------

    std::uint16_t price(const Table& t, int type) const {
        return type >= 0 && static_cast<std::size_t>(type) < t.config.fishPrices.size() ? t.config.fishPrices[type]
                                                                                          : 0;
    }

    // Finds the table or builds it. A table in use keeps the room config it was built with; a
    // changed config takes effect only after the last player has left and the table is built anew.
    Table& tableFor(const TableKey& key, RoomConfig config) {
        auto it = tables.find(key);
        if (it != tables.end()) return *it->second;
        // The client indexes the price list by fish type: every type needs
        // an entry, and a missing one takes the type's own value.
        if (config.fishPrices.size() > kMaxPriceEntries) config.fishPrices.resize(kMaxPriceEntries);
        if (config.fishPrices.size() < kPriceEntries) {
            // Only the missing tail is filled, so prices the room did give stay. With an empty
            // list, slot 0 stays 0 and the types from 1 on take their own values.
            const std::size_t had = config.fishPrices.size();
            config.fishPrices.resize(kPriceEntries, 0);
            for (std::size_t type = std::max<std::size_t>(had, 1); type < kPriceEntries; ++type) {
                config.fishPrices[type] = static_cast<std::uint16_t>(data.fishType(static_cast<int>(type)).value);
            }
        }
        // A ratio of 0 would make each shot free, since the cost is ratio times gun level.
        config.ratioLevel = std::max<std::uint8_t>(config.ratioLevel, 1);
        auto table = std::make_unique<Table>(key, config, data, rules.maxLivingFish, static_cast<std::uint32_t>(random()));
        table->bet = std::max(config.defaultBet, config.minBet);
        Table& ref = *table;
        tables.emplace(key, std::move(table));
        return ref;
    }

    // The number a client shows for a player: the account balance in normal rooms, the starting
    // chips in a rank room between games, and the current chips during a game.
    std::uint32_t moneyShown(Table& t, const Player& p) {
        if (!t.rank()) return store.balance(p.account.id).value_or(0);
        if (t.phase != Phase::Playing) return t.config.fireMoney;
        // The seat test is needed for watchers: -1 / 2 is 0, so without it a watcher in a team
        // game would show the chips of side 0.
        return clampU32(t.team && p.seat >= 0 ? t.sideChips[p.seat / 2] : p.chips);
    }
    std::uint32_t scoreShown(const Table& t, const Player& p) const {
        return t.rank() && t.team && p.seat >= 0 ? t.sideScore[p.seat / 2] : p.score;
    }

    ClientPlayerInfo_s playerRecord(Table& t, const Player& p) {
        ClientPlayerInfo_s record;
        record.name = p.account.name;
        record.level = p.profile.level;
        record.money = moneyShown(t, p);
        // Needs a seated player, because -1 would go out as 255. fillJoin skips watchers before it
        // calls this.
        record.position = static_cast<std::uint8_t>(p.seat);
        record.isHost = p.host ? 1 : 0;
        record.gunId = p.profile.gunId;
        return record;
    }

    // The fields of 195 and 225: the seated players with `first` first.
    void fillJoin(MpJoinTableMessageResponse& out, Table& t, const Player& first, bool withItems) {
        // Scores travel without a seat or a name, so the player, score and ready lists must all
        // keep this one order.
        std::vector<const Player*> order{&first};
        for (Player* p : t.seated()) {
            if (p != &first) order.push_back(p);
        }
        std::vector<ClientPlayerInfo_s> players;
        std::vector<std::uint32_t> scores;
        std::vector<ReadyPlayer_s> ready;
        for (const Player* p : order) {
            // When the joiner is a watcher, even the first place drops out and the lists hold the
            // seated players alone.
            if (p->seat < 0) continue;
            players.push_back(playerRecord(t, *p));
            scores.push_back(scoreShown(t, *p));
            ready.push_back({static_cast<std::uint8_t>(p->seat), static_cast<std::uint8_t>(p->ready ? 1 : 0)});
        }
        out.setErrorCode(0);
        out.setReadyList(ready);
        out.setPlayerList(players);
        if (withItems) {
            // Item counts go only into the joiner's own reply; the notices to the table omit them
            // and spare the two store reads.
            out.setItemList({{kBombItem, store.itemCount(first.account.id, kBombItem)},
                             {kStunItem, store.itemCount(first.account.id, kStunItem)}});
        }
        out.setFishPriceList(t.config.fishPrices);
        out.setDefaultBet(t.config.defaultBet);
        out.setFireMoney(t.config.fireMoney);
        out.setGameDuration(t.config.duration);
        out.setMinimumBet(t.config.minBet);
        out.setRatioLevel(t.config.ratioLevel);
        out.setBackgroundId(t.config.background);
        out.setScoreList(scores);
    }

    std::uint16_t remainingSeconds(const Table& t, TimePoint now) const {
        // Outside a game the full duration is reported, which tells the client that none is
        // running.
        if (t.phase != Phase::Playing) return t.config.duration;
        // With a duration of 120, the first moment gives 120 and is capped to 119; 0.2 s left
        // shows 1, and a time already past shows 0. The max below keeps the upper bound valid for
        // a duration of 0.
        const double left = std::chrono::duration<double>(t.gameEnds - now).count();
        // Less than the duration means a game runs, even in its first second.
        return static_cast<std::uint16_t>(
            std::clamp<double>(std::ceil(left), 0.0, std::max(0, t.config.duration - 1)));
    }

    MpSetupGameMessageNotify setupNotice(const Table& t, TimePoint now) const {
        MpSetupGameMessageNotify n;
        n.setGameType(t.team ? 1 : 0);
        n.setBetMoney(t.bet);
        n.setFireMoney(t.config.fireMoney);
        n.setRemainingTime(remainingSeconds(t, now));
        return n;
    }

    void refuseJoin(ConnId id, std::uint32_t code) {
        MpJoinTableMessageResponse reply;
        reply.setErrorCode(code);
        send(id, reply);
    }

    void join(ConnId id, const MsgHeader& msg, TimePoint now) {
        auto known = conns.find(id);
        if (known != conns.end()) return;  // one join per connection
        const MpJoinTableMessageRequest request(&msg);
        const std::optional<Account> account = store.accountByToken(request.getTokenId());
        // A token a newer login replaced takes the client's double-login road.
        if (!account)
            return refuseJoin(id, number(store.tokenReplaced(request.getTokenId()) ? Code::JoinDoubleLogin
                                                                                   : Code::JoinBadToken));
        if (!endEarlierConnections(account->id, request.getTokenId())) return refuseJoin(id, number(Code::JoinDoubleLogin));
        TableKey key;
        if (!request.getGameId(key.room.gameId) || !request.getGameLevel(key.room.level) ||
            !request.getRoomId(key.room.roomId) || !request.getTableId(key.tableId) || key.room.gameId > 1) {
            return refuseJoin(id, number(Code::TableUnavailable));
        }
        if (retakeHeldSeat(id, *account, request.getTokenId(), key, now)) return;
        const std::optional<RoomConfig> config = store.roomConfig(key.room);
        if (!config || key.tableId >= config->tableCount) return refuseJoin(id, number(Code::TableUnavailable));
        const std::optional<std::uint32_t> balance = store.balance(account->id);
        if (!balance) return refuseJoin(id, number(Code::JoinBadToken));
        const bool existed = tables.count(key) != 0;
        Table& t = tableFor(key, *config);
        if (t.players.size() >= kSeats) return refuseJoin(id, number(Code::TableUnavailable));
        if (*balance < t.config.bet) {
            if (!existed) tables.erase(key);
            return refuseJoin(id, number(Code::JoinNoMoney));
        }

        Player p;
        p.conn = id;
        p.account = *account;
        p.token = request.getTokenId();
        p.profile = store.profile(account->id).value_or(PlayerProfile{});
        // A rank game that runs keeps its seats: the newcomer watches until it ends.
        p.seat = t.rank() && t.phase == Phase::Playing ? -1 : t.lowestFreeSeat();
        p.host = t.rank() && p.seat >= 0 && !t.host();
        p.joinSerial = t.fish.lastSerial();
        t.players.push_back(std::move(p));
        Player& joined = t.players.back();
        conns[id] = Conn{*account, joined.token, key, false, {}};
        if (joined.seat >= 0) store.recordSeat(account->id, {key, static_cast<std::uint8_t>(joined.seat)});
        welcome(id, t, joined, now, joined.seat >= 0);
    }

    // The account's other table connections before its join: one held open
    // after a forced leave is ended, and so is one of an earlier login whose
    // takeover has not reached this loop yet (its seat is held). False when
    // the same login is already at a table: a second join of it is refused.
    bool endEarlierConnections(AccountId account, const std::string& token) {
        std::vector<ConnId> earlier;
        for (const auto& [otherId, other] : conns) {
            if (other.account.id != account) continue;
            if (!other.holding && other.token == token) return false;
            earlier.push_back(otherId);
        }
        for (ConnId other : earlier) {
            if (conns.at(other).holding) closeConn(other);
            else takeOver(other);
        }
        return true;
    }

    // A join of an account whose seat is held: at that table it sits down
    // again in the same seat, with its money, score and place in a running
    // game; any other table first costs it the held seat. True when the
    // join was the retake and is answered.
    bool retakeHeldSeat(ConnId id, const Account& account, const std::string& token, const TableKey& key,
                        TimePoint now) {
        for (auto& [heldKey, table] : tables) {
            Player* held = table->heldFor(account.id);
            if (!held) continue;
            if (!(heldKey == key)) {
                const TableKey elsewhere = heldKey;
                removePlayer(*tables.at(elsewhere), account.id, now, Departure::Left);
                return false;
            }
            held->conn = id;
            held->token = token;
            held->heldUntil.reset();
            // Claims name fish of the batches the new connection was sent.
            held->joinSerial = table->fish.lastSerial();
            conns[id] = Conn{account, token, key, false, {}};
            // The others never saw the seat go: no 225 for them.
            welcome(id, *table, *held, now, false);
            return true;
        }
        return false;
    }

    // The joiner's 195, its rank set-up, the others' 225, and the batch that
    // ends the joiner's loading animation.
    void welcome(ConnId id, Table& t, Player& joined, TimePoint now, bool announce) {
        MpJoinTableMessageResponse reply;
        fillJoin(reply, t, joined, true);
        send(id, reply);
        if (t.rank()) send(id, setupNotice(t, now));
        if (announce) {
            MpJoinTableMessageNotify notice;
            fillJoin(notice, t, joined, false);
            broadcast(t, notice, id);
        }
        if (t.fishFlow()) {
            if (!spawnBatch(t, now)) send(id, MpListFishesNotify());
        }
    }

    // ---- the request table and its checks -----------------------------------

    using Handler = void (State::*)(Ctx&);
    // A request type without a row is dropped without an answer. To accept a new one, add a row
    // with the stamps it carries and a handler.
    struct Row {
        long type;
        Stamps stamps;
        Handler handler;
    };
    // One row per request of the table connection. 180, 242 and 98 are
    // never the client's: they are in no row and so change nothing. A type
    // in no row is skipped, not fatal: the connection lives for a whole
    // game, and closing it would cost the player the seat (the request
    // ports, one request a connection, close on one instead).
    static const std::vector<Row>& rows() {
        static const std::vector<Row> kRows = {
            {MpFireBulletMessageRequest::kMsgType, Stamps::Defaults, &State::fire},
            {MpDeadFishMessageRequest::kMsgType, Stamps::Defaults, &State::deadFish},
            {MpUseItemMessageRequest::kMsgType, Stamps::Defaults, &State::useItem},
            {MpPlayerReadyMessageRequest::kMsgType, Stamps::Defaults, &State::ready},
            {MpSetupGameMessageRequest::kMsgType, Stamps::Defaults, &State::setup},
            {MpLeftTableMessageRequest::kMsgType, Stamps::Token, &State::leave},
            {MpKickPlayerRequest::kMsgType, Stamps::Token, &State::kick},
            {MpSwapPositionRequest::kMsgType, Stamps::Token, &State::swapRequest},
            {MpSwapPositionResponse::kMsgType, Stamps::Token, &State::swapAnswer},
            {MpChatMessageRequest::kMsgType, Stamps::Token, &State::chat},
            {MpChatEmotionMessageRequest::kMsgType, Stamps::Token, &State::emotion},
            {MpGiftOnlineMessageRequest::kMsgType, Stamps::Token, &State::gift},
            {MpGetBalanceMessageRequest::kMsgType, Stamps::Token, &State::balance},
            {MpRechargeByCardMessageRequest::kMsgType, Stamps::Token, &State::card},
        };
        return kRows;
    }

    // The table a request names must be the one this connection joined.
    // Read in place: every table request passes here, and a copy of the
    // message would cost an allocation per parameter.
    template <class Form>
    static bool field(const MsgHeader& msg, long tag, typename Form::Value& out) {
        // A missing parameter and one that does not decode both give false, so callers need not
        // tell them apart.
        const net::ParamBytes bytes = net::paramBytes(getParamByTag(&msg, tag));
        return bytes.present && Form::decode(bytes.data, bytes.size, out);
    }

    static bool stampsMatch(const MsgHeader& msg, const Conn& conn, Stamps stamps) {
        std::string token;
        // Compared with the token of the join, not looked up again, so this check costs no store
        // read per request.
        if (!field<net::form::Text>(msg, net::tag::kTokenId, token) || token != conn.token) return false;
        if (stamps == Stamps::Token) return true;
        std::uint16_t gameId = 0;
        std::uint8_t level = 0, room = 0, table = 0;
        // Relies on conn.table being set; onMessage returns before this point when it is not.
        const TableKey& key = *conn.table;
        return field<net::form::U16>(msg, net::tag::kGameId, gameId) &&
               field<net::form::Byte>(msg, net::tag::kGameLevel, level) &&
               field<net::form::Byte>(msg, net::tag::kRoomId, room) &&
               field<net::form::Byte>(msg, net::tag::kTableId, table) &&
               gameId == key.room.gameId && level == key.room.level && room == key.room.roomId &&
               table == key.tableId;
    }

    // A join is handled first, because its connection has no entry yet. Every other request must
    // pass the connection, row, stamp and player checks in turn; a request that fails one is
    // dropped without a reply.
    void onMessage(ConnId id, const MsgHeader& msg) {
        const TimePoint now = clock();
        if (msg.msgType == MpJoinTableMessageRequest::kMsgType) return join(id, msg, now);
        auto c = conns.find(id);
        if (c == conns.end()) return;
        Conn& conn = c->second;
        if (conn.holding) {
            // After a forced leave only the client's goodbye matters.
            if (msg.msgType == MpLeftTableMessageRequest::kMsgType) closeConn(id);
            return;
        }
        if (!conn.table) return;
        const auto row = std::find_if(rows().begin(), rows().end(), [&](const Row& r) { return r.type == msg.msgType; });
        if (row == rows().end() || !stampsMatch(msg, conn, row->stamps)) return;
        auto t = tables.find(*conn.table);
        if (t == tables.end()) return;
        Player* player = t->second->byConn(id);
        if (!player) return;
        // The handler may erase the connection, the player and the table, as leave does, so
        // nothing after the call may use them.
        Ctx ctx{id, conn, *t->second, *player, msg, now};
        (this->*(row->handler))(ctx);
    }

    // ---- play ------------------------------------------------------------------

    bool playing(const Table& t) const { return t.fishFlow(); }

    // The far edges count as on the screen: 800 and 480 pass, 801 and 481 do not.
    static bool onScreen(const MpPoint_s& p) { return p.x <= kScreenWidth && p.y <= kScreenHeight; }

    // The money a seat plays with in rank games: its own chips, or its side's.
    std::int64_t& pool(Table& t, Player& p) { return t.team ? t.sideChips[p.seat / 2] : p.chips; }

    // The first step of a chain: a shot is paid here, relayShot queues it, and deadFish spends it
    // on a catch. A malformed request is dropped before it uses up any of the fire rate.
    void fire(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        if (p.seat < 0 || !playing(t)) return;
        const MpFireBulletMessageRequest request(&c.msg);
        std::uint8_t level = 0;
        MpPoint_s point;
        if (!request.getGunLevel(level) || level < kMinGunLevel || level > kMaxGunLevel) return;
        if (!request.getBulletPosition(point) || !onScreen(point)) return;
        if (!p.fireRate.allow(c.now, rules.maxShotsPerSecond, rules.shotBurst)) return;
        // For example, ratio 10 at gun level 7 costs 70.
        const std::int64_t cost = static_cast<std::int64_t>(t.config.ratioLevel) * level;
        if (t.rank()) {
            std::int64_t& money = pool(t, p);
            // Chips therefore never go below 0 through a shot. In a team game both players of a
            // side draw on the same sum.
            if (money < cost) return;
            money -= cost;
            return relayShot(t, p, level, point, clampU32(money), c.now);
        }
        // The relay acknowledges the charge, so it waits for the commit.
        const ConnId id = c.id;
        // Copied, not referenced: the table may be gone when the answer arrives.
        const TableKey key = t.key;
        const TimePoint now = c.now;
        store.changeMoneyThen(p.account.id, -cost, MoneyReason::Shot, t.ref(),
                              [this, alive = std::weak_ptr<int>(alive), id, key, level, point, now](
                                  std::optional<std::uint32_t> after) {
                                  // The expiry test must come before anything that uses this. With
                                  // an empty answer the shot is neither queued nor shown, so it
                                  // can pay for no catch.
                                  if (!after || alive.expired()) return;
                                  if (const Seated s = seatedAt(id, key)) relayShot(*s.table, *s.player, level, point, *after, now);
                              });
    }

    void relayShot(Table& t, Player& p, std::uint8_t level, const MpPoint_s& point, std::uint32_t moneyAfter,
                   TimePoint now) {
        // The bullet starts on the clients when the relay reaches them: the
        // relay's time, after any commit, is the shot's.
        const TimePoint relayed = std::max(now, clock());
        p.shots.push_back({relayed, level, {static_cast<float>(point.x), static_cast<float>(point.y)}, p.seat});
        if (!t.rank()) watchShot(t, p, p.shots.back(), relayed);
        if (p.shots.size() > kMaxPendingShots) p.shots.pop_front();
        MpFireBulletMessageNotify relay;
        relay.setUsername(p.account.name);
        relay.setGunLevel(level);
        relay.setBulletPosition(point);
        relay.setFireMoney(moneyAfter);
        broadcast(t, relay);
    }

    // Both pointers are set or neither is. Use them at once and do not keep them, as the next join
    // or leave may invalidate them.
    struct Seated {
        Table* table = nullptr;
        Player* player = nullptr;
        explicit operator bool() const { return player != nullptr; }
    };
    // The connection's player, looked up again when a store answer comes
    // back: it may have left, been kicked or moved to another table since.
    Seated seatedAt(ConnId id, const TableKey& key) {
        // A connection held after a kick counts as gone, and so does one now at another table: an
        // answer for the old table must not touch the new one.
        const auto c = conns.find(id);
        if (c == conns.end() || c->second.holding || !c->second.table || !(*c->second.table == key)) return {};
        const auto t = tables.find(key);
        if (t == tables.end()) return {};
        Player* p = t->second->byConn(id);
        if (!p || p->seat < 0) return {};
        return {t->second.get(), p};
    }

    // The distinct ids of a report, at most max of them, in order.
    static std::vector<std::uint8_t> distinctIds(const std::vector<std::uint8_t>& ids, std::size_t max) {
        // Repeated ids do not count towards max: {5, 5, 7, 9} with max 2 gives {5, 7}.
        std::vector<std::uint8_t> out;
        for (std::uint8_t id : ids) {
            if (out.size() >= max) break;
            if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        }
        return out;
    }

    // The ids among these that the player may be paid for: alive, and sent
    // after the player joined.
    std::vector<std::uint8_t> payable(Table& t, const Player& p, const std::vector<std::uint8_t>& ids, TimePoint now) {
        std::vector<std::uint8_t> out;
        for (std::uint8_t id : ids) {
            const FishSchedule::Fish* fish = t.fish.alive(id, now);
            // With joinSerial 40, fish 41 can be paid for and fish 40 cannot, since it was sent
            // before this player came.
            if (fish && fish->serial > p.joinSerial) out.push_back(id);
        }
        return out;
    }

    // Kills the fish, pays the catcher and tells the table. A claimed catch
    // passes the payout watch first; a bomb's kills are the server's own.
    void payCatch(Table& t, Player& p, const std::vector<std::uint8_t>& ids, TimePoint now, bool claimed = false) {
        std::int64_t value = 0;
        for (std::uint8_t id : ids)
            if (const FishSchedule::Fish* fish = t.fish.alive(id, now)) value += price(t, fish->type);
        if (claimed && !t.rank() && !watchPays(t, p, catchAmount(p, value), now)) return;
        for (std::uint8_t id : ids) t.fish.kill(id, now);
        if (t.rank()) {
            std::int64_t& chips = pool(t, p);
            chips += value;
            std::uint32_t& total = t.team ? t.sideScore[p.seat / 2] : p.score;
            total = clampU32(static_cast<std::int64_t>(total) + value);
            return announceCatch(t, p, ids, total, clampU32(chips));
        }
        // The catcher's coin label shows the skin bonus in normal rooms.
        // The fish are dead already (no second report pays them); the
        // notice that shows the money waits for its commit.
        const std::int64_t amount = catchAmount(p, value);
        const ConnId id = p.conn;
        const TableKey key = t.key;
        store.changeMoneyThen(p.account.id, amount, MoneyReason::Catch, t.ref(),
                              [this, alive = std::weak_ptr<int>(alive), id, key, ids, amount](
                                  std::optional<std::uint32_t> after) {
                                  if (alive.expired()) return;
                                  const Seated s = seatedAt(id, key);
                                  if (!s) return;
                                  Player& catcher = *s.player;
                                  if (after) catcher.score = clampU32(static_cast<std::int64_t>(catcher.score) + amount);
                                  const std::uint32_t money = after ? *after : store.balance(catcher.account.id).value_or(0);
                                  announceCatch(*s.table, catcher, ids, catcher.score, money);
                              });
    }

    std::int64_t catchAmount(const Player& p, std::int64_t value) const {
        return value + value * skinBonus(p.profile.gunId) / 100;
    }

    static int gunTypeOf(const Player& p) {
        // The gun's picture family: the equipped gun's id less 100, the
        // first gun when none is equipped (the client shows gun 101).
        return p.profile.gunId > 100 ? p.profile.gunId - 100 : 1;
    }

    void watchShot(Table& t, const Player& p, const Shot& shot, TimePoint now) {
        const CatchValue value = [this, &t, &p](int type) {
            return static_cast<double>(catchAmount(p, price(t, type)));
        };
        const Worth worth = shotWorth(t.fish, data, shot, gunTypeOf(p), value, now, rules.tolerance);
        watch.shot(p.account.id, worth.expected, worth.variance, now);
    }

    // False when the payout watch holds this catch: the account's payouts
    // ran too far above its expectation. The hold is logged and leaves a
    // ledger row that changes nothing.
    bool watchPays(Table& t, const Player& p, std::int64_t amount, TimePoint now) {
        const std::optional<PayoutWatch::Figures> over = watch.paid(p.account.id, static_cast<double>(amount), now);
        if (!over) return true;
        ++claims.holds;
        char note[160];
        std::snprintf(note, sizeof note, "%s paid %.0f expected %.0f bound %.0f over %zu shots", t.ref().c_str(),
                      over->actual, over->expected, watch.bound(*over), over->shots);
        std::printf("payout watch: account %lld held for %.0f s: %s\n", static_cast<long long>(p.account.id),
                    rules.payoutWatch.coolOffSeconds, note);
        std::fflush(stdout);
        store.changeMoneyThen(p.account.id, 0, MoneyReason::PayoutHold, note, [](std::optional<std::uint32_t>) {});
        return false;
    }

    void announceCatch(Table& t, const Player& p, const std::vector<std::uint8_t>& ids, std::uint32_t score,
                       std::uint32_t money) {
        MpDeadFishMessageNotify notice;
        notice.setUsername(p.account.name);
        notice.setFishList(ids);
        // The two amounts differ: this one is the total won so far, the next is what the catcher
        // can now spend.
        notice.setFishMoney(score);
        notice.setFireMoney(money);
        broadcast(t, notice);
    }

    void deadFish(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        if (p.seat < 0 || !playing(t)) return;
        const auto window = seconds(rules.shotMatchSeconds);
        while (!p.shots.empty() && c.now - p.shots.front().at > window) p.shots.pop_front();
        const MpDeadFishMessageRequest request(&c.msg);
        const std::vector<std::uint8_t> named = distinctIds(request.getFishList(), rules.maxCatchIds);
        const std::vector<std::uint8_t> ids = payable(t, p, named, c.now);
        claims.notPayable += named.size() - ids.size();
        // A report with nothing payable (a bomb's echo, a fish already
        // caught) leaves the shot for the report that belongs to it.
        if (ids.empty()) return;
        if (!t.rank() && watch.held(p.account.id, c.now)) {
            claims.held += ids.size();
            return;
        }
        if (p.shots.empty()) {
            claims.noShot += ids.size();
            return;
        }
        if (!rules.checkCatchPlaces) {
            p.shots.pop_front();
            claims.paid += ids.size();
            return payCatch(t, p, ids, c.now, true);
        }
        // Bullets land in the order of their flights, not of their shots:
        // the report belongs to the oldest pending shot whose net covered
        // a fish it names, and only the covered fish are paid.
        for (auto shot = p.shots.begin(); shot != p.shots.end(); ++shot) {
            std::vector<std::uint8_t> covered;
            for (std::uint8_t id : ids)
                if (netCovers(t.fish, data, *shot, id, c.now, rules.tolerance)) covered.push_back(id);
            if (covered.empty()) continue;
            p.shots.erase(shot);
            claims.paid += covered.size();
            claims.notUnderNet += ids.size() - covered.size();
            return payCatch(t, p, covered, c.now, true);
        }
        claims.notUnderNet += ids.size();
    }

    void useItem(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        if (p.seat < 0 || !playing(t)) return;
        const MpUseItemMessageRequest request(&c.msg);
        std::uint8_t item = 0;
        MpPoint_s point;
        if (!request.getItemId(item) || (item != kBombItem && item != kStunItem)) return;
        if (!request.getItemPosition(point) || !onScreen(point)) return;
        if (!store.takeItem(p.account.id, item)) return;
        const std::vector<std::uint8_t> ids = distinctIds(request.getFishList(), rules.maxBombIds);
        MpUseItemMessageNotify notice;
        notice.setUsername(p.account.name);
        notice.setItemId(item);
        notice.setItemPosition(point);
        notice.setFishList(ids);
        broadcast(t, notice);
        // The bomb's kills are decided here and belong to its user; the
        // reports every client sends on seeing it find the fish dead.
        if (item == kStunItem)
            for (std::uint8_t id : ids) t.fish.stun(id, c.now);
        if (item == kBombItem) {
            const std::vector<std::uint8_t> killed = payable(t, p, ids, c.now);
            if (!killed.empty()) payCatch(t, p, killed, c.now);
        }
    }

    // ---- the rank cycle ------------------------------------------------------

    void clearReady(Table& t) {
        for (Player& p : t.players) p.ready = false;
    }

    void ready(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        if (!t.rank() || p.seat < 0 || t.phase != Phase::Waiting) return;
        // Guests and host alike must hold the bet at this moment. The balance may still fall
        // before the game ends, which is why settle limits each loss.
        if (store.balance(p.account.id).value_or(0) < t.bet) return;
        if (!p.host) {
            if (p.ready) return;
            p.ready = true;
        } else {
            // The host's ready is the start.
            const std::vector<Player*> seated = t.seated();
            // The host's own flag is left out, because the host never sets it: its ready starts
            // the game instead.
            const std::size_t readyCount =
                static_cast<std::size_t>(std::count_if(seated.begin(), seated.end(), [](Player* s) { return !s->host && s->ready; }));
            // The host has a seat, so this cannot go below 0. With three seated, both guests must
            // be ready; a team game needs all four seats filled.
            const std::size_t others = seated.size() - 1;
            if (others < 1 || readyCount != others || (t.team && seated.size() != kSeats)) return;
        }
        MpPlayerReadyMessageNotify notice;
        notice.setUsername(p.account.name);
        broadcast(t, notice);
        if (p.host) startGame(t, c.now);
    }

    void startGame(Table& t, TimePoint now) {
        t.phase = Phase::Playing;
        t.gameEnds = now + std::chrono::seconds(t.config.duration);
        // The starting chips are given per side and not per player, so two team mates share one
        // sum.
        t.sideChips = {t.config.fireMoney, t.config.fireMoney};
        t.sideScore = {0, 0};
        for (Player& p : t.players) {
            p.chips = t.config.fireMoney;
            p.score = 0;
            // A shot left over from an earlier game must not pay for a catch in this one.
            p.shots.clear();
        }
        clearReady(t);
        // Seats decide the sides and stay fixed during play, so an open question is refused now.
        // The phase is already Playing, and the first batch follows at once.
        refuseSwap(t);
        spawnBatch(t, now);
    }

    void setup(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        if (!t.rank() || !p.host || t.phase != Phase::Waiting) return;
        const MpSetupGameMessageRequest request(&c.msg);
        std::uint32_t bet = 0;
        std::uint8_t type = 0;
        if (!request.getBetMoney(bet) || !request.getGameType(type) || type > 1) return;
        // A bet of 0 is refused even where the minimum is 0. Only the host's balance is checked
        // here; the guests' balances are checked when they report ready.
        if (bet < t.config.minBet || bet == 0 || bet > store.balance(p.account.id).value_or(0)) return;
        t.bet = bet;
        t.team = type == 1;
        // The guests agreed to the old bet and game type, so each has to report ready again, which
        // also checks their balance against the new bet.
        clearReady(t);
        broadcast(t, setupNotice(t, c.now));
    }

    // Settles the game, sends the results, and seats those who watched.
    void endGame(Table& t, TimePoint now) {
        // Watchers took no part and are left out. In a team game both players of a side are
        // entered with the side's chips, so rankResults sees a tie between them and they win or
        // lose together.
        std::vector<RankEntry> entries;
        for (Player* p : t.seated()) {
            entries.push_back({p->account.id, p->account.name, p->seat / 2, pool(t, *p), scoreShown(t, *p)});
        }
        std::vector<GamePlayerResult_s> results;
        for (const RankOutcome& outcome : rankResults(entries, t.team, t.bet, t.config.winFeePercent)) {
            // The results show what was really booked, which may be less than the computed loss.
            const std::int64_t applied = settle(outcome.account, outcome.change, t.ref());
            results.push_back({outcome.name, static_cast<std::int32_t>(applied), 0});
        }
        // Set before the watchers are seated, because moneyShown goes by the phase: their join
        // notices must show the starting chips of the next game and not what is left from this
        // one.
        t.phase = Phase::Results;
        t.resultsEnd = now + seconds(rules.resultSeconds);
        t.fish.clear(now);
        clearReady(t);
        MpEndGameMessageNotify notice;
        notice.setGameResult(results);
        notice.setWinFeePercentage(t.config.winFeePercent);
        broadcast(t, notice);
        seatWatchers(t);
    }

    // A loss takes at most what the balance holds. Returns what was applied.
    std::int64_t settle(AccountId account, std::int64_t change, const std::string& ref) {
        // A change of -500 on a balance of 200 becomes -200, and an unknown balance counts as 0. A
        // change of 0 is not booked at all.
        if (change < 0) change = -std::min<std::int64_t>(-change, store.balance(account).value_or(0));
        if (change == 0) return 0;
        return store.changeMoney(account, change, MoneyReason::RankResult, ref) ? change : 0;
    }

    void seatWatchers(Table& t) {
        for (Player& p : t.players) {
            // Each watcher takes the lowest free seat in order of joining. A notice lists only
            // those seated so far, so later watchers appear in their own.
            if (p.seat >= 0) continue;
            p.seat = t.lowestFreeSeat();
            if (p.seat < 0) continue;
            // The table has no host if all who played have left; the first watcher to sit then
            // takes over.
            if (!t.host()) p.host = true;
            store.recordSeat(p.account.id, {t.key, static_cast<std::uint8_t>(p.seat)});
            // Everyone, the watcher included: its own entry appears only now.
            MpJoinTableMessageNotify notice;
            fillJoin(notice, t, p, false);
            broadcast(t, notice);
        }
    }

    // ---- seats, kick and swap -----------------------------------------------

    void kick(Ctx& c) {
        Table& t = c.table;
        Player& host = c.player;
        const MpKickPlayerRequest request(&c.msg);
        Player* victim = t.byName(request.getUsername());
        if (!t.rank() || !host.host || !victim || victim == &host) return;
        if (t.phase == Phase::Playing || store.itemCount(victim->account.id, kBlockKickItem) > 0) {
            MpKickPlayerNotify refusal;
            refusal.setUsername(victim->account.name);
            refusal.setErrorCode(number(Code::KickRefused));
            return send(c.id, refusal);
        }
        const ConnId victimConn = victim->conn;
        MpLeftTableMessageNotify removal;
        removal.setUsername(victim->account.name);
        removal.setErrorCode(number(Code::TableUnavailable));
        send(victimConn, removal);
        holdForLeave(victimConn, c.now);
        removePlayer(t, victim->account.id, c.now, Departure::Kicked);
    }

    void holdForLeave(ConnId id, TimePoint now) {
        auto it = conns.find(id);
        if (it == conns.end()) return;
        it->second.table.reset();
        it->second.holding = true;
        it->second.holdUntil = now + seconds(rules.forcedLeaveHoldSeconds);
    }

    void refuseSwap(Table& t) {
        if (!t.swap) return;
        const ConnId requester = t.swap->requester;
        t.swap.reset();
        if (!t.byConn(requester)) return;
        MpSwapPositionConfirm refusal;
        refusal.setErrorCode(number(Code::SwapRefused));
        send(requester, refusal);
    }

    void announceSeats(Table& t, const std::vector<Player*>& moved) {
        std::vector<PlayerPosition_s> list;
        // The seats must have been changed already: this stores and sends them as they are now.
        for (Player* p : moved) {
            list.push_back({p->account.name, static_cast<std::uint8_t>(p->seat)});
            store.recordSeat(p->account.id, {t.key, static_cast<std::uint8_t>(p->seat)});
        }
        MpSwapPositionNotify notice;
        notice.setPlayerPositionList(list);
        broadcast(t, notice);
    }

    void swapRequest(Ctx& c) {
        Table& t = c.table;
        Player& p = c.player;
        const MpSwapPositionRequest request(&c.msg);
        PlayerPosition_s wanted;
        MpSwapPositionConfirm refusal;
        refusal.setErrorCode(number(Code::SwapRefused));
        if (!request.getPlayerPosition(wanted) || wanted.position >= kSeats || p.seat < 0 ||
            wanted.position == p.seat || (t.rank() && t.phase != Phase::Waiting)) {
            return send(c.id, refusal);
        }
        Player* occupant = t.bySeat(wanted.position);
        if (!occupant) {
            p.seat = wanted.position;
            return announceSeats(t, {&p});
        }
        // The client ignores a swap question while play runs, and normal
        // rooms always run.
        if (!t.rank() || t.swap || lower(occupant->account.name) != lower(wanted.name)) return send(c.id, refusal);
        t.swap = Swap{c.id, occupant->conn, c.now + seconds(rules.swapTimeoutSeconds)};
        MpSwapPositionIndication question;
        question.setPlayerPositionList({{p.account.name, static_cast<std::uint8_t>(p.seat)},
                                        {occupant->account.name, static_cast<std::uint8_t>(occupant->seat)}});
        send(occupant->conn, question);
    }

    void swapAnswer(Ctx& c) {
        Table& t = c.table;
        // Only the server's own question can be answered; the list the
        // answer carries is not taken as true.
        if (!t.swap || t.swap->occupant != c.id) return;
        const MpSwapPositionResponse answer(&c.msg);
        std::vector<PlayerPosition_s> list;
        Player* requester = t.byConn(t.swap->requester);
        // A readable list means yes, an unreadable or missing one means no. The requester may also
        // have left since the question was asked.
        if (!answer.getPlayerPositionList(list) || !requester || requester->seat < 0 || c.player.seat < 0 ||
            t.phase != Phase::Waiting) {
            return refuseSwap(t);
        }
        const ConnId requesterConn = t.swap->requester;
        t.swap.reset();
        // Swaps the seats as they are now, so a move to a free seat made in the meantime counts.
        // From seats 1 and 3, the requester ends on 3 and the occupant on 1.
        std::swap(requester->seat, c.player.seat);
        MpSwapPositionConfirm confirm;
        confirm.setErrorCode(0);
        send(requesterConn, confirm);
        announceSeats(t, {requester, &c.player});
    }

    // ---- chat, gift, balance, card --------------------------------------------

    void chat(Ctx& c) {
        // Chat and emotions draw on the same bucket, so mixing the two gives no extra messages.
        // One over the limit is dropped without a notice.
        if (!c.player.chatRate.allow(c.now, kChatPerSecond, kChatBurst)) return;
        const MpChatMessageRequest request(&c.msg);
        // The relay is built anew, so nothing else that the sender put into its message reaches
        // the table.
        MpChatMessageRequest relay;
        relay.setChatContent(capText(request.getChatContent(), rules.maxChatBytes));
        // The sender is who the connection is, whatever the message says.
        relay.setUsername(c.player.account.name);
        broadcast(c.table, relay);
    }

    void emotion(Ctx& c) {
        const MpChatEmotionMessageRequest request(&c.msg);
        std::uint8_t id = 0;
        // An invalid emotion is dropped before it uses up any of the chat rate.
        if (!request.getEmotionId(id) || id > rules.maxEmotionId) return;
        if (!c.player.chatRate.allow(c.now, kChatPerSecond, kChatBurst)) return;
        MpChatEmotionMessageRequest relay;
        relay.setEmotionType(capText(request.getEmotionType(), kMaxEmotionSetBytes));
        relay.setEmotionId(id);
        relay.setUsername(c.player.account.name);
        broadcast(c.table, relay);
    }

    void gift(Ctx& c) {
        if (!c.player.replyRate.allow(c.now, kRepliesPerSecond, kReplyBurst)) return;
        const AccountId account = c.player.account.id;
        const auto interval = seconds(rules.onlineGiftSeconds);
        std::uint16_t money = 0;
        auto due = giftDue.find(account);
        // The first request only starts the clock and pays nothing. A request before the due time
        // falls through both branches and just learns how long is left.
        if (due == giftDue.end()) {
            due = giftDue.emplace(account, c.now + interval).first;
        } else if (c.now >= due->second) {
            // If the money cannot be added, the reply shows a gift of 0, and the wait starts again
            // all the same.
            if (store.changeMoney(account, rules.onlineGiftMoney, MoneyReason::OnlineGift, c.table.ref())) {
                money = rules.onlineGiftMoney;
            }
            // Counted from now, so missed gifts do not add up: with an interval of 600 s, a
            // request after 2000 s brings one gift and a new wait of 600 s.
            due->second = c.now + interval;
        }
        // Sent rounded up, so 90.4 s shows as 91 and the client does not ask too early.
        const double wait = std::chrono::duration<double>(due->second - c.now).count();
        MpGiftOnlineMessageResponse reply;
        // Never 0 seconds: the client's gift button would stay locked.
        reply.setTime(static_cast<std::uint16_t>(std::clamp<double>(std::ceil(wait), 1.0, 65535.0)));
        reply.setGiftMoney(money);
        send(c.id, reply);
    }

    void balance(Ctx& c) {
        if (!c.player.replyRate.allow(c.now, kRepliesPerSecond, kReplyBurst)) return;
        Table& t = c.table;
        Player& p = c.player;
        MpGetBalanceMessageResponse reply;
        reply.setErrorCode(0);
        // In a running rank game the client takes this for the seat's chips.
        if (t.rank() && t.phase == Phase::Playing && p.seat >= 0) {
            reply.setBalance(clampU32(pool(t, p)));
        } else {
            // Watchers come here even during a game, since they have no chips in it.
            reply.setBalance(store.balance(p.account.id).value_or(0));
        }
        send(c.id, reply);
    }

    void card(Ctx& c) {
        if (!c.player.replyRate.allow(c.now, kRepliesPerSecond, kReplyBurst)) return;
        const MpRechargeByCardMessageRequest request(&c.msg);
        MpRechargeByCardMessageResponse reply;
        const std::string target = request.getUsername();
        if (!target.empty() && lower(target) != lower(c.player.account.name)) {
            reply.setErrorCode(number(Code::CardOtherAccount));
            reply.setBalance(store.balance(c.player.account.id).value_or(0));
            return send(c.id, reply);
        }
        CardRequest card;
        card.chargeId = request.getChargeId();
        card.telco = capText(request.getTelco(), kMaxCardFieldBytes);
        card.serial = capText(request.getSerial(), kMaxCardFieldBytes);
        card.code = capText(request.getPassword(), kMaxCardFieldBytes);
        const CardOutcome outcome = store.redeemCard(c.player.account.id, card);
        reply.setErrorCode(outcome.errorCode);
        reply.setBalance(outcome.balance);
        send(c.id, reply);
    }

    // ---- leaving -------------------------------------------------------------

    void leave(Ctx& c) {
        const ConnId id = c.id;
        removePlayer(c.table, c.player.account.id, c.now, Departure::Left);
        closeConn(id);
    }

    void closeConn(ConnId id) {
        // Erased before the socket is closed, so an onClosed that follows finds no entry and
        // removes nobody a second time.
        conns.erase(id);
        outbox.close(id);
    }

    // Takes the player off the table and tells the others. The Table may be
    // gone afterwards.
    void removePlayer(Table& t, AccountId account, TimePoint now, Departure how) {
        auto it = std::find_if(t.players.begin(), t.players.end(),
                               [account](const Player& p) { return p.account.id == account; });
        if (it == t.players.end()) return;
        const Player gone = *it;
        const ConnId id = gone.conn;
        if (t.rank() && t.phase == Phase::Playing && gone.seat >= 0) {
            const std::int64_t penalty = static_cast<std::int64_t>(t.bet) * (t.team ? kTeamLeavePenaltyBets : 1);
            settle(gone.account.id, -penalty, t.ref() + " left");
        }
        t.players.erase(it);
        store.clearSeat(gone.account.id);
        if (t.swap && (t.swap->requester == id || t.swap->occupant == id)) refuseSwap(t);
        std::string newHost;
        if (gone.host) {
            const std::vector<Player*> seated = t.seated();
            if (!seated.empty()) {
                seated.front()->host = true;
                newHost = seated.front()->account.name;
            }
            // The client clears every ready flag when the host goes.
            clearReady(t);
        }
        if (how == Departure::Kicked) {
            MpKickPlayerNotify notice;
            notice.setUsername(gone.account.name);
            notice.setErrorCode(0);
            broadcast(t, notice);
        } else {
            MpLeftTableMessageNotify notice;
            notice.setUsername(gone.account.name);
            if (!newHost.empty()) notice.setHostName(newHost);
            broadcast(t, notice);
        }
        if (t.rank() && t.phase == Phase::Playing && !gameCanGoOn(t)) endGame(t, now);
        if (t.players.empty()) {
            const TableKey key = t.key;
            tables.erase(key);
        }
    }

    bool gameCanGoOn(Table& t) {
        const std::vector<Player*> seated = t.seated();
        // Watchers do not count. A team game needs a player on each side: with only seats 0 and 1
        // left, both are on side 0 and the game ends.
        if (seated.size() < 2) return false;
        if (!t.team) return true;
        const bool left = std::any_of(seated.begin(), seated.end(), [](Player* p) { return p->seat / 2 == 0; });
        const bool right = std::any_of(seated.begin(), seated.end(), [](Player* p) { return p->seat / 2 == 1; });
        return left && right;
    }

    void onClosed(ConnId id) {
        auto c = conns.find(id);
        if (c == conns.end()) return;
        const std::optional<TableKey> key = c->second.table;
        const AccountId account = c->second.account.id;
        conns.erase(c);
        if (!key) return;
        auto t = tables.find(*key);
        if (t != tables.end()) removePlayer(*t->second, account, clock(), Departure::Left);
    }

    void kickAccount(AccountId account) {
        const auto c = std::find_if(conns.begin(), conns.end(),
                                    [account](const auto& entry) { return entry.second.account.id == account; });
        if (c != conns.end()) takeOver(c->first);
    }

    // A newer login of the account: its old connection hears so and is
    // ended, whether its client still listens or died unheard, and its seat
    // waits for the new login, whose answer names that table.
    void takeOver(ConnId victim) {
        const auto c = conns.find(victim);
        if (c == conns.end()) return;
        const Conn conn = c->second;
        conns.erase(c);
        if (conn.table) {
            MpLeftTableMessageNotify notice;
            notice.setUsername(conn.account.name);
            notice.setErrorCode(0);  // 0: the account logged in elsewhere
            send(victim, notice);
            holdSeat(*conn.table, victim);
        }
        outbox.close(victim);
    }

    void holdSeat(const TableKey& key, ConnId victim) {
        const auto t = tables.find(key);
        if (t == tables.end()) return;
        Table& table = *t->second;
        Player* p = table.byConn(victim);
        if (!p) return;
        if (table.swap && (table.swap->requester == victim || table.swap->occupant == victim)) refuseSwap(table);
        p->conn = kNoConn;
        p->heldUntil = clock() + seconds(rules.takeoverHoldSeconds);
        p->shots.clear();
    }

    // Held seats whose new login never came are left.
    void expireHeldSeats(const TableKey& key, TimePoint now) {
        for (;;) {
            const auto t = tables.find(key);
            if (t == tables.end()) return;
            const auto& players = t->second->players;
            const auto due = std::find_if(players.begin(), players.end(),
                                          [now](const Player& p) { return p.heldUntil && now >= *p.heldUntil; });
            if (due == players.end()) return;
            removePlayer(*t->second, due->account.id, now, Departure::Left);
        }
    }

    // ---- tick ----------------------------------------------------------------

    // Sends a new batch to the table; false when no fish could be added.
    bool spawnBatch(Table& t, TimePoint now) {
        t.nextBatch = now + seconds(rules.batchSeconds);
        const std::vector<ClientFishInfo_s> batch = t.fish.makeBatch(now, static_cast<int>(t.seated().size()));
        if (batch.empty()) return false;
        MpListFishesNotify notice;
        notice.setFishList(batch);
        broadcast(t, notice);
        return true;
    }

    void tick(TimePoint now) {
        std::vector<TableKey> keys;
        for (const auto& entry : tables) keys.push_back(entry.first);
        for (const TableKey& key : keys) {
            auto it = tables.find(key);
            if (it == tables.end()) continue;
            Table& t = *it->second;
            if (t.phase == Phase::Playing && now >= t.gameEnds) endGame(t, now);
            if (t.phase == Phase::Results && now >= t.resultsEnd) t.phase = Phase::Waiting;
            if (t.swap && now >= t.swap->deadline) refuseSwap(t);
            if (t.fishFlow() && now >= t.nextBatch) spawnBatch(t, now);
            // Last: it may remove the table.
            expireHeldSeats(key, now);
        }
        std::vector<ConnId> expired;
        for (const auto& [id, conn] : conns) {
            if (conn.holding && now >= conn.holdUntil) expired.push_back(id);
        }
        for (ConnId id : expired) closeConn(id);
        watch.prune(now);
    }
};

TableService::TableService(TableStore& store, const GameData& data, Outbox& outbox, TableRules rules, Clock clock)
    : state_(std::make_unique<State>(store, data, outbox, rules, std::move(clock))) {}

// Defined here, where State is complete, as the unique_ptr needs for the delete. Destroying State
// also expires alive, so a store answer that comes later does nothing.
TableService::~TableService() = default;

void TableService::onMessage(ConnId conn, const MsgHeader& msg) {
    state_->onMessage(conn, msg);
}

void TableService::onClosed(ConnId conn) {
    state_->onClosed(conn);
}

void TableService::tick(TimePoint now) {
    state_->tick(now);
}

void TableService::kickAccount(AccountId account) {
    state_->kickAccount(account);
}

// Counts tables in use; an empty one is erased at once.
std::size_t TableService::tableCount() const {
    return state_->tables.size();
}

// Includes connections that are still held open after a kick.
std::size_t TableService::connectionCount() const {
    return state_->conns.size();
}

const ClaimCounts& TableService::claimCounts() const {
    return state_->claims;
}

}  // namespace server::table
