#include "engine/PixelCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace engine {

Color4 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i = (std::size_t(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void PixelCanvas::clear(const Color4& color) {
    const std::uint8_t px[4] = {color.r, color.g, color.b, color.a};
    std::uint8_t* const data = target_.pixels.data();
    const std::size_t count = target_.pixels.size() / 4;
    if (count == 0) return;
    // The first pixel set, then the filled part doubled until it covers all.
    std::memcpy(data, px, 4);
    for (std::size_t done = 1; done < count;) {
        const std::size_t n = std::min(done, count - done);
        std::memcpy(data + done * 4, data, n * 4);
        done += n;
    }
    opaque_ = color.a == 255;
}

void PixelCanvas::setClip(const PixelRect& clip) {
    clipped_ = true;
    clip_ = clip;
}

void PixelCanvas::clearClip() {
    clipped_ = false;
}

namespace {

float edge(const PixelCanvas::Vertex& a, const PixelCanvas::Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Shared edges of two triangles are filled once: a pixel centre exactly on
// an edge belongs to it only for a top or left edge (y down, counter-clockwise
// in screen terms after the orientation fix below).
bool ownsEdge(const PixelCanvas::Vertex& a, const PixelCanvas::Vertex& b) {
    const float dy = b.y - a.y;
    const float dx = b.x - a.x;
    return dy < 0.f || (dy == 0.f && dx > 0.f);
}

bool inside(float w, bool owns) {
    return w > 0.f || (w == 0.f && owns);
}

// t / 255, rounded, for t up to 255 * 255 (without the divide).
inline std::uint32_t div255(std::uint32_t t) {
    t += 128;
    return (t + (t >> 8)) >> 8;
}

// a * b / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    return div255(a * b);
}

// Source over an opaque target, one rounding per channel.
inline std::uint8_t over(std::uint32_t src, std::uint32_t dst, std::uint32_t a) {
    return static_cast<std::uint8_t>(div255(src * a + dst * (255 - a)));
}

// Untinted texels over an opaque target, the texels side by side: the
// common sprite drawn at its own size. Where SSE2 is there (every x86-64),
// four pixels at a time in 16-bit lanes, with the same arithmetic as over().
#if defined(__SSE2__)
// Four texels over four opaque pixels, in 16-bit lanes with the same
// arithmetic as over(); the result is opaque.
inline __m128i blendFourOntoOpaque(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    auto blend = [&](__m128i s16, __m128i d16) {
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i t = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
#endif

void blendRowOntoOpaque(std::uint8_t* __restrict out, const std::uint8_t* __restrict src, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), blendFourOntoOpaque(s, d));
    }
#endif
    for (; i < count; ++i) {
        const std::uint8_t* p = src + i * 4;
        std::uint8_t* q = out + i * 4;
        q[0] = over(p[0], q[0], p[3]);
        q[1] = over(p[1], q[1], p[3]);
        q[2] = over(p[2], q[2], p[3]);
        q[3] = 255;
    }
}

// Straight alpha over a target that is itself translucent (a render
// texture): rare, so it stays out of the loops.
void blendOverTranslucent(std::uint8_t* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t sa) {
    const std::uint32_t src[3] = {r, g, b};
    const float a = sa / 255.f;
    const float da = p[3] / 255.f;
    const float outA = a + da * (1.f - a);
    for (int q = 0; q < 3; ++q) {
        const float v = (src[q] / 255.f * a + p[q] / 255.f * da * (1.f - a)) / outA;
        p[q] = static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    }
    p[3] = static_cast<std::uint8_t>(std::clamp(outA, 0.f, 1.f) * 255.f + 0.5f);
}

template <bool kAdditive>
inline void put(std::uint8_t* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) return;
    if constexpr (kAdditive) {
        p[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, p[0] + mul255(r, a)));
        p[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, p[1] + mul255(g, a)));
        p[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, p[2] + mul255(b, a)));
        p[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, p[3] + a));
    } else if (a == 255) {
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = 255;
    } else if (p[3] == 255) {
        // An opaque target (every window frame) needs no alpha division.
        p[0] = over(r, p[0], a);
        p[1] = over(g, p[1], a);
        p[2] = over(b, p[2], a);
    } else {
        blendOverTranslucent(p, r, g, b, a);
    }
}

struct Tint {
    std::uint32_t r, g, b, a;
};

template <bool kAdditive, bool kTinted>
inline void putTexel(std::uint8_t* p, const std::uint8_t* t, const Tint& k) {
    if constexpr (kTinted) {
        put<kAdditive>(p, mul255(t[0], k.r), mul255(t[1], k.g), mul255(t[2], k.b), mul255(t[3], k.a));
    } else {
        put<kAdditive>(p, t[0], t[1], t[2], t[3]);
    }
}

