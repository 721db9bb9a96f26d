// The online table's exchange with its table server: the TableLink that
// turns the table's shots, catch reports, item uses, chat and gift asks into
// requests on the table connection of the room record. Sends only append to
// the connection's send queue, so the engine thread never waits on the
// socket. Used by the table scene in normal and rank rooms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/MsgEnvelope.h"
#include "shell/RoomStruct.h"
#include "table/GameScene.h"

class TcpClient;

namespace table {

class TableConnection : public TableLink {
public:
    // `onLost` runs on the engine thread when a request is due and the
    // connection is gone (absent, closed or its send queue full).
    TableConnection(shell::ClientRef client, const roomStruct& room, std::string ownDisplayName,
                    std::function<void()> onLost);

    void shootLocation(const engine::Point& target, int gunLevel) override;
    void reportDeadFish(const std::vector<int>& fishIds) override;
    void useItem(int itemId, const std::vector<int>& fishIds, const engine::Point& point) override;
    void requestOnlineGift() override;
    void sendChat(const std::string& text) override;
    void sendEmotion(const std::string& type, int id) override;

    void requestBalance();
    void ready();
    void setUpGame(std::uint32_t bet, int gameType);
    void kick(const std::string& name);
    void swapTo(const std::string& occupant, int seat);
    void answerSwap(const std::vector<PlayerPosition_s>* accepted);
    // A scratch card for the player's own account (no account named).
    void rechargeByCard(const std::string& telco, const std::string& serial, const std::string& card);

    // The leave: the left-table request goes out with what is queued, then
    // the connection closes as the client's own doing. Later sends are lost.
    void leave(bool sayGoodbye);
    bool alive() const;
    // The connection the table polls; null after the leave.
    TcpClient* client() const { return client_.get(); }

private:
    // Requests that carry the table stamps (fire, catches, items, ready, set-up, gift).
    template <class Request>
    void sendStamped(Request& request);
    void send(const MsgHeader* msg);
    std::string token() const;

    shell::ClientRef client_;
    std::uint16_t gameId_;
    std::uint8_t gameLevel_;
    std::uint8_t tableId_;
    std::uint8_t roomId_;
    std::string ownDisplayName_;
    std::function<void()> onLost_;
};

// Names compare without case at the table.
std::string lowerCase(std::string text);

// Fish ids on the wire are one byte each; ids outside 0-255 cannot be meant.
std::vector<std::uint8_t> fishIdBytes(const std::vector<int>& fishIds);

}  // namespace table
