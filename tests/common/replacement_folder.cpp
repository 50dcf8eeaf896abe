/*
 * Gathers numbered replacement files from a folder and hands them to the archive's rewrite, with
 * all folder access going through the given FileOps.
 */
#include "common/replacement_folder.h"

#include <gtest/gtest.h>

#include "archive/entry_names.h"

// A folder that can't be listed gives an empty result, not a test failure.
ReplacementEntries ReplacementsInFolder(const std::string& folder, FileOps& ops) {
    ReplacementEntries out;
    std::vector<FolderItem> items;
    if (!ops.ListFolder(folder, items).ok()) return out;
    for (const FolderItem& item : items) {
        const std::string& name = item.strName;
        // Eight digits and ".bin" make 12 characters: "00000042.bin" is entry 42.
        if (!item.bRegularFile || name.size() != 12 || name.compare(8, 4, ".bin") != 0) continue;
        std::uint32_t entry = 0;
        bool digits = true;
        for (std::size_t i = 0; i < 8; ++i) {
            digits = digits && name[i] >= '0' && name[i] <= '9';
            entry = entry * 10 + std::uint32_t(name[i] - '0');
        }
        if (!digits) continue;
        Bytes data;
        EXPECT_TRUE(ops.ReadFile(folder + name, data).ok()) << folder + name;
        out[entry] = std::move(data);
    }
    return out;
}

Status RewriteFromFolder(CGameArchive& archive, const std::string& folder, FileOps& ops,
                         const BeforeArchiveChange& before, bool* committed) {
    RewriteHooks hooks;
    hooks.beforeChange = before;
    if (committed) {
        *committed = false;
        hooks.committed = [committed] { *committed = true; };
    }
    return archive.RewriteArchive(ReplacementsInFolder(folder, ops), ops, hooks);
}
