/*
 * Looks a resource up by walking the embedded table and writes its bytes to a file on request.
 */
#include "support/resources.h"

#include "support/file_io.h"

std::optional<ByteSpan> FindEmbeddedResource(int id) {
    // A null pData ends the walk, whatever id that entry has.
    for (const EmbeddedResource* r = g_aEmbeddedResources; r->pData != nullptr; ++r) {
        if (r->nId == id) return ByteSpan(r->pData, r->nSize);
    }
    return std::nullopt;
}

Status WriteResourceToFile(int id, const std::filesystem::path& path) {
    std::optional<ByteSpan> data = FindEmbeddedResource(id);
    if (!data) return Status::Fail("程序缺少内置资源 " + std::to_string(id));
    return WriteWholeFile(path, *data);
}