// Calls f with the blend and tint as compile-time constants, so that each
// inner loop is built for one combination.
template <typename F>
void withModes(bool additive, bool tinted, F&& f) {
    using Yes = std::true_type;
    using No = std::false_type;
    if (additive) {
        tinted ? f(Yes{}, Yes{}) : f(Yes{}, No{});
    } else {
        tinted ? f(No{}, Yes{}) : f(No{}, No{});
    }
}

// The texel index for a coordinate in [0, 1] across n texels, clamped to
// the edge (NaN included).
inline int texelIndex(float coord, int n) {
    const float f = coord * static_cast<float>(n);
    if (!(f > 0.f)) return 0;
    return f >= static_cast<float>(n) ? n - 1 : static_cast<int>(f);
}

// Fixed point with 16 fraction bits, for values stepped along a span.
using Fixed = std::int64_t;
constexpr float kFixedOne = 65536.f;

inline Fixed toFixed(float v) {
    // Bounded before the cast, and so that stepping along any span stays far
    // inside 64 bits: a degenerate triangle can give huge gradients.
    if (std::isnan(v)) return 0;
    return static_cast<Fixed>(std::clamp(v, -1e9f, 1e9f) * kFixedOne);
}

inline int fixedTexel(Fixed f, int n) {
    if (f < 0) return 0;
    const Fixed i = f >> 16;
    return i >= n ? n - 1 : static_cast<int>(i);
}

inline std::uint32_t fixedByte(Fixed f) {
    if (f < 0) return 0;
    const Fixed i = f >> 16;
    return i > 255 ? 255u : static_cast<std::uint32_t>(i);
}

// Where one triangle's span starts, and how its values change per pixel.
struct SpanStart {
    Fixed u, v, du, dv;
    Fixed col[4], dcol[4];
};

template <bool kAdditive, bool kTinted, bool kTextured, bool kGouraud>
void drawSpan(std::uint8_t* out, int count, const PixelView& tex, SpanStart s, const Tint& flat) {
    for (int i = 0; i < count; ++i, out += 4) {
        Tint k = flat;
        if constexpr (kGouraud) {
            k = {fixedByte(s.col[0]), fixedByte(s.col[1]), fixedByte(s.col[2]), fixedByte(s.col[3])};
            for (int q = 0; q < 4; ++q) s.col[q] += s.dcol[q];
        }
        if constexpr (kTextured) {
            const std::uint8_t* t =
                tex.data + (std::size_t(fixedTexel(s.v, tex.height)) * tex.width + fixedTexel(s.u, tex.width)) * 4;
            s.u += s.du;
            s.v += s.dv;
            putTexel<kAdditive, kTinted || kGouraud>(out, t, k);
        } else {
            put<kAdditive>(out, k.r, k.g, k.b, k.a);
        }
    }
}

// Texture coordinates stepped along a span of a quad, in texels with 32
// fraction bits (far finer than a texel, so a long span does not drift).
struct TexelStep {
    std::int64_t u, v, du, dv;
};

constexpr double kTexelOne = 4294967296.0;

inline int texelOf(std::int64_t f, int n) {
    if (f < 0) return 0;
    const std::int64_t i = f >> 32;
    return i >= n ? n - 1 : static_cast<int>(i);
}

// A textured span of a quad drawn pixel by pixel. kClamp is off when the
// whole span is known to sample inside the texture (the first and last
// pixels do, and the mapping is affine).
template <bool kAdditive, bool kTinted, bool kClamp>
void drawQuadSpan(std::uint8_t* out, int count, const PixelView& tex, TexelStep s, const Tint& k) {
    const std::size_t w = static_cast<std::size_t>(tex.width);
    for (int i = 0; i < count; ++i, out += 4, s.u += s.du, s.v += s.dv) {
        const std::size_t tx = kClamp ? std::size_t(texelOf(s.u, tex.width)) : std::size_t(s.u >> 32);
        const std::size_t ty = kClamp ? std::size_t(texelOf(s.v, tex.height)) : std::size_t(s.v >> 32);
        const std::uint8_t* t = tex.data + (ty * w + tx) * 4;
        if (t[3] == 0) continue;  // transparent texels leave the target as it is, tinted or not
        putTexel<kAdditive, kTinted>(out, t, k);
    }
}

