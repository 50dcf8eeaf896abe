// Fuzzes the rollback journal's decoder, the only thing between a journal
// file found in a game folder and writes to that folder.
//
// Checked: nothing reads or writes out of bounds (the sanitizers); a journal
// that decodes names only plain files directly in the game folder (the index
// ending in "0.TRW", each package the file that index gives for its number,
// no package twice), has a whole index image, and extents that lie in order
// inside their package's tail and whose bytes lie inside the input; and it
// encodes back to exactly the input, so nothing in it went unread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive_format.h"
#include "archive/rewrite_journal.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "journal_fuzz: %s\n", what);
    std::abort();
}

bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSpan input(data, size);
    RewriteJournal journal;
    if (!DecodeJournal(input, journal).ok()) return 0;

    Check(PlainName(journal.strIndexFile), "index name is not a plain file name");
    Check(journal.indexImage.size() >= INDEX_HEADER_SIZE &&
              (journal.indexImage.size() - INDEX_HEADER_SIZE) % INDEX_RECORD_SIZE == 0,
          "index image is not whole records");
    unsigned seen = 0;
    for (const JournalPackage& p : journal.packages) {
        Check(p.nPackage >= 0 && p.nPackage < MAX_PACKAGES, "package number out of range");
        Check(!(seen & (1u << p.nPackage)), "package listed twice");
        seen |= 1u << p.nPackage;
        Check(PlainName(p.strFile), "package name is not a plain file name");
        Check(p.strFile == PackagePathFor(journal.strIndexFile, p.nPackage),
              "package name is not its index's");
        Check(p.strFile != journal.strIndexFile, "package named as the index");
        Check(p.nTailOffset <= p.nOriginalLength, "tail past the original length");
        std::uint64_t covered = p.nTailOffset;
        for (const JournalExtent& e : p.extents) {
            Check(e.nLength > 0 && e.nOffset >= covered, "extents overlap or are empty");
            Check(RangeInside(e.nOffset, e.nLength, p.nOriginalLength), "extent past the package");
            Check(RangeInside(e.nDataAt, e.nLength, size), "extent bytes outside the input");
            covered = e.nOffset + e.nLength;
        }
    }
    Bytes again = EncodeJournalToBytes(
        journal, [&](const JournalPackage& p, std::uint64_t offset, std::span<std::uint8_t> out) {
            for (const JournalExtent& e : p.extents) {
                if (offset >= e.nOffset && offset - e.nOffset + out.size() <= e.nLength) {
                    std::copy_n(data + e.nDataAt + (offset - e.nOffset), out.size(), out.begin());
                    return Status::Success();
                }
            }
            return Status::Fail("extent not found");
        });
    Check(again.size() == size && std::equal(again.begin(), again.end(), data),
          "decoded journal does not encode back to its input");
    return 0;
}
