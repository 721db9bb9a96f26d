/*
 * Routes table-server messages by type number to their handlers and applies them to the record's
 * player list in place. Players are looked up by name for each message, since erasing from the
 * list shifts its entries. Handlers that change players or seats call seatsChanged last, so the
 * hook sees the updated record; chat and notices only pass through to the hooks.
 */
#include "table/TableRoster.h"

#include "kit/Texts.h"
#include "net/messages/MpMessages.h"
#include "shell/TextEncoding.h"
#include "table/TableConnection.h"
#include "table/TableText.h"

namespace table {

namespace {
constexpr std::uint32_t kKickRefused = 275;
constexpr int kRankRoom = 1;  // the record's gameId

// Server text reaches labels as valid UTF-8.
std::string shown(const std::string& text) {
    return shell::toValidUtf8(text);
}
}  // namespace

// Searching from the back makes the last of several same-named entries win. The pointer goes into
// the vector, so it holds only until the list is erased from or grows.
ClientPlayerInfoEX_s* findPlayer(std::vector<ClientPlayerInfoEX_s>& players, const std::string& name) {
    const std::string wanted = lowerCase(name);
    for (auto it = players.rbegin(); it != players.rend(); ++it)
        if (lowerCase(it->name) == wanted) return &*it;
    return nullptr;
}

TableRoster::TableRoster(roomStruct& record, std::string ownName, Hooks hooks)
    : record_(record), ownName_(std::move(ownName)), hooks_(std::move(hooks)) {}

bool TableRoster::handle(const MsgHeader& msg) {
    using Handler = void (TableRoster::*)(const MsgHeader&);
    static const struct {
        long type;
        Handler handler;
    } kHandlers[] = {
        {216, &TableRoster::onKick}, {253, &TableRoster::onSwapConfirm}, {254, &TableRoster::onSwapNotify},
        {71, &TableRoster::onChat},  {72, &TableRoster::onEmotion},      {98, &TableRoster::onServerNotice},
    };
    // Leaving stands outside the rows because onLeft() has its own answer to return: the player's
    // own leave goes back as not handled.
    if (msg.msgType == MpLeftTableMessageNotify::kMsgType) return onLeft(msg);
    for (const auto& row : kHandlers)
        if (row.type == msg.msgType) {
            (this->*row.handler)(msg);
            return true;
        }
    return false;
}

void TableRoster::onKick(const MsgHeader& msg) {
    const MpKickPlayerNotify kick(&msg);
    const std::string name = kick.getUsername();
    if (kick.getErrorCode() == 0) {
        auto& players = record_.players;
        // The pointer is turned into an index to get the iterator erase() needs. A name not at the
        // table removes nothing, yet the seats are still redrawn.
        if (const ClientPlayerInfoEX_s* p = player(name)) players.erase(players.begin() + (p - players.data()));
        hooks_.seatsChanged();
        return;
    }
    if (kick.getErrorCode() != kKickRefused) return;
    const ClientPlayerInfoEX_s* me = player(ownName_);
    const std::string text = me && me->isHost ? formatText(kit::tr("denied_kick_request"), {shown(name)})
                                              : kit::tr("protected_kick_request");
    hooks_.toast(text, true);
}

bool TableRoster::onLeft(const MsgHeader& msg) {
    const MpLeftTableMessageNotify left(&msg);
    const std::string name = left.getUsername();
    const ClientPlayerInfoEX_s* me = player(ownName_);
    // me is tested first because two failed lookups both give null and would pass as the same
    // player. Returning here leaves the record untouched.
    if (me && player(name) == me) return false;
    dropPlayer(name);
    if (record_.gameId == kRankRoom) {
        std::string host;
        // In a rank room the message may name the next host. The lookup comes after dropPlayer(),
        // so the pointer is taken from the list as it now stands.
        if (left.getHostName(host) && !host.empty())
            if (ClientPlayerInfoEX_s* p = player(host)) {
                p->isHost = 1;
                p->countdown = static_cast<float>(record_.hostTime);
            }
    }
    hooks_.seatsChanged();
    return true;
}

// When the host goes, everyone's ready goes with them.
void TableRoster::dropPlayer(const std::string& name) {
    bool hostLeft = false;
    auto& players = record_.players;
    const std::string wanted = lowerCase(name);
    // Counting down keeps erase() from skipping an entry, since only indexes already visited
    // shift. The loop goes on after a match, so duplicates of the name go too, not just the one
    // player() would find.
    for (std::size_t i = players.size(); i-- > 0;) {
        const std::string n = lowerCase(players[i].name);
        if (n != wanted || n == ownName_) continue;
        hostLeft = hostLeft || players[i].isHost != 0;
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (hostLeft)
        for (ClientPlayerInfoEX_s& p : players) p.ready = false;
}

void TableRoster::onSwapConfirm(const MsgHeader& msg) {
    // Only a non-zero code is reported; the seats themselves change in onSwapNotify().
    if (MpSwapPositionConfirm(&msg).getErrorCode() != 0) hooks_.notice("response_swap_position");
}

void TableRoster::onSwapNotify(const MsgHeader& msg) {
    for (const PlayerPosition_s& entry : MpSwapPositionNotify(&msg).getPlayerPositionList()) {
        // Seats come from the server: only 0 to 3, and only those the table has.
        if (entry.position >= kSeats || entry.position >= record_.seatCount) continue;
        if (ClientPlayerInfoEX_s* p = player(entry.name)) p->position = entry.position;
    }
    hooks_.seatsChanged();
}

// An unknown sender counts as someone else, since its null differs from me; with the own player
// missing from the list, every sender does.
bool TableRoster::fromOther(const std::string& name) {
    const ClientPlayerInfoEX_s* me = player(ownName_);
    return player(name) != me || !me;
}

void TableRoster::onChat(const MsgHeader& msg) {
    const MpChatMessageRequest chat(&msg);
    const std::string name = chat.getUsername();
    const std::string text = shown(chat.getChatContent());
    // The player's own line is kept out of the chat box but still appears at their gun.
    if (fromOther(name)) hooks_.chatLine(shown(name), text);
    if (const ClientPlayerInfoEX_s* p = player(name))
        if (GunPlayer* gun = hooks_.gunOf(*p)) gun->showChatText(text);
}

void TableRoster::onEmotion(const MsgHeader& msg) {
    const MpChatEmotionMessageRequest emotion(&msg);
    const std::string name = emotion.getUsername();
    const int id = emotion.getEmotionId();
    if (fromOther(name)) hooks_.chatEmotion(shown(name), shown(emotion.getEmotionType()), id);
    if (const ClientPlayerInfoEX_s* p = player(name))
        if (GunPlayer* gun = hooks_.gunOf(*p)) gun->showChatEmo(id);
}

void TableRoster::onServerNotice(const MsgHeader& msg) {
    const std::string text = MpServerNoticeMessageNotify(&msg).getContent();
    if (!text.empty()) hooks_.toast(shown(text), false);
}

}  // namespace table
