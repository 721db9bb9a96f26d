// Every record, list and text-list reader on arbitrary parameter bytes,
// the reader chosen by the first byte. Readers must stay inside the bytes;
// what a list reader reads must survive writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/BerScan.h"
#include "net/StringLists.h"
#include "net/messages/BaseMessage.h"
#include "net/messages/ParamForms.h"
#include "net/messages/Records.h"

namespace {

// Compares two parsed lists, not bytes, so input that is written back differently still passes as
// long as no record is lost or changed. Record needs an operator== for this.
template <class Record>
void listRoundTrip(const unsigned char* data, size_t size) {
    const std::vector<Record> records = net::readRecordList<Record>(data, size);
    const std::string bytes = net::writeRecordList(records);
    const auto* again = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::vector<Record> back = net::readRecordList<Record>(again, bytes.size());
    // The sizes are compared first because the loop below indexes both lists by the length of the
    // second one.
    if (back.size() != records.size()) abort();
    for (size_t i = 0; i < back.size(); ++i) {
        if (!(back[i] == records[i])) abort();
    }
}

// The result of Form::decode is dropped on purpose: accepting and refusing the bytes are both fine
// here, and what is exercised is that the call stays inside data and size.
template <class Form>
void decode(const unsigned char* data, size_t size) {
    typename Form::Value value{};
    Form::decode(data, size, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The selector comes from data[0], so an empty input has to leave before that read.
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    // A copy of exactly the payload, so that any read past it is caught.
    const std::vector<unsigned char> payload(data + 1, data + size);
    // A one-byte input leaves an empty payload: n is 0 and p may be null, so the readers must cope
    // with that pair too.
    const unsigned char* p = payload.data();
    const size_t n = payload.size();
    // The remainders run from 0 to 19 but the cases stop at 18, so 19 (a selector of 19 or 39, for
    // example) lands in default and reads a single header. A new case 19 would displace that
    // reader, and another modulus would send existing corpus inputs to different readers.
    switch (selector % 20) {
        case 0:
            listRoundTrip<ReadyPlayer_s>(p, n);
            break;
        case 1:
            listRoundTrip<ClientPlayerInfo_s>(p, n);
            break;
        case 2:
            listRoundTrip<ClientItemInfo_s>(p, n);
            break;
        case 3:
            listRoundTrip<ClientTableInfo_s>(p, n);
            break;
        case 4:
            listRoundTrip<ClientFishInfo_s>(p, n);
            break;
        case 5:
            listRoundTrip<TopInfo_s>(p, n);
            break;
        case 6:
            listRoundTrip<GamePlayerResult_s>(p, n);
            break;
        case 7:
            listRoundTrip<RechargeInfo_s>(p, n);
            break;
        case 8:
            listRoundTrip<RechargeVISAInfo_s>(p, n);
            break;
        case 9:
            listRoundTrip<MpPoint_s>(p, n);
            break;
        case 10: {
            std::vector<PlayerPosition_s> list;
            // A true return with fewer than 7 bytes means the reader claimed success on data that
            // was not there. A false return is accepted for any length.
            if (net::readPlayerPositionList(p, n, list) && n < 7) abort();
            decode<net::form::PlayerPosition>(p, n);
            break;
        }
        case 11: {
            const std::vector<TopInfo_s> players = net::readWaitingPlayers(p, n);
            // Bounds the count by the input size: 25 bytes allow 25 / 11 + 1 = 3 players. A reader
            // that produces entries without consuming bytes would exceed it.
            if (players.size() > n / 11 + 1) abort();
            break;
        }
        case 12: {
            const std::vector<uint8_t> states = net::readRoomStates(p, n);
            const std::string written = net::writeRoomStates(states);
            if (net::readRoomStates(reinterpret_cast<const unsigned char*>(written.data()), written.size()) != states) {
                // States above 127 cannot travel; only those may change.
                for (uint8_t s : states) {
                    if (s > 127) return 0;
                }
                // Reached when each state is 127 or lower, where the round trip has to be exact.
                abort();
            }
            break;
        }
        case 13: {
            const std::vector<std::string> strings = net::decodeStringList(p, n);
            // Encoding with no limit may give fewer bytes than came in, but more would mean that
            // the decoder produced content the input did not hold.
            if (net::encodeStringList(strings, net::kNoListLimit).size() > n) abort();
            break;
        }
        case 14: {
            const auto lists = net::decodeListOfLists(p, n);
            // The same size rule as for a flat list, applied here to the nested form.
            if (net::encodeListOfLists(lists, net::kNoListLimit).size() > n) abort();
            break;
        }
        case 15:
            (void)net::lform::parseDecimal(p, n);
            break;
        case 16:
            decode<net::form::InfoNumber>(p, n);
            decode<net::form::ByteInTwo>(p, n);
            decode<net::form::U16List>(p, n);
            decode<net::form::U32List>(p, n);
            decode<net::form::Point>(p, n);
            break;
        case 17: {
            const size_t depth = net::berShape(p, n, net::kMaxBerNesting).depth;
            // A depth one above the limit is still accepted; anything deeper means the walk went
            // on after passing the limit.
            if (depth > net::kMaxBerNesting + 1) abort();
            break;
        }
        case 18: {
            // The frame scanner fed a growing prefix must agree with one fed the whole.
            net::BerFrameScanner growing(net::kMaxBerNesting);
            net::BerFrameScanner::Result last = net::BerFrameScanner::Result::NeedMore;
            // The prefixes run 0, 1, 2, 3, 5, 7, 10, 14 and so on, growing by about a third, so a
            // long input needs few scans while short ones are tried nearly byte by byte. These
            // steps can jump over n, hence the separate scan of the whole afterwards.
            for (size_t prefix = 0; prefix <= n; prefix += 1 + prefix / 3) last = growing.scan(p, prefix);
            last = growing.scan(p, n);
            net::BerFrameScanner whole(net::kMaxBerNesting);
            const auto direct = whole.scan(p, n);
            if (direct != last) abort();
            // Frame sizes are compared just for a complete frame, and that frame must also fit in
            // the n bytes given.
            if (direct == net::BerFrameScanner::Result::Complete &&
                (whole.frameSize() != growing.frameSize() || whole.frameSize() > n)) {
                abort();
            }
            break;
        }
        default: {
            net::BerHeader header;
            (void)net::readBerHeader(p, n, header);
            break;
        }
    }
    return 0;
}
