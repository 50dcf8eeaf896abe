#include "cli/png_writer.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>

namespace {

// stb's own deflate is slow on the tens of megabytes of a full preview;
// zlib's is several times faster and its output is just as valid.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf room = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(room));
    if (!out) return nullptr;
    if (compress2(out, &room, data, uLong(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(room);
    return out;
}

}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_ZLIB_COMPRESS ZlibCompress
// File names are UTF-8: on Windows stb then opens them through the wide call.
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

Status WritePngFile(const std::string& path, std::uint32_t width, std::uint32_t height,
                    int channels, ByteSpan pixels) {
    if (channels != 1 && channels != 3 && channels != 4) return Status::Fail("PNG 通道数无效");
    const std::uint64_t stride = std::uint64_t(width) * std::uint64_t(channels);
    // stb keeps the filtered image and its length in int.
    if (width == 0 || height == 0 || (stride + 1) * height > std::uint64_t(INT_MAX))
        return Status::Fail("预览图尺寸无效或过大");
    if (pixels.size() < stride * height) return Status::Fail("预览图像素不足");
    if (!stbi_write_png(path.c_str(), int(width), int(height), channels, pixels.data(),
                        int(stride)))
        return Status::Fail("无法写入文件 " + path);
    return Status::Success();
}
