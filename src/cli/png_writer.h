// PNG files for previews: 8-bit grey, RGB or RGBA pixels, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "support/status.h"

// Writes width x height pixels of `channels` bytes each (1, 3 or 4) to
// `path`, replacing an existing file. Fails when `pixels` is shorter than
// the image, when a size does not fit the writer's int, or when the file
// cannot be written.
Status WritePngFile(const std::string& path, std::uint32_t width, std::uint32_t height,
                    int channels, ByteSpan pixels);
