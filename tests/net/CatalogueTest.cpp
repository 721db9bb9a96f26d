// One round trip per message of both catalogues, driven by the catalogue
// files themselves: every field is set through its setter, the message is
// DER-encoded, BER-decoded, read back through the class, and every getter
// must give the value back; a message without parameters must read every
// field as absent. A new row is tested without a new line here.
//
// The build compiles this file in CATALOGUE_PARTS pieces (tests/net/
// CMakeLists.txt), each generating the code of every CATALOGUE_PARTS-th row
// only: one piece of two hundred round trips took half a minute to compile.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "NetTestSupport.h"
#include "net/messages/LegacyMessages.h"
#include "net/messages/MpMessages.h"

namespace {

namespace form = net::form;
namespace lform = net::lform;

// A value of each form, different per tag so that fields cannot swap
// unnoticed (fields that share a tag share a value).
template <class Form>
struct Sample;

// The result lies in 1 to 200, so it can't be mistaken for the 0 an absent field reads as. Tag 271
// gives 271 % 200 + 1 = 72.
template <>
struct Sample<form::Byte> {
    static uint8_t of(long tag) { return static_cast<uint8_t>(tag % 200 + 1); }
};
template <>
struct Sample<form::ByteInTwo> {
    // Stays within 7 to 106, again clear of 0; tag 271 gives 78.
    static uint8_t of(long tag) { return static_cast<uint8_t>(tag % 100 + 7); }
};
template <>
struct Sample<form::U16> {
    // The top bit is set, so a sign extension on the way back would show, and the two bytes differ
    // for ordinary tags: tag 271 gives 0xB10F.
    static uint16_t of(long tag) { return static_cast<uint16_t>(0xB000 + tag); }
};
template <>
struct Sample<form::U32> {
    // Lies above INT32_MAX, so a getter that went through a signed 32-bit value would have to
    // convert it back correctly.
    static uint32_t of(long tag) { return 0xD0000000u + static_cast<uint32_t>(tag); }
};
template <>
struct Sample<form::InfoNumber> {
    // Negative and too large for 16 bits: tag 271 gives -100271.
    static int32_t of(long tag) { return -100000 - static_cast<int32_t>(tag); }
};
template <>
struct Sample<form::Text> {
    // The explicit length 5 keeps the zero byte inside the string; without it the constructor
    // would stop at the zero. Tag 271 gives eight bytes, so a getter that treats the data as a C
    // string returns "text" and fails.
    static std::string of(long tag) { return std::string("text\0", 5) + std::to_string(tag); }
};
template <>
struct Sample<form::Bytes> {
    // Only the third byte depends on the tag, and only on its low eight bits: 271 gives 15.
    static std::vector<uint8_t> of(long tag) { return {1, 2, static_cast<uint8_t>(tag), 255}; }
};
template <>
struct Sample<form::U16List> {
    // The tag sits between a small value and the largest one, so element order and full width are
    // both checked.
    static std::vector<uint16_t> of(long tag) { return {1, static_cast<uint16_t>(tag), 0xFFFF}; }
};
template <>
struct Sample<form::U32List> {
    static std::vector<uint32_t> of(long tag) { return {0, static_cast<uint32_t>(tag), 0xFFFFFFFFu}; }
};
template <>
struct Sample<form::Point> {
    static MpPoint_s of(long tag) { return {static_cast<uint16_t>(tag), 480}; }
};
template <>
struct Sample<form::ReadyPlayerList> {
    // This sample and the record samples below ignore the tag, so two fields of the same form in
    // one message would hold equal values.
    static std::vector<ReadyPlayer_s> of(long) { return {{0, 1}, {3, 0}}; }
};
template <>
struct Sample<form::ClientPlayerInfoList> {
    static std::vector<ClientPlayerInfo_s> of(long) {
        // The second record pairs an empty string with the largest 32-bit number, so both limits
        // are read after an ordinary record.
        return {{1, 9, 0, 12, 103, 123456, "alice"}, {0, 0, 3, 1, 0, 0xFFFFFFFF, ""}};
    }
};
template <>
struct Sample<form::ClientItemInfoList> {
    // The four bytes of 0x01020304 all differ, so a wrong byte order can't give the same number.
    static std::vector<ClientItemInfo_s> of(long) { return {{7, 3}, {0x01020304, 0xFFFFFFFF}}; }
};
template <>
struct Sample<form::ClientTableInfoList> {
    static std::vector<ClientTableInfo_s> of(long) { return {{4, 50000, 2, 30, 1}, {4, 0, 0, 0, 12}}; }
};
template <>
struct Sample<form::ClientFishInfoList> {
    static std::vector<ClientFishInfo_s> of(long) { return {{1, 2, 3, 2, 5, 6, 7, 8}, {200, 18, 1, 1, 99, 255, 0, 4}}; }
};
template <>
struct Sample<form::TopInfoList> {
    static std::vector<TopInfo_s> of(long) { return {{3, 9000000, 20, 1, "bob"}, {0, 1, 1, 0, "x"}}; }
};
// Uses the same record type as TopInfoList, but the form differs and so do the demands on the
// names, hence a separate sample.
template <>
struct Sample<form::WaitingPlayerList> {
    // Names long enough for the waiting-list rule (more than 16 bytes from a record's start).
    static std::vector<TopInfo_s> of(long) { return {{3, 9000, 20, 1, "roberto"}, {1, 1, 1, 0, "marianne"}}; }
};
template <>
struct Sample<form::GamePlayerResultList> {
    static std::vector<GamePlayerResult_s> of(long) { return {{"winner", 5000, 30}, {"loser", -5000, 10}}; }
};
template <>
struct Sample<form::RechargeInfoList> {
    static std::vector<RechargeInfo_s> of(long) { return {{"KEY", "8776", 10000, 15000, 0}, {"", "", 1, 2, 3}}; }
};
template <>
struct Sample<form::RechargeVISAInfoList> {
    static std::vector<RechargeVISAInfo_s> of(long) { return {{"com.example.coins1", 50000, 199, 10}}; }
};
template <>
struct Sample<form::PlayerPosition> {
    static PlayerPosition_s of(long) { return {"alfredo", 2}; }
};
template <>
struct Sample<form::PlayerPositionList> {
    static std::vector<PlayerPosition_s> of(long) { return {{"alfredo", 2}, {"bettina", 0}, {"", 3}}; }
};
template <>
struct Sample<form::RoomStates> {
    static std::vector<uint8_t> of(long) { return {3, 0, 0, 0, 1, 0, 127, 0, 0}; }
};

// Unlike the binary family's text, this has no zero byte: the value reaches the setter through
// c_str(), where a zero would end it early.
template <>
struct Sample<lform::Text> {
    static std::string of(long tag) { return "t" + std::to_string(tag); }
};
template <>
struct Sample<lform::Number> {
    // Odd tags give negative numbers and even ones positive: 271 gives -271000, 278 gives 278000.
    static int of(long tag) { return tag % 2 ? -static_cast<int>(tag) * 1000 : static_cast<int>(tag) * 1000; }
};
template <>
struct Sample<lform::StringList> {
    // The empty string in the middle must survive as an element and not end the list.
    static std::vector<std::string> of(long tag) { return {"one", "", std::to_string(tag)}; }
};
template <>
struct Sample<lform::ListOfLists> {
    // The empty inner list stands between two filled ones, so dropping it would shift the last.
    static std::vector<std::vector<std::string>> of(long tag) { return {{"friend", std::to_string(tag)}, {}, {"x"}}; }
};
template <>
struct Sample<lform::U16> {
    static uint16_t of(long tag) { return static_cast<uint16_t>(0xC000 + tag); }
};
template <>
struct Sample<lform::Byte> {
    static uint8_t of(long tag) { return static_cast<uint8_t>(tag % 250 + 2); }
};

// A legacy text setter takes const char*; every other form its value.
template <class Form, class Value>
auto legacyArg(const Value& value) {
    // The branches return different types, which a deduced return type allows only because if
    // constexpr discards the one not taken. The text branch returns a pointer into value, so the
    // caller's string must outlive its use.
    if constexpr (std::is_same_v<Form, lform::Text>) {
        return value.c_str();
    } else {
        return value;
    }
}

// The wire: DER out, BER in.
net::MsgPtr overTheWire(const MsgHeader* msg) {
    // These checks are EXPECT and not ASSERT because a fatal assertion needs a function returning
    // void. A failed decode therefore comes back as null, and the callers test for it.
    const nettest::Bytes wire = nettest::encode(msg);
    EXPECT_FALSE(wire.empty());
    asn_dec_rval_t rval;
    net::MsgPtr back(getMessage(wire.data(), wire.size(), &rval));
    EXPECT_EQ(rval.code, RC_OK);
    // The decoder must use up the whole encoding; bytes left over would mean that the two sides
    // disagree about where the message ends.
    EXPECT_EQ(rval.consumed, wire.size());
    return back;
}

// Once per form rather than once per field: the comparisons with the
// sample, which the rows below call.
template <class Form>
bool isSample(long tag, const typename Form::Value& value) {
    return value == Sample<Form>::of(tag);
}
// Found through the out argument, and the same through the direct getter.
template <class Form>
bool readsSample(long tag, bool found, const typename Form::Value& out, const typename Form::Value& value) {
    return found && isSample<Form>(tag, out) && isSample<Form>(tag, value);
}
// Not found: the out argument kept its value, the direct getter gave 0 / empty.
template <class Form>
bool readsNothing(long tag, bool found, const typename Form::Value& out, const typename Form::Value& value) {
    return !found && isSample<Form>(tag, out) && value == typename Form::Value{};
}

// One field of a message class as plain functions: each row is a few
// non-template lines, so that the whole catalogue compiles quickly however
// many rows it grows.
template <class Class>
struct FieldRow {
    const char* name;
    void (*set)(Class&);                   // sets the field's sample
    bool (*readsBack)(const Class&);       // every getter gives the sample
    bool (*readsAbsent)(const Class&);     // getters of a message without it
};

template <class Class>
void mpRoundTrip(long type, const std::vector<FieldRow<Class>>& fields) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    Class sent;
    EXPECT_EQ(sent.getMsgType(), type);
    EXPECT_EQ(Class::kMsgType, type);
    EXPECT_EQ(getCountParam(sent.getMsg()), 0);
    for (const FieldRow<Class>& f : fields) f.set(sent);
    EXPECT_EQ(getCountParam(sent.getMsg()), static_cast<int>(fields.size()));

