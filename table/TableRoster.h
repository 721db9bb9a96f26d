// The players at an online table as the table server's messages change
// them: who is kicked, who leaves, who moves to which seat, what each says
// in the chat, and the server's own notices. The online table owns one beside its
// session and hands it each message first; the roster changes the record's
// player list and reaches the rest of the table (the guns, the chat box,
// the toasts and notices) through its hooks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/MsgEnvelope.h"
#include "net/messages/Records.h"
#include "play/GunPlayer.h"
#include "shell/RoomStruct.h"

namespace table {

// The last player of that name, compared without case (the server spells
// names its own way); null when none is at the table.
ClientPlayerInfoEX_s* findPlayer(std::vector<ClientPlayerInfoEX_s>& players, const std::string& name);

class TableRoster {
public:
    static constexpr int kSeats = 4;
    struct Hooks {
        std::function<GunPlayer*(const ClientPlayerInfoEX_s&)> gunOf;
        // Players came, went or moved: the seats are drawn again.
        std::function<void()> seatsChanged;
        std::function<void(const std::string& name, const std::string& text)> chatLine;
        std::function<void(const std::string& name, const std::string& type, int id)> chatEmotion;
        // A toast in the wide box under the field, or plain when not boxed.
        std::function<void(const std::string& text, bool boxed)> toast;
        std::function<void(const std::string& key)> notice;
    };

    // `record` is the table's own, and outlives the roster.
    TableRoster(roomStruct& record, std::string ownName, Hooks hooks);

    // Handles the message when it is one of the roster's; false when not,
    // and for the player's own leave, which ends the table.
    bool handle(const MsgHeader& msg);

private:
    ClientPlayerInfoEX_s* player(const std::string& name) { return findPlayer(record_.players, name); }
    // Whether a line from `name` is someone else's, so that the chat box shows it.
    bool fromOther(const std::string& name);
    void onKick(const MsgHeader& msg);
    bool onLeft(const MsgHeader& msg);
    void dropPlayer(const std::string& name);
    void onSwapConfirm(const MsgHeader& msg);
    void onSwapNotify(const MsgHeader& msg);
    void onChat(const MsgHeader& msg);
    void onEmotion(const MsgHeader& msg);
    void onServerNotice(const MsgHeader& msg);

    roomStruct& record_;
    std::string ownName_;
    Hooks hooks_;
};

}  // namespace table
