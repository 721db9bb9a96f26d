/*
 * Checks the recorded layout of a screen for faults a player would see. parseRecord reads a JSON
 * array of nodes with rapidjson and refuses the whole record if one node is malformed or the
 * parents form a loop. checkRecord then runs four checks over the nodes: overlapping texts, texts
 * outside the screen or their panel, poor contrast of typed text, and buttons that show nothing.
 * The checks use a node's id as its index and follow parents without a loop guard, so they depend
 * on what parseRecord has verified. The order of the nodes is taken as the drawing order.
 */
#include "app/layoutcheck/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace layoutcheck {
namespace {

constexpr float kScreenWidth = 800.f;
constexpr float kScreenHeight = 480.f;
// Rounding in the record and anti-aliased edges: overlaps and overhangs
// this small are not seen.
constexpr float kSlack = 0.5f;

// Art that is a plain plate until the game writes on it.
const std::set<std::string> kPlates = {"button", "tab", "panel", "field", "frame", "bar"};
// Art painted opaque all over: what it covers is not seen.
const std::set<std::string> kOpaque = {"button", "tab", "panel"};
// Kinds that take touches without being buttons: a box's catch-all colour
// layer, an edit box (its field is its picture), rippling water.
const std::set<std::string> kNotButtons = {"layer", "editbox", "mesh"};

using Json = rapidjson::Value;

// The value must be an object, which rapidjson requires for FindMember; readNode tests that first.
// A missing key gives a null pointer, and the readers below accept one.
const Json* field(const Json& object, const char* key) {
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool readBox(const Json* v, Box& out) {
    if (v == nullptr || !v->IsArray() || v->Size() != 4) return false;
    float n[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!(*v)[i].IsNumber()) return false;
        n[i] = static_cast<float>((*v)[i].GetDouble());
    }
    out = {n[0], n[1], n[2], n[3]};
    // Zero width or height is accepted, a negative one is not. By now out has been overwritten, so
    // its content means something only when the result is true.
    return out.w >= 0.f && out.h >= 0.f;
}

// Accepts exactly three whole numbers from 0 to 255. Anything else counts as no colour, and
// typedTextContrast then passes over the node instead of the record being refused.
std::optional<std::array<int, 3>> readColour(const Json* v) {
    if (v == nullptr || !v->IsArray() || v->Size() != 3) return std::nullopt;
    std::array<int, 3> c{};
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!(*v)[i].IsInt() || (*v)[i].GetInt() < 0 || (*v)[i].GetInt() > 255) return std::nullopt;
        c[i] = (*v)[i].GetInt();
    }
    return c;
}

std::string textOf(const Json* v) { return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string(); }

