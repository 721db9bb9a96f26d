/*
 * Draws one picture from an Entry: paint makes a raster of the entry's size, looks up a painter by
 * the entry's kind and lets it draw shapes scaled to that raster. Animated kinds take their motion
 * from the entry's frame number, so a frame can be drawn without the ones before it. Composite
 * kinds go back through paint by way of inset, which draws another kind on a raster of its own and
 * lays it over the current one. The queries at the end tell callers which kinds exist and which
 * words a picture shows, so they have to agree with what the painters write.
 */
#include "app/artgen/Painters.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// A small deterministic generator, seeded from the picture's name, for
// scattered bubbles and sparks that stay the same from run to run.
class Lcg {
public:
    explicit Lcg(const std::string& seed) {
        // Unsigned arithmetic wraps at 32 bits, so a name of any length gives a defined seed.
        // Renaming a picture changes its scattered details.
        for (unsigned char ch : seed) state_ = state_ * 131u + ch;
    }
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The low 8 bits are dropped, as they are the weakest of such a generator. The remaining
        // 24 fit a float exactly, so the result runs from 0 up to but not including 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_ = 2166136261u;
};

using Painter = std::function<void(Raster&, const Entry&)>;

float W(const Raster& r) { return static_cast<float>(r.width()); }
float H(const Raster& r) { return static_cast<float>(r.height()); }
// The share of the animation already played, with frames counted from 0: frame 2 of 8 gives 0.25.
// The last frame stays below 1, so a full sine over the phase joins up when the animation loops. A
// count of 0 is treated as 1 to avoid dividing by zero.
float phase(const Entry& e) { return static_cast<float>(e.frame) / static_cast<float>(e.frameCount > 0 ? e.frameCount : 1); }

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{25, 25, 35, 255};

// Writes the text centred on a point at the scale that fits the given box; an empty text draws
// nothing, so painters can call it without checking.
void label(Raster& r, const std::string& text, float cx, float cy, float maxW, float maxH, const Rgba& c = kWhite) {
    if (text.empty()) return;
    r.textCentred(text, cx, cy, Raster::fitScale(text, maxW, maxH), c);
}

void paintPanel(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float radius = std::min(w, h) * 0.18f;
    // The rim is 4 percent of the shorter side but at least 2 pixels, so that small panels still
    // show an edge. A panel of 400 by 200 gets a rim of 8 and a corner radius of 36.
    const float rim = std::max(2.f, std::min(w, h) * 0.04f);
    r.fillRoundRect(0, 0, w, h, radius, shade(e.colour, 0.7f));
    // A light inner rim rather than a shine across the middle: the game
    // writes its lines anywhere on a panel, and no edge may run under them.
    r.strokeRoundRect(rim + 1, rim + 1, w - 2 * (rim + 1), h - 2 * (rim + 1), radius, 1.5f,
                      withAlpha(shade(e.colour, 1.25f), 150));
    r.strokeRoundRect(0, 0, w, h, radius, rim, shade(e.colour, 1.6f));
    // Tall panels carry their label as a heading and leave the middle free for the game. At a
    // height of 200 it is centred at min(30, 24) + 8 = 32 pixels from the top; panels of 120 or
    // less have it in the middle.
    if (h > 120) {
        label(r, e.label, w / 2, std::min(30.f, h * 0.12f) + 8, w * 0.8f, 28);
    } else {
        label(r, e.label, w / 2, h / 2, w * 0.85f, h * 0.6f);
    }
}

void paintButton(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // The frames of an animated button pulse in brightness.
    const float pulse = e.frameCount > 1 ? 1.f + 0.22f * std::cos(phase(e) * 2 * kPi) : 1.f;
    const Rgba c = shade(e.colour, pulse);
    const float radius = std::min(w, h) * 0.3f;
    // The dark shape goes down first and the face over it stops 3 pixels short of the bottom,
    // which leaves a dark lip that reads as thickness.
    r.fillRoundRect(0, 1, w, h - 1, radius, shade(c, 0.55f));
    r.fillRoundRect(0, 0, w, h - 3, radius, c);
    // The shine keeps to the top edge, above where the button's word stands.
    const float shine = (h - 3) * 0.16f;
    // The corner radius is held to half the shine's height, since the strip is far flatter than
    // the button. For a button 53 high the shine is 8 high and its radius at most 4.
    r.fillRoundRect(3, 2, w - 6, shine, std::min(radius * 0.8f, shine / 2), withAlpha(kWhite, 70));
    r.strokeRoundRect(0, 0, w, h - 1, radius, 2, shade(c, 0.5f));
    label(r, e.label, w / 2, h / 2 - 1, w * 0.82f, h * 0.55f);
}

void paintTab(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // Frame 2 of a tab is the chosen one: brighter.
    const Rgba c = e.frame % 2 == 1 ? shade(e.colour, 1.3f) : e.colour;
    const float radius = h * 0.35f;
    r.fillRoundRect(0, 0, w, h, radius, c);
    // Squares off the lower corners that the rounded shape left open, so the tab stands flush on
    // what lies below it.
    r.fillRect(0, h * 0.5f, w, h * 0.5f, c);
    // The outline is made taller than the picture by one radius, so its rounded bottom falls
    // outside and no line closes the tab below.
    r.strokeRoundRect(0, 0, w, h + radius, radius, 2, shade(c, 0.5f));
    label(r, e.label, w / 2, h / 2, w * 0.8f, h * 0.55f);
}

void paintField(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(0, 0, w, h, std::min(8.f, h / 3), e.colour);
    r.strokeRoundRect(0, 0, w, h, std::min(8.f, h / 3), 2, Rgba{120, 130, 150, 255});
}

void paintFrame(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float t = std::max(2.f, std::min(w, h) * 0.12f);
    // A translucent dark fill goes under the rim, so what lies behind the frame shows through
    // dimly.
    r.fillRoundRect(0, 0, w, h, std::min(w, h) * 0.3f, Rgba{10, 20, 30, 110});
    r.strokeRoundRect(0, 0, w, h, std::min(w, h) * 0.3f, t, e.colour);
}

void paintBar(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(0, 0, w, h, std::min(w, h) * 0.3f, e.colour);
    r.fillRoundRect(1, 1, w - 2, h * 0.4f, std::min(w, h) * 0.3f, withAlpha(kWhite, 90));
}

void paintCap(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // The shape is twice as high as the picture, so its upper half is what shows: a rounded top
    // with a straight cut at the bottom.
    r.fillRoundRect(0, 0, w, h * 2, h, e.colour);
}

void paintDigit(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    if (e.label == ".") {
        r.fillEllipse(w / 2, h * 0.82f, w * 0.3f, w * 0.3f, e.colour);
        return;
    }
    // Letters are laid out on a cell of 5 by 7, less a margin of 2 pixels in all. Rounding down to
    // a whole scale keeps the pixels square: a picture of 22 by 30 gives min(4, 4) = 4. The scale
    // is at least 1, even where the digit then does not fit.
    const float s = std::max(1.f, std::floor(std::min((w - 2) / 5.f, (h - 2) / 7.f)));
    r.textCentred(e.label, w / 2, h / 2, static_cast<int>(s), e.colour);
}

