#include "font/dxt/internal/dxt_colour.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "support/bytes.h"

// Colour endpoints by cluster fit: the block's colours are ordered along
// their principal axis, and every split of that order into the palette's
// clusters is tried with the least-squares endpoints for that split; the
// best after rounding to 5:6:5 wins.
//
// On glyph sheets nearly every block that is not empty holds one colour
// (white) on its visible pixels, so such blocks are written directly: both
// endpoints that colour and every index 0, which also paints the transparent
// pixels white and keeps filtered edges from turning dark.
//
// Everything is computed in a fixed order with no dependence on the
// platform's library, so both builds give the same bytes.

namespace {

// Channel weights of the error measure. Equal: the error is the plain sum of
// squared red, green and blue differences, the measure the encoder is held
// to against libsquish (on random blocks, luminance weights lowered the
// weighted error but raised this one by a fifth).
constexpr float kMetric[3] = {1.0f, 1.0f, 1.0f};  // red, green, blue
constexpr int kIterations = 3;

struct Vec3 {
    float r = 0, g = 0, b = 0;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
Vec3 operator*(float s, Vec3 a) {
    return {s * a.r, s * a.g, s * a.b};
}
float Dot(Vec3 a, Vec3 b) {
    return a.r * b.r + a.g * b.g + a.b * b.b;
}

// The 5:6:5 value of a colour when a decoder expands it back exactly.
bool ExactRgb565(const std::uint8_t* bgra, std::uint16_t& packed) {
    int r = bgra[2] >> 3, g = bgra[1] >> 2, b = bgra[0] >> 3;
    if ((r << 3 | r >> 2) != bgra[2] || (g << 2 | g >> 4) != bgra[1] ||
        (b << 3 | b >> 2) != bgra[0]) {
        return false;
    }
    packed = std::uint16_t(r << 11 | g << 5 | b);
    return true;
}

// True when every pixel of `mask` has the colour of the first such pixel,
// which is returned through `first`.
bool UniformColour(const std::uint8_t bgra[64], int mask, const std::uint8_t*& first) {
    first = nullptr;
    for (int i = 0; i < 16; ++i) {
        if ((mask >> i & 1) == 0) continue;
        const std::uint8_t* p = bgra + 4 * i;
        if (first == nullptr) {
            first = p;
        } else if (std::memcmp(first, p, 3) != 0) {
            return false;
        }
    }
    return first != nullptr;
}

void WriteFlatBlock(std::uint16_t colour, std::uint32_t indices, std::uint8_t out[8]) {
    out[0] = std::uint8_t(colour);
    out[1] = std::uint8_t(colour >> 8);
    out[2] = out[0];
    out[3] = out[1];
    for (int b = 0; b < 4; ++b) out[4 + b] = std::uint8_t(indices >> (8 * b));
}

// The distinct colours of the pixels that count, in the metric's space
// (0..1 per channel, scaled by the metric), with their summed weights.
struct ColourSet {
    int nCount = 0;
    std::array<Vec3, 16> points;
    std::array<float, 16> weights{};
    std::array<int, 16> remap{};  // per pixel: its point, or -1 when it does not count
};

ColourSet GatherColours(const std::uint8_t bgra[64], int mask, bool weightByAlpha) {
    ColourSet set;
    for (int i = 0; i < 16; ++i) {
        set.remap[i] = -1;
        if ((mask >> i & 1) == 0) continue;
        const std::uint8_t* p = bgra + 4 * i;
        float weight = weightByAlpha ? float(p[3] + 1) / 256.0f : 1.0f;
        int same = -1;
        for (int j = 0; j < i && same < 0; ++j) {
            if (set.remap[j] >= 0 && std::memcmp(bgra + 4 * j, p, 3) == 0) same = set.remap[j];
        }
        if (same >= 0) {
            set.weights[same] += weight;
            set.remap[i] = same;
            continue;
        }
        Vec3 point{kMetric[0] * float(p[2]) / 255.0f, kMetric[1] * float(p[1]) / 255.0f,
                   kMetric[2] * float(p[0]) / 255.0f};
        set.points[set.nCount] = point;
        set.weights[set.nCount] = weight;
        set.remap[i] = set.nCount++;
    }
    return set;
}

Vec3 PrincipalAxis(const ColourSet& set) {
    float total = 0;
    Vec3 centre;
    for (int i = 0; i < set.nCount; ++i) {
        centre = centre + set.weights[i] * set.points[i];
        total += set.weights[i];
    }
    if (total > 0) centre = (1.0f / total) * centre;
    float c[6] = {0, 0, 0, 0, 0, 0};  // rr rg rb gg gb bb
    for (int i = 0; i < set.nCount; ++i) {
        Vec3 d = set.points[i] - centre;
        float w = set.weights[i];
        c[0] += w * d.r * d.r;
        c[1] += w * d.r * d.g;
        c[2] += w * d.r * d.b;
        c[3] += w * d.g * d.g;
        c[4] += w * d.g * d.b;
        c[5] += w * d.b * d.b;
    }
    // Power iteration, started from the row with the largest diagonal.
    Vec3 v{c[0], c[1], c[2]};
    if (c[3] > c[0] && c[3] >= c[5]) v = {c[1], c[3], c[4]};
    if (c[5] > c[0] && c[5] > c[3]) v = {c[2], c[4], c[5]};
    for (int k = 0; k < 8; ++k) {
        Vec3 n{c[0] * v.r + c[1] * v.g + c[2] * v.b, c[1] * v.r + c[3] * v.g + c[4] * v.b,
               c[2] * v.r + c[4] * v.g + c[5] * v.b};
        float len = std::max({std::fabs(n.r), std::fabs(n.g), std::fabs(n.b)});
        if (len <= 0) break;
        v = (1.0f / len) * n;
    }
    if (v.r == 0 && v.g == 0 && v.b == 0) v = {1, 1, 1};
    return v;
}

// A point of the metric space rounded to the nearest 5:6:5 colour, and that
// colour back in the metric space as a decoder expands it.
std::uint16_t Quantise(Vec3 p, Vec3& back) {
    auto channel = [](float value, float metric, int bits) {
        int max = (1 << bits) - 1;
        float unit = std::clamp(value / metric, 0.0f, 1.0f);
        return int(std::lround(unit * float(max)));
    };
    int r = channel(p.r, kMetric[0], 5);
    int g = channel(p.g, kMetric[1], 6);
    int b = channel(p.b, kMetric[2], 5);
    back = {kMetric[0] * float(r << 3 | r >> 2) / 255.0f,
            kMetric[1] * float(g << 2 | g >> 4) / 255.0f,
            kMetric[2] * float(b << 3 | b >> 2) / 255.0f};
    return std::uint16_t(r << 11 | g << 5 | b);
}

Vec3 Expand(std::uint16_t packed) {
    int r = packed >> 11 & 31, g = packed >> 5 & 63, b = packed & 31;
    return {kMetric[0] * float(r << 3 | r >> 2) / 255.0f,
            kMetric[1] * float(g << 2 | g >> 4) / 255.0f,
            kMetric[2] * float(b << 3 | b >> 2) / 255.0f};
}

struct Endpoints {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    float error = INFINITY;
};

// The palette of a pair of endpoints as the decoder builds it (integer
// arithmetic on 8-bit channels), in the metric space.
int Palette(std::uint16_t a, std::uint16_t b, bool threeColour, Vec3 palette[4]) {
    int ca[3] = {(a >> 11 & 31) << 3 | (a >> 11 & 31) >> 2, (a >> 5 & 63) << 2 | (a >> 5 & 63) >> 4,
                 (a & 31) << 3 | (a & 31) >> 2};
    int cb[3] = {(b >> 11 & 31) << 3 | (b >> 11 & 31) >> 2, (b >> 5 & 63) << 2 | (b >> 5 & 63) >> 4,
                 (b & 31) << 3 | (b & 31) >> 2};
    auto point = [](int r, int g, int bl) {
        return Vec3{kMetric[0] * float(r) / 255.0f, kMetric[1] * float(g) / 255.0f,
                    kMetric[2] * float(bl) / 255.0f};
    };
    palette[0] = point(ca[0], ca[1], ca[2]);
    palette[1] = point(cb[0], cb[1], cb[2]);
    if (threeColour) {
        palette[2] = point((ca[0] + cb[0]) / 2, (ca[1] + cb[1]) / 2, (ca[2] + cb[2]) / 2);
        return 3;
    }
    palette[2] = point((2 * ca[0] + cb[0]) / 3, (2 * ca[1] + cb[1]) / 3, (2 * ca[2] + cb[2]) / 3);
    palette[3] = point((ca[0] + 2 * cb[0]) / 3, (ca[1] + 2 * cb[1]) / 3, (ca[2] + 2 * cb[2]) / 3);
    return 4;
}

// Each point's nearest palette entry and the weighted error of the whole set.
float AssignIndices(const ColourSet& set, std::uint16_t a, std::uint16_t b, bool threeColour,
                    std::array<std::uint8_t, 16>& index) {
    Vec3 palette[4];
    int n = Palette(a, b, threeColour, palette);
    float error = 0;
    for (int i = 0; i < set.nCount; ++i) {
        float best = INFINITY;
        for (int k = 0; k < n; ++k) {
            Vec3 d = set.points[i] - palette[k];
            float e = Dot(d, d);
            if (e < best) {
                best = e;
                index[i] = std::uint8_t(k);
            }
        }
        error += set.weights[i] * best;
    }
    return error;
}

// Tries every split of the points, ordered along `axis`, into the palette's
// clusters (3 or 4 of them, at 0, 1/2, 1 or 0, 1/3, 2/3, 1 of the way from
// endpoint a to b), solving for the endpoints of each split.
void ClusterFit(const ColourSet& set, Vec3 axis, bool threeColour, Endpoints& best) {
    int n = set.nCount;
    std::array<int, 16> order{};
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.begin() + n, [&](int x, int y) {
        return Dot(set.points[x], axis) < Dot(set.points[y], axis);
    });
    Vec3 p[16];
    float w[16];
    for (int i = 0; i < n; ++i) {
        p[i] = set.points[order[i]];
        w[i] = set.weights[order[i]];
    }
    // Prefix sums of weight and weighted position.
    float sw[17] = {0};
    Vec3 sx[17];
    for (int i = 0; i < n; ++i) {
        sw[i + 1] = sw[i] + w[i];
        sx[i + 1] = sx[i] + w[i] * p[i];
    }
    auto tryWeights = [&](const float* alphas, const int* cuts, int clusters) {
        // Cluster c holds points cuts[c] .. cuts[c+1]-1 with weight alphas[c] on a.
        float aa = 0, bb = 0, ab = 0;
        Vec3 ax, bx;
        for (int c = 0; c < clusters; ++c) {
            float cw = sw[cuts[c + 1]] - sw[cuts[c]];
            if (cw == 0) continue;
            Vec3 cx = sx[cuts[c + 1]] - sx[cuts[c]];
            float al = alphas[c], be = 1.0f - al;
            aa += al * al * cw;
            bb += be * be * cw;
            ab += al * be * cw;
            ax = ax + al * cx;
            bx = bx + be * cx;
        }
        float det = aa * bb - ab * ab;
        if (std::fabs(det) < 1e-12f) return;
        float inv = 1.0f / det;
        Vec3 a = inv * (bb * ax - ab * bx);
        Vec3 b = inv * (aa * bx - ab * ax);
        Vec3 qa, qb;
        std::uint16_t pa = Quantise(a, qa);
        std::uint16_t pb = Quantise(b, qb);
        // Error of this split with the rounded endpoints, in closed form:
        // sum w |alpha qa + beta qb - x|^2 = const + aa|qa|^2 + bb|qb|^2 + 2ab qa.qb - 2(qa.ax +
        // qb.bx).
        float e = aa * Dot(qa, qa) + bb * Dot(qb, qb) + 2 * ab * Dot(qa, qb) -
                  2 * (Dot(qa, ax) + Dot(qb, bx));
        if (e < best.error) {
            best.error = e;
            best.a = pa;
            best.b = pb;
        }
    };
    if (threeColour) {
        const float alphas[3] = {1.0f, 0.5f, 0.0f};
        for (int i = 0; i <= n; ++i)
            for (int j = i; j <= n; ++j) {
                int cuts[4] = {0, i, j, n};
                tryWeights(alphas, cuts, 3);
            }
    } else {
        const float alphas[4] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
        for (int i = 0; i <= n; ++i)
            for (int j = i; j <= n; ++j)
                for (int k = j; k <= n; ++k) {
                    int cuts[5] = {0, i, j, k, n};
                    tryWeights(alphas, cuts, 4);
                }
    }
}

// One colour: each channel's endpoints chosen on their own so that the
// entry nearest the colour is as close as the 5:6:5 grid allows.
void SingleColourFit(Vec3 colour, bool threeColour, Endpoints& best) {
    int target[3] = {int(std::lround(colour.r / kMetric[0] * 255.0f)),
                     int(std::lround(colour.g / kMetric[1] * 255.0f)),
                     int(std::lround(colour.b / kMetric[2] * 255.0f))};
    const int bits[3] = {5, 6, 5};
    int ea[3] = {0, 0, 0}, eb[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        int max = (1 << bits[c]) - 1;
        auto expand = [&](int v) { return bits[c] == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); };
        int bestError = 1 << 30;
        for (int x = 0; x <= max; ++x)
            for (int y = 0; y <= max; ++y) {
                int vx = expand(x), vy = expand(y);
                // The entry used: a itself or the one a third (or half) towards b.
                int mid = threeColour ? (vx + vy) / 2 : (2 * vx + vy) / 3;
                int e = std::min(std::abs(vx - target[c]), std::abs(mid - target[c]));
                if (e < bestError) {
                    bestError = e;
                    ea[c] = x;
                    eb[c] = y;
                }
            }
    }
    std::uint16_t pa = std::uint16_t(ea[0] << 11 | ea[1] << 5 | ea[2]);
    std::uint16_t pb = std::uint16_t(eb[0] << 11 | eb[1] << 5 | eb[2]);
    Vec3 palette[4];
    int n = Palette(pa, pb, threeColour, palette);
    float error = INFINITY;
    for (int k = 0; k < n; ++k) {
        Vec3 d = colour - palette[k];
        error = std::min(error, Dot(d, d));
    }
    if (error < best.error) {
        best.error = error;
        best.a = pa;
        best.b = pb;
    }
}

