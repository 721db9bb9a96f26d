/*
 * Writes a picture of the running scene and, beside it, a JSON list of what that picture shows.
 * writeSnapshotWithLayout renders first, then recordLayout sends a Walker down the node tree,
 * carrying the world transform, the clip rectangle and whether it is inside a text node, and
 * layoutJson prints the result. The render has to come before the walk, because edit boxes read
 * their field colour back from its pixels. The Walker fills two parallel lists, nodes and entries,
 * whose shared index serves as the id in the JSON; parent links are worked out from it only once
 * the walk is over.
 */
#include "app/LayoutRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_map>

#include "app/PictureWords.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/MediaBackend.h"
#include "engine/NineSliceSprite.h"
#include "engine/ParticleEmitter.h"
#include "engine/PixelCanvas.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/TexturedMesh.h"

namespace app {
namespace {

// Less than this in either direction shows nothing (design units).
constexpr float kLeast = 0.01f;
// A dimming layer may miss the screen's edge by this much.
constexpr float kEdgeSlack = 0.5f;

// The clip the walk starts with, and the measure for a layer that covers everything. Its maxY also
// turns y-up design coordinates into picture rows, which count downwards.
const engine::Rect kScreen(0.f, 0.f, engine::Director::kDesignSize.width, engine::Director::kDesignSize.height);

// Rectangles that only touch count as apart: x from 0 to 100 against x from 100 to 200 leaves a
// width of 0, below kLeast. A node scaled to nothing drops out the same way.
std::optional<engine::Rect> overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.minX(), b.minX());
    const float y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX());
    const float y1 = std::min(a.maxY(), b.maxY());
    if (x1 - x0 < kLeast || y1 - y0 < kLeast) return std::nullopt;
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// True for an empty string as well, since nothing is found in it.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// What a node shows, or an empty kind for a container that draws nothing.
struct Shown {
    const char* kind = nullptr;
    const engine::Sprite* picture = nullptr;
    std::string text;
};

// The first cast that fits decides the kind, so a class deriving from another one tested here must
// stand before it, or it would be recorded as its base.
Shown shownBy(const engine::Node& node) {
    if (const auto* field = dynamic_cast<const engine::TextField*>(&node)) {
        return {"editbox", nullptr, field->getLabel() != nullptr ? field->getLabel()->getString() : field->getText()};
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) return {"label", nullptr, label->getString()};
    if (dynamic_cast<const engine::ColorLayer*>(&node) != nullptr) return {"layer", nullptr, {}};
    if (const auto* slices = dynamic_cast<const engine::NineSliceSprite*>(&node)) return {"nineslice", slices->getPicture(), {}};
    if (const auto* bar = dynamic_cast<const engine::ProgressTimer*>(&node)) return {"progress", bar->getSprite(), {}};
    if (dynamic_cast<const engine::ParticleEmitter*>(&node) != nullptr) return {"particles", nullptr, {}};
    if (dynamic_cast<const engine::TexturedMesh*>(&node) != nullptr) return {"mesh", nullptr, {}};
    if (dynamic_cast<const engine::RenderTexture*>(&node) != nullptr) return {"rendertexture", nullptr, {}};
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) return {"sprite", sprite, {}};
    return {};
}

// The colour most pixels of `rect` show in the frame.
engine::Color3 commonColour(const engine::Image& frame, const engine::Rect& rect) {
    // The near edges round down and the far ones to the nearest pixel, with the far one left out
    // of the loops. On a screen 600 high, a rect from y 100 to y 140 gives top 460 and bottom 500,
    // so rows 460 to 499. The clamps keep the pixel index below inside the frame.
    const int x0 = std::clamp(static_cast<int>(rect.minX()), 0, frame.width);
    const int x1 = std::clamp(static_cast<int>(rect.maxX() + 0.5f), 0, frame.width);
    const int top = std::clamp(static_cast<int>(kScreen.maxY() - rect.maxY()), 0, frame.height);
    const int bottom = std::clamp(static_cast<int>(kScreen.maxY() - rect.minY() + 0.5f), 0, frame.height);
    std::unordered_map<std::uint32_t, int> counts;
    std::uint32_t best = 0;
    int bestCount = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
            // Red, green and blue packed into one key, alpha ignored: 255, 128, 0 becomes
            // 0xFF8000.
            const std::uint32_t key = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            const int n = ++counts[key];
            // On a tie the colour that reached the count first stays. With no pixels to count,
            // best stays 0 and the result is black.
            if (n > bestCount) {
                bestCount = n;
                best = key;
            }
        }
    }
    return {static_cast<std::uint8_t>(best >> 16), static_cast<std::uint8_t>(best >> 8), static_cast<std::uint8_t>(best)};
}

// Good for one walk. nodes[i] and entries[i] describe the same node, so both lists must grow and
// be cleared together. The words and the frame are borrowed and must outlive the walker.
class Walker {
public:
    Walker(const PictureWords& words, const engine::Image* frame) : words_(words), frame_(frame) {}

