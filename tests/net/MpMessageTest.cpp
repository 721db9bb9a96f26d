// The binary-parameter family: the wire vectors of its value
// encodings and records, the presence rules, the list rules, and the base
// classes' operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/messages/MpMessages.h"
#include "net/messages/ParamTags.h"

using nettest::Bytes;
using nettest::hex;
using nettest::toHex;

namespace {

// A failed lookup turns into the word "absent", which no hex dump can equal, so a single EXPECT_EQ
// on the result checks both the presence and the content of a parameter.
std::string paramHex(const MpMessage& msg, long tag) {
    std::string bytes;
    if (!msg.getDataByTag(tag, bytes)) return "absent";
    return toHex(bytes);
}

// A received message of the type with one parameter holding the bytes.
net::MsgPtr received(long type, long tag, const Bytes& bytes) {
    // The MsgPtr takes ownership of the raw message at once, so it is released even when an
    // assertion leaves the test early. addParam only gets a borrowed pointer.
    net::MsgPtr msg(makeMessage(type));
    addParam(msg.get(), tag, bytes.data(), bytes.size());
    return msg;
}

// Callers name Record explicitly, as in listHex<TopInfo_s>({...}), because a nested braced list
// gives the compiler nothing to deduce the type from.
template <class Record>
std::string listHex(const std::vector<Record>& records) {
    return toHex(net::writeRecordList(records));
}

}  // namespace

// ---- Wire vectors ----------------------------------------------------------

TEST(MpWire, BulletPointTravelsYThenX) {
    // The setter takes x first: x = 300 is 0x012C and y = 200 is 0x00C8. The expected bytes 00 C8
    // 01 2C therefore hold y in front of x, both as big-endian 16-bit values.
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition({300, 200});
    EXPECT_EQ(paramHex(fire, 315), "00 C8 01 2C");
}

TEST(MpWire, FireRequestIsTypeTwoHundredTwelve) {
    MpFireBulletMessageRequest fire;
    const Bytes wire = nettest::encode(fire.getMsg());
    // Reading the bytes: 30 06 opens a sequence of 6 bytes, 02 02 00 D4 is the integer 212, and 30
    // 00 is an empty parameter list. The 00 before D4 is needed because D4 has its top bit set and
    // would otherwise be a negative DER integer.
    EXPECT_EQ(toHex(wire), "30 06 02 02 00 D4 30 00");
}

TEST(MpWire, ShopRequestSendsByteInTwo) {
    MpBuyItemMessageRequest buy;
    buy.setItemId(7);
    // The item number fills the first byte and a zero filler the second, so the payload is two
    // bytes long although the value needs only one.
    EXPECT_EQ(paramHex(buy, 275), "07 00");
    // The filler byte is ignored on reading.
    net::MsgPtr msg = received(34, 275, hex("07 5A"));
    EXPECT_EQ(MpBuyItemMessageRequest(msg.get()).getItemId(), 7);
}

TEST(MpWire, DefaultJoinRequestIsTypeTwoHundredSixNotTwoHundredFour) {
    MpJoinTableMessageRequest join;
    EXPECT_EQ(join.getMsgType(), 206);
    // 206 is 0xCE, whose top bit is set, so this type also travels as two content bytes, 00 CE.
    EXPECT_EQ(toHex(nettest::encode(join.getMsg())), "30 06 02 02 00 CE 30 00");
    MpLoadTablesMessageRequest tables;
    EXPECT_EQ(tables.getMsgType(), 204);
    // The in-table requests take their own types over their base's.
    EXPECT_EQ(MpLeftTableMessageRequest().getMsgType(), 208);
    EXPECT_EQ(MpPlayerReadyMessageNotify().getMsgType(), 227);
    EXPECT_EQ(MpJoinTableMessageNotify().getMsgType(), 225);
}