Endpoints FitEndpoints(const ColourSet& set, bool threeColour) {
    Endpoints best;
    if (set.nCount == 1) {
        SingleColourFit(set.points[0], threeColour, best);
        return best;
    }
    Vec3 axis = PrincipalAxis(set);
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        float before = best.error;
        ClusterFit(set, axis, threeColour, best);
        if (!(best.error < before)) break;
        // The endpoints found give a better direction to order along.
        Vec3 next = Expand(best.b) - Expand(best.a);
        if (Dot(next, next) == 0) break;
        axis = next;
    }
    return best;
}

// Writes the block with the endpoints in the order that selects the mode:
// a > b for four colours, a <= b for three (index 3 then transparent).
float WriteBlock(const ColourSet& set, Endpoints e, bool threeColour, bool transparent,
                 std::uint8_t out[8]) {
    std::uint16_t a = e.a, b = e.b;
    if (threeColour ? a > b : a < b) std::swap(a, b);
    if (!threeColour && a == b) {
        // Equal endpoints cannot be four-colour; with one colour every index 0 is exact.
        transparent = false;
        threeColour = true;
    }
    std::array<std::uint8_t, 16> index{};
    float error = AssignIndices(set, a, b, threeColour, index);
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        std::uint32_t code = set.remap[i] < 0 ? (transparent ? 3u : 0u) : index[set.remap[i]];
        bits |= code << (2 * i);
    }
    out[0] = std::uint8_t(a);
    out[1] = std::uint8_t(a >> 8);
    out[2] = std::uint8_t(b);
    out[3] = std::uint8_t(b >> 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = std::uint8_t(bits >> (8 * k));
    return error;
}

}  // namespace

