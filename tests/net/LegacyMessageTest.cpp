// The text-parameter family: decimal numbers, string lists and
// lists of lists, init forms, the login reply's copy rules and the login
// digests.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/LoginDigest.h"
#include "net/StringLists.h"
#include "net/messages/LegacyMessages.h"
#include "tests/support/CapturedOutput.h"

using nettest::messageWith;

namespace {

const auto captured = testsupport::capturedOutput;

// Keeps the order of the message and any repeated tag, so comparing the result checks position and
// repetition as well as presence.
std::vector<long> tagsOf(const MsgHeader* msg) {
    std::vector<long> tags;
    for (int i = 0; i < getCountParam(msg); ++i) tags.push_back(getParam(msg, i)->paramTag);
    return tags;
}

const std::string kClientKey = "0123456789ABCDEF0123456789abcdef";

}  // namespace

TEST(LegacyNumbers, ErrorCodeTextReadsAsItsNumber) {
    struct Case {
        const char* text;
        int value;
    };
    // The number ends at the first byte that does not fit, so "12abc" gives 12 and "abc" gives 0.
    // A leading space or sign is accepted, and a value past the range of int stops at its limit
    // instead of wrapping: 99999999999 becomes INT_MAX. The static reader and a reply's init must
    // agree on every row.
    const Case cases[] = {
        {"102263", 102263},
        {"", 0},
        {"0", 0},
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {" 42", 42},
        {"+7", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        net::MsgPtr msg = messageWith(3, {{417, c.text}});
        LoginMessageResponse reply;
        reply.init(msg.get());
        EXPECT_EQ(BaseMessage::getIntMsgByTag(msg.get(), 417), c.value) << c.text;
        AddFriendMessageResponse added;
        added.init(msg.get());
        EXPECT_EQ(added.getErrorCode(), c.value) << c.text;
    }
    // Without any parameter the error code reads as 0, the same as for the text "0"; the code
    // alone does not show whether the field was there.
    net::MsgPtr none(makeMessage(1));
    RegisterMessageResponse registered;
    registered.init(none.get());
    EXPECT_EQ(registered.getErrorCode(), 0);
    EXPECT_EQ(registered.getErrorInfo(), "");
    // 9000000000 does not fit 32 bits, so this fails if the long reader goes through the int one,
    // which would stop at INT_MAX.
    EXPECT_EQ(BaseMessage::getLongMsgByTag(messageWith(1, {{267, "9000000000"}}).get(), 267), 9000000000L);
}

TEST(LegacyNumbers, NumbersAreWrittenAsPrintfDecimal) {
    LoadFriendMessageRequest request;
    request.setPage(-12);
    request.setItemsPerPage(0);
    // getDataByTag hands back the stored bytes, so the text itself is compared and not a number
    // parsed back from it. Zero is written as "0" and not left out.
    std::string page, perPage;
    ASSERT_TRUE(request.getDataByTag(272, page));
    ASSERT_TRUE(request.getDataByTag(296, perPage));
    EXPECT_EQ(page, "-12");
    EXPECT_EQ(perPage, "0");
}

TEST(LegacyReaders, ByTagAndByPosition) {
    // Positions count from 0, so with three parameters position 3 is already past the end. A
    // missing tag, a position past the end and a null message all read as an empty text, 0 or an
    // empty list; callers cannot tell these from a real empty value.
    net::MsgPtr msg = messageWith(3, {{264, "Dora"}, {267, "5000"}, {268, "x"}});
    EXPECT_EQ(BaseMessage::getStringMsgByTag(msg.get(), 264), "Dora");
    EXPECT_EQ(BaseMessage::getStringMsgByTag(msg.get(), 999), "");
    EXPECT_EQ(BaseMessage::getStringMsg(msg.get(), 0), "Dora");
    EXPECT_EQ(BaseMessage::getIntMsg(msg.get(), 1), 5000);
    EXPECT_EQ(BaseMessage::getLongMsg(msg.get(), 1), 5000L);
    EXPECT_EQ(BaseMessage::getIntMsg(msg.get(), 2), 0);
    EXPECT_EQ(BaseMessage::getStringMsg(msg.get(), 3), "");
    EXPECT_EQ(BaseMessage::getIntMsg(nullptr, 0), 0);
    EXPECT_TRUE(BaseMessage::getVectorMsgByTag(msg.get(), 289).empty());
    EXPECT_TRUE(BaseMessage::getVectorInVectorMsgByTag(nullptr, 278).empty());
}

TEST(LegacyLists, FriendListOfTwoFriendsComesOutOfInitUnchanged) {
    const std::vector<std::vector<std::string>> friends{{"anna", "1"}, {"bert", "0"}};
    net::MsgPtr msg(makeMessage(65));
    // The nested list is packed into one parameter, 278, and has to come back equal both from the
    // reply's init and from the static reader.
    addParam(msg.get(), 278, friends);
    addParam(msg.get(), 272, "3", 1);
    LoadFriendMessageResponse reply;
    reply.init(msg.get());
    EXPECT_EQ(reply.getFriendList(), friends);
    EXPECT_EQ(reply.getPage(), 3);
    EXPECT_EQ(BaseMessage::getVectorInVectorMsgByTag(msg.get(), 278), friends);
}

TEST(LegacyLists, InitKeepsEveryEntryOfAListLongerThanTheOldScratchBuffer) {
    // 60 inner lists of about 250 bytes: some 15 KB, more than the 10240
    // bytes through which these lists used to be encoded again.
    std::string outer;
    std::vector<std::vector<std::string>> items;
    for (int i = 0; i < 60; ++i) {
        const std::vector<std::string> item{std::to_string(i), std::string(240, 'i')};
        items.push_back(item);
        const std::string inner = net::encodeStringList(item, net::kMaxShortLength);
        // The length in front of each inner list is a single byte, so an inner list must stay
        // within 255 bytes. With one length byte per string the longest here has 1 + 2 + 1 + 240 =
        // 244; a longer filler text could wrap the length and spoil the outer list.
        outer.push_back(static_cast<char>(inner.size()));
        outer += inner;
    }
    ASSERT_GT(outer.size(), net::kListScratchSize);
    net::MsgPtr msg = messageWith(17, {{273, outer}});
    LoadInventoryMessageResponse reply;
    reply.init(msg.get());
    EXPECT_EQ(reply.getItemList(), items);

    // The same check for a flat list: 100 strings of 200 bytes, each with its length byte, make
    // 20100 bytes against the 10240 of the scratch size.
    std::vector<std::string> strings(100, std::string(200, 's'));
    const std::string list = net::encodeStringList(strings, net::kNoListLimit);
    ASSERT_GT(list.size(), net::kListScratchSize);
    GetAccInfoMessageResponse info;
    // The message is a temporary that is gone when this statement ends, yet the list is read on
    // the next line. So init must leave the reply with its own copy and no pointers into the
    // message.
    info.init(messageWith(9, {{289, list}}).get());
    EXPECT_EQ(info.getAccountInfoList().size(), 100u);
}

TEST(LegacyLists, LengthBytePastTheEndIsReadUpToTheParameterEnd) {
    // The second length says 9 but only two bytes follow, so the entry becomes "cd" and reading
    // stops there. The literals are split because a, b, c and d are hex digits and would otherwise
    // be taken into the escape before them. The size 7 is 1 + 3 + 1 + 2.
    net::MsgPtr msg = messageWith(49, {{277, std::string("\x03"
                                                         "abc"
                                                         "\x09"
                                                         "cd",
                                                         7)}});
    EXPECT_EQ(BaseMessage::getVectorMsgByTag(msg.get(), 277), (std::vector<std::string>{"abc", "cd"}));
    // Here the first entry is already cut: length 5 with two bytes left gives "ab", this time
    // through a reply's init.
    net::MsgPtr cut = messageWith(49, {{277, std::string("\x05"
                                                         "ab",
                                                         3)}});
    LoadAchievementMessageResponse reply;
    reply.init(cut.get());
    EXPECT_EQ(reply.getAchievementList(), (std::vector<std::string>{"ab"}));
}

TEST(LegacyInit, RequestInitTakesRequestIdTokenThenTheRowsFields) {
    AnswerFriendMessageRequest answer;
    answer.init("7", "tok", "carla", 297);
    // The request id (416) and the token (256) come ahead of the fields of the request itself, so
    // the order is not sorted by tag.
    EXPECT_EQ(tagsOf(answer.getMsg()), (std::vector<long>{416, 256, 257, 287}));
    EXPECT_EQ(answer.getFriendName(), "carla");
    EXPECT_EQ(answer.getAnswer(), 297);
    EXPECT_EQ(answer.getRequestId(), "7");

    // A null text adds no parameter; numbers always travel.
    LoadFriendMessageRequest friends;
    friends.init(nullptr, "tok", nullptr, 0, 0);
    EXPECT_EQ(tagsOf(friends.getMsg()), (std::vector<long>{256, 272, 296}));
    // The setter follows the same rule as init: a null name adds nothing, and the count stays at
    // the three parameters from above.
    friends.setFriendName(nullptr);
    EXPECT_EQ(getCountParam(friends.getMsg()), 3);

    SellItemMessageRequest sell;
    sell.init(nullptr, "tok", "12", 3, "2");
    // The null request id leaves no 416 behind. The last three tags keep the order of this
    // request, with 271 after 276.
    EXPECT_EQ(tagsOf(sell.getMsg()), (std::vector<long>{256, 275, 276, 271}));
    EXPECT_EQ(sell.getCounter(), 3);
}

TEST(LegacyInit, RequestFilledFromAReceivedMessage) {
    net::MsgPtr msg = messageWith(69, {{256, "tok"}, {257, "dan"}, {287, "298"}, {999, "extra"}});
    AnswerFriendMessageRequest answer;
    answer.init(msg.get());
    EXPECT_EQ(answer.getMsgType(), 69);
    EXPECT_EQ(answer.getTokenId(), "tok");
    EXPECT_EQ(answer.getFriendName(), "dan");
    EXPECT_EQ(answer.getAnswer(), 298);
    // Only tags this request uses are taken over: 999 is dropped, and the missing request id does
    // not turn into an empty 416.
    EXPECT_EQ(tagsOf(answer.getMsg()), (std::vector<long>{256, 257, 287}));
}

TEST(LegacyLogin, RequestCarriesTheDeviceIdTwiceAndTheDigests) {
    LoginMessageRequest login;
    login.initLogin("Alice", "secret", "dev-42", "cp-1", kClientKey);
    EXPECT_EQ(login.getMsgType(), 2);
    // Tag 259 stands at positions 2 and 6. The checks below read by position because a lookup by
    // tag returns one value and could not show that both copies are there.
    EXPECT_EQ(tagsOf(login.getMsg()), (std::vector<long>{257, 258, 259, 261, 262, 263, 259, 334, 343}));
    const MsgHeader* msg = login.getMsg();
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 0), "Alice");
    // The password travels as the MD5 of "secret", not as the text; the digest test below expects
    // the same value from passwordDigest.
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 1), "5eb65d433a752f20d1da4eb86c784c8a");
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 2), "dev-42");
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 4), "2.0");
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 5), "ruko");
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 6), "dev-42");
    EXPECT_EQ(BaseMessage::getStringMsg(msg, 7), "a");
    EXPECT_EQ(login.getKeyMD5(), "42efa4a08f98b9badeeee385f2b33364");

    // The server sees both device ids.
    net::MsgPtr received(getMessage(nettest::encode(msg).data(), nettest::encode(msg).size(), nullptr));
    int deviceIds = 0;
    for (int i = 0; i < getCountParam(received.get()); ++i) deviceIds += getParam(received.get(), i)->paramTag == 259;
    EXPECT_EQ(deviceIds, 2);
}

