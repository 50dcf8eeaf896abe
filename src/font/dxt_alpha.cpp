#include "font/dxt_alpha.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

ValueSet CollectValues(const std::uint8_t alpha[16]) {
    std::uint8_t sorted[16];
    std::copy(alpha, alpha + 16, sorted);
    std::sort(sorted, sorted + 16);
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

// Squared error of the set against endpoints; stops counting once `limit`
// is reached, since the caller only wants to know whether it beats it.
int SetError(const ValueSet& set, int a0, int a1, int limit) {
    int codes[8];
    Dxt5AlphaCodes(a0, a1, codes);
    int error = 0;
    for (int j = 0; j < set.count; ++j) {
        int best = INT_MAX;
        for (int c : codes) {
            int d = set.value[j] - c;
            best = std::min(best, d * d);
        }
        error += set.weight[j] * best;
        if (error >= limit) return error;
    }
    return error;
}

int FloorDiv(int a, int b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int CeilDiv(int a, int b) {  // b > 0
    return -FloorDiv(-a, b);
}

// Largest deviation d with weight * d^2 < budget; -1 when none fits.
int MaxDeviation(int budget, int weight) {
    if (budget <= 0) return -1;
    int d = int(std::sqrt(double(budget - 1) / weight));
    while (d > 0 && weight * d * d >= budget) --d;
    while (weight * (d + 1) * (d + 1) < budget) ++d;
    return d;
}

// Guard for busy blocks (many distinct values, large errors): the regions to
// search grow with the error, so after this many trials the best so far is
// kept. Glyph blocks finish far below it.
constexpr int kTrialBudget = 6000;

class EndpointSearch {
public:
    explicit EndpointSearch(const ValueSet& set) : m_set(set) {}

    void Try(int a0, int a1) {
        ++m_nTrials;
        int error = SetError(m_set, a0, a1, m_nBest);
        if (error < m_nBest) {
            m_nBest = error;
            m_best.a0 = std::uint8_t(a0);
            m_best.a1 = std::uint8_t(a1);
        }
    }

    bool Done() const { return m_nBest == 0 || m_nTrials >= kTrialBudget; }
    int BestError() const { return m_nBest; }
    Dxt5AlphaEndpoints Best() const { return m_best; }

    // Ladder of steps + 1 codes from `low` to `high`: code t is
    // ((steps - t) * low + t * high) / steps. Values jl and jh of the set (its
    // lowest and highest ladder-served values) sit nearest to codes tl < th.
    // Each must lie within the deviation the remaining error budget allows,
    // which bounds `low` and, for each low, `high`.
    void SearchLadder(int steps, int jl, int jh, int fixedError, bool eightCodes) {
        const int lo = m_set.value[jl], hi = m_set.value[jh];
        const int nlo = m_set.weight[jl], nhi = m_set.weight[jh];
        for (int tl = 0; tl < steps; ++tl) {
            for (int th = tl + 1; th <= steps; ++th) {
                if (Done()) return;
                int budget = m_nBest - fixedError;
                int dlo = MaxDeviation(budget, nlo), dhi = MaxDeviation(budget, nhi);
                if (dlo < 0 || dhi < 0) return;
                // X = (steps-tl)*low + tl*high lies in [steps*(lo-dlo), steps*(lo+dlo)+steps-1],
                // Y likewise for th; th*X - tl*Y = steps*(th-tl)*low.
                const int span = steps * (th - tl);
                int lowMin = CeilDiv(th * steps * (lo - dlo) - tl * (steps * (hi + dhi) + steps - 1), span);
                int lowMax = FloorDiv(th * (steps * (lo + dlo) + steps - 1) - tl * steps * (hi - dhi), span);
                lowMin = std::max(lowMin, 0);
                lowMax = std::min(lowMax, eightCodes ? 254 : 255);
                for (int low = lowMin; low <= lowMax; ++low) {
                    budget = m_nBest - fixedError;
                    dlo = MaxDeviation(budget, nlo);
                    dhi = MaxDeviation(budget, nhi);
                    if (dlo < 0 || dhi < 0 || Done()) return;
                    int highMin = eightCodes ? low + 1 : low, highMax = 255;
                    if (tl == 0) {
                        if (low < lo - dlo || low > lo + dlo) continue;
                    } else {
                        highMin = std::max(highMin, CeilDiv(steps * (lo - dlo) - (steps - tl) * low, tl));
                        highMax = std::min(highMax,
                                           FloorDiv(steps * (lo + dlo) + steps - 1 - (steps - tl) * low, tl));
                    }
                    highMin = std::max(highMin, CeilDiv(steps * (hi - dhi) - (steps - th) * low, th));
                    highMax = std::min(highMax,
                                       FloorDiv(steps * (hi + dhi) + steps - 1 - (steps - th) * low, th));
                    for (int high = highMin; high <= highMax; ++high) {
                        if (eightCodes) {
                            Try(high, low);
                        } else {
                            Try(low, high);
                        }
                    }
                }
            }
        }
    }

private:
    const ValueSet& m_set;
    int m_nBest = INT_MAX;
    int m_nTrials = 0;
    Dxt5AlphaEndpoints m_best;
};

// The single code that best serves values first..last: the rounded mean
// lies on one of its two neighbours.
void TrySingleCode(EndpointSearch& search, const ValueSet& set, int first, int last) {
    long sum = 0, weight = 0;
    for (int j = first; j <= last; ++j) {
        sum += long(set.value[j]) * set.weight[j];
        weight += set.weight[j];
    }
    int floorMean = int(sum / weight);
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

Dxt5AlphaEndpoints FindDxt5AlphaEndpoints(const std::uint8_t alpha[16]) {
    const ValueSet set = CollectValues(alpha);
    EndpointSearch search(set);
    const int m = set.count;

    // Cheap starting points that make the bounds below tight at once.
    TrySingleCode(search, set, 0, m - 1);
    if (m > 1) search.Try(set.value[m - 1], set.value[0]);
    {
        int first = 0, last = m - 1;
        if (set.value[first] == 0 && first < last) ++first;
        if (set.value[last] == 255 && last > first) --last;
        search.Try(set.value[first], set.value[last]);
    }

    // Six-code mode: the lowest p values may take the fixed 0 and the highest
    // q the fixed 255; the values between are served by the ladder.
    for (int p = 0; p <= m && !search.Done(); ++p) {
        int fixedLow = 0;
        for (int j = 0; j < p; ++j) fixedLow += set.weight[j] * set.value[j] * set.value[j];
        for (int q = 0; p + q <= m && !search.Done(); ++q) {
            int fixedError = fixedLow;
            for (int j = m - q; j < m; ++j) {
                int d = 255 - set.value[j];
                fixedError += set.weight[j] * d * d;
            }
            if (fixedError >= search.BestError()) continue;
            const int first = p, last = m - 1 - q;
            if (first > last) {
                search.Try(0, 0);
            } else if (first == last) {
                search.Try(set.value[first], set.value[first]);
            } else {
                TrySingleCode(search, set, first, last);
                search.SearchLadder(5, first, last, fixedError, false);
            }
        }
    }

    // Eight-code mode: the lowest and highest values sit on two different
    // codes (both on one code is matched by a single code above).
    if (m > 1 && !search.Done()) search.SearchLadder(7, 0, m - 1, 0, true);
    return search.Best();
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

void EncodeDxt5AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]) {
    WriteDxt5AlphaBlock(alpha, FindDxt5AlphaEndpoints(alpha), out);
}

void EncodeDxt3AlphaBlock(const std::uint8_t alpha[16], std::uint8_t out[8]) {
    for (int i = 0; i < 8; ++i) {
        int low = (alpha[2 * i] * 2 + 17) / 34;  // round(a / 17)
        int high = (alpha[2 * i + 1] * 2 + 17) / 34;
        out[i] = std::uint8_t(low | high << 4);
    }
}
