// Conversions between UTF-8 and UTF-16 that never fail: every byte sequence
// that is not well-formed UTF-8 (and every lone surrogate in UTF-16) becomes
// U+FFFD. The host bridge uses them so that only valid text reaches the host,
// whatever bytes a server sent.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
// The same text with every ill-formed part replaced by U+FFFD.
std::string toValidUtf8(const std::string& text);
// Outside text made fit for a diagnostic line: valid UTF-8, control
// characters shown as spaces, at most `maxCodePoints` code points.
std::string printableText(const std::string& text, std::size_t maxCodePoints = std::string::npos);

}  // namespace shell