TEST(LegacyLogin, WithoutAPasswordTheMessageIsOfTypeTwentyFour) {
    LoginMessageRequest guest;
    guest.initLogin("", "", "dev-42", "cp-1", "key");
    EXPECT_EQ(guest.getMsgType(), 24);
    // Empty name and password do not shorten the message: it has nine parameters, as many as the
    // full login above.
    EXPECT_EQ(getCountParam(guest.getMsg()), 9);
    EXPECT_EQ(guest.getUsername(), "");
    // An empty password stays empty and is not hashed; the MD5 of an empty text would be the
    // d41d... value in the next test.
    EXPECT_EQ(guest.getPassword(), "");
    EXPECT_EQ(guest.getKeyMD5(), "0108fc32f5d355ab755dde85b9b8c451");  // from the device id
}

TEST(LegacyLogin, DigestsAreLowercaseHexMd5) {
    EXPECT_EQ(net::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(net::passwordDigest("secret"), "5eb65d433a752f20d1da4eb86c784c8a");
    // The same key as in the request test above, so a change to how name and client key are
    // combined breaks both tests.
    EXPECT_EQ(net::loginKey("Alice", kClientKey), "42efa4a08f98b9badeeee385f2b33364");
    // Only ASCII capitals are lowered; other bytes stay.
    EXPECT_EQ(net::loginKey("\xC3\x84"
                            "BC-device-",
                            kClientKey),
              "169b807a84f9ded79d6190b0c1a4dbd2");
}

TEST(LegacyLogin, ReplyCopiesEveryParameterAndReadsItsFields) {
    // Some values are decimal text, such as 267 and 268, while 295, 300 and 314 are raw bytes.
    // Those are built with an explicit size, so their length does not depend on a terminator.
    net::MsgPtr msg = messageWith(3, {{417, "0"},
                                      {256, "token-1"},
                                      {264, "Dora"},
                                      {267, "123456"},
                                      {268, "7"},
                                      {294, "10.0.0.1"},
                                      {295, std::string("\x1F\x90", 2)},
                                      {300, std::string("\x02", 1)},
                                      {314, std::string("\x05", 1)}});
    LoginMessageResponse reply;
    reply.init(msg.get());
    EXPECT_EQ(tagsOf(reply.getMsg()), tagsOf(msg.get()));
    EXPECT_EQ(reply.getErrorCode(), 0);
    EXPECT_EQ(reply.getTokenId(), "token-1");
    EXPECT_EQ(reply.getFullName(), "Dora");
    EXPECT_EQ(reply.getBalance(), 123456);
    EXPECT_EQ(reply.getLevel(), 7);
    EXPECT_EQ(reply.getHost(), "10.0.0.1");
    // The two bytes 1F 90 are read high byte first: 31 * 256 + 144 = 8080.
    EXPECT_EQ(reply.getPort(), 8080);
    EXPECT_EQ(reply.getGameLevel(), 2);
    EXPECT_EQ(reply.getTableId(), 5);
    EXPECT_EQ(reply.getRoomId(), 0);  // absent
    uint16_t port = 0;
    EXPECT_TRUE(reply.getUInt16(295, port));
    EXPECT_EQ(port, 8080);
}

TEST(LegacyLogin, ReplyWithOversizedParameterIsSkipped) {
    // One byte over the limit of 1024. The parameter is left out with a printed line, and copying
    // goes on with the next one, so 264 still arrives. The line gives the tag in hex: 257 is 101.
    net::MsgPtr msg = messageWith(3, {{256, "token"}, {257, std::string(1025, 'x')}, {264, "Dora"}});
    LoginMessageResponse reply;
    const std::string out = captured([&] { reply.init(msg.get()); });
    EXPECT_EQ(out, "msg 03 param 101 size 1025 > BUFSIZ.\n");
    EXPECT_EQ(tagsOf(reply.getMsg()), (std::vector<long>{256, 264}));
    EXPECT_EQ(reply.getFullName(), "Dora");

    // Exactly 1024 bytes still pass. The reply is used a second time here, and a count of 1 shows
    // that init drops what the earlier call had stored.
    net::MsgPtr limit = messageWith(3, {{257, std::string(1024, 'y')}});
    reply.init(limit.get());
    EXPECT_EQ(getCountParam(reply.getMsg()), 1);
}

TEST(LegacyLogin, ReplyParametersWithoutDataOrEmptyAreSkippedWithALine) {
    // { type 3, { {256 absent}, {264 ""}, {260 "e"} } }
    const nettest::Bytes wire =
        nettest::hex("30 1C 02 01 03 30 17 30 04 02 02 01 00 30 06 02 02 01 08 04 00 30 07 02 02 01 04 04 01 65");
    asn_dec_rval_t rval;
    net::MsgPtr msg(getMessage(wire.data(), wire.size(), &rval));
    ASSERT_TRUE(msg);
    LoginMessageResponse reply;
    const std::string out = captured([&] { reply.init(msg.get()); });
    // A parameter without a value and one with an empty value are told apart and get different
    // lines. Tags are in hex again: 256 is 100 and 264 is 108. The good parameter behind them is
    // still copied.
    EXPECT_EQ(out, "msg 03 param 100 buf = NULL.\nmsg 03 param 108 size == 0.\n");
    EXPECT_EQ(tagsOf(reply.getMsg()), (std::vector<long>{260}));
}

TEST(LegacyBinary, BinaryAccessorsAreBigEndian) {
    LoginMessageResponse reply;
    reply.addUInt32(299, 0x01020304);
    reply.addUInt16(295, 0x0506);
    reply.addUint8(300, 7);
    uint32_t v32 = 0;
    uint16_t v16 = 0;
    uint8_t v8 = 0;
    EXPECT_TRUE(reply.getUInt32(299, v32));
    EXPECT_TRUE(reply.getUInt16(295, v16));
    EXPECT_TRUE(reply.getUInt8(300, v8));
    EXPECT_EQ(v32, 0x01020304u);
    EXPECT_EQ(v16, 0x0506);
    EXPECT_EQ(v8, 7);
    std::string raw;
    EXPECT_TRUE(reply.getDataByTag(299, raw));
    EXPECT_EQ(nettest::toHex(raw), "01 02 03 04");
    EXPECT_FALSE(reply.getUInt32(295, v32));  // two bytes are no 32-bit
    // A failed read leaves the caller's variable alone: it still holds the value from the
    // successful read above.
    EXPECT_EQ(v32, 0x01020304u);
}

TEST(LegacyBinary, TypeNumbersRepeatWithinTheFamily) {
    // Each pair shares one number, so the type alone cannot decide which class a received message
    // belongs to.
    EXPECT_EQ(LoadTopMessageResponse::kMsgType, LoadAchievementMessageResponse::kMsgType);
    EXPECT_EQ(ChatRoomMessageRequest::kMsgType, ChatRoomAutoResponse::kMsgType);
    EXPECT_EQ(JoinRoomMessageResponse().getMsgType(), JoinRoomAutoResponse().getMsgType());
}