// One RGBA texel as a 32-bit word, read as bytes (the pixels are bytes).
inline std::uint32_t texelWord(const std::uint8_t* texels, std::size_t index) {
    std::uint32_t t;
    std::memcpy(&t, texels + index * 4, 4);
    return t;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ENGINE_CANVAS_WIDE 1
// The same span eight pixels at a time where the processor has AVX2 (it
// gathers the texels itself); the arithmetic per pixel is the one above, so
// either path draws the same picture. Returns how many pixels it drew.
__attribute__((target("avx2"))) int blendQuadSpanOntoOpaqueWide(std::uint8_t* out, int count, const PixelView& tex,
                                                                 std::int32_t u, std::int32_t v, std::int32_t du,
                                                                 std::int32_t dv) {
    const __m256i lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(static_cast<std::int32_t>(std::uint32_t(du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<std::int32_t>(std::uint32_t(dv) * 8u));
    const __m256i width = _mm256_set1_epi32(tex.width);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    const std::uint8_t* const texels = tex.data;
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 32) {
        const __m256i offset =
            _mm256_add_epi32(_mm256_srli_epi32(us, 16), _mm256_mullo_epi32(_mm256_srli_epi32(vs, 16), width));
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
        alignas(32) std::uint32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), offset);
        auto word = [&](int k) { return static_cast<int>(texelWord(texels, at[k])); };
        const __m256i src = _mm256_set_epi32(word(7), word(6), word(5), word(4), word(3), word(2), word(1), word(0));
        const __m256i alpha = _mm256_and_si256(src, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i solid = _mm256_cmpeq_epi32(alpha, alphaMask);
        __m256i* const dst = reinterpret_cast<__m256i*>(out);
        const __m256i d = _mm256_loadu_si256(dst);
        if (_mm256_movemask_epi8(_mm256_or_si256(clear, solid)) == -1) {
            _mm256_storeu_si256(dst, _mm256_blendv_epi8(d, src, solid));
            continue;
        }
        __m256i lo = _mm256_unpacklo_epi8(src, zero), hi = _mm256_unpackhi_epi8(src, zero);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        const __m256i alo =
            _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m256i ahi =
            _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        lo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(lo, alo), _mm256_mullo_epi16(dlo, _mm256_sub_epi16(full, alo))), half);
        hi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(hi, ahi), _mm256_mullo_epi16(dhi, _mm256_sub_epi16(full, ahi))), half);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
        _mm256_storeu_si256(dst, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask));
    }
    return i;
}

