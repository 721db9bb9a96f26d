// The class trees of both message families,
// checked at compile time: the rule (Request from MpMessageRequest,
// Response from MpMessageResponse) for every row, and each listed exception.
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace {

// The size test must come first: for a name shorter than the suffix, the unsigned subtraction
// would wrap and substr would throw. For "MpJoinTableMessageRequest" (25 characters) and "Request"
// (7), the last 7 characters from position 18 are compared.
constexpr bool endsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

// The rows whose base is not the one their name implies.
template <class C>
constexpr bool isListedException() {
    // For a class whose name ends in Request, being listed here lifts just one demand, that its
    // catalogue base be MpMessageRequest itself. It must still derive from MpMessageRequest at
    // some depth, because the other assertions don't consult this list.
    return std::is_same_v<C, MpServerNoticeMessageNotify> || std::is_same_v<C, MpSwapPositionResponse> ||
           std::is_same_v<C, MpJoinTableMessageRequest> || std::is_same_v<C, MpFireBulletMessageRequest> ||
           std::is_same_v<C, MpDeadFishMessageRequest> || std::is_same_v<C, MpUseItemMessageRequest> ||
           std::is_same_v<C, MpSetupGameMessageRequest> || std::is_same_v<C, MpPlayerReadyMessageRequest> ||
           std::is_same_v<C, MpLeftTableMessageRequest> || std::is_same_v<C, MpGameResultMessageRequest> ||
           std::is_same_v<C, MpGiftOnlineMessageRequest>;
}

}  // namespace

