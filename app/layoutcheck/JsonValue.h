// A small JSON reader for the layout checker: the whole text into a tree of
// values. Outside input: nesting deeper than kMaxDepth or any fault of the
// text gives no value and a reason, never a crash.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layoutcheck {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    // The field of an object, or null for a missing field or a non-object.
    const JsonValue& operator[](const std::string& key) const;
    bool isNull() const { return type == Type::Null; }
};

constexpr int kMaxJsonDepth = 16;

// False, with the byte offset and why in `error`, when the text is no JSON.
bool parseJson(const std::string& text, JsonValue& out, std::string& error);

}  // namespace layoutcheck
