#include "app/layoutcheck/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/layoutcheck/JsonValue.h"

namespace layoutcheck {
namespace {

constexpr float kScreenWidth = 800.f;
constexpr float kScreenHeight = 480.f;
// Rounding in the record and anti-aliased edges: overlaps and overhangs
// this small are not seen.
constexpr float kSlack = 0.5f;

// Art that is a plain plate until the game writes on it.
const std::set<std::string> kPlates = {"button", "tab", "panel", "field", "frame", "bar"};

bool readBox(const JsonValue& v, Box& out) {
    if (v.type != JsonValue::Type::Array || v.items.size() != 4) return false;
    for (const JsonValue& n : v.items)
        if (n.type != JsonValue::Type::Number) return false;
    out = {static_cast<float>(v.items[0].number), static_cast<float>(v.items[1].number),
           static_cast<float>(v.items[2].number), static_cast<float>(v.items[3].number)};
    return out.w >= 0.f && out.h >= 0.f;
}

std::optional<std::array<int, 3>> readColour(const JsonValue& v) {
    if (v.type != JsonValue::Type::Array || v.items.size() != 3) return std::nullopt;
    std::array<int, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (v.items[i].type != JsonValue::Type::Number || v.items[i].number < 0 || v.items[i].number > 255)
            return std::nullopt;
        c[i] = static_cast<int>(v.items[i].number);
    }
    return c;
}

std::string textOf(const JsonValue& v) { return v.type == JsonValue::Type::String ? v.string : std::string(); }

bool readNode(const JsonValue& v, std::size_t index, std::size_t count, RecordNode& out, std::string& error) {
    const std::string where = "node " + std::to_string(index) + ": ";
    if (v.type != JsonValue::Type::Object) return error = where + "not an object", false;
    out.id = static_cast<int>(index);
    if (v["id"].type != JsonValue::Type::Number || v["id"].number != static_cast<double>(index))
        return error = where + "its id is not its index", false;
    const JsonValue& parent = v["parent"];
    if (parent.type == JsonValue::Type::Number) {
        if (parent.number < 0 || parent.number >= static_cast<double>(count) || parent.number == static_cast<double>(index))
            return error = where + "its parent is no other node", false;
        out.parent = static_cast<int>(parent.number);
    } else if (!parent.isNull()) {
        return error = where + "its parent is neither an id nor null", false;
    }
    out.kind = textOf(v["kind"]);
    out.picture = textOf(v["picture"]);
    out.text = textOf(v["text"]);
    out.art = textOf(v["art"]);
    if (!readBox(v["rect"], out.rect)) return error = where + "no rect [x, y, w, h]", false;
    Box text;
    if (readBox(v["text_rect"], text)) out.textRect = text;
    out.touch = v["touch"].type == JsonValue::Type::Bool && v["touch"].boolean;
    out.textColor = readColour(v["text_color"]);
    out.fieldColor = readColour(v["field_color"]);
    return true;
}

Box textBox(const RecordNode& n) { return n.textRect ? *n.textRect : n.rect; }

bool overlaps(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

std::string named(const RecordNode& n) {
    std::string s = "#" + std::to_string(n.id) + " ";
    if (!n.text.empty()) return s + "\"" + n.text + "\"";
    return s + n.kind + (n.picture.empty() ? std::string() : " " + n.picture);
}

std::string boxText(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "[%g, %g, %g, %g]", static_cast<double>(b.x), static_cast<double>(b.y),
                  static_cast<double>(b.w), static_cast<double>(b.h));
    return text;
}

bool isAncestor(const std::vector<RecordNode>& record, int ancestor, int node) {
    for (int at = record[node].parent; at >= 0; at = record[at].parent)
        if (at == ancestor) return true;
    return false;
}

// Pairs that read as one: digits of one number, a picture drawn twice.
bool readsAsOne(const RecordNode& a, const RecordNode& b) {
    if (a.art == "digit" && b.art == "digit" && a.parent == b.parent) return true;
    return !a.picture.empty() && a.picture == b.picture && a.text == b.text && overlaps(a.rect, b.rect) &&
           inside(a.rect, b.rect) && inside(b.rect, a.rect);
}

void textsOverText(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].text.empty()) continue;
        for (std::size_t j = i + 1; j < record.size(); ++j) {
            if (record[j].text.empty() || readsAsOne(record[i], record[j])) continue;
            if (!overlaps(textBox(record[i]), textBox(record[j]))) continue;
            out.push_back({"text over text", named(record[i]) + " and " + named(record[j])});
        }
    }
}