bool canvasHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Untinted texels over an opaque target, for a span known to sample inside
// a texture under 32768 texels a side, stepped in 16.16 fixed point. Four
// pixels at a time where SSE2 is there: their texel offsets computed
// together, a group that is wholly transparent costs the gather and one
// test, and one whose texels are each clear or solid (most of a sprite)
// is a select, not a blend.
// Kept out of line: inside the shape loop its registers would spill.
[[gnu::noinline]] void blendQuadSpanOntoOpaque(std::uint8_t* out, int count, const PixelView& tex, std::int32_t u, std::int32_t v,
                             std::int32_t du, std::int32_t dv) {
    const std::uint8_t* const texels = tex.data;
    int i = 0;
#if defined(__SSE2__)
    if (count >= 4) {
#if defined(ENGINE_CANVAS_WIDE)
        if (count >= 8 && canvasHasAvx2()) {
            const int done = blendQuadSpanOntoOpaqueWide(out, count, tex, u, v, du, dv);
            out += done * 4;
            count -= done;
            u = static_cast<std::int32_t>(std::uint32_t(u) + std::uint32_t(du) * std::uint32_t(done));
            v = static_cast<std::int32_t>(std::uint32_t(v) + std::uint32_t(dv) * std::uint32_t(done));
        }
#endif
        const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i zero = _mm_setzero_si128();
        const __m128i acrossThenDown = _mm_set1_epi32(static_cast<int>((std::uint32_t(tex.width) << 16) | 1u));
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
        auto stepped = [&](std::int32_t start, std::int32_t step) {
            // start + k * step for the four lanes, in 16-bit halves (SSE2
            // multiplies 32-bit lanes only into 64 bits).
            const __m128i lo = _mm_mul_epu32(lanes, _mm_set1_epi32(step));
            const __m128i hi = _mm_mul_epu32(_mm_srli_si128(lanes, 4), _mm_set1_epi32(step));
            const __m128i k = _mm_unpacklo_epi32(_mm_shuffle_epi32(lo, _MM_SHUFFLE(0, 0, 2, 0)),
                                                 _mm_shuffle_epi32(hi, _MM_SHUFFLE(0, 0, 2, 0)));
            return _mm_add_epi32(_mm_set1_epi32(start), k);
        };
        __m128i us = stepped(u, du), vs = stepped(v, dv);
        const __m128i du4 = _mm_set1_epi32(static_cast<std::int32_t>(std::uint32_t(du) * 4u));
        const __m128i dv4 = _mm_set1_epi32(static_cast<std::int32_t>(std::uint32_t(dv) * 4u));
        for (; i + 4 <= count; i += 4, out += 16) {
            // Texel (x, y) as the 16-bit pair (x, y), times (1, width) summed.
            const __m128i at = _mm_or_si128(_mm_srli_epi32(us, 16), _mm_slli_epi32(_mm_srli_epi32(vs, 16), 16));
            const __m128i offset = _mm_madd_epi16(at, acrossThenDown);
            us = _mm_add_epi32(us, du4);
            vs = _mm_add_epi32(vs, dv4);
            const std::uint32_t o0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(offset));
            const std::uint32_t o1 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(offset, 4)));
            const std::uint32_t o2 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(offset, 8)));
            const std::uint32_t o3 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(offset, 12)));
            const __m128i src =
                _mm_set_epi32(static_cast<int>(texelWord(texels, o3)), static_cast<int>(texelWord(texels, o2)),
                              static_cast<int>(texelWord(texels, o1)), static_cast<int>(texelWord(texels, o0)));
            const __m128i alpha = _mm_and_si128(src, alphaMask);
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            const __m128i solid = _mm_cmpeq_epi32(alpha, alphaMask);
            const int clearMask = _mm_movemask_epi8(clear);
            if (clearMask == 0xFFFF) continue;
            __m128i* const dst = reinterpret_cast<__m128i*>(out);
            const __m128i d = _mm_loadu_si128(dst);
            if (_mm_movemask_epi8(_mm_or_si128(clear, solid)) == 0xFFFF)
                _mm_storeu_si128(dst, _mm_or_si128(_mm_and_si128(solid, src), _mm_andnot_si128(solid, d)));
            else
                _mm_storeu_si128(dst, blendFourOntoOpaque(src, d));
        }
        u = static_cast<std::int32_t>(std::uint32_t(u) + std::uint32_t(du) * std::uint32_t(i));
        v = static_cast<std::int32_t>(std::uint32_t(v) + std::uint32_t(dv) * std::uint32_t(i));
    }
#endif
    const std::size_t w = static_cast<std::size_t>(tex.width);
    for (; i < count; ++i, out += 4, u += du, v += dv) {
        const std::uint8_t* p = texels + (std::size_t(v >> 16) * w + std::size_t(u >> 16)) * 4;
        if (p[3] == 0) continue;
        out[0] = over(p[0], out[0], p[3]);
        out[1] = over(p[1], out[1], p[3]);
        out[2] = over(p[2], out[2], p[3]);
        out[3] = 255;
    }
}

}  // namespace

PixelCanvas::Bounds PixelCanvas::drawable() const {
    Bounds b{0, 0, target_.width, target_.height};
    if (clipped_) {
        b.x0 = std::max(b.x0, clip_.x);
        b.y0 = std::max(b.y0, clip_.y);
        b.x1 = std::min(b.x1, clip_.x + clip_.width);
        b.y1 = std::min(b.y1, clip_.y + clip_.height);
    }
    return b;
}

PixelCanvas::Bounds PixelCanvas::drawableAround(std::initializer_list<float> xs, std::initializer_list<float> ys) const {
    Bounds r = drawable();
    r.x0 = std::max(r.x0, static_cast<int>(std::floor(std::max(std::min(xs), -1.f))));
    r.y0 = std::max(r.y0, static_cast<int>(std::floor(std::max(std::min(ys), -1.f))));
    r.x1 = std::min(r.x1, static_cast<int>(std::ceil(std::min(std::max(xs), 1e6f))) + 1);
    r.y1 = std::min(r.y1, static_cast<int>(std::ceil(std::min(std::max(ys), 1e6f))) + 1);
    return r;
}