TEST(MpWire, TableDefaultsFollowTheRequestsOwnParameters) {
    MpFireBulletMessageRequest fire;
    fire.setBulletPosition({1, 2});
    fire.setGunLevel(4);
    fire.addTableDefaults(0x0102, 3, 9, 5, "tok");
    std::vector<long> tags;
    // Collecting the tags by index keeps the order in which the parameters were added. Comparing
    // the whole vector catches a missing, repeated or moved parameter, not just an absent one.
    for (int i = 0; i < getCountParam(fire.getMsg()); ++i) tags.push_back(getParam(fire.getMsg(), i)->paramTag);
    // The first two tags come from the two setters called above, in call order. The other five are
    // appended by addTableDefaults, so calling it before the setters would change the wire order.
    EXPECT_EQ(tags, (std::vector<long>{315, 316, 299, 300, 314, 301, 256}));
    EXPECT_EQ(paramHex(fire, 299), "01 02");
    EXPECT_EQ(fire.getTokenId(), "tok");
}

TEST(MpWire, SeatSwapListOfTwoSevenLetterNames) {
    MpSwapPositionIndication swap;
    // Each record is the name's letters followed directly by one seat byte. The name has no zero
    // byte or length of its own: the seat byte is what ends it.
    swap.setPlayerPositionList({{"alfredo", 2}, {"bettina", 0}});
    std::string bytes;
    ASSERT_TRUE(swap.getDataByTag(257, bytes));
    // The literal is split after \x02 because b and e are hex digits and would otherwise be read
    // as part of the escape. The length 15 covers 7 letters, the seat byte and 7 letters; the
    // final seat byte 0 is appended separately, which gives 2 * (7 + 1) = 16.
    EXPECT_EQ(bytes, std::string("alfredo\x02"
                                 "bettina",
                                 15) +
                         std::string(1, '\0'));
    EXPECT_EQ(bytes.size(), 16u);

    // The encoded bytes go back in through a received message, so writer and reader are checked
    // against each other as well as against the literal above.
    const Bytes wire(bytes.begin(), bytes.end());
    net::MsgPtr msg = received(251, 257, wire);
    std::vector<PlayerPosition_s> list;
    ASSERT_TRUE(MpSwapPositionIndication(msg.get()).getPlayerPositionList(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "alfredo");
    EXPECT_EQ(list[0].position, 2);
    EXPECT_EQ(list[1].name, "bettina");
    EXPECT_EQ(list[1].position, 0);
}

TEST(MpWire, SeatSwapListOfSixBytesIsRejected) {
    // The bytes are "abcde" followed by 01, which has the shape of one name with its seat. The
    // list getter still returns false for a payload this short, so the shape alone does not make a
    // list acceptable.
    net::MsgPtr msg = received(254, 257, hex("61 62 63 64 65 01"));
    std::vector<PlayerPosition_s> list{{"keep", 1}};
    EXPECT_FALSE(MpSwapPositionNotify(msg.get()).getPlayerPositionList(list));
    // The one-element list passed in must survive the failed call: the getter writes to its output
    // only when it succeeds.
    EXPECT_EQ(list.size(), 1u);
}

TEST(MpWire, SeatSwapPositionByteRules) {
    // 0x00-0x0E and 0x80-0xFF end a name (signed value at most 14).
    struct Case {
        const char* bytes;
        bool present;
        const char* name;
        int position;
    };
    // The limits are tried from both sides. 0E is 14 and ends the name "a", while 0F is 15 and
    // stays in the name, so 61 0F 62 03 gives a three-character name with seat 3. 7F is 127 and is
    // also a name byte; 80 is -128 when signed and ends the name.
    const Case cases[] = {
        {"", false, "", 0},
        {"61 62", false, "", 0},  // no seat byte: absent
        {"00", true, "", 0},      // a free seat: empty name
        {"61 0E", true, "a", 14},
        {"61 0F 62 03", true,
         "a\x0f"
         "b",
         3},
        {"61 80", true, "a", 0x80},
        {"61 7F FF", true, "a\x7f", 0xFF},
    };
    for (const Case& c : cases) {
        net::MsgPtr msg = received(250, 257, hex(c.bytes));
        // The preset values make an untouched output recognisable: when the position is absent,
        // the name must still read "unchanged".
        PlayerPosition_s out{"unchanged", 9};
        EXPECT_EQ(MpSwapPositionRequest(msg.get()).getPlayerPosition(out), c.present) << c.bytes;
        if (c.present) {
            EXPECT_EQ(out.name, c.name) << c.bytes;
            // The seat byte is compared as signed to find the end of the name but stored as
            // unsigned, so the byte FF gives seat 255, not -1.
            EXPECT_EQ(out.position, c.position) << c.bytes;
        } else {
            EXPECT_EQ(out.name, "unchanged");
        }
    }
}

TEST(MpWire, RoomStatesRunLengths) {
    // A byte below 0x80 is one state. A byte with the top bit set is a run of zeros whose length
    // is in the low seven bits, so 83 expands to three zeros and 03 83 01 becomes 3, 0, 0, 0, 1.
    EXPECT_EQ(net::readRoomStates(hex("03 83 01").data(), 3), (std::vector<uint8_t>{3, 0, 0, 0, 1}));
    EXPECT_EQ(toHex(net::writeRoomStates({3, 0, 0, 0, 1})), "03 83 01");
    // A lone zero is written as the plain state 00 rather than as a run of one, 81.
    EXPECT_EQ(toHex(net::writeRoomStates({0, 5})), "00 05");
    // A run byte can count to 127 at most, so 130 zeros are split into FF for 127 and 83 for the
    // remaining 3.
    EXPECT_EQ(toHex(net::writeRoomStates(std::vector<uint8_t>(130, 0))), "FF 83");
    // 80 is a run of length zero and adds nothing, so the 127 states all come from FF.
    EXPECT_EQ(net::readRoomStates(hex("80 FF").data(), 2).size(), 127u);
    // Expansion stops at the cap, runs and single states alike.
    const std::string runs(40000, '\xFF');
    const auto capped = net::readRoomStates(reinterpret_cast<const unsigned char*>(runs.data()), runs.size());
    EXPECT_EQ(capped.size(), net::kMaxRoomStates);
    // Five states more than the cap, one byte each: the surplus is dropped and the call still
    // returns the states before it.
    const std::string singles(net::kMaxRoomStates + 5, '\x02');
    EXPECT_EQ(net::readRoomStates(reinterpret_cast<const unsigned char*>(singles.data()), singles.size()).size(),
              net::kMaxRoomStates);
}

TEST(MpWire, RecordLayouts) {
    // The values differ from field to field, so a swapped pair shows up in the bytes. Numbers are
    // big-endian and names end with a zero byte. Wire order is not member order: the name is the
    // last member but travels first, and 103 (67) goes out just before 9.
    EXPECT_EQ(listHex<ClientPlayerInfo_s>({{1, 9, 2, 12, 103, 0x01020304, "al"}}),
              "61 6C 00 0C 01 02 03 04 02 01 67 09");
    // The third member, 2, travels ahead of the 32-bit second member, so the fields cannot be
    // written in the order of their declaration.
    EXPECT_EQ(listHex<ClientTableInfo_s>({{4, 0x0A0B0C0D, 2, 30, 7}}), "04 02 0A 0B 0C 0D 1E 07");
    EXPECT_EQ(listHex<ClientItemInfo_s>({{7, 3}}), "00 00 00 07 00 00 00 03");
    EXPECT_EQ(listHex<ClientFishInfo_s>({{1, 2, 3, 4, 5, 6, 7, 8}}), "01 02 03 04 05 06 07 08");
    EXPECT_EQ(listHex<TopInfo_s>({{5, 6, 7, 8, "b"}}), "62 00 00 00 00 05 00 00 00 06 07 08");
    // The signed amount travels as a 32-bit two's complement number, so -1 becomes FF FF FF FF.
    EXPECT_EQ(listHex<GamePlayerResult_s>({{"c", -1, 4}}), "63 00 FF FF FF FF 04");
    EXPECT_EQ(listHex<RechargeInfo_s>({{"k", "s", 1, 2, 3}}), "6B 00 73 00 00 00 00 01 00 00 00 02 00 00 00 03");
    EXPECT_EQ(listHex<RechargeVISAInfo_s>({{"p", 1, 2, 3}}), "70 00 00 00 00 01 00 00 00 02 00 00 00 03");
    EXPECT_EQ(listHex<ReadyPlayer_s>({{2, 1}}), "02 01");
}

// ---- Lists that are cut short ------------------------------------------------

namespace {

// Every list reader yields only the records that fit: cutting a list's
// encoding anywhere inside its last record drops that record alone.
template <class Record>
void checkCutShort(const std::vector<Record>& records) {
    // The list must not be empty, because its last element is taken below with back().
    const std::string full = net::writeRecordList(records);
    // Encoding the last record alone gives its length in bytes, and with it the range of cuts that
    // touch no earlier record.
    const std::string last = net::writeRecordList(std::vector<Record>{records.back()});
    const auto* data = reinterpret_cast<const unsigned char*>(full.data());
    EXPECT_EQ(net::readRecordList<Record>(data, full.size()).size(), records.size());
    // The loop starts with one missing byte and ends with the whole last record removed. Both
    // ends, and every cut between them, must leave exactly size() - 1 records.
    for (size_t cut = 1; cut <= last.size(); ++cut) {
        // A copy of exactly the cut length, so that ASan sees any read past it.
        const std::vector<unsigned char> shorter(full.begin(), full.end() - cut);
        const auto back = net::readRecordList<Record>(shorter.data(), shorter.size());
        EXPECT_EQ(back.size(), records.size() - 1) << "cut " << cut;
        // The count alone would not notice a shifted read, so the surviving records are also
        // compared with the originals field by field through operator==.
        for (size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(back[i] == records[i]);
    }
}

}  // namespace

TEST(MpLists, EveryRecordListEndsAtTheFirstRecordThatDoesNotFit) {
    checkCutShort<ReadyPlayer_s>({{0, 1}, {1, 1}});
    // Records with names vary in length, so a cut may fall in the name, in its zero byte or in the
    // numbers after it. For alice and bob alike, a partial record must yield nothing.
    checkCutShort<ClientPlayerInfo_s>({{1, 9, 0, 12, 103, 123456, "alice"}, {0, 0, 3, 1, 0, 7, "bob"}});
    checkCutShort<ClientItemInfo_s>({{7, 3}, {8, 4}});
    checkCutShort<ClientTableInfo_s>({{4, 50000, 2, 30, 1}, {4, 0, 0, 0, 12}});
    checkCutShort<ClientFishInfo_s>({{1, 2, 3, 2, 5, 6, 7, 8}, {9, 9, 9, 9, 9, 9, 9, 9}});
    checkCutShort<TopInfo_s>({{3, 9000000, 20, 1, "bob"}, {0, 1, 1, 0, "carol"}});
    checkCutShort<GamePlayerResult_s>({{"winner", 5000, 30}, {"loser", -5000, 10}});
    checkCutShort<RechargeInfo_s>({{"KEY", "8776", 1, 2, 3}, {"K2", "99", 4, 5, 6}});
    checkCutShort<RechargeVISAInfo_s>({{"a", 1, 2, 3}, {"b", 4, 5, 6}});
    // Here cutting a single byte leaves "bettina" without a seat byte. The name is complete but
    // unterminated, so the record does not count.
    checkCutShort<PlayerPosition_s>({{"alfredo", 2}, {"bettina", 0}});
    checkCutShort<MpPoint_s>({{1, 2}, {3, 4}});
}

TEST(MpLists, JoinReplyPlayerListCutShortYieldsTheCompleteRecords) {
    const std::vector<ClientPlayerInfo_s> players{{1, 0, 0, 5, 101, 1000, "host"}, {0, 0, 1, 3, 0, 500, "guest"}};
    std::string bytes = net::writeRecordList(players);
    // The guest record takes 16 bytes: 6 for the name with its zero, 2 and 4 for the wider
    // numbers, and 4 single bytes. Dropping 4 bytes leaves the name and the wider numbers intact
    // but the record incomplete.
    bytes.resize(bytes.size() - 4);
    net::MsgPtr msg = received(195, 290, Bytes(bytes.begin(), bytes.end()));
    const MpJoinTableMessageResponse reply(msg.get());
    const auto got = reply.getPlayerList();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == players[0]);
}

TEST(MpLists, NameWithoutItsZeroByteEndsTheList) {
    // The leaderboard used to read "while any byte remains": a trailing name
    // without its zero byte must not be read past the parameter.
    const Bytes bytes = hex("62 00 00 00 00 05 00 00 00 06 07 08 61 61 61");
    net::MsgPtr msg = received(81, 279, bytes);
    EXPECT_EQ(MpLoadTopMessageResponse(msg.get()).getTopList().size(), 1u);
}

TEST(MpLists, WaitingPlayersAreReadOnlyWhileMoreThanSixteenBytesRemain) {
    // A record takes its name plus 11 bytes, so these are 19 and 16 bytes long. With 35 bytes left
    // the first is read; then exactly 16 remain, which is not more than 16, and reading stops.
    const std::vector<TopInfo_s> players{{1, 2, 3, 4, "longname"}, {5, 6, 7, 8, "abcde"}};
    // The second record is exactly 16 bytes (5 + 11): it is not read.
    const std::string bytes = net::writeRecordList(players);
    net::MsgPtr msg = received(23, 279, Bytes(bytes.begin(), bytes.end()));
    const auto got = MpLoadWaitingPlayerResponse(msg.get()).getTopList();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "longname");
    // The leaderboard reads the same bytes in full.
    EXPECT_EQ(MpLoadTopMessageResponse(msg.get()).getTopList().size(), 2u);
}