    net::MsgPtr received = overTheWire(sent.getMsg());
    ASSERT_TRUE(received);
    const Class got(received.get());
    EXPECT_EQ(got.getMsgType(), type);
    for (const FieldRow<Class>& f : fields) EXPECT_TRUE(f.readsBack(got)) << f.name;
    const Class empty;
    for (const FieldRow<Class>& f : fields) EXPECT_TRUE(f.readsAbsent(empty)) << f.name;
}

template <class Class>
void legacyRoundTrip(long type, const std::vector<FieldRow<Class>>& fields) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    Class sent;
    EXPECT_EQ(sent.getMsgType(), type);
    for (const FieldRow<Class>& f : fields) f.set(sent);
    EXPECT_EQ(getCountParam(sent.getMsg()), static_cast<int>(fields.size()));

    net::MsgPtr received = overTheWire(sent.getMsg());
    ASSERT_TRUE(received);
    Class got;
    got.init(received.get());
    EXPECT_EQ(got.getMsgType(), type);
    for (const FieldRow<Class>& f : fields) EXPECT_TRUE(f.readsBack(got)) << f.name;
    const Class empty;
    for (const FieldRow<Class>& f : fields) EXPECT_TRUE(f.readsAbsent(empty)) << f.name;
}

#ifndef CATALOGUE_PART
#define CATALOGUE_PART 0
#define CATALOGUE_PARTS 1
#endif

