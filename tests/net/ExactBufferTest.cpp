// Readers of received bytes on buffers of exactly their size. The envelope
// keeps a spare zero byte behind every parameter it builds, which hides a
// reader that looks one byte too far; here each input, cut at every length,
// sits in a heap block of its own with nothing behind it, so the address
// sanitizer sees any read past the end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "net/messages/BaseMessage.h"
#include "net/messages/ByteReader.h"
#include "net/messages/Records.h"

namespace {

// Runs the reader on a private copy of the first `size` bytes.
template <class Read>
auto onExactCopy(const std::string& bytes, size_t size, Read read) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[size > 0 ? size : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size), exact.get());
    return read(exact.get(), size);
}

struct Case {
    const char* name;
    std::vector<std::string> records;                          // the input, record by record
    std::function<size_t(const unsigned char*, size_t)> read;  // records read
};

template <class Record>
std::string written(const Record& record) {
    std::string out;
    net::writeRecord(out, record);
    return out;
}

template <class Record>
std::function<size_t(const unsigned char*, size_t)> listReader() {
    return [](const unsigned char* data, size_t size) { return net::readRecordList<Record>(data, size).size(); };
}

}  // namespace

TEST(ExactBuffers, RecordReadersReadOnlyCompleteRecordsAndNothingBehind) {
    const Case cases[] = {
        {"player info",
         {written(ClientPlayerInfo_s{1, 9, 2, 12, 103, 0x01020304, "alfredo"}),
          written(ClientPlayerInfo_s{0, 0, 1, 3, 0, 77, "bo"})},
         listReader<ClientPlayerInfo_s>()},
        {"top info",
         {written(TopInfo_s{3, 9000, 20, 1, "roberto"}), written(TopInfo_s{4, 1, 2, 0, "x"})},
         listReader<TopInfo_s>()},
        {"game result",
         {written(GamePlayerResult_s{"winner", -500, 30}), written(GamePlayerResult_s{"y", 5, 1})},
         listReader<GamePlayerResult_s>()},
        {"recharge", {written(RechargeInfo_s{"KEY", "8776", 1, 2, 3})}, listReader<RechargeInfo_s>()},
        {"visa", {written(RechargeVISAInfo_s{"com.example", 1, 2, 3})}, listReader<RechargeVISAInfo_s>()},
        {"items", {written(ClientItemInfo_s{7, 3}), written(ClientItemInfo_s{8, 1})}, listReader<ClientItemInfo_s>()},
        {"names",
         {std::string("alfredo\0", 8), std::string("bettina\0", 8)},
         [](const unsigned char* data, size_t size) {
             net::ByteReader in(data, size);
             std::string name;
             size_t count = 0;
             while (in.name(name)) ++count;
             return count;
         }},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& r : c.records) all += r;
        for (size_t cut = 0; cut <= all.size(); ++cut) {
            size_t complete = 0;
            for (size_t i = 0, end = 0; i < c.records.size(); ++i) {
                end += c.records[i].size();
                if (end <= cut) complete = i + 1;
            }
            EXPECT_EQ(onExactCopy(all, cut, c.read), complete) << c.name << " cut at " << cut;
        }
    }
}

TEST(ExactBuffers, SeatSwapAndWaitingAndRoomStateReadersStayInside) {
    // No expected counts here beyond the whole input: these readers have
    // rules of their own for a cut record; only the bounds are checked.
    const std::string swap = std::string("alfredo\x02", 8) + std::string("bettina", 7) + std::string(1, '\0');
    const std::string waiting = written(TopInfo_s{3, 9000, 20, 1, "roberto"}) + written(TopInfo_s{4, 1, 2, 0, "x"});
    const std::string rooms = "\x03\x83\x01";
    for (size_t cut = 0; cut <= swap.size(); ++cut) {
        std::vector<PlayerPosition_s> list;
        PlayerPosition_s one;
        onExactCopy(swap, cut,
                    [&](const unsigned char* d, size_t n) { return net::readPlayerPositionList(d, n, list); });
        onExactCopy(swap, cut, [&](const unsigned char* d, size_t n) { return net::readPlayerPosition(d, n, one); });
    }
    for (size_t cut = 0; cut <= waiting.size(); ++cut) {
        onExactCopy(waiting, cut, [](const unsigned char* d, size_t n) { return net::readWaitingPlayers(d, n); });
    }
    for (size_t cut = 0; cut <= rooms.size(); ++cut) {
        onExactCopy(rooms, cut, [](const unsigned char* d, size_t n) { return net::readRoomStates(d, n); });
    }
    std::vector<PlayerPosition_s> list;
    EXPECT_TRUE(onExactCopy(swap, swap.size(),
                            [&](const unsigned char* d, size_t n) { return net::readPlayerPositionList(d, n, list); }));
    EXPECT_EQ(list.size(), 2u);
}

TEST(ExactBuffers, DecimalTextEndsAtItsLastByte) {
    struct Number {
        const char* text;
        long value;
    };
    // A reader that wanted a terminator would read the digit behind the cut.
    const Number numbers[] = {{"102263", 102263}, {"-5", -5}, {" 42", 42}, {"7", 7}, {"", 0}};
    for (const Number& n : numbers) {
        const std::string text = n.text;
        EXPECT_EQ(onExactCopy(text, text.size(), net::lform::parseDecimal), n.value) << n.text;
    }
    const std::string longer = "1022639";
    EXPECT_EQ(onExactCopy(longer, 4, net::lform::parseDecimal), 1022);
}
