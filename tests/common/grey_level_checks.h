// What every drawing path must show of its grey levels, checked the same way
// for FreeType's and GDI's: the edge error falls with each finer count in a
// format that keeps more than a bit, and DXT1 stays as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "common/grey_level_error.h"

// error[format][levels] as measured; dxt1Shown[levels] the DXT1 texture as
// the game shows it. `label` names the path in the printed figures.
template <typename Shown>
void ExpectEdgeErrorFallsWithMoreLevels(const std::map<int, std::map<int, double>>& error,
                                        const std::map<int, Shown>& dxt1Shown, const char* label) {
    for (int format : kTextureFormats) {
        const std::map<int, double>& e = error.at(format);
        std::printf("%s%-5s edge error: 5 levels %6.2f, 17 levels %6.2f, 65 levels %6.2f\n", label,
                    TextureFormatName(format), e.at(5), e.at(17), e.at(65));
        SCOPED_TRACE(TextureFormatName(format));
        if (format == 1) {
            EXPECT_EQ(e.at(17), e.at(5));
            EXPECT_EQ(e.at(65), e.at(5));
            continue;
        }
        EXPECT_LT(e.at(17), e.at(5));
        EXPECT_LT(e.at(65), e.at(17));
    }
    EXPECT_TRUE(dxt1Shown.at(17) == dxt1Shown.at(5));
    EXPECT_TRUE(dxt1Shown.at(65) == dxt1Shown.at(5));
}
