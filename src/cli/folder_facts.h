// What `inspect` finds in a game folder, gathered once and then printed as
// prose or as JSON, so that both tell the same figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/game_archive.h"
#include "archive/piece_table.h"
#include "job/font_restore.h"
#include "support/status.h"

struct InspectPackage {
    int nPackage = 0;
    std::string strPath;
    std::int32_t nEntries = 0;
    bool bPresent = false;
    std::uint64_t nSize = 0;     // the file's length, when present
    std::uint64_t nDataEnd = 0;  // end of its last entry in index order
};

struct InspectPiece {
    std::uint32_t nSlot = 0;
    std::uint32_t nOffset = 0;
    std::uint32_t nStoredSize = 0;
    std::uint32_t nUnpackedSize = 0;
    const char* szForm = "";
};

struct InspectFacts {
    std::string strIndexPath;
    bool bBigEndian = false;
    std::uint32_t nEntryCount = 0;
    Status opened;  // the index's own complaint, when it has one (the rest still read)
    // The folder's state, unless describing it failed (stateStatus).
    Status stateStatus;
    GameFolderState state;
    bool bJournal = false;           // a journal of an interrupted rewrite
    std::string strSetAsideJournal;  // path of a journal recovery set aside; "" for none
    std::vector<InspectPackage> packages;
    // The font entry; bFontEntry false when the index has no entry 1050.
    bool bFontEntry = false;
    int nFontPackage = -1;
    std::uint64_t nFontOffset = 0, nFontStoredSize = 0, nFontSize = 0;
    Status fontRead;  // reading its bytes
    EntryKind eFontKind = ENTRY_KIND_PLAIN;
    std::uint32_t nFontUnpacked = 0;
    Status piecesRead;  // its piece table, for ENTRY_KIND_PIECES
    std::vector<InspectPiece> pieces;
};

// The form's name as the prose prints it ("单个压缩包", "分块表", "未压缩", "空").
const char* EntryFormName(EntryKind kind);
// Its English name for JSON ("container", "pieces", "plain", "empty").
const char* EntryFormKey(EntryKind kind);

// Gathers the facts of the game folder `game` (ending in '/'), whose lock
// the caller holds, through `ops`. Fails only when the index cannot be read
// at all.
Status GatherInspectFacts(const std::string& game, InspectFacts& facts, FileOps& ops);
