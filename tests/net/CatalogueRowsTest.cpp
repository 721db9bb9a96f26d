// The catalogue rows held against the protocol's message lists, written out
// here a second time by hand: per message its class, type number, direction
// and every parameter (tag and value form) it carries, token and error code
// aside. A wrong tag, form or type in a row, a row too many or a row missing
// shows up as a difference. The round-trip test cannot see such a fault,
// since it checks each row against itself.
//
// Parameters are compared as a message carries them: the binary family's as
// a set including what the class inherits, the text family's in order (a
// request's init takes its bases' fields first).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace {

enum class Dir { ToServer, ToClient };

// Names are views of literals: the tables below are some two hundred rows,
// and a std::string per name made this the slowest file of the build.
struct Param {
    long tag;
    std::string_view form;
    bool operator==(const Param& o) const { return tag == o.tag && form == o.form; }
    // Orders by tag, then by form. It serves the sorting of the binary family's parameters before
    // they are compared.
    bool operator<(const Param& o) const { return tag != o.tag ? tag < o.tag : form < o.form; }
};
using Params = std::vector<Param>;

struct Message {
    std::string_view name;
    long type;  // -1: the protocol gives it none
    Dir dir;
    Params params;
};

// Joins with `a` in front, which matters where order is compared. Nothing is merged: a tag on both
// sides appears twice, as 259 does in LoginMessageRequest, once from kUser and once of its own.
Params operator+(Params a, const Params& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string show(const Params& params) {
    std::string out;
    for (const Param& p : params) out += std::to_string(p.tag) + ":" + std::string(p.form) + " ";
    return out;
}

// The table fields that every in-table request carries besides its own
// ("defaults"); by the class tree the leave and gift requests, which send the
// token only, still inherit their setters from the join request.
const Params kTable = {{299, "U16"}, {300, "Byte"}, {314, "Byte"}, {301, "Byte"}};
// Shared by the two purchase requests, types 12 and 10. This set and the others like it must stand
// above the tables that use them, since the constants of one source file are initialised from top
// to bottom.
const Params kPurchaseAsk = {{329, "Byte"}, {335, "Text"}, {334, "Text"}, {363, "Text"}};
const Params kPurchaseInfo = {{330, "RechargeInfoList"}, {362, "RechargeVISAInfoList"}, {333, "Byte"}};
// The reply to a join and the notice of one (195 and 225) carry the same parameters.
const Params kJoinReply = {{350, "ReadyPlayerList"},
                           {290, "ClientPlayerInfoList"},
                           {273, "ClientItemInfoList"},
                           {345, "U16List"},
                           {348, "U32"},
                           {324, "U32"},
                           {320, "U16"},
                           {347, "U32"},
                           {336, "Byte"},
                           {331, "Byte"},
                           {325, "U32List"}};

// Short forms that keep each message of the tables readable as one entry.
const Dir S = Dir::ToServer;
const Dir C = Dir::ToClient;

// Matched to the catalogue by class name, because a type number need not be unique: 160 is both
// the card request and its reply, and 98 is a request and a server notice. The order within an
// entry is free here, so "own fields + kTable" may put the inherited ones last.
const std::vector<Message> kBinaryFamily = {
    // account and player
    {"MpGetInfoPlayerGameRequest", 8, S, {{257, "Text"}}},
    {"MpGetInfoPlayerGameResponse",
     9,
     C,
     {{257, "Text"},
      {267, "U32"},
      {270, "Byte"},
      {268, "Byte"},
      {367, "U32"},
      {368, "InfoNumber"},
      {369, "InfoNumber"},
      {370, "Byte"},
      {371, "Byte"},
      {372, "Byte"},
      {373, "Byte"}}},
    {"MpPingMessageRequest", 18, S, {}},
    {"MpPingMessageResponse", 19, C, {{328, "Bytes"}}},
    {"MpGetBalanceMessageRequest", 20, S, {}},
    {"MpGetBalanceMessageResponse", 21, C, {{267, "U32"}}},
    // rooms, tables, quick play and invitations
    {"MpLoadRoomMessageRequest", 197, S, {{300, "Byte"}, {299, "U16"}}},
    {"MpLoadRoomMessageResponse", 198, C, {{293, "RoomStates"}, {304, "U32List"}}},
    {"MpLoadTablesMessageRequest", 204, S, {{300, "Byte"}, {299, "U16"}, {301, "Byte"}}},
    {"MpLoadTablesMessageResponse", 205, C, {{294, "Text"}, {295, "U16"}, {337, "Byte"}, {313, "ClientTableInfoList"}}},
    {"MpInvitePlayerNotify",
     249,
     C,
     {{257, "Text"}, {294, "Text"}, {295, "U16"}, {299, "U16"}, {300, "Byte"}, {314, "Byte"}, {301, "Byte"}}},
    {"MpLoadWaitingPlayerRequest", 22, S, {{374, "Byte"}, {300, "Byte"}, {299, "U16"}}},
    {"MpLoadWaitingPlayerResponse", 23, C, {{279, "WaitingPlayerList"}}},
    {"MpInvitePlayMessageRequest", 248, S, {{257, "Text"}, {299, "U16"}}},
    // leaderboards
    {"MpLoadTopMessageRequest", 80, S, {{271, "Byte"}}},
    {"MpLoadTopMessageResponse", 81, C, {{279, "TopInfoList"}}},
    // shop and items
    {"MpBuyItemMessageRequest",
     34,
     S,
     {{275, "ByteInTwo"}, {276, "ByteInTwo"}, {271, "ByteInTwo"}, {319, "ByteInTwo"}}},
    {"MpBuyItemMessageResponse", 35, C, {}},
    {"MpEquipItemMessageRequest", 38, S, {{275, "ByteInTwo"}, {271, "ByteInTwo"}}},
    // lucky draw and gift codes
    {"MpCheckLuckyMessageRequest", 178, S, {{259, "Text"}}},
    {"MpCheckLuckyMessageResponse", 179, C, {{323, "Byte"}, {344, "U16"}}},
    {"MpGiftCodeMessageRequest", 181, S, {{332, "Text"}}},
    {"MpGiftCodeMessageResponse", 182, C, {{267, "U32"}}},
    // payment
    {"MpGetInfoPurchaseMessageRequest", 12, S, kPurchaseAsk},
    {"MpGetInfoPurchaseMessageResponse", 13, C, kPurchaseInfo},
    {"MpGetInfoSMSMessageRequest", 10, S, kPurchaseAsk},
    {"MpGetInfoSMSMessageResponse", 11, C, kPurchaseInfo},
    {"MpIAPInfoMessageRequest", 14, S, {{334, "Text"}, {257, "Text"}, {259, "Text"}, {363, "Text"}, {366, "Text"}}},
    {"MpRechargeByCardMessageRequest",
     160,
     S,
     {{329, "Byte"}, {283, "Text"}, {284, "Text"}, {258, "Text"}, {257, "Text"}}},
    {"MpRechargeByCardMessageResponse", 160, C, {{267, "U32"}}},
    // defined, never sent by the client
    {"MpLogOutMessageRequest", 4, S, {}},
    {"MpGetNewsMessageRequest", 96, S, {}},
    {"MpNoticeMessageRequest", 98, S, {{288, "Text"}}},
    {"MpSendLuckyMessageRequest", 180, S, {{267, "U16"}}},
    // joining and the table session
    {"MpJoinTableMessageRequest", 206, S, {{301, "Byte"}, {299, "U16"}, {314, "Byte"}, {300, "Byte"}}},
    {"MpJoinTableMessageResponse", 195, C, kJoinReply},
    {"MpJoinTableMessageNotify", 225, C, kJoinReply},
    {"MpLeftTableMessageNotify", 226, C, {{257, "Text"}, {321, "Text"}}},
    {"MpLeftTableMessageRequest", 208, S, kTable},
    {"MpPlayerReadyMessageRequest", 210, S, kTable},
    // The ready notice names the player (257); by the class tree it also
    // inherits the leave notice's 321.
    {"MpPlayerReadyMessageNotify", 227, C, {{257, "Text"}, {321, "Text"}}},
    {"MpKickPlayerRequest", 214, S, {{257, "Text"}}},
    {"MpKickPlayerNotify", 216, C, {{257, "Text"}}},
    {"MpSetupGameMessageRequest", 238, S, Params{{304, "U32"}, {322, "Byte"}} + kTable},
    {"MpSetupGameMessageNotify", 241, C, {{322, "Byte"}, {304, "U32"}, {324, "U32"}, {349, "U16"}}},
    {"MpEndGameMessageNotify", 237, C, {{323, "GamePlayerResultList"}, {346, "Byte"}}},
    // play
    {"MpFireBulletMessageRequest", 212, S, Params{{315, "Point"}, {316, "Byte"}} + kTable},
    {"MpFireBulletMessageNotify", 228, C, {{257, "Text"}, {316, "Byte"}, {315, "Point"}, {324, "U32"}}},
    {"MpListFishesNotify", 231, C, {{318, "ClientFishInfoList"}}},
    {"MpDeadFishMessageRequest", 233, S, Params{{318, "Bytes"}} + kTable},
    {"MpDeadFishMessageNotify", 235, C, {{257, "Text"}, {318, "Bytes"}, {325, "U32"}, {324, "U32"}}},
    {"MpUseItemMessageRequest", 229, S, Params{{275, "Byte"}, {318, "Bytes"}, {317, "Point"}} + kTable},
    {"MpUseItemMessageNotify", 230, C, {{257, "Text"}, {275, "Byte"}, {317, "Point"}, {318, "Bytes"}}},
    {"MpGiftOnlineMessageRequest", 246, S, kTable},
    {"MpGiftOnlineMessageResponse", 247, C, {{341, "U16"}, {342, "U16"}}},
    {"MpServerNoticeMessageNotify", 98, C, {{288, "Text"}, {364, "Byte"}, {365, "Byte"}}},
    // chat and seats
    {"MpChatMessageRequest", 71, S, {{338, "Text"}, {257, "Text"}}},
    {"MpChatEmotionMessageRequest", 72, S, {{339, "Text"}, {340, "Byte"}, {257, "Text"}}},
    {"MpSwapPositionRequest", 250, S, {{257, "PlayerPosition"}}},
    {"MpSwapPositionIndication", 251, C, {{257, "PlayerPositionList"}}},
    {"MpSwapPositionResponse", 252, S, {{257, "PlayerPositionList"}}},
    {"MpSwapPositionConfirm", 253, C, {}},
    {"MpSwapPositionNotify", 254, C, {{257, "PlayerPositionList"}}},
    {"MpGameResultMessageRequest", 242, S, Params{{323, "Byte"}} + kTable},
};

// The parameters of the four request bases. In the text family order counts, so an entry built on
// one of them starts with it and adds its own fields behind.
const Params kUser = {{257, "Text"}, {258, "Text"}, {259, "Text"}, {261, "Text"}};
const Params kFriend = {{257, "Text"}};
const Params kShop = {{275, "Text"}};
const Params kRoom = {{286, "Number"}};

// The intermediate request bases appear as rows of their own (type -1).
const std::vector<Message> kTextFamily = {
    {"UserBaseMessageRequest", -1, S, kUser},
    {"FriendBaseMessageRequest", -1, S, kFriend},
    {"ShopBaseMessageRequest", -1, S, kShop},
    {"RoomBaseMessageRequest", -1, S, kRoom},
    {"LoginMessageRequest", 2, S,
     kUser + Params{{262, "Text"}, {263, "Text"}, {259, "Text"}, {334, "Text"}, {343, "Text"}}},
    {"LoginMessageResponse",
     3,
     C,
     {{256, "Text"},
      {264, "Text"},
      {260, "Text"},
      {265, "Number"},
      {267, "Number"},
      {269, "Number"},
      {268, "Number"},
      {270, "Number"},
      {326, "Text"},
      {327, "Text"},
      {294, "Text"},
      {295, "U16"},
      {299, "U16"},
      {300, "Byte"},
      {314, "Byte"},
      {301, "Byte"}}},
    {"RegisterMessageRequest", 0, S, kUser + Params{{260, "Text"}}},
    {"RegisterMessageResponse", 1, C, {}},
    {"LoadFriendMessageRequest", 64, S, kFriend + Params{{272, "Number"}, {296, "Number"}}},
    {"LoadFriendMessageResponse", 65, C, {{278, "ListOfLists"}, {272, "Number"}}},
    {"AddFriendMessageRequest", 66, S, kFriend},
    {"AddFriendMessageResponse", 67, C, {}},
    {"AnswerFriendMessageRequest", 69, S, kFriend + Params{{287, "Number"}}},
    {"LoadInventoryMessageRequest", 16, S, {{271, "Number"}}},
    {"LoadInventoryMessageResponse", 17, C, {{273, "ListOfLists"}}},
    {"SellItemMessageRequest", 36, S, kShop + Params{{276, "Number"}, {271, "Text"}}},
    // defined, not sent by the client
    {"UpdateInfoMessageRequest", 5, S, {{264, "Text"}, {260, "Text"}, {265, "Number"}}},
    {"GetAccInfoMessageRequest", 8, S, {{257, "Text"}}},
    {"GetAccInfoMessageResponse", 9, C, {{289, "StringList"}}},
    {"LoadShopMessageRequest", 32, S, {{271, "Number"}}},
    {"LoadShopMessageResponse", 33, C, {{274, "ListOfLists"}}},
    {"BuyItemMessageRequest", 34, S, kShop + Params{{276, "Number"}, {271, "Number"}, {319, "Number"}}},
    {"EquipItemMessageRequest", 38, S, kShop},
    {"UnEquipItemMessageRequest", 40, S, kShop},
    {"LoadAchievementMessageRequest", 48, S, {}},
    {"LoadAchievementMessageResponse", 49, C, {{277, "StringList"}}},
    {"RemoveFriendMessageRequest", 68, S, kFriend},
    {"ChatWithFriendMessageRequest", 70, S, kFriend + Params{{288, "Text"}}},
    {"ChatWithFriendAutoResponse", 70, C, {{257, "Text"}, {288, "Text"}}},
    {"LoadTopMessageRequest", 80, S, {{271, "Number"}}},
    {"LoadTopMessageResponse", 49, C, {{279, "ListOfLists"}}},
    {"LoadNewsMessageRequest", 96, S, {}},
    {"LoadNewsMessageResponse", 97, C, {{280, "Text"}}},
    {"ChatRoomMessageRequest", 192, S, kRoom + Params{{288, "Text"}, {257, "Text"}}},
    {"ChatRoomAutoResponse", 192, C, {{286, "Number"}, {288, "Text"}, {257, "Text"}}},
    {"JoinRoomMessageResponse", 195, C, {{290, "ListOfLists"}}},
    {"JoinRoomAutoResponse", 195, C, {{257, "Text"}, {280, "Text"}, {267, "Number"}}},
    {"ChoosePositionMessageRequest", 201, S, {{310, "Number"}}},
    {"ChoosePositionMessageResponse", 202, C, {}},
    {"JoinRoomMessageRequest", 206, S, kRoom + Params{{312, "Number"}}},
    {"InvitePeopleMessageRequest", 248, S, {{257, "Text"}, {286, "Number"}}},
    {"InvitePeopleAutoResponse", 248, C, {{257, "Text"}, {286, "Number"}}},
    {"LeaveRoomMessageRequest", -1, S, kRoom},
};

// ---- The rows as the catalogue files declare them ---------------------------

struct Row {
    std::string_view name;
    std::string_view base;
    // -1 for the text family's bases, whose macro takes no type.
    long type;
    Dir dir;
    // The fields the row itself declares; carried() adds those of its bases.
    Params own;
};

// The server sends the notice, though by the class tree it carries the
// request's token accessors; every other request class is the client's.
template <class Class>
constexpr Dir directionOf() {
    // Must come before the general test, which would count this class among the requests.
    if (std::is_same_v<Class, MpServerNoticeMessageNotify>) return Dir::ToClient;
    // The direction comes from the real class tree and not from the row or the name.
    // MpSwapPositionResponse, for one, is listed as going to the server, and passes only because
    // it derives from MpMessageRequest.
    return std::is_base_of_v<MpMessageRequest, Class> ? Dir::ToServer : Dir::ToClient;
}

// Reads the catalogue file as data: the macros are defined so that each entry becomes the
// initialiser of a Row. A field with tag 257 and form Text turns into {257, "Text"}, where #Form
// takes the spelling as written. FIELDS is used without #, so the field macros inside it are
// expanded first; the comma each one leaves behind is allowed in a braced list. Declarations
// expand to nothing. The names are undefined afterwards, so that another reading of the file can
// give them other meanings.
const std::vector<Row> kBinaryRows = {
#define NET_MP_DECL(...)
#define NET_MP_FIELD(Name, Tag, Form) {Tag, #Form},
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS) {#Class, #Base, Type, directionOf<Class>(), {FIELDS}},
#include "net/messages/MpCatalogue.def"
#undef NET_MP_MESSAGE
#undef NET_MP_FIELD
#undef NET_MP_DECL
};

// The same reading for the text family. Here the direction follows from the macro an entry uses,
// request or response, and not from the class tree. Bases get rows too, because the rows built on
// them need their fields.
const std::vector<Row> kTextRows = {
#define NET_LEGACY_DECL(...)
#define NET_LEGACY_FIELD(Name, Tag, Form) {Tag, #Form},
#define NET_LEGACY_BASE(Class, Base, FIELDS) {#Class, #Base, -1, Dir::ToServer, {FIELDS}},
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) {#Class, #Base, Type, Dir::ToServer, {FIELDS}},
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS) {#Class, #Base, Type, Dir::ToClient, {FIELDS}},
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_BASE
#undef NET_LEGACY_FIELD
#undef NET_LEGACY_DECL
};

// Each row's parameters with its bases' first (bases come before their
// derived rows in the files).
std::map<std::string_view, Params> carried(const std::vector<Row>& rows) {
    std::map<std::string_view, Params> out;
    for (const Row& row : rows) {
        const auto base = out.find(row.base);
        out[row.name] = (base == out.end() ? Params{} : base->second) + row.own;
    }
    return out;
}

void holdRowsAgainst(const std::vector<Row>& rows, const std::vector<Message>& messages, bool ordered) {
    const std::map<std::string_view, Params> params = carried(rows);
    std::map<std::string_view, const Row*> byName;
    for (const Row& row : rows) byName[row.name] = &row;
    for (const Message& m : messages) {
        const auto found = byName.find(m.name);
        if (found == byName.end()) {
            ADD_FAILURE() << m.name << ": no catalogue row";
            continue;
        }
        const Row& row = *found->second;
        if (m.type >= 0) {
            EXPECT_EQ(row.type, m.type) << m.name;
        }
        EXPECT_EQ(row.dir == Dir::ToServer, m.dir == Dir::ToServer) << m.name;
        Params want = m.params;
        Params have = params.at(m.name);
        if (!ordered) {
            std::sort(want.begin(), want.end());
            std::sort(have.begin(), have.end());
        }
        EXPECT_TRUE(have == want) << m.name << "\n  rows: " << show(have) << "\n  list: " << show(want);
        byName.erase(found);
    }
    for (const auto& [name, row] : byName) ADD_FAILURE() << name << ": a row the message lists do not have";
}

}  // namespace

// Order is left out here: a row whose fields were merely rearranged still passes.
TEST(CatalogueRows, BinaryFamilyMatchesTheMessageLists) {
    holdRowsAgainst(kBinaryRows, kBinaryFamily, false);
}

// Order counts here: if LoginMessageRequest declared 263 before 262, this test would fail although
// the set of parameters is the same.
TEST(CatalogueRows, TextFamilyMatchesTheMessageListsInOrder) {
    holdRowsAgainst(kTextRows, kTextFamily, true);
}