void paintSpinner(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.36f;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) / 8 * 2 * kPi;
        // The bright dot runs round by a quarter turn a frame.
        const int lit = (e.frame * 2) % 8;
        // Adding 8 before the remainder keeps the distance from the lit dot between 0 and 7. The
        // lit dot has age 0 and full alpha, the next one clockwise 1/8 and alpha 229, and the last
        // 7/8 and about 76. Four frames make a full turn.
        const float age = static_cast<float>((i - lit + 8) % 8) / 8;
        r.fillEllipse(cx + R * std::sin(a), cy - R * std::cos(a), R * 0.22f, R * 0.22f,
                      withAlpha(e.colour, static_cast<std::uint8_t>(255 * (1 - 0.8f * age))));
    }
}

// A fish facing right: body, tail and eye, the tail and body swinging with
// the swim phase; death frames roll the fish over and fade its colour.
void drawFish(Raster& r, const Rgba& colour, float swing, bool dying, float deathPhase, int pattern) {
    // Proportions are shares of the raster, so the same code serves a swimming fish, an icon and
    // the logo's fish. The body sits right of the middle to leave room for the tail: its nose ends
    // at 0.56 + 0.36 = 0.92 of the width.
    const float w = W(r), h = H(r);
    const float cx = w * 0.56f, cy = h * 0.5f;
    const float bodyRx = w * 0.36f, bodyRy = h * 0.34f;
    // A dying fish starts 35 percent of the way to light grey and moves towards 75 percent as the
    // death phase nears 1.
    const Rgba body = dying ? mix(colour, Rgba{230, 230, 230, 255}, 0.35f + 0.4f * deathPhase) : colour;
    const float tailX = cx - bodyRx * 0.85f;
    // A swing of 1 moves the tail's tips by 22 percent of the height, 22 pixels in a picture 100
    // high. The tail's root stays put and is covered by the body, which is drawn later.
    const float tailSwing = swing * h * 0.22f;
    // Tail: a forked fan behind the body.
    r.fillPolygon({{tailX + 4, cy},
                   {w * 0.02f, cy - h * 0.4f + tailSwing},
                   {w * 0.10f, cy + tailSwing * 0.5f},
                   {w * 0.02f, cy + h * 0.4f + tailSwing}},
                  shade(body, 0.75f));
    // Dorsal and belly fins.
    r.fillPolygon({{cx - bodyRx * 0.3f, cy - bodyRy * 0.8f},
                   {cx - bodyRx * 0.05f, cy - h * 0.48f - swing * 2},
                   {cx + bodyRx * 0.35f, cy - bodyRy * 0.85f}},
                  shade(body, 0.8f));
    r.fillPolygon({{cx - bodyRx * 0.1f, cy + bodyRy * 0.8f},
                   {cx + bodyRx * 0.05f, cy + h * 0.47f + swing * 2},
                   {cx + bodyRx * 0.3f, cy + bodyRy * 0.85f}},
                  shade(body, 0.8f));
    r.fillEllipse(cx, cy, bodyRx, bodyRy, body);
    r.fillEllipse(cx + bodyRx * 0.05f, cy + bodyRy * 0.35f, bodyRx * 0.8f, bodyRy * 0.45f,
                  withAlpha(shade(body, 1.35f), 200));
    // A pattern per type: stripes or spots, so neighbours in colour differ too.
    if (pattern % 3 == 1) {
        for (int i = -1; i <= 1; ++i)
            r.line({cx + i * bodyRx * 0.35f, cy - bodyRy * 0.8f}, {cx + i * bodyRx * 0.35f, cy + bodyRy * 0.8f},
                   std::max(2.f, bodyRx * 0.1f), withAlpha(shade(body, 0.6f), 180));
    } else if (pattern % 3 == 2) {
        for (int i = 0; i < 3; ++i)
            r.fillEllipse(cx - bodyRx * 0.3f + i * bodyRx * 0.3f, cy - bodyRy * 0.25f, bodyRy * 0.14f,
                          bodyRy * 0.14f, withAlpha(shade(body, 0.55f), 200));
    }
    // Gill line and eye.
    r.line({cx + bodyRx * 0.45f, cy - bodyRy * 0.5f}, {cx + bodyRx * 0.38f, cy + bodyRy * 0.45f},
           std::max(1.5f, bodyRx * 0.05f), shade(body, 0.6f));
    const float ex = cx + bodyRx * 0.62f, ey = cy - bodyRy * 0.2f, er = std::max(2.5f, bodyRy * 0.22f);
    r.fillEllipse(ex, ey, er, er, kWhite);
    if (dying) {
        const float d = er * 0.7f;
        r.line({ex - d, ey - d}, {ex + d, ey + d}, std::max(1.5f, er * 0.3f), kInk);
        r.line({ex - d, ey + d}, {ex + d, ey - d}, std::max(1.5f, er * 0.3f), kInk);
    } else {
        r.fillEllipse(ex + er * 0.25f, ey, er * 0.55f, er * 0.55f, kInk);
    }
}

// Mirrors rows (y) of the picture: the dying fish floats belly up.
void flipVertically(Raster& r) {
    Raster copy = r;
    Raster blank(r.width(), r.height());
    // The picture is blanked before the rows go back, because blend lays colour over what is there
    // and the unflipped fish would show through. Row 0 of a picture 50 high lands in row 49.
    r = blank;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) r.blend(x, copy.height() - 1 - y, copy.at(x, y), 1.f);
}

void paintFish(Raster& r, const Entry& e) {
    const float p = phase(e);
    if (!e.dying) {
        // One full beat of the tail over the frames, so the swim loops without a jump.
        drawFish(r, e.colour, std::sin(p * 2 * kPi), false, 0, e.fish.type);
        return;
    }
    // Death frames: rolled over, paler with each frame, with a flash ring.
    drawFish(r, e.colour, 0.6f * std::sin(p * 6 * kPi), true, p, e.fish.type);
    flipVertically(r);
    const float w = W(r), h = H(r);
    // The ring widens from 20 percent towards 45 percent of the picture while it fades; at phase
    // 0.75 its alpha is 55.
    r.strokeEllipse(w * 0.56f, h / 2, w * (0.2f + 0.25f * p), h * (0.2f + 0.25f * p), std::max(2.f, h * 0.05f),
                    withAlpha(Rgba{255, 240, 120, 255}, static_cast<std::uint8_t>(220 * (1 - p))));
}

// Uses a fixed slight swing, as an icon stands still. The first number takes the place of the fish
// type in choosing the pattern, so it should be the type's own number if icon and fish are to
// match.
void paintFishIcon(Raster& r, const Entry& e) { drawFish(r, e.colour, 0.3f, false, 0, e.numbers.empty() ? 0 : e.numbers[0]); }