int boxOf(const std::vector<RecordNode>& record, const RecordNode& n) {
    for (int at = n.parent; at >= 0; at = record[at].parent)
        if (record[at].art == "panel") return at;
    return -1;
}

void textsOutOfPlace(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    const Box screen{0.f, 0.f, kScreenWidth, kScreenHeight};
    for (const RecordNode& n : record) {
        if (n.text.empty()) continue;
        const Box text = textBox(n);
        if (!inside(text, screen)) out.push_back({"off the screen", named(n) + " at " + boxText(text)});
        const int box = boxOf(record, n);
        if (box >= 0 && !inside(text, record[box].rect))
            out.push_back({"out of its box", named(n) + " at " + boxText(text) + " leaves " + named(record[box]) +
                                                 " at " + boxText(record[box].rect)});
    }
}

void typedTextContrast(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    for (const RecordNode& n : record) {
        if (!n.textColor || !n.fieldColor) continue;
        const double ratio = contrastRatio(*n.textColor, *n.fieldColor);
        if (ratio >= kLeastContrast) continue;
        char text[160];
        std::snprintf(text, sizeof text, " contrasts %.2f : 1 (text [%d, %d, %d] on [%d, %d, %d])", ratio,
                      (*n.textColor)[0], (*n.textColor)[1], (*n.textColor)[2], (*n.fieldColor)[0], (*n.fieldColor)[1],
                      (*n.fieldColor)[2]);
        out.push_back({"unreadable typed text", named(n) + text});
    }
}

bool showsAWord(const std::vector<RecordNode>& record, const RecordNode& n) {
    if (!n.text.empty()) return true;
    for (const RecordNode& other : record)
        if (!other.text.empty() && isAncestor(record, n.id, other.id)) return true;
    return false;
}

void buttonsShowSomething(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    for (const RecordNode& n : record) {
        // A colour layer that takes touches is a box's catch-all, not a button.
        if (!n.touch || n.kind == "layer" || n.kind == "editbox" || showsAWord(record, n)) continue;
        if (!n.picture.empty() && kPlates.count(n.art) == 0) continue;
        out.push_back({"button shows nothing", named(n) + " at " + boxText(n.rect) +
                                                   (n.picture.empty() ? " has no picture" : " is a blank plate")});
    }
}

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const std::array<int, 3>& c) {
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);
}

}  // namespace

bool parseRecord(const std::string& json, std::vector<RecordNode>& out, std::string& error) {
    out.clear();
    JsonValue root;
    if (!parseJson(json, root, error)) return false;
    if (root.type != JsonValue::Type::Array) {
        error = "the record is not an array";
        return false;
    }
    out.resize(root.items.size());
    for (std::size_t i = 0; i < root.items.size(); ++i) {
        if (!readNode(root.items[i], i, root.items.size(), out[i], error)) {
            out.clear();
            return false;
        }
    }
    // A parent chain that goes round would never end.
    for (const RecordNode& n : out) {
        std::size_t steps = 0;
        for (int at = n.parent; at >= 0; at = out[at].parent) {
            if (++steps > out.size()) {
                error = "node " + std::to_string(n.id) + ": its parents go round";
                out.clear();
                return false;
            }
        }
    }
    return true;
}

std::vector<Violation> checkRecord(const std::vector<RecordNode>& record) {
    std::vector<Violation> found;
    textsOverText(record, found);
    textsOutOfPlace(record, found);
    typedTextContrast(record, found);
    buttonsShowSomething(record, found);
    return found;
}

double contrastRatio(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace layoutcheck
