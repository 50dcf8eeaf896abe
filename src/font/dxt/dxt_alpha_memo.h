// Memo of best DXT5 alpha endpoints, keyed by a block's sorted alpha values.
// A font's 27 glyph sheets hold about 400,000 blocks with ink but only a few
// thousand distinct sorted value sets, and the best endpoints depend on
// nothing else; remembering them across the sheets of one job and the
// threads of each sheet turns the exact search into a lookup. Entries are
// pure results, so whichever thread stores one first, every reader gets the
// same bytes: the output never depends on what the memo holds. Blocks of
// glyph coverage levels alone skip it for a fixed table
// (font/dxt/internal/dxt5_glyph_alpha.h); it serves their mip levels and other
// images. Blocks of many distinct values (finer grey levels, photographs)
// hardly ever come twice and are searched without it.
//
// A memo belongs to whoever makes it (one encoding call, or a caller that
// encodes many sheets); nothing is kept for the process.
#pragma once

#include <memory>

#include "font/dxt/dxt_alpha_endpoints.h"

class DxtAlphaMemo {
  public:
    DxtAlphaMemo();
    ~DxtAlphaMemo();
    DxtAlphaMemo(const DxtAlphaMemo&) = delete;
    DxtAlphaMemo& operator=(const DxtAlphaMemo&) = delete;

    // True and the endpoints when the value set was seen before. Safe to
    // call from several threads at once.
    bool Find(const SortedAlpha& key, Dxt5AlphaEndpoints& endpoints) const;

    // Remembers a result; once the memo is full (busy photographs rather than
    // glyphs) further results are simply not kept. Safe from several threads.
    void Remember(const SortedAlpha& key, Dxt5AlphaEndpoints endpoints);

  private:
    struct Shards;
    std::unique_ptr<Shards> m_pShards;
};