void EncodeDxt1ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]) {
    int opaque = 0;
    for (int i = 0; i < 16; ++i) {
        if (bgra[4 * i + 3] >= 128) opaque |= 1 << i;
    }
    // Equal endpoints select three-colour mode, where index 3 is transparent
    // black and index 0 the endpoint colour.
    const std::uint8_t* first = nullptr;
    std::uint16_t packed = 0;
    if (opaque == 0) {
        WriteFlatBlock(0, 0xFFFFFFFFu, out);
        return;
    }
    if (UniformColour(bgra, opaque, first) && ExactRgb565(first, packed)) {
        std::uint32_t indices = 0;
        for (int i = 0; i < 16; ++i) {
            if ((opaque >> i & 1) == 0) indices |= 3u << (2 * i);
        }
        WriteFlatBlock(packed, indices, out);
        return;
    }
    ColourSet set = GatherColours(bgra, opaque, false);
    bool transparent = opaque != 0xFFFF;
    // With transparent pixels only three-colour mode can show them; otherwise
    // the better of the two modes is kept.
    Endpoints three = FitEndpoints(set, true);
    std::uint8_t threeBlock[8];
    float threeError = WriteBlock(set, three, true, transparent, threeBlock);
    if (!transparent) {
        Endpoints four = FitEndpoints(set, false);
        float fourError = WriteBlock(set, four, false, false, out);
        if (fourError <= threeError) return;
    }
    std::memcpy(out, threeBlock, 8);
}