// A little round runner facing left (the loading scene mirrors it), legs
// and arms swinging from frame to frame.
void paintRunner(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // Both legs and both arms use the same swing with opposite signs, so one goes forward as the
    // other goes back, and a cycle of frames is one full stride.
    const float s = std::sin(phase(e) * 2 * kPi);
    const float cx = w / 2, cy = h * 0.42f, R = std::min(w, h) * 0.26f;
    const Rgba leg = shade(e.colour, 0.6f);
    const float hipY = cy + R * 0.8f;
    r.line({cx - 3, hipY}, {cx - 3 - s * R * 0.9f, h - 4}, R * 0.28f, leg);
    r.line({cx + 3, hipY}, {cx + 3 + s * R * 0.9f, h - 4}, R * 0.28f, leg);
    // This arm is drawn before the body and its partner after it, which places one behind the
    // runner and one in front.
    r.line({cx, cy}, {cx + s * R * 1.2f, cy + R * 0.3f}, R * 0.22f, leg);
    r.fillEllipse(cx, cy, R, R, e.colour);
    r.fillEllipse(cx - R * 0.45f, cy - R * 0.2f, R * 0.28f, R * 0.28f, kWhite);
    r.fillEllipse(cx - R * 0.55f, cy - R * 0.2f, R * 0.14f, R * 0.14f, kInk);
    r.line({cx, cy}, {cx - s * R * 1.2f, cy + R * 0.3f}, R * 0.22f, leg);
}

void paintLogo(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(0, 0, w, h, h * 0.25f, shade(e.colour, 0.55f));
    r.fillRoundRect(4, 4, w - 8, h * 0.5f, h * 0.22f, withAlpha(shade(e.colour, 1.3f), 150));
    r.strokeRoundRect(0, 0, w, h, h * 0.25f, std::max(3.f, h * 0.03f), Rgba{255, 210, 80, 255});
    label(r, e.label, w / 2, h * 0.42f, w * 0.85f, h * 0.35f, Rgba{255, 230, 120, 255});
    // A fish swimming under the title.
    Raster fish(static_cast<int>(w * 0.3f), static_cast<int>(h * 0.25f));
    drawFish(fish, Rgba{255, 150, 60, 255}, 0.4f, false, 0, 1);
    for (int y = 0; y < fish.height(); ++y)
        for (int x = 0; x < fish.width(); ++x)
            r.blend(static_cast<int>(w * 0.35f) + x, static_cast<int>(h * 0.68f) + y, fish.at(x, y), 1.f);
}

void paintWater(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.verticalGradient(0, h, shade(e.colour, 1.45f), shade(e.colour, 0.3f));
    // Slanted light shafts from the surface.
    for (int i = 0; i < 5; ++i) {
        const float x = w * (0.1f + 0.2f * static_cast<float>(i));
        r.fillPolygon({{x, 0}, {x + w * 0.06f, 0}, {x - w * 0.05f, h * 0.8f}, {x - w * 0.13f, h * 0.8f}},
                      withAlpha(kWhite, 18));
    }
    // Wavy bands and scattered bubbles.
    for (int band = 1; band <= 3; ++band) {
        const float y = h * 0.12f * static_cast<float>(band);
        for (float x = 0; x < w; x += 6)
            r.line({x, y + 4 * std::sin(x / 40 + band)}, {x + 6, y + 4 * std::sin((x + 6) / 40 + band)}, 2,
                   withAlpha(kWhite, 40));
    }
    // Seeded from the picture's name, so two backgrounds differ in their bubbles while one
    // background comes out the same in another run.
    Lcg rng(e.name);
    for (int i = 0; i < 40; ++i) {
        const float rad = 2 + 6 * rng.next();
        r.strokeEllipse(rng.next() * w, rng.next() * h, rad, rad, 1.5f, withAlpha(kWhite, 70));
    }
    // A sandy floor and a few weeds.
    r.fillPolygon({{0, h}, {0, h * 0.93f}, {w * 0.3f, h * 0.9f}, {w * 0.7f, h * 0.94f}, {w, h * 0.91f}, {w, h}},
                  withAlpha(Rgba{200, 180, 120, 255}, 150));
    for (int i = 0; i < 6; ++i) {
        const float x = w * (0.08f + 0.17f * static_cast<float>(i));
        // The sine of the weed's index gives a lean of up to 10 pixels to either side, so the
        // weeds vary without drawing on the generator.
        r.line({x, h}, {x + 10 * std::sin(static_cast<float>(i)), h * 0.8f}, 4, withAlpha(Rgba{40, 140, 60, 255}, 150));
    }
    if (!e.label.empty()) r.textCentred(e.label, w - Raster::textWidth(e.label, 2) / 2 - 12, h - 14, 2, withAlpha(kWhite, 160));
}

void paintBase(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(0, h * 0.25f, w, h * 0.75f, h * 0.3f, shade(e.colour, 0.6f));
    // Centred on the bottom edge, so the lower half falls outside and a dome is left.
    r.fillEllipse(w / 2, h, w * 0.48f, h * 0.95f, e.colour);
    r.strokeEllipse(w / 2, h, w * 0.48f, h * 0.95f, 2, shade(e.colour, 1.5f));
    r.fillEllipse(w / 2, h, w * 0.2f, h * 0.45f, shade(e.colour, 0.45f));
}

void paintCannon(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const int n = e.numbers.empty() ? 1 : e.numbers[0];
    // Higher guns have wider barrels.
    const float bw = w * (0.32f + 0.035f * static_cast<float>(std::min(n, 13)));
    const float x = (w - bw) / 2;
    r.fillRoundRect(x, h * 0.08f, bw, h * 0.88f, bw * 0.3f, shade(e.colour, 0.8f));
    r.fillRoundRect(x + bw * 0.15f, h * 0.1f, bw * 0.25f, h * 0.8f, bw * 0.1f, withAlpha(kWhite, 90));
    r.fillRoundRect(x - 3, 0, bw + 6, h * 0.12f, 3, shade(e.colour, 1.3f));
    r.fillRoundRect(x - 4, h * 0.78f, bw + 8, h * 0.2f, 4, shade(e.colour, 0.55f));
    label(r, e.label, w / 2, h * 0.5f, bw * 0.9f, h * 0.3f);
}

void paintCollar(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h / 2, w * 0.48f, h * 0.45f, shade(e.colour, 0.5f));
    r.strokeEllipse(w / 2, h / 2, w * 0.44f, h * 0.4f, 3, shade(e.colour, 1.4f));
}

void paintBullet(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h / 2, w * 0.5f, h * 0.5f, withAlpha(e.colour, 90));
    r.fillEllipse(w / 2, h * 0.45f, w * 0.3f, h * 0.4f, shade(e.colour, 1.2f));
    r.fillEllipse(w / 2, h * 0.35f, w * 0.14f, h * 0.2f, kWhite);
}

// The label's first character selects the sign and is not written on the picture. An empty label
// or an unknown character gives the arrow to the right. The cross and the magnifying glass are
// white, the triangles take the entry's colour.
void paintArrow(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, s = std::min(w, h) * 0.42f;
    r.fillEllipse(cx, cy, w * 0.48f, h * 0.48f, withAlpha(shade(e.colour, 0.5f), 200));
    const char dir = e.label.empty() ? '>' : e.label[0];
    if (dir == 'x') {
        // A close button: a cross reads in any language and at any size.
        const float d = s * 0.62f, t = std::max(2.f, s * 0.3f);
        r.line({cx - d, cy - d}, {cx + d, cy + d}, t, kWhite);
        r.line({cx - d, cy + d}, {cx + d, cy - d}, t, kWhite);
        return;
    }
    if (dir == 'o') {
        // A search button: a magnifying glass.
        const float g = s * 0.45f, t = std::max(2.f, s * 0.2f);
        r.strokeEllipse(cx - s * 0.15f, cy - s * 0.15f, g, g, t, kWhite);
        r.line({cx + s * 0.17f, cy + s * 0.17f}, {cx + s * 0.7f, cy + s * 0.7f}, t * 1.3f, kWhite);
        return;
    }
    std::vector<Vec> tri;
    if (dir == '<') tri = {{cx - s, cy}, {cx + s * 0.6f, cy - s}, {cx + s * 0.6f, cy + s}};
    else if (dir == '^') tri = {{cx, cy - s}, {cx - s, cy + s * 0.6f}, {cx + s, cy + s * 0.6f}};
    else if (dir == 'v') tri = {{cx, cy + s}, {cx - s, cy - s * 0.6f}, {cx + s, cy - s * 0.6f}};
    else tri = {{cx + s, cy}, {cx - s * 0.6f, cy - s}, {cx - s * 0.6f, cy + s}};
    r.fillPolygon(tri, e.colour);
}

