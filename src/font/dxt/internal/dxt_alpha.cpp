#include "font/dxt/internal/dxt_alpha.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <tuple>

#include "font/dxt/dxt_alpha_memo.h"
#include "font/dxt/internal/dxt5_glyph_alpha.h"

// Why a search of our own: the usual DXT5 alpha fitters place the endpoints
// at (or near) the block's minimum and maximum. Glyph coverage comes in five
// levels (0, 63, 126, 189, 252) that never sit on such a ladder, so they lose
// about 12 dB against the best pair. The best pair depends only on the
// distinct values of a block and their counts, and every value must lie near
// some code, which confines the pairs worth trying to a few small regions.

namespace {

// Distinct values of a block, ascending, with how often each occurs.
struct ValueSet {
    int count = 0;
    int value[16];
    int weight[16];
};

ValueSet CollectValues(const SortedAlpha& sorted) {
    ValueSet set;
    for (int i = 0; i < 16; ++i) {
        if (set.count > 0 && set.value[set.count - 1] == sorted[i]) {
            ++set.weight[set.count - 1];
        } else {
            set.value[set.count] = sorted[i];
            set.weight[set.count] = 1;
            ++set.count;
        }
    }
    return set;
}

// Blocks with more distinct values than this (gradients, photographs, glyphs
// of finer grey levels) have large errors, and the pairs that survive the
// bounds grow with the error; they start from a local search around fitted
// endpoints, whose error bounds the exact pass that follows.
constexpr int kMostValuesSearchedExactly = 6;

// Blocks with more distinct values than this hardly ever come again (of the
// 65-level glyph blocks with 9 or more, about 1 in 200 does; at 17 levels,
// 1 in 40), so a lookup in the memo, shared by all threads of a job, costs
// more than it saves: they are searched without it.
constexpr int kMostValuesRemembered = 8;

// Where the compiler may choose the vector instructions at run time, the
// searches below get a copy for AVX2 beside the plain one: the same integer
// arithmetic, so the same results, about twice as fast. Elsewhere (the
// Windows build) the plain copy alone, still in 128-bit vectors.
#if defined(__GNUC__) && !defined(__clang__) && defined(__linux__) && defined(__x86_64__)
#define TK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TK_VECTOR_CLONES
#endif

// A value set in whole vectors: the places past its values weigh nothing.
struct PaddedValues {
    alignas(32) std::int16_t value[16];
    alignas(64) int weight[16];

    explicit PaddedValues(const ValueSet& set) {
        for (int j = 0; j < 16; ++j) {
            value[j] = std::int16_t(j < set.count ? set.value[j] : 0);
            weight[j] = j < set.count ? set.weight[j] : 0;
        }
    }
};

// The pairs of one mode as boxes of lows and highs: every code of the ladder
// (and only the fixed 0 and 255 besides) rises with both endpoints, so over
// a box [l1, l2] x [h1, h2] code t sweeps the interval from its value at
// (l1, h1) to that at (l2, h2), and each value lies at least as far from its
// nearest code as from the nearest of those intervals. For a single pair the
// bound is the pair's error itself. The eight-code mode has high = a0 > low =
// a1, the six-code mode low = a0 <= high = a1. Distances fit 16 bits, so one
// vector holds all 16 values; only the nearest distance is squared.
template <bool kEightCodes>
inline int BoxBound(const PaddedValues& set, int l1, int l2, int h1, int h2) {
    constexpr int steps = kEightCodes ? 7 : 5;
    std::int16_t nearest[16];
    for (int j = 0; j < 16; ++j) {
        const std::int16_t v = set.value[j];
        nearest[j] = kEightCodes ? std::int16_t(255) : std::min(v, std::int16_t(255 - v));
    }
    for (int t = 0; t <= steps; ++t) {
        const std::int16_t lo = std::int16_t(((steps - t) * l1 + t * h1) / steps);
        const std::int16_t hi = std::int16_t(((steps - t) * l2 + t * h2) / steps);
        for (int j = 0; j < 16; ++j) {
            const std::int16_t v = set.value[j];
            const std::int16_t d =
                std::max(std::max(std::int16_t(lo - v), std::int16_t(v - hi)), std::int16_t(0));
            nearest[j] = std::min(nearest[j], d);
        }
    }
    int bound = 0;
    for (int j = 0; j < 16; ++j) bound += set.weight[j] * nearest[j] * nearest[j];
    return bound;
}

// The error of endpoints a0, a1 (either mode).
TK_VECTOR_CLONES int PairError(const PaddedValues& set, int a0, int a1) {
    return a0 > a1 ? BoxBound<true>(set, a1, a1, a0, a0) : BoxBound<false>(set, a0, a0, a1, a1);
}

class EndpointSearch {
  public:
    explicit EndpointSearch(const ValueSet& set) : m_set(set), m_padded(set) {}