TEST(MpLists, NumberListsIgnoreATrailingPartialValue) {
    // Five bytes hold two 16-bit values, 00 01 and 00 02. The lone 03 cannot form a third and is
    // dropped without making the whole list fail.
    net::MsgPtr msg = received(195, 345, hex("00 01 00 02 03"));
    EXPECT_EQ(MpJoinTableMessageResponse(msg.get()).getFishPriceList(), (std::vector<uint16_t>{1, 2}));
}

// ---- Presence ------------------------------------------------------------------

TEST(MpPresence, PayloadShorterThanItsFormIsAbsent) {
    struct Case {
        long tag;
        const char* bytes;
    };
    net::MsgPtr msg(makeMessage(228));
    // Each payload is one byte short of its form: the gun level needs one byte, the position four
    // and the money four. All three sit in the same message, so one short parameter must not
    // disturb the reading of another.
    const Case cases[] = {{316, ""}, {315, "00 01 02"}, {324, "00 00 01"}};
    for (const Case& c : cases) {
        const Bytes b = hex(c.bytes);
        addParam(msg.get(), c.tag, b.data(), b.size());
    }
    const MpFireBulletMessageNotify notify(msg.get());
    // The outputs start with values that a failed read must leave alone. A getter that zeroed its
    // output before checking the length would be caught by the comparisons below.
    uint8_t gun = 77;
    MpPoint_s point{9, 9};
    uint32_t money = 5;
    EXPECT_FALSE(notify.getGunLevel(gun));
    EXPECT_FALSE(notify.getBulletPosition(point));
    EXPECT_FALSE(notify.getFireMoney(money));
    EXPECT_EQ(gun, 77);
    EXPECT_EQ(point.x, 9);
    EXPECT_EQ(money, 5u);
    // The form without an output argument cannot report absence, so it returns 0. Code that must
    // tell a missing amount from an amount of zero needs the overload returning bool.
    EXPECT_EQ(notify.getFireMoney(), 0u);

    // An item number travels as two bytes, value and filler, so 07 alone counts as absent even
    // though the value byte is there.
    net::MsgPtr shop = received(34, 275, hex("07"));
    uint8_t item = 1;
    EXPECT_FALSE(MpBuyItemMessageRequest(shop.get()).getItemId(item));
    uint16_t port = 3;
    net::MsgPtr tables = received(205, 295, hex("01"));
    EXPECT_FALSE(MpLoadTablesMessageResponse(tables.get()).getPort(port));
    // The general 16-bit reader applies the same length rule as the named getter, so a one-byte
    // payload fails through either path.
    EXPECT_FALSE(MpLoadTablesMessageResponse(tables.get()).getUInt16(295, port));
    EXPECT_EQ(port, 3);
}