bool refuse(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool readNode(const Json& v, std::size_t index, std::size_t count, RecordNode& out, std::string& error) {
    const std::string where = "node " + std::to_string(index) + ": ";
    if (!v.IsObject()) return refuse(error, where + "not an object");
    out.id = static_cast<int>(index);
    const Json* id = field(v, "id");
    // Ids equal to positions let the checks use record[id] and record[parent] directly, without a
    // search.
    if (id == nullptr || !id->IsUint64() || id->GetUint64() != index) return refuse(error, where + "its id is not its index");
    const Json* parent = field(v, "parent");
    if (parent != nullptr && parent->IsUint64()) {
        // The parent may stand later in the array, but it must exist and differ from the node
        // itself. Longer loops show up only when all nodes are read, so parseRecord looks for them
        // afterwards.
        if (parent->GetUint64() >= count || parent->GetUint64() == index)
            return refuse(error, where + "its parent is no other node");
        out.parent = static_cast<int>(parent->GetUint64());
    } else if (parent == nullptr || !parent->IsNull()) {
        return refuse(error, where + "its parent is neither an id nor null");
    }
    out.kind = textOf(field(v, "kind"));
    out.picture = textOf(field(v, "picture"));
    out.text = textOf(field(v, "text"));
    out.art = textOf(field(v, "art"));
    if (!readBox(field(v, "rect"), out.rect)) return refuse(error, where + "no rect [x, y, w, h]");
    Box text;
    // Optional: when it is missing or malformed, textBox uses the node's whole rect instead.
    if (readBox(field(v, "text_rect"), text)) out.textRect = text;
    const Json* touch = field(v, "touch");
    out.touch = touch != nullptr && touch->IsBool() && touch->GetBool();
    out.textColor = readColour(field(v, "text_color"));
    out.fieldColor = readColour(field(v, "field_color"));
    return true;
}

Box textBox(const RecordNode& n) { return n.textRect ? *n.textRect : n.rect; }

// The shared area has to exceed the slack in both directions. Boxes that share 0.4 of a pixel in
// width do not overlap, however tall the shared strip is.
bool overlaps(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
           inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// A text on one line: a violation is one line of the checker's output.
std::string oneLine(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Names a node for a message by its id and its text in quotes or, when it has no text, by its kind
// and picture.
std::string named(const RecordNode& n) {
    std::string s = "#" + std::to_string(n.id) + " ";
    if (!n.text.empty()) return s + "\"" + oneLine(n.text) + "\"";
    return s + n.kind + (n.picture.empty() ? std::string() : " " + n.picture);
}

std::string boxText(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "[%g, %g, %g, %g]", static_cast<double>(b.x), static_cast<double>(b.y),
                  static_cast<double>(b.w), static_cast<double>(b.h));
    return text;
}

// A node is not its own ancestor, since the walk starts at its parent. It ends at a negative
// parent, so a loop in the record would keep it running.
bool isAncestor(const std::vector<RecordNode>& record, int ancestor, int node) {
    for (int at = record[node].parent; at >= 0; at = record[at].parent)
        if (at == ancestor) return true;
    return false;
}

// Pairs that read as one: digits of one number, a picture drawn twice.
bool readsAsOne(const RecordNode& a, const RecordNode& b) {
    // Digits under the same parent pass wherever they stand, because the digits of one number may
    // sit close enough for their boxes to overlap.
    if (a.art == "digit" && b.art == "digit" && a.parent == b.parent) return true;
    // Each rect must lie inside the other, which makes them the same place within the slack. The
    // same picture shifted further is still compared.
    return !a.picture.empty() && a.picture == b.picture && a.text == b.text && overlaps(a.rect, b.rect) &&
           inside(a.rect, b.rect) && inside(b.rect, a.rect);
}

// A text wholly under an opaque plate drawn after it (buttons stacked in
// one place, say) is not seen.
bool coveredLater(const std::vector<RecordNode>& record, std::size_t i) {
    const Box text = textBox(record[i]);
    // Starts after the node itself, as later nodes are drawn on top. One plate has to cover the
    // whole text: a partly covered text still counts as seen, and so does one hidden by two plates
    // together.
    for (std::size_t j = i + 1; j < record.size(); ++j)
        if (kOpaque.count(record[j].art) != 0 && inside(text, record[j].rect)) return true;
    return false;
}

void textsOverText(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    std::vector<bool> seen(record.size());
    // Worked out once for each node, so that the pair loop below does not search for covering
    // plates again for each pair.
    for (std::size_t i = 0; i < record.size(); ++i) seen[i] = !record[i].text.empty() && !coveredLater(record, i);
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!seen[i]) continue;
        // Starting at i + 1 reports a pair once and does not compare a text with itself.
        for (std::size_t j = i + 1; j < record.size(); ++j) {
            if (!seen[j] || readsAsOne(record[i], record[j])) continue;
            if (!overlaps(textBox(record[i]), textBox(record[j]))) continue;
            out.push_back({"text over text", named(record[i]) + " and " + named(record[j])});
        }
    }
}

