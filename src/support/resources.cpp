/*
 * Walks the embedded table in order and returns a view of the first match, without copying; an
 * entry with null data ends the search.
 */
#include "support/resources.h"

#include "support/file_io.h"

std::optional<ByteSpan> FindEmbeddedResource(int id) {
    for (const EmbeddedResource* r = g_aEmbeddedResources; r->pData != nullptr; ++r) {
        if (r->nId == id) return ByteSpan(r->pData, r->nSize);
    }
    return std::nullopt;
}