TEST(MpPresence, ResponseWithoutAnErrorCodeIsASuccess) {
    MpBuyItemMessageResponse reply;
    // No code has been set yet, and an absent code reads as 0, the same value as success.
    EXPECT_EQ(reply.getErrorCode(), 0u);
    reply.setErrorCode(102262);
    reply.setErrorDescription("no money");
    // encode runs twice, once for the pointer and once for the size. Both temporary vectors live
    // until the end of the full expression, so the pointer stays valid while getMessage reads from
    // it.
    net::MsgPtr back(
        getMessage(nettest::encode(reply.getMsg()).data(), nettest::encode(reply.getMsg()).size(), nullptr));
    // Reading through the base class works because the error code and description are found by
    // tag, whatever class wrote them.
    const MpMessageResponse plain(back.get());
    EXPECT_EQ(plain.getErrorCode(), 102262u);
    EXPECT_EQ(plain.getErrorDesciption(), "no money");
    // 102262 is 0x00018F76, sent as a full 32-bit big-endian value.
    EXPECT_EQ(paramHex(reply, 417), "00 01 8F 76");
}

TEST(MpPresence, InfoNumbersAcceptBothWidths) {
    net::MsgPtr msg(makeMessage(9));
    const Bytes two = hex("01 02");
    const Bytes four = hex("FF FF FF FE");
    const Bytes one = hex("01");
    // The payload length selects the form: two bytes 01 02 give 258, four bytes FF FF FF FE are
    // read as signed and give -2. One byte fits neither the 16-bit nor the 32-bit form.
    addParam(msg.get(), 368, two.data(), two.size());
    addParam(msg.get(), 369, four.data(), four.size());
    addParam(msg.get(), 367, one.data(), one.size());
    const MpGetInfoPlayerGameResponse reply(msg.get());
    EXPECT_EQ(reply.getInfoNumber1(), 0x0102);
    EXPECT_EQ(reply.getInfoNumber2(), -2);
    const ClientPlayerInfoEX_s info = reply.getPlayerInfo();
    EXPECT_EQ(info.infoNumber1, 0x0102);
    EXPECT_EQ(info.infoNumber2, -2);
    EXPECT_EQ(info.infoNumber3, 987634u);  // one byte is no 32-bit: the default stays
}

