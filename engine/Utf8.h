// UTF-8 helpers for text that reaches the screen: labels lay out code points,
// and edit boxes count their length limit in code points rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the whole text; each maximal broken part of a sequence (a stray
// byte, or the valid beginning of a truncated sequence) becomes one U+FFFD,
// so that no input can stall or over-read.
std::u32string decode(std::string_view text);
// The same into a string that is kept (its room is reused).
void decodeInto(std::u32string& out, std::string_view text);

// Decodes the code point at `pos` and moves `pos` past it (past its broken
// part for a malformed sequence); for walking text without allocating. `pos` must
// be below text.size().
char32_t next(std::string_view text, std::size_t& pos);

// Appends the encoding of one code point; surrogates and values past
// U+10FFFF are written as U+FFFD.
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view text);

std::size_t length(std::string_view text);

// The longest prefix holding at most maxCodePoints code points.
std::string truncate(std::string_view text, std::size_t maxCodePoints);

}  // namespace engine::utf8