    // Visits in drawing order: children with negative z, the node itself, then the other children.
    // An invisible node ends its whole branch here, while a node that record leaves out still has
    // its children visited.
    void visit(const engine::Node& node, const engine::Transform& parentWorld, const engine::Rect& clip, bool inField) {
        if (!node.isVisible()) return;
        const engine::Transform world = parentWorld * node.nodeToParentTransform();
        // The box around the transformed content, so a rotated node gets a rect larger than
        // itself.
        const engine::Rect own = world.applyToRect(engine::Rect(engine::Point(), node.getContentSize()));
        engine::Rect inner = clip;
        // Clips nest by intersection, so a child can never see more than its ancestors allow. When
        // nothing is left, the node and its whole branch are skipped.
        if (node.clipsToContent()) {
            const std::optional<engine::Rect> clipped = overlap(clip, own);
            if (!clipped) return;
            inner = *clipped;
        }
        // An edit box's own label and caret, and a label's letters, are the
        // box's or label's text, recorded with it.
        const bool field = inField || dynamic_cast<const engine::TextField*>(&node) != nullptr ||
                           dynamic_cast<const engine::Label*>(&node) != nullptr;
        const auto& children = node.getChildren();
        std::size_t i = 0;
        // Stops at the first child whose z is not negative, which relies on the children being
        // sorted by z.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(*children[i], world, inner, field);
        // Takes the caller's clip and inField, not inner and field, which are meant for the
        // children. Passing field here would make every label drop itself.
        record(node, world, own, clip, inField);
        for (; i < children.size(); ++i) visit(*children[i], world, inner, field);
    }

    std::vector<const engine::Node*> nodes;
    LayoutRecord entries;

private:
    void record(const engine::Node& node, const engine::Transform& world, const engine::Rect& own,
                const engine::Rect& clip, bool inField) {
        Shown shown = shownBy(node);
        if (shown.kind == nullptr || node.getDisplayedOpacity() == 0) return;
        const std::string kind = shown.kind;
        // Only these three kinds are folded into the text node around them; a nineslice inside an
        // edit box still gets its own entry.
        if (inField && (kind == "label" || kind == "layer" || kind == "sprite")) return;
        if (kind == "label" && blank(shown.text)) return;  // draws nothing
        const std::optional<engine::Rect> seen = overlap(own, clip);
        if (!seen) return;
        // The layer itself is added below and becomes entry 0. Ancestors recorded before it are
        // lost too, so nodes that come later find their parent further up or have none.
        if (kind == "layer" && coversScreen(own)) {
            nodes.clear();
            entries.clear();
        }
        LayoutNode entry;
        entry.kind = kind;
        if (shown.picture != nullptr) entry.picture = shown.picture->getPictureName();
        // The part left after clipping, whereas a picture word's textRect is not clipped.
        entry.rect = *seen;
        if (!entry.picture.empty()) entry.art = words_.artOf(entry.picture).kind;
        // The node's own text wins; the word painted into its picture is used only when there is
        // none.
        if (!blank(shown.text)) {
            entry.text = shown.text;
        } else if (!entry.picture.empty()) {
            describeWord(node, world, words_.artOf(entry.picture), entry);
        }
        entry.touch = engine::EventDispatcher::instance().hasTouchListenersForNode(&node);
        if (const auto* field = dynamic_cast<const engine::TextField*>(&node)) describeField(*field, entry);
        nodes.push_back(&node);
        entries.push_back(std::move(entry));
    }

    static bool coversScreen(const engine::Rect& rect) {
        return rect.minX() <= kScreen.minX() + kEdgeSlack && rect.minY() <= kScreen.minY() + kEdgeSlack &&
               rect.maxX() >= kScreen.maxX() - kEdgeSlack && rect.maxY() >= kScreen.maxY() - kEdgeSlack;
    }

    // The word box is in fractions of the picture with y up. For a node of 200 by 100, a box at
    // 0.1, 0.25 sized 0.8 by 0.5 becomes 20, 25, 160, 50 in the node's space, and then goes
    // through the world transform.
    static void describeWord(const engine::Node& node, const engine::Transform& world, const PictureArt& art,
                             LayoutNode& entry) {
        if (art.word.empty()) return;
        const engine::Size& size = node.getContentSize();
        const engine::Rect& box = art.wordBox;
        entry.text = art.word;
        entry.pictureWord = true;
        entry.textRect = world.applyToRect({box.minX() * size.width, box.minY() * size.height,
                                            box.size.width * size.width, box.size.height * size.height});
    }

    // Needs entry.rect set already, as that is the area searched for the field's colour. Without a
    // frame, fieldColor keeps its default.
    void describeField(const engine::TextField& field, LayoutNode& entry) const {
        entry.field = true;
        entry.textColor = field.getFontColor();
        if (frame_ != nullptr && !frame_->empty()) entry.fieldColor = commonColour(*frame_, entry.rect);
    }