TEST(MpPresence, PlayerInfoReadsEveryFieldAndKeepsDefaultsForTheRest) {
    MpGetInfoPlayerGameResponse reply;
    reply.setUsername("dora");
    reply.setBalance(123456);
    reply.setAvatarId(4);
    reply.setLevel(9);
    reply.setInfoNumber3(77);
    reply.setAchievementLevel1(3);
    reply.setFriendFlag(1);
    // The object is rebuilt from the first one's message, so the values really pass through the
    // parameters instead of being read back from the object they were set on.
    const ClientPlayerInfoEX_s info = MpGetInfoPlayerGameResponse(reply.getMsg()).getPlayerInfo();
    EXPECT_EQ(info.name, "dora");
    EXPECT_EQ(info.money, 123456u);
    EXPECT_EQ(info.avatarId, 4);
    EXPECT_EQ(info.level, 9);
    EXPECT_EQ(info.infoNumber3, 77u);
    // Only the middle achievement was sent. Its neighbours keep their default of 1, which shows
    // that an absent parameter does not overwrite a field with 0.
    EXPECT_EQ(info.achievement0, 1);
    EXPECT_EQ(info.achievement1, 3);
    EXPECT_EQ(info.achievement2, 1);
    EXPECT_TRUE(info.isFriend);
    EXPECT_EQ(info.gunId, 0);
    EXPECT_EQ(info.position, 0);

    const ClientPlayerInfoEX_s fresh;
    EXPECT_EQ(fresh.infoNumber3, 987634u);
    // The three achievement defaults are 1 each, so the sum is 3.
    EXPECT_EQ(fresh.achievement0 + fresh.achievement1 + fresh.achievement2, 3);
}

