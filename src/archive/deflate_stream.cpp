/*
 * Turns a block into a zlib stream by one of two libraries chosen at build time, behind the same
 * pair of functions. DeflateStreamBound gives the room to allocate, and DeflateToStream fills it.
 * `length` is nonzero only when the result is kWritten.
 */
#include "archive/deflate_stream.h"

#if TYPEKILN_WITH_LIBDEFLATE
#include <libdeflate.h>

#include <memory>
#else
#include <zlib.h>
#endif

#if TYPEKILN_WITH_LIBDEFLATE

namespace {

// zlib's default level, on libdeflate's scale of the same meaning.
constexpr int kDefaultLevel = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// A compressor holds its match finder's tables (a few hundred KiB); each
// thread keeps one rather than making one per block.
libdeflate_compressor* ThreadCompressor() {
    // Built on a thread's first call and freed when that thread ends. If allocation fails, the
    // null pointer stays for the thread's lifetime, so its later calls return kFailed too.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDefaultLevel));
    return compressor.get();
}

}  // namespace

DeflateResult DeflateToStream(const std::uint8_t* src, std::size_t len, std::uint8_t* dest,
                              std::size_t room, std::size_t& length) {
    length = 0;
    libdeflate_compressor* compressor = ThreadCompressor();
    if (!compressor) return DeflateResult::kFailed;
    // libdeflate returns 0 when the stream does not fit, which is why 0 means kNoRoom.
    length = libdeflate_zlib_compress(compressor, src, len, dest, room);
    return length == 0 ? DeflateResult::kNoRoom : DeflateResult::kWritten;
}

std::size_t DeflateStreamBound(std::size_t len) {
    // A null compressor asks for a bound valid for any compressor and level.
    return libdeflate_zlib_compress_bound(nullptr, len);
}

#else

DeflateResult DeflateToStream(const std::uint8_t* src, std::size_t len, std::uint8_t* dest,
                              std::size_t room, std::size_t& length) {
    length = 0;
    // In and out: compress reads the capacity here and overwrites it with the stream's size.
    uLongf produced = uLongf(room);
    int rc = compress(dest, &produced, src, uLong(len));
    if (rc == Z_BUF_ERROR) return DeflateResult::kNoRoom;
    if (rc != Z_OK) return DeflateResult::kFailed;
    length = std::size_t(produced);
    return DeflateResult::kWritten;
}

std::size_t DeflateStreamBound(std::size_t len) {
    return std::size_t(compressBound(uLong(len)));
}

#endif
