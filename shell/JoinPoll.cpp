/*
 * Carries one table join from its start to the scene change. start gives the record a fresh client
 * from the join worker, poll drains that client's queue once a frame until a join answer turns up,
 * and the completed record leaves through takeRecord for handOverToTable. state_ decides which
 * calls have an effect, and a refusal or a loss frees the record before its code goes into the
 * slot picked by the side.
 */
#include "shell/JoinPoll.h"

#include <limits>

#include "engine/Settings.h"
#include "kit/SceneRegistry.h"
#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeCodes.h"
#include "shell/OutcomeSlot.h"
#include "shell/WireHelpers.h"

namespace shell {

namespace {

constexpr int kReadySeconds = 30;
constexpr int kHostSeconds = 30;

std::uint32_t timesSaturated(std::uint32_t value, std::uint32_t factor) {
    constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
    // Dividing the limit first keeps the test itself from overflowing; factor must not be 0. With
    // factor 20 the bound is 214748364, so 214748365 gives 4294967295 instead of wrapping to 4.
    return value > kMost / factor ? kMost : value * factor;
}

OutcomeSlot& refusedSlot(JoinSide side) {
    return side == JoinSide::Login ? mErrorCode_HomeScene : mErrorCode_JoinRoom;
}

OutcomeSlot& lostSlot(JoinSide side) {
    return side == JoinSide::Login ? mErrorCode_ReConnect : mErrorCode_JoinRoom1;
}

const char* lostCode(JoinSide side) {
    return side == JoinSide::Login ? outcome::kReconnectLost : outcome::kJoinLost;
}

}  // namespace

void completeFromJoinAnswer(roomStruct& record, const MsgHeader& answer) {
    const MpJoinTableMessageResponse reply(&answer);
    const std::vector<ReadyPlayer_s> ready = reply.getReadyList();
    const std::vector<ClientPlayerInfo_s> seated = reply.getPlayerList();
    const std::vector<std::uint32_t> scores = reply.getScoreList();
    record.items = reply.getItemList();
    record.fishPrices = reply.getFishPriceList();
    record.defaultBetMoney = reply.getDefaultBet();
    record.gameTime = reply.getGameDuration();
    record.minBetMoney = reply.getMinimumBet();
    record.ratioLevel = reply.getRatioLevel();
    record.backgroundId = reply.getBackgroundId();
    record.readyTime = kReadySeconds;
    record.hostTime = kHostSeconds;
    record.betLevels = {record.minBetMoney, timesSaturated(record.minBetMoney, 10),
                        timesSaturated(record.minBetMoney, 20)};
    // Players already in the record would otherwise stay in front of the new ones. Scores are
    // matched by index, so the seated order must be kept.
    record.players.clear();
    record.players.reserve(seated.size());
    for (std::size_t i = 0; i < seated.size(); ++i) {
        // The score list may be shorter than the player list.
        const std::uint32_t score = i < scores.size() ? scores[i] : 0;
        record.players.push_back(seatedPlayerOf(seated[i], score, ready));
    }
}

JoinPoll::~JoinPoll() {
    cancel();
}

void JoinPoll::start(std::unique_ptr<roomStruct> record, JoinSide side) {
    // Runs before the null check, so a null record still ends the join under way and leaves the
    // poll Idle.
    cancel();
    if (!record) return;
    record_ = std::move(record);
    side_ = side;
    // The target is read from the record before the new client replaces the one it held.
    record_->client = startJoinTable(tableTargetOf(*record_), side);
    state_ = State::Waiting;
}

JoinPoll::State JoinPoll::poll() {
    if (state_ != State::Waiting) return state_;
    // Waiting is set only in start, after the record is in place, so record_ is not null here.
    TcpClient& client = *record_->client;
    // Read before taking: whatever the connection queued before it ended is
    // still taken this frame.
    const bool ended = !client.connected && !client.getReasonKill().empty();
    // At most what was queued when the frame began, so that a flooding
    // server cannot keep the frame from ending.
    for (std::size_t left = client.getMsgSize(); left > 0; --left) {
        MsgHeader* raw = nullptr;
        if (!client.getMsgAutoResponse(raw)) break;
        const MsgPtr message(raw);
        if (message->msgType != MpJoinTableMessageResponse::kMsgType) continue;

        // A reference into the record, which refuse and lose free: return right after calling
        // them.
        const ClientRef& connection = record_->client;
        GameInfo::mUserInfo.clients.makePersistent(connection);
        const std::string error = errorCodeOf(*message, Family::Binary);
        if (!error.empty()) return refuse(error);
        // Asked after the error check, so a refused join reports the server's code even when its
        // connection has closed too.
        if (!GameInfo::mUserInfo.clients.isOpen(connection)) return lose();
        completeFromJoinAnswer(*record_, *message);
        // Leaving the loop here keeps messages queued behind the answer in the client for its next
        // holder.
        state_ = State::Joined;
        return state_;
    }
    // Reached only when this frame's messages held no join answer. A client that is not connected
    // but has no kill reason stays Waiting.
    if (ended) {
        // The worker has said why (no connection, or the server or the
        // supervisor ended it).
        record_.reset();
        state_ = State::Failed;
    }
    return state_;
}

JoinPoll::State JoinPoll::refuse(const std::string& code) {
    // Must come before the reset, because the client is reached through the record.
    closeQuietly(record_->client);
    record_.reset();
    refusedSlot(side_).set(code);
    state_ = State::Failed;
    return state_;
}

JoinPoll::State JoinPoll::lose() {
    record_.reset();
    lostSlot(side_).set(lostCode(side_));
    state_ = State::Failed;
    return state_;
}

std::unique_ptr<roomStruct> JoinPoll::takeRecord() {
    if (state_ != State::Joined) return nullptr;
    // A second call returns null. The move empties record_, so a later cancel or the destructor
    // does not close the connection that was handed over.
    state_ = State::Idle;
    return std::move(record_);
}

void JoinPoll::cancel() {
    if (record_ && record_->client) closeQuietly(record_->client);
    record_.reset();
    state_ = State::Idle;
}

bool handOverToTable(std::unique_ptr<roomStruct> record, JoinSide side) {
    if (!record) return false;
    if (side == JoinSide::Login) {
        engine::Settings& settings = engine::Settings::shared();
        settings.setInt("key-room-lvl", static_cast<int>(decimalOf(record->level)));
        settings.setInt("key-tab-room", record->roomId);
    }
    // Kept separately because the record is moved away on the next line, and the failure path
    // still has to close this connection.
    const ClientRef client = record->client;
    const TableRecord table(std::move(record));
    if (kit::SceneRegistry::replaceScene(kit::scenes::kTable, 0.f, table)) {
        (side == JoinSide::Login ? mErrorCode_HomeScene : mErrorCode_ChooseRoom).clear();
        return true;
    }
    closeQuietly(client);
    lostSlot(side).set(lostCode(side));
    return false;
}

}  // namespace shell