void PixelCanvas::drawTriangle(const Vertex& a, const Vertex& b0, const Vertex& c0, const PixelView* texture) {
    const Vertex* pb = &b0;
    const Vertex* pc = &c0;
    float area = edge(a, *pb, pc->x, pc->y);
    if (area == 0.f || !std::isfinite(area)) return;
    if (area < 0.f) {
        std::swap(pb, pc);
        area = -area;
    }
    const Vertex& b = *pb;
    const Vertex& c = *pc;
    Bounds r = drawableAround({a.x, b.x, c.x}, {a.y, b.y, c.y});
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    const bool textured = texture && !texture->empty();
    const PixelView tex = textured ? *texture : PixelView{};
    const bool gouraud = !(a.color == b.color && a.color == c.color);
    const Tint flat{a.color.r, a.color.g, a.color.b, a.color.a};
    const bool tinted = gouraud || !(a.color == Color4{255, 255, 255, 255});
    std::uint8_t* const pixels = target_.pixels.data();
    const std::size_t stride = std::size_t(target_.width) * 4;
    const bool ownA = ownsEdge(b, c), ownB = ownsEdge(c, a), ownC = ownsEdge(a, b);
    const float inv = 1.f / area;
    // Each edge value grows by a constant step per pixel to the right, and
    // so does every value interpolated across the triangle.
    const float sa = -(c.y - b.y), sb = -(a.y - c.y), sc = -(b.y - a.y);
    const float steps[3] = {sa, sb, sc};
    auto across = [&](float qa, float qb, float qc, float la, float lb, float lc, float scale, Fixed& at, Fixed& step) {
        at = toFixed((la * qa + lb * qb + lc * qc) * scale);
        step = toFixed((sa * qa + sb * qb + sc * qc) * inv * scale);
    };
    const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    for (int y = r.y0; y < r.y1; ++y) {
        const float py = y + 0.5f;
        const float px0 = r.x0 + 0.5f;
        const float w[3] = {edge(b, c, px0, py), edge(c, a, px0, py), edge(a, b, px0, py)};
        // The span of this row that all three edges allow, widened by one
        // pixel and then narrowed by the exact test at both ends (inside a
        // row the covered pixels are one run).
        float kLo = 0.f, kHi = static_cast<float>(r.x1 - r.x0 - 1);
        bool empty = false;
        for (int e = 0; e < 3; ++e) {
            if (steps[e] > 0.f)
                kLo = std::max(kLo, std::floor(-w[e] / steps[e]) - 1.f);
            else if (steps[e] < 0.f)
                kHi = std::min(kHi, std::ceil(w[e] / -steps[e]) + 1.f);
            else if (w[e] < 0.f)
                empty = true;
        }
        if (empty || kLo > kHi) continue;
        auto covered = [&](int k) {
            const float fk = static_cast<float>(k);
            return inside(w[0] + sa * fk, ownA) && inside(w[1] + sb * fk, ownB) && inside(w[2] + sc * fk, ownC);
        };
        int kStart = static_cast<int>(kLo), kEnd = static_cast<int>(kHi);
        while (kStart <= kEnd && !covered(kStart)) ++kStart;
        while (kEnd >= kStart && !covered(kEnd)) --kEnd;
        if (kStart > kEnd) continue;
        const float fk = static_cast<float>(kStart);
        const float la = (w[0] + sa * fk) * inv, lb = (w[1] + sb * fk) * inv, lc = (w[2] + sc * fk) * inv;
        SpanStart s{};
        if (textured) {
            across(a.u, b.u, c.u, la, lb, lc, tw, s.u, s.du);
            across(a.v, b.v, c.v, la, lb, lc, th, s.v, s.dv);
        }
        if (gouraud) {
            const Color4* cols[3] = {&a.color, &b.color, &c.color};
            auto channel = [&](int q, std::uint8_t Color4::*m) {
                across(cols[0]->*m, cols[1]->*m, cols[2]->*m, la, lb, lc, 1.f, s.col[q], s.dcol[q]);
                s.col[q] += 1 << 15;  // rounds to the nearest value
            };
            channel(0, &Color4::r);
            channel(1, &Color4::g);
            channel(2, &Color4::b);
            channel(3, &Color4::a);
        }
        std::uint8_t* const out = pixels + stride * y + std::size_t(r.x0 + kStart) * 4;
        const int count = kEnd - kStart + 1;
        withModes(additive_, tinted, [&](auto add, auto tint) {
            constexpr bool kAdd = decltype(add)::value, kTint = decltype(tint)::value;
            if (textured && gouraud)
                drawSpan<kAdd, kTint, true, true>(out, count, tex, s, flat);
            else if (textured)
                drawSpan<kAdd, kTint, true, false>(out, count, tex, s, flat);
            else if (gouraud)
                drawSpan<kAdd, kTint, false, true>(out, count, tex, s, flat);
            else
                drawSpan<kAdd, kTint, false, false>(out, count, tex, s, flat);
        });
    }
}

void PixelCanvas::drawQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                           const PixelView* texture) {
    if (drawAlignedQuad(a, b, c, d, texture)) return;
    if (drawParallelogram(a, b, c, d, texture)) return;
    drawTriangle(a, b, c, texture);
    drawTriangle(a, c, d, texture);
}