    void Try(int a0, int a1) {
        const int error = PairError(m_padded, a0, a1);
        if (error < Bound()) {
            m_nBest = error;
            m_best.a0 = std::uint8_t(a0);
            m_best.a1 = std::uint8_t(a1);
        }
    }

    bool Done() const { return m_nBest == 0; }
    int BestError() const { return m_nBest; }
    int Bound() const { return m_nBest; }
    Dxt5AlphaEndpoints Best() const { return m_best; }

    // Refines endpoints by least squares: each value keeps the ladder step
    // nearest to it, and low and high are solved for, a few times over.
    void RefineByLeastSquares(int low, int high, bool eightCodes) {
        const int steps = eightCodes ? 7 : 5;
        for (int round = 0; round < 3; ++round) {
            double saa = 0, sab = 0, sbb = 0, sav = 0, sbv = 0;
            for (int j = 0; j < m_set.count; ++j) {
                const int v = m_set.value[j];
                int bestStep = 0, bestError = INT_MAX;
                for (int t = 0; t <= steps; ++t) {
                    int d = v - ((steps - t) * low + t * high) / steps;
                    if (d * d < bestError) {
                        bestError = d * d;
                        bestStep = t;
                    }
                }
                // Values the fixed 0 or 255 serve better stay out of the fit.
                if (!eightCodes && (v * v < bestError || (255 - v) * (255 - v) < bestError))
                    continue;
                const double a = double(steps - bestStep) / steps, b = double(bestStep) / steps;
                const double n = m_set.weight[j];
                saa += n * a * a;
                sab += n * a * b;
                sbb += n * b * b;
                sav += n * a * v;
                sbv += n * b * v;
            }
            const double det = saa * sbb - sab * sab;
            if (std::fabs(det) < 1e-9) return;
            const double fitLow = (sav * sbb - sbv * sab) / det,
                         fitHigh = (sbv * saa - sav * sab) / det;
            const int baseLow = std::clamp(int(std::floor(fitLow)), 0, 255);
            const int baseHigh = std::clamp(int(std::floor(fitHigh)), 0, 255);
            for (int l = baseLow; l <= std::min(baseLow + 1, 255); ++l) {
                for (int h = baseHigh; h <= std::min(baseHigh + 1, 255); ++h) {
                    if (eightCodes && h > l) Try(h, l);
                    if (!eightCodes && h >= l) Try(l, h);
                }
            }
            // The next round starts from the best pair of this mode; from
            // the same endpoints it would fit and try the same pairs again.
            const int nextLow = eightCodes ? m_best.a1 : m_best.a0;
            const int nextHigh = eightCodes ? m_best.a0 : m_best.a1;
            if ((m_best.a0 > m_best.a1) != eightCodes || (nextLow == low && nextHigh == high))
                return;
            low = nextLow;
            high = nextHigh;
        }
    }

    // Tries the pairs within 2 of the best one, again while that improves
    // it. A round's window overlaps the last one's, whose errors
    // are kept rather than worked out again: the same pairs are tried in the
    // same order with the same errors.
    void SearchAround() {
        constexpr int radius = 2, side = 2 * radius + 1;
        int error[side][side], lastError[side][side];
        Dxt5AlphaEndpoints last;
        for (int round = 0; round < 8 && !Done(); ++round) {
            const Dxt5AlphaEndpoints centre = m_best;
            for (int i = 0; i < side; ++i) {
                for (int k = 0; k < side; ++k) {
                    const int a0 = centre.a0 - radius + i, a1 = centre.a1 - radius + k;
                    if (a0 < 0 || a0 > 255 || a1 < 0 || a1 > 255) continue;
                    const int i0 = a0 - last.a0 + radius, k0 = a1 - last.a1 + radius;
                    const bool known = round > 0 && i0 >= 0 && i0 < side && k0 >= 0 && k0 < side;
                    error[i][k] = known ? lastError[i0][k0] : PairError(m_padded, a0, a1);
                    if (error[i][k] < Bound()) {
                        m_nBest = error[i][k];
                        m_best.a0 = std::uint8_t(a0);
                        m_best.a1 = std::uint8_t(a1);
                    }
                }
            }
            if (m_best.a0 == centre.a0 && m_best.a1 == centre.a1) return;
            std::copy(&error[0][0], &error[0][0] + side * side, &lastError[0][0]);
            last = centre;
        }
    }

