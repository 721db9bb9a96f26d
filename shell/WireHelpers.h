// Small helpers through which the runtime reads its replies on the message
// envelope: an owning pointer that frees a message and parameter readers that
// check every length against the parameter. Requests are built through the
// message classes (net/messages). Used by the ping thread and the workers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/MsgEnvelope.h"

namespace shell {

using net::MsgPtr;

constexpr int kTagToken = 256;
constexpr int kTagErrorCode = 417;
constexpr int kTagErrorDescription = 418;

// How a message family writes numbers: binary big-endian, or decimal text.
enum class Family { Binary, Legacy };

// The bytes of the first parameter with `tag`; false when it is absent.
bool paramOf(const MsgHeader& m, int tag, std::string& out);
std::string textOf(const MsgHeader& m, int tag);
// A payload shorter than the value's width reads as absent.
bool u8Of(const MsgHeader& m, int tag, std::uint8_t& out);
bool u16Of(const MsgHeader& m, int tag, std::uint16_t& out);
bool u32Of(const MsgHeader& m, int tag, std::uint32_t& out);
// Decimal text as the legacy family writes it: its leading digits, 0 if none.
std::uint32_t decimalOf(const std::string& text);
// The reply's error code (tag 417) as decimal text, or "" for a success: no
// code, or a code of exactly 0. In the text family anything else fails: a
// negative number keeps its sign ("-5"), and a text that is no number at all
// comes back as it was sent, so that it can never read as a success.
std::string errorCodeOf(const MsgHeader& m, Family family);

// A list-of-lists parameter of the text family; empty when absent.
std::vector<std::vector<std::string>> listsOf(const MsgHeader& m, int tag);

// ASCII capitals to lower case; other bytes unchanged.
std::string lowerAscii(std::string text);

}  // namespace shell