// Every row: its base is the listed one, and the name rule holds.
#define NET_MP_DECL(...)
// Field rows expand to nothing, as only the class, its base and its name matter here.
#define NET_MP_FIELD(Name, Tag, Form)
// Each row becomes five assertions at namespace scope, so a broken rule stops the build with the
// class name as its message. In order they check the listed base, the Request rule, the Response
// rule with its single exception, the direct base of a Request, and the virtual destructor with
// copying disabled. A new request that derives from MpJoinTableMessageRequest, say, passes the
// second through its ancestors but fails the fourth until it is added to isListedException.
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS)                                                                      \
    static_assert(std::is_base_of_v<Base, Class> && std::is_base_of_v<MpMessage, Class>, #Class);                      \
    static_assert(!endsWith(#Class, "Request") || std::is_base_of_v<MpMessageRequest, Class>, #Class);                 \
    static_assert(!endsWith(#Class, "Response") || std::is_base_of_v<MpMessageResponse, Class> ||                      \
                      std::is_same_v<Class, MpSwapPositionResponse>,                                                   \
                  #Class);                                                                                             \
    static_assert(                                                                                                     \
        isListedException<Class>() || !endsWith(#Class, "Request") || std::is_same_v<Base, MpMessageRequest>, #Class); \
    static_assert(std::has_virtual_destructor_v<Class> && !std::is_copy_constructible_v<Class>, #Class);
#include "net/messages/MpCatalogue.def"
#undef NET_MP_MESSAGE
#undef NET_MP_FIELD
#undef NET_MP_DECL

// The conditions are compile-time constants, yet they are gathered in a table and tested at run
// time, so that a change in the tree is reported by its description and doesn't stop the build.
TEST(ClassTree, BinaryFamilyExceptionsAreAsListed) {
    // holds states the whole expectation, negations included, so every row is expected to be true.
    struct Case {
        bool holds;
        const char* what;
    };
    // The relation is tested at any depth, not just for direct bases. A negated row therefore
    // rules out the class as an ancestor altogether, while a positive row would still hold if
    // another class were put in between. Rows about a Notify, Indication or Confirm class pin what
    // the suffix rules above leave open, since those look only at Request and Response.
    const Case cases[] = {
        {!std::is_base_of_v<MpMessageRequest, MpDeadFishMessageNotify> &&
             !std::is_base_of_v<MpMessageResponse, MpDeadFishMessageNotify>,
         "MpDeadFishMessageNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpEndGameMessageNotify>, "MpEndGameMessageNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpFireBulletMessageNotify>, "MpFireBulletMessageNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpListFishesNotify>, "MpListFishesNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpSetupGameMessageNotify>, "MpSetupGameMessageNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpUseItemMessageNotify>, "MpUseItemMessageNotify : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpSwapPositionIndication> &&
             !std::is_base_of_v<MpMessageRequest, MpSwapPositionIndication>,
         "MpSwapPositionIndication : MpMessage"},
        {!std::is_base_of_v<MpMessageResponse, MpSwapPositionNotify> &&
             !std::is_base_of_v<MpMessageRequest, MpSwapPositionNotify>,
         "MpSwapPositionNotify : MpMessage"},
        {std::is_base_of_v<MpMessageResponse, MpInvitePlayerNotify>, "MpInvitePlayerNotify : MpMessageResponse"},
        {std::is_base_of_v<MpMessageResponse, MpKickPlayerNotify>, "MpKickPlayerNotify : MpMessageResponse"},
        {std::is_base_of_v<MpMessageResponse, MpLeftTableMessageNotify>,
         "MpLeftTableMessageNotify : MpMessageResponse"},
        {std::is_base_of_v<MpMessageResponse, MpSwapPositionConfirm>, "MpSwapPositionConfirm : MpMessageResponse"},
        {std::is_base_of_v<MpMessageRequest, MpServerNoticeMessageNotify>, "MpServerNoticeMessageNotify : Request"},
        {std::is_base_of_v<MpMessageRequest, MpSwapPositionResponse> &&
             !std::is_base_of_v<MpMessageResponse, MpSwapPositionResponse>,
         "MpSwapPositionResponse : MpMessageRequest"},
        {std::is_base_of_v<MpLoadTablesMessageRequest, MpJoinTableMessageRequest>, "JoinTable : LoadTables"},
        {std::is_base_of_v<MpJoinTableMessageRequest, MpFireBulletMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpDeadFishMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpUseItemMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpSetupGameMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpPlayerReadyMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpLeftTableMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpGameResultMessageRequest> &&
             std::is_base_of_v<MpJoinTableMessageRequest, MpGiftOnlineMessageRequest>,
         "in-table requests : MpJoinTableMessageRequest"},
        {std::is_base_of_v<MpJoinTableMessageResponse, MpJoinTableMessageNotify>, "JoinTable Notify : Response"},
        {std::is_base_of_v<MpLeftTableMessageNotify, MpPlayerReadyMessageNotify>, "PlayerReady : LeftTable Notify"},
    };
    // A non-fatal check, so one run lists all the rows that no longer hold.
    for (const Case& c : cases) EXPECT_TRUE(c.holds) << c.what;
}

// These relations are written out by hand and not generated from the catalogue, so a new legacy
// class needs its own line here. The second pair of parentheses keeps the comma between the
// template arguments from splitting the macro's argument.
TEST(ClassTree, LegacyFamilyBases) {
    EXPECT_TRUE((std::is_base_of_v<UserBaseMessageRequest, LoginMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<UserBaseMessageRequest, RegisterMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<FriendBaseMessageRequest, LoadFriendMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<FriendBaseMessageRequest, AddFriendMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<FriendBaseMessageRequest, AnswerFriendMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<ShopBaseMessageRequest, SellItemMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<RoomBaseMessageRequest, JoinRoomMessageRequest>));
    // Together with the lines above, this places LoginMessageRequest and RegisterMessageRequest
    // under BaseMessageRequest too, because inheritance carries through UserBaseMessageRequest.
    EXPECT_TRUE((std::is_base_of_v<BaseMessageRequest, UserBaseMessageRequest>));
    EXPECT_TRUE((std::is_base_of_v<BaseMessageResponse, LoginMessageResponse>));
    // Completes the response chain: LoginMessageResponse reaches BaseMessage through
    // BaseMessageResponse.
    EXPECT_TRUE((std::is_base_of_v<BaseMessage, BaseMessageResponse>));
}