// The class of a row, named through the row's number so that the row's code
// is generated only in the piece that registers it.
template <class Class, int Row>
struct Later {
    using type = Class;
};

template <class Check>
class RowTest : public testing::Test {
    void TestBody() override { Check::run(); }
};

// Registers the row as the test suite.name when it belongs to this piece.
template <template <int> class Check, int Row>
bool registerRow(const char* suite, const char* name, int line) {
    if constexpr (Row % CATALOGUE_PARTS == CATALOGUE_PART) {
        // Every case of a suite must name the same fixture class: testing::Test.
        testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, line,
                              []() -> testing::Test* { return new RowTest<Check<Row>>(); });
        return true;
    } else {
        return false;
    }
}

#define CATALOGUE_ROW(Suite, Class, Body)                                                               \
    template <int Row>                                                                                   \
    struct Class##Check {                                                                                \
        static void run() {                                                                              \
            using C = typename Later<Class, Row>::type;                                                  \
            Body;                                                                                        \
        }                                                                                                \
    };                                                                                                   \
    [[maybe_unused]] const bool Class##Registered =                                                      \
        registerRow<Class##Check, __COUNTER__>(#Suite, #Class "RoundTrips", __LINE__);

// ---- The binary family -------------------------------------------------------
// Absent: an out argument stays as it was, a direct getter gives 0 / empty.
#define NET_MP_DECL(...)
#define NET_MP_FIELD(Name, Tag, Form)                                                      \
    FieldRow<C>{#Name, [](C& m) { m.set##Name(Sample<form::Form>::of(Tag)); },             \
                [](const C& m) {                                                           \
                    form::Form::Value out{};                                               \
                    const bool found = m.get##Name(out);                                   \
                    return readsSample<form::Form>(Tag, found, out, m.get##Name());        \
                },                                                                         \
                [](const C& m) {                                                           \
                    form::Form::Value out = Sample<form::Form>::of(Tag);                   \
                    const bool found = m.get##Name(out);                                   \
                    return readsNothing<form::Form>(Tag, found, out, m.get##Name());       \
                }},
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS) \
    CATALOGUE_ROW(MpCatalogue, Class, mpRoundTrip<C>(Type, std::vector<FieldRow<C>>{FIELDS}))
#include "net/messages/MpCatalogue.def"
#undef NET_MP_MESSAGE
#undef NET_MP_FIELD
#undef NET_MP_DECL

// ---- The text-parameter family -----------------------------------------------
// A legacy text setter takes const char*; every other form its value.
#define NET_LEGACY_DECL(...)
#define NET_LEGACY_FIELD(Name, Tag, Form)                                                 \
    FieldRow<C>{#Name,                                                                    \
                [](C& m) {                                                                \
                    const auto value = Sample<lform::Form>::of(Tag);                      \
                    m.set##Name(legacyArg<lform::Form>(value));                           \
                },                                                                        \
                [](const C& m) { return isSample<lform::Form>(Tag, m.get##Name()); },     \
                [](const C& m) { return m.get##Name() == lform::Form::Value{}; }},
#define NET_LEGACY_BASE(Class, Base, FIELDS)
// The fields arrive expanded, commas and all.
#define NET_LEGACY_TEST(Class, Type, ...) \
    CATALOGUE_ROW(LegacyCatalogue, Class, legacyRoundTrip<C>(Type, std::vector<FieldRow<C>>{__VA_ARGS__}))
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) NET_LEGACY_TEST(Class, Type, FIELDS)
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS) NET_LEGACY_TEST(Class, Type, FIELDS)
#include "net/messages/LegacyCatalogue.def"
#undef NET_LEGACY_RESPONSE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_TEST
#undef NET_LEGACY_BASE
#undef NET_LEGACY_FIELD
#undef NET_LEGACY_DECL
#undef CATALOGUE_ROW

}  // namespace
