/*
 * Packs each table action into one request and hands it to the client. Shots, catches, items,
 * gifts, ready and set-up go through sendStamped, which adds the game, level, table, room and
 * token; the other requests set the token themselves and call send directly. send notices a dead
 * connection and reports it through onLost_. leave goes round send and drops the client, after
 * which further requests end in onLost_.
 */
#include "table/TableConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "net/TcpClient.h"
#include "net/messages/MpMessages.h"
#include "shell/GameInfo.h"

namespace table {

namespace {
constexpr const char kKillByClient[] = "kill_by_client";

// Clamps before the cast, since turning a negative float into an unsigned integer is undefined.
// (-5, 500) becomes (0, 480), and fractions are cut off.
MpPoint_s wirePoint(const engine::Point& p) {
    const auto clampTo = [](float v, float hi) { return static_cast<std::uint16_t>(std::clamp(v, 0.f, hi)); };
    return {clampTo(p.x, 800.f), clampTo(p.y, 480.f)};
}
}  // namespace

std::string lowerCase(std::string text) {
    // tolower needs a value in the unsigned char range; a plain negative char would be undefined
    // behaviour.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps order and duplicates: {7, 300, 7} becomes {7, 7}, so the result may be shorter than the
// input or empty.
std::vector<std::uint8_t> fishIdBytes(const std::vector<int>& fishIds) {
    std::vector<std::uint8_t> bytes;
    for (int id : fishIds)
        if (id >= 0 && id <= 255) bytes.push_back(static_cast<std::uint8_t>(id));
    return bytes;
}

// The table stamps are fixed here for the life of the object. The level arrives as text, and atoi
// reads text without a leading number as 0.
TableConnection::TableConnection(shell::ClientRef client, const roomStruct& room, std::string ownDisplayName,
                                 std::function<void()> onLost)
    : client_(std::move(client)),
      gameId_(static_cast<std::uint16_t>(room.gameId)),
      gameLevel_(static_cast<std::uint8_t>(std::atoi(room.level.c_str()))),
      tableId_(static_cast<std::uint8_t>(room.tableId)),
      roomId_(static_cast<std::uint8_t>(room.roomId)),
      ownDisplayName_(std::move(ownDisplayName)),
      onLost_(std::move(onLost)) {}

// Asked for anew with each request, not stored at construction like the stamps.
std::string TableConnection::token() const {
    return GameInfo::mUserInfo.tokenId();
}

bool TableConnection::alive() const {
    return client_ && client_->connected;
}

// onLost_ runs inside this call, before the caller's action returns, and again for each later
// request that fails, so it must bear repeats.
void TableConnection::send(const MsgHeader* msg) {
    if (alive() && client_->sendMsg(msg)) return;
    if (onLost_) onLost_();
}

template <class Request>
void TableConnection::sendStamped(Request& request) {
    request.addTableDefaults(gameId_, gameLevel_, tableId_, roomId_, token());
    send(request.getMsg());
}

void TableConnection::shootLocation(const engine::Point& target, int gunLevel) {
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition(wirePoint(target));
    // Bounded first, as a bare cast would wrap 256 to 0.
    fire.setGunLevel(static_cast<std::uint8_t>(std::clamp(gunLevel, 0, 255)));
    sendStamped(fire);
}

void TableConnection::reportDeadFish(const std::vector<int>& fishIds) {
    MpDeadFishMessageRequest dead;
    dead.setFishList(fishIdBytes(fishIds));
    sendStamped(dead);
}

void TableConnection::useItem(int itemId, const std::vector<int>& fishIds, const engine::Point& point) {
    MpUseItemMessageRequest use;
    use.setItemId(static_cast<std::uint8_t>(std::clamp(itemId, 0, 255)));
    use.setFishList(fishIdBytes(fishIds));
    use.setItemPosition(wirePoint(point));
    sendStamped(use);
}

void TableConnection::requestOnlineGift() {
    MpGiftOnlineMessageRequest gift;
    sendStamped(gift);
}

void TableConnection::ready() {
    MpPlayerReadyMessageRequest ready;
    sendStamped(ready);
}

void TableConnection::setUpGame(std::uint32_t bet, int gameType) {
    MpSetupGameMessageRequest setup;
    setup.setBetMoney(bet);
    // Any type other than 1 is sent as 0.
    setup.setGameType(static_cast<std::uint8_t>(gameType == 1 ? 1 : 0));
    sendStamped(setup);
}

void TableConnection::sendChat(const std::string& text) {
    MpChatMessageRequest chat;
    chat.setChatContent(text);
    chat.setUsername(ownDisplayName_);
    chat.setTokenId(token());
    send(chat.getMsg());
}

void TableConnection::sendEmotion(const std::string& type, int id) {
    MpChatEmotionMessageRequest emotion;
    emotion.setEmotionType(type);
    emotion.setEmotionId(static_cast<std::uint8_t>(std::clamp(id, 0, 255)));
    emotion.setUsername(ownDisplayName_);
    emotion.setTokenId(token());
    send(emotion.getMsg());
}

void TableConnection::requestBalance() {
    MpGetBalanceMessageRequest balance;
    balance.setTokenId(token());
    send(balance.getMsg());
}

void TableConnection::kick(const std::string& name) {
    MpKickPlayerRequest kick;
    kick.setTokenId(token());
    kick.setUsername(name);
    send(kick.getMsg());
}

void TableConnection::swapTo(const std::string& occupant, int seat) {
    MpSwapPositionRequest swap;
    swap.setTokenId(token());
    swap.setPlayerPosition(PlayerPosition_s{occupant, static_cast<std::uint8_t>(std::clamp(seat, 0, 3))});
    send(swap.getMsg());
}

// A null list still sends an answer, with its position list left unset.
void TableConnection::answerSwap(const std::vector<PlayerPosition_s>* accepted) {
    MpSwapPositionResponse answer;
    answer.setTokenId(token());
    if (accepted) answer.setPlayerPositionList(*accepted);
    send(answer.getMsg());
}

void TableConnection::rechargeByCard(const std::string& telco, const std::string& serial, const std::string& card) {
    MpRechargeByCardMessageRequest recharge;
    recharge.setTokenId(token());
    recharge.setChargeId(GameInfo::mUserInfo.read().rechargeId);
    recharge.setTelco(telco);
    recharge.setSerial(serial);
    recharge.setPassword(card);
    recharge.setUsername("");
    send(recharge.getMsg());
}

// The order matters: the farewell must be queued and the reason set before close runs, and the
// reference is dropped last. sendMsg is called directly, so a failed farewell does not raise
// onLost_. A second call finds no client and returns.
void TableConnection::leave(bool sayGoodbye) {
    if (!client_) return;
    if (sayGoodbye && client_->connected) {
        MpLeftTableMessageRequest left;
        left.setTokenId(token());
        client_->sendMsg(left.getMsg());
    }
    client_->setReasonKill(kKillByClient);
    // The close writes out what is queued without waiting, the leave among it.
    client_->close();
    client_.reset();
}

}  // namespace table
