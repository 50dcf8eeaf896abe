// The installed faces the tests draw with (make deps installs them), found by
// name the way the programs find them. A test that needs one skips, saying
// which face is missing, rather than failing on a machine without it.
// Header-only so that benchmarks can use it without the test support library.
#pragma once

#include <string>

#include "font/typeface/face_lookup.h"

inline constexpr const char* kFaceUKaiTW = "AR PL UKai TW";
inline constexpr const char* kFaceUMingTW = "AR PL UMing TW";
inline constexpr const char* kFaceWenQuanYi = "WenQuanYi Zen Hei";

// The installed face with this family name; false when there is none.
inline bool FindTestFace(const std::string& family, FaceLocation& out) {
    return FindFaceByName(family, out).ok();
}

// Whether every face above is installed (fonts-arphic-ukai, fonts-arphic-uming
// and fonts-wqy-zenhei; the aliases 楷体, 宋体 and 黑体 find them too).
inline bool TestFacesInstalled() {
    static const bool installed = [] {
        FaceLocation unused;
        for (const char* family : {kFaceUKaiTW, kFaceUMingTW, kFaceWenQuanYi})
            if (!FindTestFace(family, unused)) return false;
        return true;
    }();
    return installed;
}

// In a test body that draws with installed faces: skips the test, saying
// why, on a machine without them.
#define TK_SKIP_WITHOUT_TEST_FACES()                                                               \
    do {                                                                                           \
        if (!TestFacesInstalled())                                                                 \
            GTEST_SKIP() << "the test faces (" << kFaceUKaiTW << ", " << kFaceUMingTW << ", "      \
                         << kFaceWenQuanYi << ") are not installed here; make deps installs them"; \
    } while (false)