bool PixelCanvas::drawAlignedQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                                  const PixelView* texture) {
    if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
    for (const Vertex* v : {&a, &b, &c, &d}) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->u) || !std::isfinite(v->v)) return false;
    }
    // Corners within a fraction of a pixel of the grid's lines count as on
    // them: a quarter turn leaves rounding dust in the transform.
    constexpr float kSnap = 1.f / 1024.f;
    auto same = [](float p, float q) { return std::fabs(p - q) <= kSnap; };
    const bool acrossFirst = same(a.y, b.y) && same(b.x, c.x) && same(c.y, d.y) && same(d.x, a.x);
    const bool downFirst = same(a.x, b.x) && same(b.y, c.y) && same(c.x, d.x) && same(d.y, a.y);
    if (!acrossFirst && !downFirst) return false;
    const Vertex& h = acrossFirst ? b : d;  // a's neighbour along the row
    const Vertex& v = acrossFirst ? d : b;  // a's neighbour down the column
    const float width = h.x - a.x, height = v.y - a.y;
    if (same(width, 0.f) || same(height, 0.f)) return true;  // covers no pixel centre

    const bool textured = texture && !texture->empty();
    bool swapped = false;
    float ux = 0, uy = 0, vx = 0, vy = 0;
    if (textured) {
        // One texture mapping for the whole quad (its two triangles agree),
        // running along the axes.
        constexpr float kTexelDust = 1e-3f;
        const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
        if (std::fabs(a.u + c.u - b.u - d.u) * tw > kTexelDust || std::fabs(a.v + c.v - b.v - d.v) * th > kTexelDust)
            return false;
        ux = (h.u - a.u) / width, vx = (h.v - a.v) / width;
        uy = (v.u - a.u) / height, vy = (v.v - a.v) / height;
        auto tiny = [&](float slope, float extent, float texels) {
            return std::fabs(slope * extent) * texels <= kTexelDust;
        };
        if (tiny(uy, height, tw) && tiny(vx, width, th))
            swapped = false;
        else if (tiny(ux, width, tw) && tiny(vy, height, th))
            swapped = true;
        else
            return false;
    }

    // Pixels whose centres lie inside; the top and left edges are inside,
    // as for triangles.
    auto firstCentre = [](float edgeAt) { return static_cast<int>(std::ceil(std::clamp(edgeAt, -1e6f, 1e6f) - 0.5f)); };
    Bounds r = drawable();
    r.x0 = std::max(r.x0, firstCentre(std::min(a.x, c.x)));
    r.x1 = std::min(r.x1, firstCentre(std::max(a.x, c.x)));
    r.y0 = std::max(r.y0, firstCentre(std::min(a.y, c.y)));
    r.y1 = std::min(r.y1, firstCentre(std::max(a.y, c.y)));
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return true;

    std::uint8_t* const pixels = target_.pixels.data();
    const std::size_t stride = std::size_t(target_.width) * 4;
    const int spanWidth = r.x1 - r.x0;
    const Tint tint{a.color.r, a.color.g, a.color.b, a.color.a};
    if (!textured) {
        for (int y = r.y0; y < r.y1; ++y) {
            std::uint8_t* out = pixels + stride * y + std::size_t(r.x0) * 4;
            withModes(additive_, false, [&](auto add, auto) {
                for (int i = 0; i < spanWidth; ++i, out += 4)
                    put<decltype(add)::value>(out, tint.r, tint.g, tint.b, tint.a);
            });
        }
        return true;
    }

    const std::size_t texStride = std::size_t(texture->width) * 4;
    auto columnTexel = [&](float px) {
        return swapped ? std::size_t(texelIndex(a.v + vx * (px - a.x), texture->height)) * texStride
                       : std::size_t(texelIndex(a.u + ux * (px - a.x), texture->width)) * 4;
    };
    auto rowTexel = [&](float py) {
        return swapped ? std::size_t(texelIndex(a.u + uy * (py - a.y), texture->width)) * 4
                       : std::size_t(texelIndex(a.v + vy * (py - a.y), texture->height)) * texStride;
    };
    columnOffsets_.resize(std::size_t(spanWidth));
    for (int i = 0; i < spanWidth; ++i) columnOffsets_[std::size_t(i)] = columnTexel(r.x0 + i + 0.5f);
    rowOffsets_.resize(std::size_t(r.y1 - r.y0));
    for (int y = r.y0; y < r.y1; ++y) rowOffsets_[std::size_t(y - r.y0)] = rowTexel(y + 0.5f);

    const std::size_t* const columns = columnOffsets_.data();
    const bool tinted = !(a.color == Color4{255, 255, 255, 255});
    bool sideBySide = opaque_ && !additive_ && !tinted;
    for (int i = 1; sideBySide && i < spanWidth; ++i) sideBySide = columns[i] == columns[i - 1] + 4;
    if (sideBySide) {
        for (int y = r.y0; y < r.y1; ++y)
            blendRowOntoOpaque(pixels + stride * y + std::size_t(r.x0) * 4,
                               texture->data + rowOffsets_[std::size_t(y - r.y0)] + columns[0], spanWidth);
        return true;
    }
    withModes(additive_, tinted, [&](auto add, auto tint2) {
        constexpr bool kAdd = decltype(add)::value, kTint = decltype(tint2)::value;
        for (int y = r.y0; y < r.y1; ++y) {
            std::uint8_t* out = pixels + stride * y + std::size_t(r.x0) * 4;
            const std::uint8_t* const source = texture->data + rowOffsets_[std::size_t(y - r.y0)];
            for (int i = 0; i < spanWidth; ++i, out += 4) putTexel<kAdd, kTint>(out, source + columns[i], tint);
        }
    });
    return true;
}