// ---- Base operations -------------------------------------------------------------

TEST(MpBase, CopyingConstructorSkipsParametersWithoutData) {
    // 30 .. { type 3, { {417 absent}, {257 "ab"} } }
    const Bytes wire = hex("30 15 02 01 03 30 10 30 04 02 02 01 A1 30 08 02 02 01 01 04 02 61 62");
    asn_dec_rval_t rval;
    net::MsgPtr msg(getMessage(wire.data(), wire.size(), &rval));
    ASSERT_TRUE(msg);
    ASSERT_EQ(getCountParam(msg.get()), 2);
    const MpLeftTableMessageNotify left(msg.get());
    // The decoded message has two parameters, the copy only one: the entry without data is left
    // behind, so error code 417 then reads as 0 like any absent code.
    EXPECT_EQ(getCountParam(left.getMsg()), 1);
    EXPECT_EQ(left.getUsername(), "ab");
    EXPECT_EQ(left.getErrorCode(), 0u);
    EXPECT_EQ(left.getMsgType(), 3);
    // The received message stays the caller's and is untouched.
    EXPECT_EQ(getCountParam(msg.get()), 2);
}

TEST(MpBase, RequestOfAnyTypeAndBinarySafeData) {
    MpMessageRequest playNow(183);
    const uint16_t gameId = 0x0203;
    // The game id is given as raw big-endian bytes, since addComponent takes a payload as it is
    // and does no conversion. Reading it back as 16 bits must give 0x0203.
    const unsigned char id[] = {0x02, 0x03};
    playNow.addComponent(net::tag::kGameId, id, sizeof(id));
    playNow.addComponent(net::tag::kContent, "a\0b", 3);
    // A null pointer adds no parameter, whatever length is given with it. The count of 3 below is
    // therefore the game id, the content and the token.
    playNow.addComponent(net::tag::kHost, nullptr, 5);
    playNow.setTokenId("token");
    EXPECT_EQ(getCountParam(playNow.getMsg()), 3);
    net::MsgPtr back(
        getMessage(nettest::encode(playNow.getMsg()).data(), nettest::encode(playNow.getMsg()).size(), nullptr));
    const MpMessageResponse reply(back.get());
    uint16_t got16 = 0;
    EXPECT_TRUE(reply.getUInt16(net::tag::kGameId, got16));
    EXPECT_EQ(got16, gameId);
    uint8_t got8 = 0;
    // A reader needs at least its own width, not exactly that width: the 8-bit reader accepts the
    // two-byte payload and returns its first byte, 2.
    EXPECT_TRUE(reply.getUInt8(net::tag::kGameId, got8));
    EXPECT_EQ(got8, 2);
    std::string data = "unchanged";
    EXPECT_TRUE(reply.getDataByTag(net::tag::kContent, data));
    // The explicit length 3 keeps the zero byte and the b behind it. Comparing with a plain
    // literal would stop at the zero and see only "a".
    EXPECT_EQ(data, std::string("a\0b", 3));
    data = "unchanged";
    EXPECT_FALSE(reply.getDataByTag(net::tag::kHost, data));
    EXPECT_EQ(data, "unchanged");
    EXPECT_EQ(MpMessageRequest(back.get()).getTokenId(), "token");
}