// A wrapped present: the gift-code button, too small for its words.
void paintGift(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const Rgba paper = e.colour, ribbon{255, 225, 90, 255};
    r.fillRoundRect(w * 0.14f, h * 0.42f, w * 0.72f, h * 0.5f, 3, shade(paper, 0.8f));
    r.fillRoundRect(w * 0.08f, h * 0.28f, w * 0.84f, h * 0.17f, 3, paper);
    // Drawn after box and lid so that one strip crosses both, from the lid's top at 28 percent to
    // the box's bottom at 92 percent.
    r.fillRect(w * 0.44f, h * 0.28f, w * 0.12f, h * 0.64f, ribbon);
    r.strokeEllipse(w * 0.37f, h * 0.2f, w * 0.12f, h * 0.08f, std::max(2.f, w * 0.05f), ribbon);
    r.strokeEllipse(w * 0.63f, h * 0.2f, w * 0.12f, h * 0.08f, std::max(2.f, w * 0.05f), ribbon);
}

// A band across the top-right corner of the offer it lies on: the label
// gives how far in from the picture's right edge the offer ends and how far
// in from there, along the top, the band's middle runs ("30 32"). The game
// writes a bonus on it.
void paintRibbon(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    float edgeInset = 0.f, inFromCorner = w * 0.25f;
    // An empty label leaves both defaults in place, and a single number replaces the first and
    // leaves the second.
    std::istringstream(e.label) >> edgeInset >> inFromCorner;
    const float right = std::clamp(w - edgeInset, 0.f, w);
    const float half = std::min(h, w) * 0.09f + 8.f;
    // Near and far are where the band's two edges meet the top. With "30 32" on 200 by 100, right
    // is 170 and half is 17, so they are 121 and 155.
    const float near = std::max(0.f, right - inFromCorner - half), far = std::min(right, right - inFromCorner + half);
    const std::vector<Vec> band = {
        {near, 0}, {far, 0}, {right, std::min(h, right - far)}, {right, std::min(h, right - near)}};
    r.fillPolygon(band, e.colour);
}

void paintBadge(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float R = std::min(w, h) * 0.48f;
    r.fillEllipse(w / 2, h / 2, R, R, shade(e.colour, 0.7f));
    r.strokeEllipse(w / 2, h / 2, R * 0.88f, R * 0.88f, std::max(1.5f, R * 0.12f), shade(e.colour, 1.4f));
    // The level fills the badge's height: a seat's badge is small on screen.
    label(r, e.label, w / 2, h / 2, R * 1.3f, R * 1.5f);
}

void paintRing(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float t = std::max(3.f, std::min(w, h) * 0.08f);
    r.strokeEllipse(w / 2, h / 2, w / 2 - t, h / 2 - t, t, e.colour);
}

void paintNet(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.46f;
    r.fillEllipse(cx, cy, R, R, withAlpha(e.colour, 50));
    // Higher numbers give a finer mesh: number 1 divides the net into 8 and so draws 7 lines each
    // way. The loop starts at 1 because a line on the rim itself would have no length.
    const int lines = 6 + 2 * (e.numbers.empty() ? 1 : e.numbers[0]);
    for (int i = 1; i < lines; ++i) {
        const float off = -R + 2 * R * static_cast<float>(i) / static_cast<float>(lines);
        // Half the chord at this distance from the centre, so the lines end on the circle. The
        // lower bound of 0 keeps a rounding error from reaching the square root as a negative.
        const float half = std::sqrt(std::max(0.f, R * R - off * off));
        r.line({cx + off, cy - half}, {cx + off, cy + half}, 1.5f, withAlpha(kWhite, 170));
        r.line({cx - half, cy + off}, {cx + half, cy + off}, 1.5f, withAlpha(kWhite, 170));
    }
    r.strokeEllipse(cx, cy, R, R, 3, e.colour);
}

void paintCoin(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // A spinning coin: its width follows the frame.
    const float squeeze = e.frameCount > 1 ? std::fabs(std::cos(phase(e) * kPi)) * 0.8f + 0.2f : 1.f;
    const float rx = w * 0.46f * squeeze, ry = h * 0.46f;
    r.fillEllipse(w / 2, h / 2, rx, ry, shade(e.colour, 0.7f));
    r.fillEllipse(w / 2, h / 2, rx * 0.82f, ry * 0.82f, e.colour);
    // The sign is not squeezed with the coin, so it is left off while the coin is at half width or
    // less and it would stick out.
    if (squeeze > 0.5f) r.textCentred("$", w / 2, h / 2, std::max(1, static_cast<int>(h / 14)), shade(e.colour, 0.5f), false);
}

void paintStar(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) / 2, k = R * 0.25f;
    r.fillPolygon({{cx, cy - R}, {cx + k, cy - k}, {cx + R, cy}, {cx + k, cy + k}, {cx, cy + R}, {cx - k, cy + k},
                   {cx - R, cy}, {cx - k, cy - k}},
                  e.colour);
}

void paintBurst(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.48f;
    const float p = phase(e);
    // The rays grow from 35 percent of the radius towards its full length, turning slightly and
    // fading as they go, while the white core shrinks. Since the phase stays below 1, the last
    // frame is still visible.
    const float reach = R * (0.35f + 0.65f * p);
    const int rays = 10;
    for (int i = 0; i < rays; ++i) {
        const float a = static_cast<float>(i) / rays * 2 * kPi + p;
        r.line({cx, cy}, {cx + reach * std::cos(a), cy + reach * std::sin(a)}, std::max(2.f, R * 0.08f),
               withAlpha(e.colour, static_cast<std::uint8_t>(230 * (1 - 0.6f * p))));
    }
    r.fillEllipse(cx, cy, R * 0.3f * (1 - 0.5f * p) + 2, R * 0.3f * (1 - 0.5f * p) + 2, kWhite);
}

void paintSpark(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    Lcg rng(e.name);
    for (int bolt = 0; bolt < 3; ++bolt) {
        Vec p{w / 2, h / 2};
        const float a = rng.next() * 2 * kPi;
        for (int s = 0; s < 6; ++s) {
            // A step goes 8 percent of the picture along the bolt's direction and up to 7.5
            // percent either way at random, which makes it jagged but still outward. Members in
            // braces are evaluated left to right, so x takes its random number before y and the
            // bolt is repeatable.
            const Vec q{p.x + std::cos(a) * w * 0.08f + (rng.next() - 0.5f) * w * 0.15f,
                        p.y + std::sin(a) * h * 0.08f + (rng.next() - 0.5f) * h * 0.15f};
            // Three strokes from wide and faint to thin and white give the glow and its hot core;
            // in another order the wide ones would cover the core.
            r.line(p, q, 7, withAlpha(e.colour, 110));
            r.line(p, q, 3.5f, e.colour);
            r.line(p, q, 1.5f, kWhite);
            p = q;
        }
    }
    r.fillEllipse(w / 2, h / 2, w * 0.12f, h * 0.12f, withAlpha(kWhite, 220));
}