bool PixelCanvas::drawParallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                                    const PixelView* texture) {
    if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
    for (const Vertex* v : {&a, &b, &c, &d}) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->u) || !std::isfinite(v->v)) return false;
    }
    // The two triangles must share one texture mapping, and the corners must
    // stay where the triangle path would still draw them as one shape.
    constexpr float kSnap = 1.f / 1024.f;
    if (std::fabs(a.x + c.x - b.x - d.x) > kSnap || std::fabs(a.y + c.y - b.y - d.y) > kSnap) return false;
    const bool textured = texture && !texture->empty();
    const double tw = textured ? texture->width : 0, th = textured ? texture->height : 0;
    if (textured) {
        constexpr double kTexelDust = 1e-3;
        if (std::fabs(double(a.u) + c.u - b.u - d.u) * tw > kTexelDust ||
            std::fabs(double(a.v) + c.v - b.v - d.v) * th > kTexelDust)
            return false;
    }
    // Both triangles turn the same way (as they do for any true parallelogram);
    // a flat shape is left to the triangle path, which draws nothing of it.
    const float area = edge(a, b, c.x, c.y), area2 = edge(a, c, d.x, d.y);
    if (area == 0.f || area2 == 0.f || (area < 0.f) != (area2 < 0.f)) return false;
    // The ring of outer edges, turned as the triangle path turns each triangle,
    // so that the same edges own the pixel centres that lie on them.
    const Vertex* ring[4] = {&a, &b, &c, &d};
    if (area < 0.f) std::swap(ring[1], ring[3]);
    struct Edge {
        double px, py, dx, dy, invDy;
        bool owns;
    } edges[4];
    for (int e = 0; e < 4; ++e) {
        const Vertex& p = *ring[e];
        const Vertex& q = *ring[(e + 1) % 4];
        edges[e] = {p.x, p.y, double(q.x) - p.x, double(q.y) - p.y, 0.0, ownsEdge(p, q)};
        edges[e].invDy = edges[e].dy != 0.0 ? 1.0 / edges[e].dy : 0.0;
    }

    // One affine mapping from pixel to texel, that of the triangle a-b-c.
    double ux = 0, uy = 0, vx = 0, vy = 0;
    if (textured) {
        const double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y;
        const double e2x = double(c.x) - a.x, e2y = double(c.y) - a.y;
        const double det = e1x * e2y - e1y * e2x;
        const double du1 = (double(b.u) - a.u) * tw, du2 = (double(c.u) - a.u) * tw;
        const double dv1 = (double(b.v) - a.v) * th, dv2 = (double(c.v) - a.v) * th;
        ux = (du1 * e2y - du2 * e1y) / det;
        uy = (du2 * e1x - du1 * e2x) / det;
        vx = (dv1 * e2y - dv2 * e1y) / det;
        vy = (dv2 * e1x - dv1 * e2x) / det;
        // Texel coordinates far out of range (a sliver, or wild coordinates)
        // would not fit the fixed-point steps: the triangle path clamps them.
        constexpr double kFar = 16777216.0;  // 2^24 texels
        for (const Vertex* v : ring)
            if (std::fabs(double(v->u) * tw) > kFar || std::fabs(double(v->v) * th) > kFar) return false;
        for (double g : {ux, uy, vx, vy})
            if (!std::isfinite(g) || std::fabs(g) > 65536.0) return false;
    }

    Bounds r = drawableAround({a.x, b.x, c.x, d.x}, {a.y, b.y, c.y, d.y});
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return true;

    const Tint tint{a.color.r, a.color.g, a.color.b, a.color.a};
    const bool tinted = !(a.color == Color4{255, 255, 255, 255});
    std::uint8_t* const pixels = target_.pixels.data();
    const std::size_t stride = std::size_t(target_.width) * 4;
    const PixelView tex = textured ? *texture : PixelView{};
    const double ua = double(a.u) * tw, va = double(a.v) * th;
    const std::int64_t du = static_cast<std::int64_t>(ux * kTexelOne), dv = static_cast<std::int64_t>(vx * kTexelOne);

    for (int y = r.y0; y < r.y1; ++y) {
        const double py = y + 0.5;
        // Each edge limits the row from one side: where an edge's value
        // grows to the right it sets the first pixel, else the last. Each
        // limit is estimated and then settled by that edge's exact test, so
        // every pixel between the two ends passes all four (a value that
        // grows to the right passes at every pixel right of one it passes).
        int lo = r.x0, hi = r.x1 - 1;
        bool empty = false;
        for (int e = 0; e < 4; ++e) {
            const Edge& g = edges[e];
            const double across = g.dx * (py - g.py);
            auto passes = [&](int x) {
                const double w = across - g.dy * (x + 0.5 - g.px);
                return static_cast<int>(w > 0.0) | (static_cast<int>(w == 0.0) & static_cast<int>(g.owns));
            };
            if (g.dy == 0.0) {
                empty = empty || !passes(0);
                continue;
            }
            // The edge's value is zero where x = px + across / dy.
            const double zero = std::clamp(g.px + across * g.invDy - 0.5, -1e7, 1e7);
            // The estimate is off by far less than a pixel, so the limit is
            // the estimate or one of its neighbours.
            const int whole = static_cast<int>(zero);  // rounded up below, without a library call
            const int x = std::clamp(whole + static_cast<int>(whole < zero), r.x0, r.x1 - 1);
            if (g.dy < 0.0) {
                lo = std::max(lo, x + 1 - passes(x - 1) - passes(x));
            } else {
                hi = std::min(hi, x - 1 + passes(x + 1) + passes(x));
            }
        }
        if (empty || lo > hi) continue;
        const int count = hi - lo + 1;
        std::uint8_t* const out = pixels + stride * y + std::size_t(lo) * 4;
        if (!textured) {
            withModes(additive_, false, [&](auto add, auto) {
                std::uint8_t* p = out;
                for (int i = 0; i < count; ++i, p += 4) put<decltype(add)::value>(p, tint.r, tint.g, tint.b, tint.a);
            });
            continue;
        }
        const double px = lo + 0.5;
        const TexelStep s{static_cast<std::int64_t>((ua + ux * (px - a.x) + uy * (py - a.y)) * kTexelOne),
                          static_cast<std::int64_t>((va + vx * (px - a.x) + vy * (py - a.y)) * kTexelOne), du, dv};
        const std::int64_t lastU = s.u + du * (count - 1), lastV = s.v + dv * (count - 1);
        auto within = [](std::int64_t f, int n) { return f >= 0 && (f >> 32) < n; };
        const bool inTexture =
            within(s.u, tex.width) && within(lastU, tex.width) && within(s.v, tex.height) && within(lastV, tex.height);
        if (inTexture && opaque_ && !additive_ && !tinted && tex.width < 32768 && tex.height < 32768) {
            // The same coordinates with 16 fraction bits, which must still
            // end inside the texture.
            const std::int64_t u16 = s.u >> 16, v16 = s.v >> 16, du16 = du >> 16, dv16 = dv >> 16;
            const std::int64_t endU = u16 + du16 * (count - 1), endV = v16 + dv16 * (count - 1);
            auto within16 = [](std::int64_t f, int n) { return f >= 0 && (f >> 16) < n; };
            if (within16(endU, tex.width) && within16(endV, tex.height)) {
                blendQuadSpanOntoOpaque(out, count, tex, static_cast<std::int32_t>(u16), static_cast<std::int32_t>(v16),
                                        static_cast<std::int32_t>(du16), static_cast<std::int32_t>(dv16));
                continue;
            }
        }
        withModes(additive_, tinted, [&](auto add, auto tint2) {
            constexpr bool kAdd = decltype(add)::value, kTint = decltype(tint2)::value;
            if (inTexture)
                drawQuadSpan<kAdd, kTint, false>(out, count, tex, s, tint);
            else
                drawQuadSpan<kAdd, kTint, true>(out, count, tex, s, tint);
        });
    }
    return true;
}

}  // namespace engine
