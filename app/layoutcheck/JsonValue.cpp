/*
 * Reads a JSON text into a tree of JsonValue by recursive descent. parseJson runs a Reader over
 * the text. Its value method looks at the next character and hands over to the method for that
 * type, and object and array call value again for what they contain. The methods share one
 * position, at_, which moves forward as text is accepted, and one error, which keeps the first
 * failure. A failure returns false through all the callers, and parseJson then discards the partly
 * built tree.
 */
#include "app/layoutcheck/JsonValue.h"

#include <cmath>
#include <cstdlib>

namespace layoutcheck {
namespace {

class Reader {
public:
    // Keeps a reference to the text, so the text has to outlive the Reader.
    explicit Reader(const std::string& text) : text_(text) {}

    bool document(JsonValue& out) {
        if (!value(out, 0)) return false;
        // Blanks may follow the value, but anything else is an error, so "1 2" is refused.
        blanks();
        return at_ == text_.size() || fail("text after the value");
    }

    std::string error;

private:
    bool value(JsonValue& out, int depth) {
        // Bounds the recursion, and with it the stack that nested input can use. The outermost
        // value has depth 0, so with a limit of 16 seventeen nested arrays are read and a value
        // inside the innermost one is refused.
        if (depth > kMaxJsonDepth) return fail("nested too deep");
        blanks();
        if (at_ >= text_.size()) return fail("the text ends early");
        const char c = text_[at_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.type = JsonValue::Type::String;
            return string(out.string);
        }
        if (word("true") || word("false")) {
            out.type = JsonValue::Type::Bool;
            // c is still the word's first letter, although word has already moved at_ past it.
            out.boolean = c == 't';
            return true;
        }
        if (word("null")) return true;
        return number(out);
    }

    bool object(JsonValue& out, int depth) {
        out.type = JsonValue::Type::Object;
        ++at_;
        blanks();
        // The empty object is handled before the loop, because after a comma another field is
        // required: a closing brace there fails as a missing field name.
        if (take('}')) return true;
        while (true) {
            blanks();
            std::string key;
            // When string fails it has already recorded its own reason, and fail keeps that one
            // instead of this more general message.
            if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return fail("a field name was expected");
            blanks();
            if (!take(':')) return fail("':' was expected");
            if (!value(out.fields[key], depth + 1)) return false;
            blanks();
            if (take('}')) return true;
            if (!take(',')) return fail("',' or '}' was expected");
        }
    }

    bool array(JsonValue& out, int depth) {
        out.type = JsonValue::Type::Array;
        ++at_;
        blanks();
        if (take(']')) return true;
        while (true) {
            // The element is built in place. The reference stays valid during the nested call,
            // since that call grows the element's own items and not this list.
            out.items.emplace_back();
            if (!value(out.items.back(), depth + 1)) return false;
            blanks();
            if (take(']')) return true;
            if (!take(',')) return fail("',' or ']' was expected");
        }
    }

    // Expects at_ on the opening quote and appends the decoded text to out. Bytes of 0x80 and
    // above are copied unchanged, and the cast to unsigned keeps them from looking like control
    // characters where char is signed.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape, so it ends in the error for
            // an unclosed string.
            if (at_ >= text_.size()) break;
            const char e = text_[at_++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!codePoint(out)) return false;
                    break;
                default:
                    return fail("an unknown escape");
            }
        }
        return fail("a string is not closed");
    }

    // A \u escape as UTF-8; surrogate halves stand for U+FFFD.
    bool codePoint(std::string& out) {
        if (at_ + 4 > text_.size()) return fail("a short \\u escape");
        const std::string hex = text_.substr(at_, 4);
        char* end = nullptr;
        const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 4) return fail("a bad \\u escape");
        at_ += 4;
        const unsigned long code = (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC. Four hex digits reach no
            // further than FFFF, so no longer form is needed.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    bool number(JsonValue& out) {
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        const double n = std::strtod(start, &end);
        // strtod also reads "inf" and "nan" and turns 1e999 into infinity. The finite check
        // refuses them all.
        if (end == start || !std::isfinite(n)) return fail("a value was expected");
        at_ += static_cast<std::size_t>(end - start);
        out.type = JsonValue::Type::Number;
        out.number = n;
        return true;
    }

    // Matches a prefix and moves on just when it fits. In "trueish" the rest, "ish", is left for
    // the caller, which finds no comma, bracket or end there.
    bool word(const char* w) {
        const std::string token(w);
        if (text_.compare(at_, token.size(), token) != 0) return false;
        at_ += token.size();
        return true;
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // Returns false so that a caller can report and leave in one statement. The first message
    // stays, as it is the closest to the cause.
    bool fail(const std::string& why) {
        if (error.empty()) error = "byte " + std::to_string(at_) + ": " + why;
        return false;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

}  // namespace

// A missing key gives a shared null value and adds nothing to the map, so lookups can be chained:
// value["a"]["b"] is null when "a" is missing.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue kNull;
    const auto found = fields.find(key);
    return found == fields.end() ? kNull : found->second;
}

bool parseJson(const std::string& text, JsonValue& out, std::string& error) {
    Reader reader(text);
    out = JsonValue();
    const bool ok = reader.document(out);
    // Copied on success too, which clears whatever message the caller's string held before.
    error = reader.error;
    if (!ok) out = JsonValue();
    return ok;
}

}  // namespace layoutcheck