void paintLaser(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float flicker = e.frame % 2 == 0 ? 1.f : 0.8f;
    r.fillRoundRect(0, 0, w, h, w * 0.4f, withAlpha(e.colour, 110));
    r.fillRoundRect(w * 0.3f, 0, w * 0.4f * flicker, h, w * 0.2f, shade(e.colour, 1.3f));
    r.fillRect(w * 0.45f, 0, w * 0.1f, h, kWhite);
}

void paintWave(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // The sine moves by one whole period over the frames, so the last leads back to the first.
    const float shift = phase(e) * 2 * kPi;
    // Steps by 2 because the strips are 2 pixels high, so they cover the rows without overlapping.
    for (int y = 0; y < r.height(); y += 2) {
        const float x = w * 0.5f + w * 0.3f * std::sin(static_cast<float>(y) / 30 + shift);
        r.fillRect(0, static_cast<float>(y), x, 2, withAlpha(e.colour, 90));
        r.fillRect(x - 6, static_cast<float>(y), 12, 2, withAlpha(kWhite, 200));
    }
    (void)h;
}

void paintIcon(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h / 2, w * 0.47f, h * 0.47f, shade(e.colour, 0.7f));
    r.fillEllipse(w / 2, h * 0.42f, w * 0.36f, h * 0.3f, withAlpha(shade(e.colour, 1.3f), 160));
    label(r, e.label, w / 2, h / 2, w * 0.6f, h * 0.5f);
}

void paintItem(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(1, 1, w - 2, h - 2, w * 0.25f, shade(e.colour, 0.65f));
    r.strokeRoundRect(1, 1, w - 2, h - 2, w * 0.25f, 2, shade(e.colour, 1.5f));
    // Item 1 a bomb, 2 a star (stun), 3 a ring (trap), others a gem.
    // Shop item ids 200 and up show the same pictures as items 1 and up.
    int n = e.numbers.empty() ? 0 : e.numbers[0];
    // Maps a shop id to its item: 200 becomes 1 and shows the bomb, 202 becomes 3 and shows the
    // ring.
    if (n >= 200) n -= 199;
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.3f;
    if (n == 1) {
        r.fillEllipse(cx, cy + R * 0.1f, R, R, kInk);
        r.line({cx + R * 0.5f, cy - R * 0.7f}, {cx + R, cy - R * 1.2f}, 3, Rgba{255, 160, 40, 255});
    } else if (n == 2) {
        r.fillPolygon({{cx, cy - R}, {cx + R * 0.3f, cy - R * 0.3f}, {cx + R, cy}, {cx + R * 0.3f, cy + R * 0.3f},
                       {cx, cy + R}, {cx - R * 0.3f, cy + R * 0.3f}, {cx - R, cy}, {cx - R * 0.3f, cy - R * 0.3f}},
                      Rgba{255, 255, 120, 255});
    } else if (n == 3) {
        r.strokeEllipse(cx, cy, R, R, R * 0.3f, Rgba{120, 255, 200, 255});
    } else {
        r.fillPolygon({{cx, cy - R}, {cx + R, cy}, {cx, cy + R}, {cx - R, cy}}, Rgba{120, 220, 255, 255});
    }
    // The label goes small into the lower right corner, and pictures under 40 pixels high go
    // without it.
    if (!e.label.empty() && h >= 40)
        r.textCentred(e.label, w - Raster::textWidth(e.label, 1) / 2 - 6, h - 8, 1, kWhite);
}

void paintBubble(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h / 2, w * 0.47f, h * 0.47f, withAlpha(e.colour, 70));
    r.strokeEllipse(w / 2, h / 2, w * 0.46f, h * 0.46f, 2.5f, withAlpha(kWhite, 200));
    r.fillEllipse(w * 0.35f, h * 0.32f, w * 0.1f, h * 0.07f, withAlpha(kWhite, 220));
}

void paintChest(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    // The remainder by 3 gives the state: 0 is closed, 1 open with a silver heap and 2 open with a
    // golden one. Number 5 is therefore an open golden chest.
    const int state = e.numbers.empty() ? 0 : e.numbers[0] % 3;
    const Rgba wood = shade(e.colour, 0.7f);
    r.fillRoundRect(w * 0.08f, h * 0.45f, w * 0.84f, h * 0.5f, 4, wood);
    r.strokeRoundRect(w * 0.08f, h * 0.45f, w * 0.84f, h * 0.5f, 4, 3, Rgba{240, 200, 80, 255});
    if (state == 0) {
        r.fillRoundRect(w * 0.08f, h * 0.22f, w * 0.84f, h * 0.26f, 8, shade(wood, 1.2f));
    } else {
        // Open: the lid stands up and the treasure shows.
        r.fillRoundRect(w * 0.08f, h * 0.02f, w * 0.84f, h * 0.2f, 6, shade(wood, 1.2f));
        r.fillEllipse(w / 2, h * 0.45f, w * 0.36f, h * 0.14f,
                      state == 2 ? Rgba{255, 220, 40, 255} : Rgba{200, 200, 210, 255});
    }
    // The lock comes last so that it lies over the body, the lid and the heap.
    r.fillRect(w * 0.45f, h * 0.42f, w * 0.1f, h * 0.16f, Rgba{240, 200, 80, 255});
}

void paintWheel(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.48f;
    const int sectors = 6;
    for (int i = 0; i < sectors; ++i) {
        std::vector<Vec> fan{{cx, cy}};
        // Thirteen points, 5 degrees apart, trace a sector's arc of 60 degrees. The last point of
        // one sector has the same angle as the first of the next, so no gap opens between them.
        // Sine for x and minus cosine for y start at the top and run clockwise.
        for (int k = 0; k <= 12; ++k) {
            const float a = (static_cast<float>(i) + static_cast<float>(k) / 12) / sectors * 2 * kPi;
            fan.push_back({cx + R * std::sin(a), cy - R * std::cos(a)});
        }
        r.fillPolygon(fan, i % 2 == 0 ? e.colour : shade(e.colour, 0.6f));
    }
    r.strokeEllipse(cx, cy, R, R, 3, kWhite);
    r.fillEllipse(cx, cy, R * 0.12f, R * 0.12f, kWhite);
}

void paintSand(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h, w * 0.48f, h * 0.55f, e.colour);
    // Puffs rise and spread as the chest lands.
    const float p = phase(e);
    for (int i = 0; i < 6; ++i) {
        const float x = w * (0.15f + 0.14f * static_cast<float>(i));
        // The puffs climb from 70 towards 20 percent of the height as the phase runs, growing as
        // they fade from alpha 240 towards 40. The sine of the index keeps them out of line.
        const float y = h * (0.7f - 0.5f * p) + 4 * std::sin(static_cast<float>(i));
        r.fillEllipse(x, y, 4 + 8 * p, 3 + 6 * p, withAlpha(shade(e.colour, 1.2f), static_cast<std::uint8_t>(200 * (1 - p) + 40)));
    }
}

