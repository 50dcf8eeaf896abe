// The rollback journal of an archive rewrite. Before the first byte of a
// package changes, the journal holds everything needed to put the archive
// back: the original index image and, for every package, its original
// length and its original bytes from the insertion point to its end. It is
// flushed to disk before any package is touched, so a journal whose checksum
// does not match was never the basis of a change and can be dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/file_ops.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr const char* JOURNAL_FILE_NAME = "typekiln-journal.bin";
constexpr const char* INDEX_TEMP_SUFFIX = ".typekiln-new";
constexpr const char* STAGING_FOLDER_NAME = "tempfolder";

struct JournalPackage {
    std::string strFile;  // file name inside the game folder
    std::uint64_t nOriginalLength = 0;
    std::uint64_t nTailOffset = 0;  // where `tail` came from
    Bytes tail;
};

struct RewriteJournal {
    std::string strIndexFile;  // file name inside the game folder
    Bytes indexImage;
    std::vector<JournalPackage> packages;
};

Bytes EncodeJournal(const RewriteJournal& journal);

// Fails for anything but a complete journal with a matching checksum.
Status DecodeJournal(ByteSpan bytes, RewriteJournal& journal);

// Puts packages and index back as the journal describes them and flushes
// them. Running it again gives the same result, so a crash part-way through
// is mended by the next run.
Status RollBackFromJournal(const std::string& gameFolder, const RewriteJournal& journal,
                           FileOps& ops);

// Writes `image` to `indexPath` so that a crash leaves either the old or the
// new index: a temporary file, flushed, renamed over the index, folder flushed.
Status ReplaceIndexAtomically(const std::string& indexPath, ByteSpan image, FileOps& ops);
