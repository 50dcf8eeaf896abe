// Files the program carries inside itself, found by their numeric id.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "support/bytes.h"
#include "support/file_io.h"
#include "support/status.h"

constexpr int IDR_CHARS_SIMPLIFIED = 134;
constexpr int IDR_CHARS_TRADITIONAL = 135;

struct EmbeddedResource {
    int nId;
    const unsigned char* pData;
    std::size_t nSize;
};

// Generated at build time from resources/; ends with an entry of id 0.
extern const EmbeddedResource g_aEmbeddedResources[];

// The bytes of resource `id`, or nothing when the program carries no such resource.
std::optional<ByteSpan> FindEmbeddedResource(int id);