// A dial at the left end of a plate; the time label sits to its right.
void paintClock(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillRoundRect(0, 0, w, h, h * 0.3f, shade(e.colour, 0.8f));
    r.strokeRoundRect(0, 0, w, h, h * 0.3f, 2, shade(e.colour, 1.6f));
    // Dial and centre are measured by the height alone, so a longer plate adds clear room on the
    // right. On a plate 40 high the dial runs from about 5 to 35.
    const float R = h * 0.38f, cx = h * 0.5f, cy = h * 0.5f;
    r.fillEllipse(cx, cy, R, R, kWhite);
    r.strokeEllipse(cx, cy, R, R, 2, kInk);
    r.line({cx, cy}, {cx, cy - R * 0.75f}, 2, kInk);
    r.line({cx, cy}, {cx + R * 0.5f, cy}, 2, kInk);
}

// The offline money bar: a panel with a small clock face left of where the
// game writes the free money's count-down (centred 180 units into its 220),
// so that the second number says what it counts, as the coin does the first.
void paintMoneyBar(Raster& r, const Entry& e) {
    // Works on a copy without its label, because paintPanel would otherwise write it across the
    // bar where the game puts its numbers.
    Entry plate = e;
    plate.label.clear();
    paintPanel(r, plate);
    const float w = W(r), h = H(r);
    // In a bar 220 wide the clock's centre is at about 145, which leaves it clear of the
    // count-down's middle at 180.
    const float R = h * 0.3f, cx = w * 0.66f, cy = h * 0.5f;
    r.fillEllipse(cx, cy, R, R, kWhite);
    r.strokeEllipse(cx, cy, R, R, 1.5f, kInk);
    r.line({cx, cy}, {cx, cy - R * 0.75f}, 1.5f, kInk);
    r.line({cx, cy}, {cx + R * 0.55f, cy}, 1.5f, kInk);
}

void paintSlot(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    r.fillEllipse(w / 2, h / 2, w * 0.45f, h * 0.45f, e.colour);
    r.strokeEllipse(w / 2, h / 2, w * 0.45f, h * 0.45f, 1.5f, kInk);
}

// A ticked square box at the left end (a remember-me line keeps the rest clear).
void paintCheck(Raster& r, const Entry& e) {
    // The box is a square of the shorter side, set at the left and centred in height: on 200 by 30
    // it is 30 wide and the other 170 stay clear.
    const float h = H(r), s = std::min(W(r), h);
    r.fillRoundRect(1, (h - s) / 2 + 1, s - 2, s - 2, 4, Rgba{240, 240, 240, 255});
    r.strokeRoundRect(1, (h - s) / 2 + 1, s - 2, s - 2, 4, 2, Rgba{90, 100, 120, 255});
    const float y = (h - s) / 2;
    r.line({s * 0.22f, y + s * 0.55f}, {s * 0.42f, y + s * 0.75f}, std::max(2.f, s * 0.12f), e.colour);
    r.line({s * 0.42f, y + s * 0.75f}, {s * 0.8f, y + s * 0.25f}, std::max(2.f, s * 0.12f), e.colour);
}

// A face: the number picks skin, hair and expression, so that neighbours differ.
void paintAvatar(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const int n = e.numbers.empty() ? 1 : e.numbers[0];
    const Rgba skins[] = {{250, 215, 180, 255}, {225, 180, 140, 255}, {180, 130, 90, 255}, {120, 85, 60, 255}};
    r.fillRoundRect(0, 0, w, h, w * 0.15f, shade(e.colour, 0.55f));
    const float cx = w / 2, cy = h * 0.52f, R = w * 0.3f;
    r.fillEllipse(cx, cy - R * 0.35f, R * 1.1f, R * 0.9f, shade(e.colour, 1.1f));  // hair
    // The number is taken by 4 for the skin, by 3 for narrowed eyes and by 2 for the depth of the
    // smile, so a face repeats after 12 numbers apart from its colour. The skin is drawn over the
    // hair, which leaves the hair showing at the top.
    r.fillEllipse(cx, cy, R, R * 1.05f, skins[n % 4]);
    const float eyeY = cy - R * 0.15f;
    r.fillEllipse(cx - R * 0.4f, eyeY, R * 0.12f, R * (n % 3 == 0 ? 0.05f : 0.14f), kInk);
    r.fillEllipse(cx + R * 0.4f, eyeY, R * 0.12f, R * (n % 3 == 0 ? 0.05f : 0.14f), kInk);
    const float mouth = (n % 2 == 0) ? 0.25f : 0.12f;
    r.line({cx - R * 0.35f, cy + R * 0.4f}, {cx, cy + R * (0.4f + mouth)}, 2, Rgba{150, 40, 40, 255});
    r.line({cx, cy + R * (0.4f + mouth)}, {cx + R * 0.35f, cy + R * 0.4f}, 2, Rgba{150, 40, 40, 255});
    if (!e.label.empty()) r.textCentred(e.label, w - Raster::textWidth(e.label, 1) / 2 - 4, h - 6, 1, kWhite);
}

// An animated face: mouth and eyes move over the frames; the emotion number
// picks its base expression and colour.
void paintEmotion(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const int n = e.numbers.empty() ? 1 : e.numbers[0];
    const float s = std::sin(phase(e) * 2 * kPi);
    const float cx = w / 2, cy = h / 2 + s * 2, R = std::min(w, h) * 0.42f;
    r.fillEllipse(cx, cy, R, R, mix(Rgba{255, 215, 60, 255}, e.colour, 0.35f));
    r.strokeEllipse(cx, cy, R, R, 2, shade(e.colour, 0.5f));
    // The eyes close to a fifth of their height in every fifth frame, counted from 0: frames 4, 9
    // and so on. An animation of fewer than five frames does not blink.
    const float blink = (e.frame % 5 == 4) ? 0.2f : 1.f;
    r.fillEllipse(cx - R * 0.35f, cy - R * 0.25f, R * 0.12f, R * 0.16f * blink, kInk);
    r.fillEllipse(cx + R * 0.35f, cy - R * 0.25f, R * 0.12f, R * 0.16f * blink, kInk);
    // The mouth's opening follows the bobbing of the face and runs between 0.1 and 0.4 of the
    // radius, so it does not shut fully.
    const float open = 0.1f + 0.15f * (s + 1);
    if (n % 3 == 0) {
        r.fillEllipse(cx, cy + R * 0.4f, R * 0.25f, R * open, Rgba{140, 30, 30, 255});
    } else {
        // The y axis points down, so a positive curve lowers the middle of the mouth and gives a
        // smile.
        const float curve = n % 3 == 1 ? 1.f : -1.f;  // smile or frown
        r.line({cx - R * 0.45f, cy + R * 0.35f}, {cx, cy + R * (0.35f + curve * open)}, 2.5f, Rgba{140, 30, 30, 255});
        r.line({cx, cy + R * (0.35f + curve * open)}, {cx + R * 0.45f, cy + R * 0.35f}, 2.5f, Rgba{140, 30, 30, 255});
    }
}

// Draws another picture of the table into a box of this one, centred.
void inset(Raster& r, const Rgba& colour, const std::string& kind, int w, int h, float cx, float cy,
           const std::vector<int>& numbers);

