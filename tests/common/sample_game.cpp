/*
 * Fills one folder on first use and merges it into others by recursive copy.
 */
#include "common/sample_game.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/byte_order.h"
#include "job/demo_game.h"

const TempDir& SampleGame() {
    static TempDir* game = [] {
        auto* dir = new TempDir();
        Status s = WriteDemoGame(dir->folder(), ArchiveByteOrder::Little());
        // Non-fatal and run once: a failed write shows only in the first test that asks.
        EXPECT_TRUE(s.ok()) << s.message();
        return dir;
    }();
    return *game;
}

void CopySample(const TempDir& to) {
    std::filesystem::copy(SampleGame().path(), to.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}