    const PictureWords& words_;
    const engine::Image* frame_;
};

void appendEscaped(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character; unsigned, it is copied through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendOptional(std::string& out, const std::string& text) {
    if (text.empty()) {
        out += "null";
    } else {
        appendEscaped(out, text);
    }
}

// Two decimals with the tail trimmed: 12.50 becomes 12.5 and 100.00 becomes 100, because the point
// stops the zeros from being eaten further. A tiny negative such as -0.001 prints as -0.00, is cut
// to -0 and ends as 0.
void appendNumber(std::string& out, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string number = text;
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    if (number == "-0") number = "0";
    out += number;
}

void appendRect(std::string& out, const engine::Rect& rect) {
    const float values[4] = {rect.minX(), rect.minY(), rect.size.width, rect.size.height};
    out += '[';
    for (int v = 0; v < 4; ++v) {
        if (v > 0) out += ", ";
        appendNumber(out, values[v]);
    }
    out += ']';
}

void appendColour(std::string& out, const engine::Color3& c) {
    out += '[' + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ']';
}

}  // namespace

LayoutRecord recordLayout(engine::Node& root, const PictureWords& words, const engine::Image* frame) {
    Walker walker(words, frame);
    walker.visit(root, engine::Transform::identity(), kScreen, false);
    // Parents last: a node's negative-z children draw before it.
    std::map<const engine::Node*, int> index;
    for (std::size_t i = 0; i < walker.nodes.size(); ++i) index[walker.nodes[i]] = static_cast<int>(i);
    for (std::size_t i = 0; i < walker.nodes.size(); ++i) {
        // Climbs past ancestors that have no entry. For a sprite in a bare container inside a
        // nineslice at index 3, the container is not found and the parent becomes 3. If none is
        // found, parent stays -1.
        for (const engine::Node* up = walker.nodes[i]->getParent(); up != nullptr; up = up->getParent()) {
            const auto found = index.find(up);
            if (found == index.end()) continue;
            walker.entries[i].parent = found->second;
            break;
        }
    }
    // entries is a member, not a local, so without the move it would be copied.
    return std::move(walker.entries);
}

// The keys art, text_rect, text_color and field_color appear only where they apply, while picture
// and text are always there, as null when empty. An empty record still gives a valid empty array.
std::string layoutJson(const LayoutRecord& record) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < record.size(); ++i) {
        const LayoutNode& n = record[i];
        out += "{\"id\": " + std::to_string(i) + ", \"parent\": ";
        out += n.parent < 0 ? "null" : std::to_string(n.parent);
        out += ", \"kind\": ";
        appendEscaped(out, n.kind);
        out += ", \"picture\": ";
        appendOptional(out, n.picture);
        out += ", \"text\": ";
        appendOptional(out, n.text);
        out += ", \"rect\": ";
        appendRect(out, n.rect);
        if (!n.art.empty()) {
            out += ", \"art\": ";
            appendEscaped(out, n.art);
        }
        if (n.pictureWord) {
            out += ", \"text_rect\": ";
            appendRect(out, n.textRect);
        }
        out += ", \"touch\": ";
        out += n.touch ? "true" : "false";
        if (n.field) {
            out += ", \"text_color\": ";
            appendColour(out, n.textColor);
            out += ", \"field_color\": ";
            appendColour(out, n.fieldColor);
        }
        out += i + 1 < record.size() ? "},\n" : "}\n";
    }
    return out + "]\n";
}

std::string layoutPathFor(const std::string& picturePath) {
    const std::string suffix = ".png";
    // The size test comes first, as the subtraction would wrap round for a shorter name. The match
    // is case-sensitive: "shot.PNG" becomes "shot.PNG.layout.json".
    const bool png = picturePath.size() >= suffix.size() &&
                     picturePath.compare(picturePath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (png ? picturePath.substr(0, picturePath.size() - suffix.size()) : picturePath) + ".layout.json";
}

bool writeSnapshotWithLayout(const std::string& picturePath, const PictureWords& words) {
    engine::MediaBackend* media = engine::mediaBackend();
    engine::Director& director = engine::Director::instance();
    const engine::Size& design = engine::Director::kDesignSize;
    // Sized to the design space, one pixel a unit, which commonColour counts on.
    engine::SoftwareRenderer renderer(static_cast<int>(design.width), static_cast<int>(design.height));
    director.render(renderer);
    // If the picture fails, no record is written.
    if (media == nullptr || !media->writePng(renderer.image(), picturePath)) return false;
    engine::Scene* scene = director.getRunningScene();
    const LayoutRecord record = scene != nullptr ? recordLayout(*scene, words, &renderer.image()) : LayoutRecord{};
    std::ofstream out(layoutPathFor(picturePath), std::ios::binary | std::ios::trunc);
    out << layoutJson(record);
    // Buffered output may fail only when flushed, so the stream is tested after that. A file that
    // could not be opened also ends up false here.
    return static_cast<bool>(out.flush());
}

}  // namespace app