// A gun tile of the shop: the button, and on it the cannon of that gun drawn
// as the table draws it, so that the tile shows the gun rather than a name.
void paintGunTile(Raster& r, const Entry& e) {
    Entry plate = e;
    plate.label.clear();
    // The plate is darkened to 45 percent so that the cannon, drawn in the entry's own colour,
    // stands out from it.
    plate.colour = shade(e.colour, 0.45f);
    paintButton(r, plate);
    const float w = W(r), h = H(r);
    // The tile's numbers are handed on, so paintCannon picks the same barrel width as for the gun
    // itself.
    inset(r, e.colour, "cannon", static_cast<int>(w * 0.45f), static_cast<int>(h * 0.86f), w / 2, h / 2, e.numbers);
}

// A switch's disc, grey on its "off" picture (number 2); whether it is off.
bool paintSwitchDisc(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const bool off = !e.numbers.empty() && e.numbers[0] == 2;
    const Rgba c = off ? Rgba{120, 120, 130, 255} : e.colour;
    r.fillEllipse(w / 2, h / 2, w * 0.47f, h * 0.47f, shade(c, 0.6f));
    r.strokeEllipse(w / 2, h / 2, w * 0.45f, h * 0.45f, 2.5f, shade(c, 1.4f));
    return off;
}

void strikeThrough(Raster& r) {
    const float w = W(r), h = H(r);
    r.line({w * 0.2f, h * 0.8f}, {w * 0.8f, h * 0.2f}, std::min(w, h) * 0.08f, Rgba{220, 50, 50, 255});
}

// The music switch: a note, struck through on the "off" picture.
void paintMusicNote(Raster& r, const Entry& e) {
    const bool off = paintSwitchDisc(r, e);
    const float w = W(r), h = H(r);
    const float s = std::min(w, h);
    // The heads differ in height, and the stems and the beam are set from them; moving a head
    // moves its stem along with it.
    const Vec head1{w * 0.38f, h * 0.66f}, head2{w * 0.64f, h * 0.6f};
    r.fillEllipse(head1.x, head1.y, s * 0.1f, s * 0.075f, kWhite);
    r.fillEllipse(head2.x, head2.y, s * 0.1f, s * 0.075f, kWhite);
    r.line({head1.x + s * 0.08f, head1.y}, {head1.x + s * 0.08f, h * 0.26f}, s * 0.05f, kWhite);
    r.line({head2.x + s * 0.08f, head2.y}, {head2.x + s * 0.08f, h * 0.2f}, s * 0.05f, kWhite);
    r.line({head1.x + s * 0.08f, h * 0.26f}, {head2.x + s * 0.08f, h * 0.2f}, s * 0.08f, kWhite);
    if (off) strikeThrough(r);
}

// The sound button: a speaker sending out waves; the second frame (off) grey and struck through.
void paintSpeaker(Raster& r, const Entry& e) {
    const bool off = paintSwitchDisc(r, e);
    const float w = W(r), h = H(r);
    const float s = std::min(w, h);
    r.fillRect(w * 0.24f, h * 0.4f, s * 0.12f, h * 0.2f, kWhite);
    r.fillPolygon({{w * 0.34f, h * 0.4f}, {w * 0.52f, h * 0.24f}, {w * 0.52f, h * 0.76f}, {w * 0.34f, h * 0.6f}}, kWhite);
    for (const float reach : {0.62f, 0.74f}) {
        // The outer wave is taller: a reach of 0.62 rises 16.8 percent of the height above and
        // below the middle, one of 0.74 rises 33.6 percent.
        const float rise = (reach - 0.5f) * 1.4f;
        r.line({w * reach, h * (0.5f - rise)}, {w * (reach + 0.06f), h * 0.5f}, s * 0.05f, kWhite);
        r.line({w * (reach + 0.06f), h * 0.5f}, {w * reach, h * (0.5f + rise)}, s * 0.05f, kWhite);
    }
    if (off) strikeThrough(r);
}

// A prize wheel: the label lists its sectors clockwise from the top as
// "size:prize" in degrees ("105:100 35:300 ..."), and each sector is drawn
// with its prize. The game turns the wheel and pays the sector that stops
// under the pointer at the top, so the sizes are the game's own table.
struct Sector {
    float degrees;
    std::string prize;
};

// Splits the label at blanks: "105:100" becomes 105 degrees with the prize "100". A word without a
// colon is passed over, a size that is not a number becomes 0, and "60:" is a sector with an empty
// prize. Both the wheel's painter and drawnWord read labels through here, so they agree on the
// prizes.
std::vector<Sector> sectorsOf(const Entry& e) {
    std::vector<Sector> sectors;
    std::istringstream words(e.label);
    for (std::string word; words >> word;) {
        const auto colon = word.find(':');
        if (colon == std::string::npos) continue;
        sectors.push_back({std::strtof(word.substr(0, colon).c_str(), nullptr), word.substr(colon + 1)});
    }
    return sectors;
}

void paintPrizeWheel(Raster& r, const Entry& e) {
    const float w = W(r), h = H(r);
    const float cx = w / 2, cy = h / 2, R = std::min(w, h) * 0.48f;
    const std::vector<Sector> sectors = sectorsOf(e);
    float from = 0.f;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        // Sizes are used as they stand and are not scaled to a full turn, so they must add up to
        // 360 for the wheel to close.
        const float a0 = from * kPi / 180, a1 = (from + sectors[i].degrees) * kPi / 180;
        from += sectors[i].degrees;
        std::vector<Vec> fan{{cx, cy}};
        // The arc is divided as finely as 96 steps to a full turn: 35 degrees take 9 steps. At
        // least 2 keep a very narrow sector a proper wedge.
        const int steps = std::max(2, static_cast<int>((a1 - a0) / (2 * kPi) * 96));
        for (int k = 0; k <= steps; ++k) {
            const float a = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(steps);
            fan.push_back({cx + R * std::sin(a), cy - R * std::cos(a)});
        }
        // Hues are spread evenly by position and not by size, so four sectors get 0, 90, 180 and
        // 270 degrees. The division is safe from a count of 0, because the loop does not run then.
        r.fillPolygon(fan, fromHsv(360.f * static_cast<float>(i) / static_cast<float>(sectors.size()), 0.65f, 0.9f));
        const float mid = (a0 + a1) / 2, at = R * 0.68f;
        // The width free for the prize is nine tenths of the chord at the distance where it is
        // written, and at most 45 percent of the radius, so that a wide sector does not get an
        // oversized text.
        const float room = std::min(R * 0.45f, 2 * at * std::sin((a1 - a0) / 2) * 0.9f);
        const std::string& prize = sectors[i].prize;
        r.textCentred(prize, cx + at * std::sin(mid), cy - at * std::cos(mid), Raster::fitScale(prize, room, R * 0.16f),
                      kWhite);
    }
    r.strokeEllipse(cx, cy, R, R, 3, kWhite);
    r.fillEllipse(cx, cy, R * 0.1f, R * 0.1f, kWhite);
}