  private:
    const ValueSet& m_set;
    const PaddedValues m_padded;
    int m_nBest = INT_MAX;
    Dxt5AlphaEndpoints m_best;
};

// The single code that best serves the whole set lies next to its mean.
void TrySingleCode(EndpointSearch& search, const ValueSet& set) {
    int sum = 0;
    for (int j = 0; j < set.count; ++j) sum += set.value[j] * set.weight[j];
    const int floorMean = sum / 16;
    search.Try(floorMean, floorMean);
    if (floorMean < 255) search.Try(floorMean + 1, floorMean + 1);
}

}  // namespace

void Dxt5AlphaCodes(int a0, int a1, int codes[8]) {
    codes[0] = a0;
    codes[1] = a1;
    if (a0 <= a1) {
        for (int i = 1; i < 5; ++i) codes[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        codes[6] = 0;
        codes[7] = 255;
    } else {
        for (int i = 1; i < 7; ++i) codes[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    }
}

namespace {

// The least error there is and the first pair, in the order of the exact
// pass (the six-code mode before the eight-code one, then lows ascending,
// then highs), that has it. Starts from the best of the starting points,
// which come before all others.
struct LeastError {
    int error = INT_MAX;
    int order = -1;  // 0 six codes, 1 eight codes; -1 the starting points' pair
    int low = 0, high = 0;

    // Whether a box of pairs from (l, h) on, whose error is at least `bound`,
    // can hold a pair that would replace the one kept.
    bool MayHold(int bound, int mode, int l, int h) const {
        return bound < error ||
               (bound == error && std::make_tuple(mode, l, h) < std::make_tuple(order, low, high));
    }

    void Offer(int e, int mode, int l, int h) {
        if (e > error) return;
        if (e == error && std::make_tuple(order, low, high) <= std::make_tuple(mode, l, h)) return;
        error = e;
        order = mode;
        low = l;
        high = h;
    }
};

// The values one mode's bounds run over, each with its weight and its
// distance to the mode's fixed codes. The six-code mode leaves out 0 and 255,
// which its fixed codes always hit.
struct ModeValues {
    int count = 0;
    std::int16_t value[16];
    std::uint16_t weight[16];
    std::int16_t fixedDistance[16];

    ModeValues(const ValueSet& set, bool eightCodes) {
        for (int j = 0; j < set.count; ++j) {
            const int v = set.value[j];
            if (!eightCodes && (v == 0 || v == 255)) continue;
            value[count] = std::int16_t(v);
            weight[count] = std::uint16_t(set.weight[j]);
            fixedDistance[count] = std::int16_t(eightCodes ? 255 : std::min(v, 255 - v));
            ++count;
        }
    }
};

// Up to 16 boxes of pairs side by side, one per vector lane of 16 bits, with
// the lower bound of each as BoxBound has it, but with each value's distance
// capped at 63: still a lower bound, and the 16 pixels' terms then add up to
// at most 16 * 63 * 63, within 16 bits. A bound below one capped term is
// exact. Every least error is far below that sum's limit (the pair of the
// block's extremes alone keeps each value within 19 of a code), and a lane
// with no pairs gets the largest bound.
constexpr int kLanes = 16;
constexpr int kMostDistance = 63;
constexpr int kCappedTerm = kMostDistance * kMostDistance;
constexpr std::uint16_t kNoBound = 0xFFFF;

struct LaneBoxes {
    alignas(32) std::int16_t l1[kLanes];
    alignas(32) std::int16_t l2[kLanes];
    alignas(32) std::int16_t h1[kLanes];
    alignas(32) std::int16_t h2[kLanes];
    alignas(32) std::uint16_t bound[kLanes];
    alignas(32) std::uint16_t none[kLanes];  // all ones for a part without pairs
};

// x / steps for the x that two endpoints make (at most 7 * 255) as a high
// multiply, which vector units have in 16 bits.
template <int kSteps>
constexpr std::uint32_t kReciprocal = (65536 + kSteps - 1) / kSteps;

template <int kSteps>
constexpr bool ReciprocalDivides() {
    for (std::uint32_t x = 0; x <= 7 * 255; ++x)
        if (((x * kReciprocal<kSteps>) >> 16) != x / kSteps) return false;
    return true;
}
static_assert(ReciprocalDivides<5>() && ReciprocalDivides<7>());

// The loops over lanes stay loops (not unrolled), so that the compiler makes
// each one vector instruction rather than vectorising across the values.
template <bool kEightCodes>
inline void BoundLanes(const ModeValues& values, LaneBoxes& boxes) {
    constexpr int steps = kEightCodes ? 7 : 5;
    alignas(32) std::int16_t lo[steps + 1][kLanes];
    alignas(32) std::int16_t hi[steps + 1][kLanes];
    for (int t = 0; t <= steps; ++t) {
        for (int i = 0; i < kLanes; ++i) {
            const std::uint16_t low = std::uint16_t((steps - t) * boxes.l1[i] + t * boxes.h1[i]);
            const std::uint16_t high = std::uint16_t((steps - t) * boxes.l2[i] + t * boxes.h2[i]);
            lo[t][i] = std::int16_t((std::uint32_t(low) * kReciprocal<steps>) >> 16);
            hi[t][i] = std::int16_t((std::uint32_t(high) * kReciprocal<steps>) >> 16);
        }
    }
    alignas(32) std::uint16_t sum[kLanes] = {};
    for (int j = 0; j < values.count; ++j) {
        const std::int16_t v = values.value[j];
        const std::uint16_t w = values.weight[j];
        alignas(32) std::int16_t nearest[kLanes];
#pragma GCC unroll 1
        for (int i = 0; i < kLanes; ++i) nearest[i] = values.fixedDistance[j];
        for (int t = 0; t <= steps; ++t) {
#pragma GCC unroll 1
            for (int i = 0; i < kLanes; ++i) {
                const std::int16_t d =
                    std::max(std::int16_t(lo[t][i] - v), std::int16_t(v - hi[t][i]));
                nearest[i] = std::min(nearest[i], d);
            }
        }
#pragma GCC unroll 1
        for (int i = 0; i < kLanes; ++i) {
            const std::uint16_t d =
                std::uint16_t(std::clamp<std::int16_t>(nearest[i], 0, kMostDistance));
            sum[i] = std::uint16_t(sum[i] + d * d * w);
        }
    }
    for (int i = 0; i < kLanes; ++i) boxes.bound[i] = std::uint16_t(sum[i] | boxes.none[i]);
}

// Each box is cut into up to 16 parts (4 x 4, or thinner for a thin box),
// whose bounds come together from BoundLanes; a part that cannot hold a
// pair replacing the one kept is dropped whole, a single pair is settled
// at once by its error, and the rest go on a stack, the lowest bound on top
// (depth first, on a stack of our own so that the whole search is one
// function in vector code). Each part is first cut to the pairs of its mode
// (high - low at least `gap`).
template <bool kEightCodes>
TK_VECTOR_CLONES void SearchMode(const ValueSet& set, const PaddedValues& padded,
                                 LeastError& least) {
    constexpr int gap = kEightCodes ? 1 : 0;
    const ModeValues values(set, kEightCodes);
    struct Box {
        std::int16_t l1, l2, h1, h2;
        int bound;
    };
    // Each level leaves at most 15 boxes behind, and four levels halve the
    // sides of 256 pairs eight times each (a few more where parts are uneven).
    Box stack[16 * kLanes];
    int top = 0;
    stack[top++] = {0, std::int16_t(255 - gap), std::int16_t(gap), 255, 0};
    LaneBoxes lanes;
    while (top > 0) {
        const Box box = stack[--top];
        if (!least.MayHold(box.bound, kEightCodes, box.l1, box.h1)) continue;
        const int lows = box.l2 - box.l1 + 1, highs = box.h2 - box.h1 + 1;
        // Parts as near square as 16 allow: the side with the longer parts
        // is halved again, four times over.
        int lowShift = 0, highShift = 0;
        for (int k = 0; k < 4; ++k) {
            const int lowPart = lows >> lowShift, highPart = highs >> highShift;
            if (lowPart >= highPart && lowPart > 1) {
                ++lowShift;
            } else if (highPart > 1) {
                ++highShift;
            } else if (lowPart > 1) {
                ++lowShift;
            }
        }
        const int lowParts = 1 << lowShift, highParts = 1 << highShift;
        // In 16 bits, one vector instruction a step; lanes past the parts
        // hold no pairs.
        const std::int16_t lowCount = std::int16_t(lows), highCount = std::int16_t(highs);
        for (int i = 0; i < kLanes; ++i) {
            const std::int16_t a = std::int16_t(i >> highShift),
                               b = std::int16_t(i & (highParts - 1));
            const std::int16_t l1 = std::int16_t(box.l1 + (std::int16_t(a * lowCount) >> lowShift));
            const std::int16_t l2 =
                std::int16_t(box.l1 - 1 + (std::int16_t((a + 1) * lowCount) >> lowShift));
            const std::int16_t h1 =
                std::int16_t(box.h1 + (std::int16_t(b * highCount) >> highShift));
            const std::int16_t h2 =
                std::int16_t(box.h1 - 1 + (std::int16_t((b + 1) * highCount) >> highShift));
            const std::int16_t low2 = std::min(l2, std::int16_t(h2 - gap));
            const std::int16_t high1 = std::max(h1, std::int16_t(l1 + gap));
            lanes.l1[i] = l1;
            lanes.l2[i] = low2;
            lanes.h1[i] = high1;
            lanes.h2[i] = h2;
            lanes.none[i] =
                std::uint16_t(-std::uint16_t((a >= lowParts) | (l1 > low2) | (high1 > h2)));
        }
        BoundLanes<kEightCodes>(values, lanes);
        // Only parts whose bound is at most the least error may hold a pair
        // that replaces the one kept (and no empty part, whose bound is
        // above every error): all lanes are sifted at once, then each that
        // passes is checked in full, under the least error as it then is.
        const std::uint16_t most = std::uint16_t(std::min(least.error, int(kNoBound) - 1));
        std::uint32_t candidates = 0;
        for (int i = 0; i < kLanes; ++i) candidates |= std::uint32_t(lanes.bound[i] <= most) << i;
        const int first = top;
        for (; candidates != 0; candidates &= candidates - 1) {
            const int i = std::countr_zero(candidates);
            const int bound = lanes.bound[i];
            if (!least.MayHold(bound, kEightCodes, lanes.l1[i], lanes.h1[i])) continue;
            if (lanes.l1[i] == lanes.l2[i] && lanes.h1[i] == lanes.h2[i]) {
                const int l = lanes.l1[i], h = lanes.h1[i];
                const int error = bound < kCappedTerm ? bound
                                  : kEightCodes       ? PairError(padded, h, l)
                                                      : PairError(padded, l, h);
                least.Offer(error, kEightCodes, l, h);
                continue;
            }
            // Insertion by bound, the lowest on top.
            Box part{lanes.l1[i], lanes.l2[i], lanes.h1[i], lanes.h2[i], bound};
            int at = top++;
            while (at > first && stack[at - 1].bound < bound) {
                stack[at] = stack[at - 1];
                --at;
            }
            stack[at] = part;
        }
    }
}

// Every pair that can beat the starting points, with the endpoints of a plain
// pass over all pairs: that pass (the six-code mode, then the eight-code
// mode, lows ascending, then highs, after the starting points) keeps the
// first pair whose error beats all before it, which is the first of that
// order to reach the least error there is. The boxes find the least error
// and, among the pairs with it, that first one, so equal errors are settled
// the same way whatever the search visits first (the glyph table and the
// textures depend on it).
Dxt5AlphaEndpoints FinishExactly(const EndpointSearch& search, const ValueSet& set) {
    LeastError least;
    least.error = search.BestError();
    const PaddedValues padded(set);
    // The order of the modes changes only the work: the six-code mode wins
    // most blocks of glyph edges, so its least error, found first, bounds
    // the eight-code mode's boxes.
    SearchMode<false>(set, padded, least);
    SearchMode<true>(set, padded, least);
    if (least.order < 0) return search.Best();
    Dxt5AlphaEndpoints endpoints;
    endpoints.a0 = std::uint8_t(least.order ? least.high : least.low);
    endpoints.a1 = std::uint8_t(least.order ? least.low : least.high);
    return endpoints;
}

Dxt5AlphaEndpoints SearchEndpoints(const ValueSet& set) {
    EndpointSearch search(set);
    const int m = set.count;

    // Cheap starting points that make the bounds below tight early.
    TrySingleCode(search, set);
    search.Try(set.value[m - 1], set.value[0]);
    int first = 0, last = m - 1;
    if (set.value[first] == 0) ++first;
    if (set.value[last] == 255) --last;
    search.RefineByLeastSquares(set.value[first], set.value[last], false);
    search.RefineByLeastSquares(set.value[0], set.value[m - 1], true);
    if (m > kMostValuesSearchedExactly) search.SearchAround();
    return FinishExactly(search, set);
}

}  // namespace

Dxt5AlphaEndpoints FindDxt5AlphaEndpoints(const std::uint8_t alpha[16], DxtAlphaMemo* memo) {
    SortedAlpha sorted;
    std::copy(alpha, alpha + 16, sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    const ValueSet set = CollectValues(sorted);

    // Up to two values besides 0 and 255 are exact in six-code mode.
    int first = 0, last = set.count - 1;
    if (set.value[first] == 0 && first < last) ++first;
    if (set.value[last] == 255 && last > first) --last;
    if (last - first <= 1) {
        Dxt5AlphaEndpoints exact;
        exact.a0 = std::uint8_t(set.value[first]);
        exact.a1 = std::uint8_t(set.value[last]);
        return exact;
    }

    Dxt5AlphaEndpoints endpoints;
    if (set.count > kMostValuesRemembered) memo = nullptr;
    if (memo && memo->Find(sorted, endpoints)) return endpoints;
    endpoints = SearchEndpoints(set);
    if (memo) memo->Remember(sorted, endpoints);
    return endpoints;
}

int Dxt5AlphaError(const std::uint8_t alpha[16], Dxt5AlphaEndpoints endpoints) {
    int codes[8];
    Dxt5AlphaCodes(endpoints.a0, endpoints.a1, codes);
    int error = 0;
    for (int i = 0; i < 16; ++i) {
        int best = INT_MAX;
        for (int c : codes) best = std::min(best, (alpha[i] - c) * (alpha[i] - c));
        error += best;
    }
    return error;
}

void WriteDxt5AlphaBlock(const std::uint8_t alpha[16], Dxt5AlphaEndpoints endpoints,
                         std::uint8_t out[8]) {
    int codes[8];
    Dxt5AlphaCodes(endpoints.a0, endpoints.a1, codes);
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int bestIndex = 0, best = INT_MAX;
        for (int k = 0; k < 8; ++k) {
            int d = (alpha[i] - codes[k]) * (alpha[i] - codes[k]);
            if (d < best) {
                best = d;
                bestIndex = k;
            }
        }
        bits |= std::uint64_t(bestIndex) << (3 * i);
    }
    out[0] = endpoints.a0;
    out[1] = endpoints.a1;
    for (int b = 0; b < 6; ++b) out[2 + b] = std::uint8_t(bits >> (8 * b));
}

void EncodeDxt5AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8], DxtAlphaMemo* memo) {
    if (EncodeDxt5GlyphAlphaBlock(alpha, out)) return;
    WriteDxt5AlphaBlock(alpha, FindDxt5AlphaEndpoints(alpha, memo), out);
}

void EncodeDxt3AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]) {
    for (int i = 0; i < 8; ++i) {
        int low = (alpha[2 * i] * 2 + 17) / 34;  // round(a / 17)
        int high = (alpha[2 * i + 1] * 2 + 17) / 34;
        out[i] = std::uint8_t(low | high << 4);
    }
}