TEST(MpBase, NullReceivedMessageGivesAnEmptyObject) {
    // The cast gives the null pointer the type of a received message, so the constructor that
    // copies one is chosen.
    const MpJoinTableMessageResponse reply(static_cast<const MsgHeader*>(nullptr));
    EXPECT_EQ(reply.getMsg(), nullptr);
    EXPECT_EQ(reply.getErrorCode(), 0u);
    // With no message behind it, the object must answer like one whose parameters are all absent:
    // code 0, an empty list and failed lookups, without touching the null pointer.
    EXPECT_TRUE(reply.getPlayerList().empty());
    std::string out;
    EXPECT_FALSE(reply.getDataByTag(290, out));
}

TEST(MpBase, MessageOwnershipCanBeHandedOver) {
    MpGetBalanceMessageRequest request;
    request.setTokenId("t");
    // Ownership moves to the returned MsgPtr. The request keeps no pointer to the message, so the
    // two cannot both free it.
    net::MsgPtr msg = request.releaseMsg();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->msgType, 20);
    EXPECT_EQ(request.getMsg(), nullptr);
    // After the hand-over the setter has nowhere to store a parameter and must tolerate that, and
    // the getter falls back to its value for an absent token.
    request.setTokenId("ignored");  // no message: nothing happens
    EXPECT_EQ(request.getTokenId(), "");
}

TEST(MpBase, TypeNumbersRepeatAcrossClasses) {
    // The catalogue is never looked up by type: these pairs share a number.
    EXPECT_EQ(MpRechargeByCardMessageRequest::kMsgType, MpRechargeByCardMessageResponse::kMsgType);
    EXPECT_EQ(MpNoticeMessageRequest::kMsgType, MpServerNoticeMessageNotify::kMsgType);
}