// Finds the nearest panel above the node, or -1 when there is none. The search starts at the
// parent, so a text on a panel node is measured against the panel around it and not against its
// own rect.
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
        // The two tests are independent, so one text can be reported both as off the screen and as
        // out of its box.
        if (!inside(text, screen)) out.push_back({"off the screen", named(n) + " at " + boxText(text)});
        const int box = boxOf(record, n);
        if (box >= 0 && !inside(text, record[box].rect))
            out.push_back({"out of its box", named(n) + " at " + boxText(text) + " leaves " + named(record[box]) +
                                                 " at " + boxText(record[box].rect)});
    }
}

void typedTextContrast(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    for (const RecordNode& n : record) {
        // Needs both colours, so the check applies just to nodes whose record gives the text's
        // colour and the field's.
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

// The word may sit on the node itself or anywhere below it, for example in a label that is a child
// of a button's child.
bool showsAWord(const std::vector<RecordNode>& record, const RecordNode& n) {
    if (!n.text.empty()) return true;
    for (const RecordNode& other : record)
        if (!other.text.empty() && isAncestor(record, n.id, other.id)) return true;
    return false;
}

void buttonsShowSomething(const std::vector<RecordNode>& record, std::vector<Violation>& out) {
    for (const RecordNode& n : record) {
        if (!n.touch || kNotButtons.count(n.kind) != 0 || showsAWord(record, n)) continue;
        // A picture whose art is not in kPlates, such as an icon, is enough to tell what the
        // button does. An empty art name is not in the list either, so such a picture passes too.
        if (!n.picture.empty() && kPlates.count(n.art) == 0) continue;
        out.push_back({"button shows nothing", named(n) + " at " + boxText(n.rect) +
                                                   (n.picture.empty() ? " has no picture" : " is a blank plate")});
    }
}

// Undoes the sRGB encoding of one colour channel, giving 0 for 0 and 1 for 255. Dark values use
// the straight part of the curve, the rest the power.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weighs the linear channels by how bright the eye sees them, green most and blue least. The
// weights add up to 1, so white has luminance 1 and black 0.
double luminance(const std::array<int, 3>& c) {
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);
}

}  // namespace

// On failure out is left empty and error says why. On success error is not touched, so the result
// tells the outcome and not the string.
bool parseRecord(const std::string& json, std::vector<RecordNode>& out, std::string& error) {
    out.clear();
    rapidjson::Document root;
    // Iterative: nesting in a hostile file costs no stack.
    root.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (root.HasParseError()) {
        error = "byte " + std::to_string(root.GetErrorOffset()) + ": " + rapidjson::GetParseError_En(root.GetParseError());
        return false;
    }
    if (!root.IsArray()) return refuse(error, "the record is not an array");
    out.resize(root.Size());
    for (rapidjson::SizeType i = 0; i < root.Size(); ++i) {
        if (!readNode(root[i], i, root.Size(), out[i], error)) {
            out.clear();
            return false;
        }
    }
    // A parent chain that goes round would never end.
    for (const RecordNode& n : out) {
        std::size_t steps = 0;
        for (int at = n.parent; at >= 0; at = out[at].parent) {
            // A chain without a loop passes a node at most once, so more steps than nodes proves a
            // loop. In a record of two nodes that are each other's parent, the third step is one
            // too many.
            if (++steps > out.size()) {
                error = "node " + std::to_string(n.id) + ": its parents go round";
                out.clear();
                return false;
            }
        }
    }
    return true;
}

// Expects a record that parseRecord accepted. Violations come grouped by check in the order of
// these calls, and within a check in record order.
std::vector<Violation> checkRecord(const std::vector<RecordNode>& record) {
    std::vector<Violation> found;
    textsOverText(record, found);
    textsOutOfPlace(record, found);
    typedTextContrast(record, found);
    buttonsShowSomething(record, found);
    return found;
}

// The lighter colour goes on top whichever argument it is, so the order does not matter. Black and
// white give 1.05 / 0.05 = 21, equal colours give 1, and the added 0.05 keeps black from dividing
// by zero.
double contrastRatio(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace layoutcheck