void EncodeDxt5ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]) {
    // One pass tells which pixels show and whether they share one colour, as
    // the ink of a glyph sheet does: most blocks need nothing more.
    int visible = 0;
    bool uniform = true;
    std::uint32_t firstColour = 0;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t pixel = LoadLE32(bgra + 4 * i);
        if ((pixel >> 24) == 0) continue;
        const std::uint32_t colour = pixel & 0x00FFFFFFu;
        if (visible == 0) firstColour = colour;
        uniform = uniform && colour == firstColour;
        visible |= 1 << i;
    }
    std::uint16_t packed = 0;
    if (visible == 0) {
        WriteFlatBlock(0, 0, out);
        return;
    }
    if (uniform && ExactRgb565(bgra + 4 * std::countr_zero(unsigned(visible)), packed)) {
        WriteFlatBlock(packed, 0, out);
        return;
    }
    // DXT3/5 decoders always read four colours, whatever the endpoints' order.
    ColourSet set = GatherColours(bgra, visible, true);
    Endpoints four = FitEndpoints(set, false);
    std::uint16_t a = four.a, b = four.b;
    if (a < b) std::swap(a, b);
    std::array<std::uint8_t, 16> index{};
    AssignIndices(set, a, b, false, index);
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= std::uint32_t(set.remap[i] < 0 ? 0 : index[set.remap[i]]) << (2 * i);
    out[0] = std::uint8_t(a);
    out[1] = std::uint8_t(a >> 8);
    out[2] = std::uint8_t(b);
    out[3] = std::uint8_t(b >> 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = std::uint8_t(bits >> (8 * k));
}
