/*
 * Overwrites the middle of a copied font with noise from a fixed seed.
 */
#include "common/damaged_face.h"

#include <algorithm>
#include <random>

#include "common/test_faces.h"

std::string WriteDamagedFaceCopy(const TempDir& dir) {
    FaceLocation face;
    if (!FindTestFace(kFaceUKaiTW, face)) return {};
    Bytes bytes = ReadFileBytes(face.strFile);
    // At most half the file, centred, so the first and last quarters keep their bytes.
    const std::size_t length = std::min<std::size_t>(5u << 20, bytes.size() / 2);
    std::mt19937 random(1050);
    for (std::size_t i = 0; i < length; ++i)
        bytes[bytes.size() / 2 - length / 2 + i] = std::uint8_t(random());
    const std::string path = dir / "damaged.ttc";
    WriteFileBytes(path, bytes);
    return path;
}