// The wheel's frame: a ring with the pointer at its top, pointing in.
void paintPointerRing(Raster& r, const Entry& e) {
    paintRing(r, e);
    const float w = W(r), s = std::min(W(r), H(r));
    const float half = s * 0.05f, tip = s * 0.11f;
    // A slightly larger dark triangle goes under the red one and shows as its edge. Both are drawn
    // after the ring, which would otherwise cover the pointer.
    r.fillPolygon({{w / 2 - half - 2, 0}, {w / 2 + half + 2, 0}, {w / 2, tip + 3}}, kInk);
    r.fillPolygon({{w / 2 - half, 1}, {w / 2 + half, 1}, {w / 2, tip}}, Rgba{230, 40, 40, 255});
}

// The diary page: a cell for each fish type in four columns of five, the
// fish drawn at the cell's left; the game writes each type's count beside it.
void paintDiary(Raster& r, const Entry& e) {
    Entry plain = e;
    plain.label.clear();
    paintPanel(r, plain);
    const float h = H(r);
    constexpr int kColumns = 4, kRows = 5;
    const float columnW = 170.f, rowH = 63.f, top = 40.f;
    for (int j = 0; j < kColumns * kRows; ++j) {
        // Fills the page column by column: whole-number division gives the column and the
        // remainder the row. Cell 7 is in column 1, row 2, at x = 170 + 14 = 184 and y = 40 + 2 *
        // 63 = 166, where y is the cell's middle.
        const float x = static_cast<float>(j / kRows) * columnW + 14, y = top + static_cast<float>(j % kRows) * rowH;
        // Skips a cell that would run off the bottom but goes on, because the next column starts
        // at the top again. The fifth row needs a height of at least 323.5.
        if (y + rowH / 2 > h) continue;
        r.fillRoundRect(x, y - rowH * 0.42f, columnW - 24, rowH * 0.84f, 10, withAlpha(kInk, 90));
        // Types without a colour of their own in the entry fall back to the entry's colour.
        const Rgba colour = static_cast<std::size_t>(j) < e.fishColours.size() ? e.fishColours[j] : e.colour;
        // Cells count from 0 and types from 1, so cell 0 passes 1 as the number that chooses the
        // fish's pattern.
        inset(r, colour, "fishicon", 84, 50, x + 48, y, {j + 1});
    }
}

const std::map<std::string, Painter>& painters() {
    // Built on the first call and kept. The names are the kinds an entry may use; a new painter
    // has to be entered here, and in the set in carriesWord if it writes its label.
    static const std::map<std::string, Painter> table = {
        {"panel", paintPanel},     {"button", paintButton}, {"tab", paintTab},       {"field", paintField},
        {"frame", paintFrame},     {"bar", paintBar},       {"cap", paintCap},       {"digit", paintDigit},
        {"spinner", paintSpinner}, {"fish", paintFish},     {"fishicon", paintFishIcon}, {"runner", paintRunner},
        {"logo", paintLogo},       {"water", paintWater},   {"base", paintBase},     {"cannon", paintCannon},
        {"collar", paintCollar},   {"bullet", paintBullet}, {"arrow", paintArrow},   {"badge", paintBadge},
        {"ring", paintRing},       {"net", paintNet},       {"coin", paintCoin},     {"star", paintStar},
        {"burst", paintBurst},     {"spark", paintSpark},   {"laser", paintLaser},   {"wave", paintWave},
        {"icon", paintIcon},       {"item", paintItem},     {"bubble", paintBubble}, {"chest", paintChest},
        {"wheel", paintWheel},     {"sand", paintSand},     {"slot", paintSlot},     {"check", paintCheck},
        {"avatar", paintAvatar},   {"emotion", paintEmotion}, {"clock", paintClock},
        {"guntile", paintGunTile}, {"music", paintMusicNote}, {"speaker", paintSpeaker}, {"moneybar", paintMoneyBar},
        {"prizewheel", paintPrizeWheel}, {"ribbon", paintRibbon}, {"gift", paintGift}, {"pointerring", paintPointerRing}, {"diary", paintDiary},
    };
    return table;
}

// Goes through paint and so through the table, which is why it is declared ahead of the painters
// that use it. A kind drawn this way must not inset itself, directly or through another, or the
// calls would not end; cannon and fishicon inset nothing.
void inset(Raster& r, const Rgba& colour, const std::string& kind, int w, int h, float cx, float cy,
           const std::vector<int>& numbers) {
    Entry part;
    part.kind = kind;
    // Callers work sizes out as shares of their own picture, which can round down to 0; the raster
    // is kept at 1 pixel or more.
    part.width = std::max(1, w);
    part.height = std::max(1, h);
    part.colour = colour;
    part.numbers = numbers;
    const Raster picture = paint(part);
    // Turns the wanted centre into a top left corner, rounded to a whole pixel: an icon 84 wide
    // centred on 62 starts at 20.
    const int x0 = static_cast<int>(std::lround(cx - static_cast<float>(picture.width()) / 2));
    const int y0 = static_cast<int>(std::lround(cy - static_cast<float>(picture.height()) / 2));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) r.blend(x0 + x, y0 + y, picture.at(x, y), 1.f);
}

}  // namespace

bool isPictureKind(const std::string& kind) { return painters().count(kind) != 0; }

// A wheel whose sectors name no prize leaves the prizes to the game, which
// writes one on each sector: its label is only the sectors' sizes.
bool wheelNamesAPrize(const std::string& label) {
    std::istringstream words(label);
    for (std::string word; words >> word;) {
        const auto colon = word.find(':');
        // The colon must have something after it: "60: 60:" names no prize, while "60: 60:50"
        // does.
        if (colon != std::string::npos && colon + 1 < word.size()) return true;
    }
    return false;
}

bool carriesWord(const Entry& entry) {
    if (entry.kind == "prizewheel") return wheelNamesAPrize(entry.label);
    // Kinds whose painter writes the label as text. Arrow and ribbon are absent because they read
    // the label as an instruction, and moneybar and guntile because they clear it before drawing.
    static const std::set<std::string> writeTheirLabel = {"avatar", "badge", "button", "cannon", "digit",
                                                          "icon",  "item",   "logo",   "prizewheel",
                                                          "panel",  "tab",   "water"};
    return !drawnWord(entry).empty() && writeTheirLabel.count(entry.kind) != 0;
}

// The text a reader would see. For a prize wheel the sizes are dropped and the prizes joined by
// blanks, so "105:100 35:300" gives "100 300"; for other kinds it is the label as it stands,
// whether or not the painter writes it, which is what carriesWord settles.
std::string drawnWord(const Entry& entry) {
    if (entry.kind != "prizewheel") return entry.label;
    std::string prizes;
    for (const Sector& sector : sectorsOf(entry)) {
        if (sector.prize.empty()) continue;
        prizes += (prizes.empty() ? "" : " ") + sector.prize;
    }
    return prizes;
}

std::string layoutKind(const Entry& entry) {
    // A money bar is painted as a panel with a clock on it, so it is laid out as one.
    return entry.kind == "moneybar" ? "panel" : entry.kind;
}

Raster paint(const Entry& entry) {
    Raster raster(entry.width, entry.height);
    // An unknown kind is drawn as a panel, so a caller gets a picture of the right size in any
    // case; isPictureKind is the way to tell such a kind beforehand.
    const auto it = painters().find(entry.kind);
    (it == painters().end() ? Painter(paintPanel) : it->second)(raster, entry);
    return raster;
}

}  // namespace artgen
