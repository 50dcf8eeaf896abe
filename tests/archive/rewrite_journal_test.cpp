// The journal is all that lets recovery write to the game folder, so it is
// checked on its own (every field) and against the folder (it must belong to
// this archive, before or during the rewrite) before it is applied; anything
// else is kept aside, never applied and never deleted.
#include "archive/rewrite_journal.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include "archive/byte_order.h"
#include "archive/entry_names.h"
#include "archive/game_archive.h"
#include "archive/rewrite_recovery.h"
#include "common/archive_fixture.h"
#include "common/memory_file_ops.h"
#include "common/replacement_folder.h"
#include "common/temp_dir.h"

namespace {

constexpr const char* kGame = "/game/";
constexpr const char* kWork = "/game/TEMPFONT/";

// Each byte depends on its offset alone, so reading an extent in slices gives the same bytes as
// reading it at once. Offset 70 gives 70 * 7 + 1 = 491, stored as 235.
Status ExtentPattern(const JournalPackage&, std::uint64_t offset, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::uint8_t((offset + i) * 7 + 1);
    return Status::Success();
}

// A valid journal with one package, on which the defect cases each change a little. Its numbers
// leave room on both sides of each limit: the extents cover 70 to 79 and 100 to 149, inside the
// tail that runs from 64 to the original length of 200.
RewriteJournal SampleJournal() {
    RewriteJournal j;
    j.strIndexFile = "DATA0.TRW";
    // A header of 32 bytes and three records of 32 bytes make 128 bytes.
    j.indexImage = PatternBytes(32 + 32 * 3, 4);
    j.nNewIndexLength = j.indexImage.size();
    j.nNewIndexCrc = 0x12345678;
    JournalPackage p;
    p.nPackage = 1;
    p.strFile = "DATA2.TRW";
    p.nOriginalLength = 200;
    p.nTailOffset = 64;
    p.nFinalLength = 300;
    // Offset, length and the place of the bytes in the encoded journal. The last is left at zero
    // here; the decoded journal has the real place.
    p.extents = {{70, 10, 0}, {100, 50, 0}};
    j.packages.push_back(p);
    return j;
}

// Gives mended bytes a fresh length and checksum, as a forger would.
Bytes Reseal(Bytes bytes) {
    // The frame is 16 bytes in front, with the payload length at byte 8, and a 4-byte checksum at
    // the end. A journal of 120 bytes has a payload of 100 and its checksum at byte 116. The input
    // needs at least 20 bytes, or the unsigned subtraction wraps round.
    std::uint64_t payload = bytes.size() - 16 - 4;
    StoreLE64(bytes.data() + 8, payload);
    StoreLE32(bytes.data() + bytes.size() - 4, Crc32(0, ByteSpan(bytes.data() + 16, payload)));
    return bytes;
}

// Builds the folder from the seed alone. Tests call it again with the same seed to get the archive
// as it was before a rewrite, and with another seed to get a different archive: seed 40 gives a
// font of 190000 bytes, seed 90 one of 240000, before wrapping.
MemoryFileOps GameDisk(std::uint32_t fontSeed) {
    TempDir dir;
    // Fonts of different sizes make archives whose indexes differ.
    Bytes font = ContainerOf(PatternBytes(150000 + 1000 * fontSeed, fontSeed));
    WriteFixtureArchive(SimpleArchive({1000, 60, 30}, &font), dir.folder());
    MemoryFileOps loaded;
    loaded.LoadFolder(dir.folder());
    MemoryFileOps disk;
    for (const auto& [path, bytes] : loaded.Files())
        disk.PutFile(kGame + path.substr(dir.folder().size()), bytes);
    EXPECT_TRUE(disk.MakeFolder(kWork).ok());
    // The replacement has its own seed and is larger than the fonts used here, so a rewrite does
    // have something to change.
    disk.PutFile(EntryBinPath(kWork, 1050), ContainerOf(PatternBytes(400000, fontSeed + 1)));
    return disk;
}

// Reads the index through the same operations that the rewrite uses, so a faulty wrapper sees the
// whole run.
Status RunRewrite(FileOps& ops) {
    Bytes image;
    TK_RETURN_IF_ERROR(ops.ReadFile(std::string(kGame) + "DATA0.TRW", image));
    CGameArchive archive;
    TK_RETURN_IF_ERROR(archive.LoadIndexImage(std::string(kGame) + "DATA0.TRW", image));
    return RewriteFromFolder(archive, kWork, ops);
}

// The game folder as a rewrite stopped with packages half written leaves it.
MemoryFileOps CrashedMidRewrite(std::uint32_t fontSeed) {
    // Counts the calls of a full run, then stops a fresh copy at each call in turn until one
    // leaves the wanted state. Searching keeps the tests from depending on a fixed call number,
    // which would shift with any change to the rewrite.
    MemoryFileOps probe = GameDisk(fontSeed);
    FaultyFileOps counter(probe, FaultyFileOps::Mode::kNone, 0);
    EXPECT_TRUE(RunRewrite(counter).ok());
    auto base = GameDisk(fontSeed).Files();
    for (int k = 1; k <= counter.ChangingCalls(); ++k) {
        MemoryFileOps disk = GameDisk(fontSeed);
        FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
        (void)RunRewrite(faulty);
        MemoryFileOps crashed = disk.AfterCrash(false);
        auto files = crashed.Files();
        // Both parts are needed. The journal shows that the rewrite was not finished, and the
        // changed package shows that it had begun to write. The files are a copy, so looking them
        // up by name cannot alter the disk.
        if (files.count(std::string(kGame) + JOURNAL_FILE_NAME) &&
            files[std::string(kGame) + "DATA2.TRW"] != base[std::string(kGame) + "DATA2.TRW"])
            return crashed;
    }
    // The failure is recorded here; the clean folder is returned only because the function has to
    // return something.
    ADD_FAILURE() << "no stop left a journal and a changed package";
    return GameDisk(fontSeed);
}

// Takes any path with ".TRW" in it, so a temporary index, whose suffix follows that ending, also
// counts as a difference.
std::map<std::string, Bytes> ArchiveFiles(MemoryFileOps& disk) {
    std::map<std::string, Bytes> out;
    for (auto& [path, bytes] : disk.Files())
        if (path.find(".TRW") != std::string::npos) out[path] = bytes;
    return out;
}

}  // namespace

// First a journal is encoded and decoded without loss, with and without a bridge index. Then
// journals with one thing wrong each must be refused, all with the same error.
TEST(RewriteJournal, RoundTripAndEveryDefectRefused) {
    const Bytes good = EncodeJournalToBytes(SampleJournal(), ExtentPattern);
    // The size worked out from the fields alone has to match what the encoder really writes.
    ASSERT_EQ(good.size(), EncodedJournalSize(SampleJournal()));
    RewriteJournal decoded;
    ASSERT_TRUE(DecodeJournal(good, decoded).ok());
    ASSERT_EQ(decoded.packages.size(), 1u);
    const JournalExtent& e = decoded.packages[0].extents[1];
    EXPECT_EQ(e.nOffset, 100u);
    // The data position counts from the start of the encoded journal, so the bytes can be taken
    // straight from it.
    Bytes stored(good.begin() + std::ptrdiff_t(e.nDataAt),
                 good.begin() + std::ptrdiff_t(e.nDataAt + e.nLength));
    Bytes expected(50);
    ASSERT_TRUE(ExtentPattern(decoded.packages[0], 100, expected).ok());
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(decoded.bBridge);

    // A journal with a bridge index says so in its magic and carries the
    // bridge's length and CRC; one without keeps the bytes it always had.
    RewriteJournal bridged = SampleJournal();
    bridged.bBridge = true;
    bridged.nBridgeIndexLength = bridged.IndexLength();
    bridged.nBridgeIndexCrc = 0x12345678;
    // With an original length of 200 and a final length of 300, a new length of 200 is within the
    // longest of the two.
    bridged.packages[0].nNewLength = bridged.packages[0].nOriginalLength;
    const Bytes withBridge = EncodeJournalToBytes(bridged, ExtentPattern);
    ASSERT_EQ(withBridge.size(), EncodedJournalSize(bridged));
    EXPECT_EQ(std::string(withBridge.begin(), withBridge.begin() + 8), "TKJOURN3");
    EXPECT_EQ(std::string(good.begin(), good.begin() + 8), "TKJOURN2");
    ASSERT_TRUE(DecodeJournal(withBridge, decoded).ok());
    EXPECT_TRUE(decoded.bBridge);
    EXPECT_EQ(decoded.nBridgeIndexLength, bridged.IndexLength());
    EXPECT_EQ(decoded.nBridgeIndexCrc, 0x12345678u);
    ASSERT_EQ(decoded.packages.size(), 1u);
    EXPECT_EQ(decoded.packages[0].nNewLength, bridged.packages[0].nOriginalLength);
    // Copied before the bridge length is changed below, so this journal carries one defect only.
    // Its new length becomes max(200, 300) + 1 = 301.
    RewriteJournal newLengthPastTheLongest = bridged;
    newLengthPastTheLongest.packages[0].nNewLength =
        std::max(bridged.packages[0].nOriginalLength, bridged.packages[0].nFinalLength) + 1;
    const Bytes newLengthTooLong = EncodeJournalToBytes(newLengthPastTheLongest, ExtentPattern);
    // One record more than the index has: 160 bytes against 128.
    bridged.nBridgeIndexLength += 32;
    const Bytes bridgeOfAnotherLength = EncodeJournalToBytes(bridged, ExtentPattern);
    Bytes bridgeFieldsWithoutMagic = withBridge;
    // Turns the magic from TKJOURN3 into TKJOURN2 and leaves the bridge fields in the payload,
    // where a journal of that kind has no place for them.
    bridgeFieldsWithoutMagic[7] = '2';

    // Changes the sample and then encodes it, so length and checksum are made for the changed
    // fields and do not give the defect away.
    auto encoded = [](std::function<void(RewriteJournal&)> change) {
        RewriteJournal j = SampleJournal();
        change(j);
        return EncodeJournalToBytes(j, ExtentPattern);
    };
    auto indexNamed = [&](const char* name) {
        return encoded([name](RewriteJournal& j) { j.strIndexFile = name; });
    };
    auto packageNamed = [&](const char* name) {
        return encoded([name](RewriteJournal& j) { j.packages[0].strFile = name; });
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    // Takes away the last byte of the checksum.
    Bytes cut(good.begin(), good.end() - 1);
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes trailingInside = good;
    // The extra byte goes in front of the four checksum bytes and so becomes part of the payload.
    // Once resealed, length and checksum agree with it, and only a decoder that insists on using
    // up the whole payload can notice.
    trailingInside.insert(trailingInside.end() - 4, 0);
    Bytes otherMagic = good;
    otherMagic[7] = '1';
    const Case cases[] = {
        {"bad checksum", flipped},
        {"one byte cut", cut},
        {"trailing byte", trailing},
        {"trailing byte inside a resealed payload", Reseal(trailingInside)},
        {"another format", otherMagic},
        {"bridge index of another length", bridgeOfAnotherLength},
        {"length after the bridge past the longest length", newLengthTooLong},
        {"bridge fields under the magic without a bridge", Reseal(bridgeFieldsWithoutMagic)},
        {"index ../DATA0.TRW", indexNamed("../DATA0.TRW")},
        {"index a/DATA0.TRW", indexNamed("a/DATA0.TRW")},
        {"index /tmp/DATA0.TRW", indexNamed("/tmp/DATA0.TRW")},
        {"index a\\DATA0.TRW", indexNamed("a\\DATA0.TRW")},
        {"index that is a package", indexNamed("DATA1.TRW")},
        {"package ../DATA2.TRW", packageNamed("../DATA2.TRW")},
        {"package a/b", packageNamed("a/b")},
        {"package /etc/passwd", packageNamed("/etc/passwd")},
        {"package named as the index", packageNamed("DATA0.TRW")},
        {"package named as another package", packageNamed("DATA3.TRW")},
        {"index image not whole records", encoded([](RewriteJournal& j) {
             Bytes image = j.indexImage.ToBytes();
             // 128 bytes become 129, which is no longer a multiple of 32.
             image.push_back(1);
             j.indexImage = std::move(image);
         })},
        {"index image shorter than its header", encoded([](RewriteJournal& j) {
             // Keeps 8 bytes of the 32-byte header.
             j.indexImage = Bytes(j.indexImage.begin(), j.indexImage.begin() + 8);
         })},
        {"new index of another length",
         encoded([](RewriteJournal& j) { j.nNewIndexLength += 32; })},
        {"tail past the original length",
         encoded([](RewriteJournal& j) { j.packages[0].nTailOffset = 201; })},
        {"extent past the original length",
         encoded([](RewriteJournal& j) { j.packages[0].extents[1].nLength = 101; })},
        {"extent before the tail",
         encoded([](RewriteJournal& j) { j.packages[0].extents[0].nOffset = 60; })},
        {"overlapping extents",
         encoded([](RewriteJournal& j) { j.packages[0].extents[1].nOffset = 75; })},
        {"empty extent", encoded([](RewriteJournal& j) { j.packages[0].extents[0].nLength = 0; })},
        {"package number 7", encoded([](RewriteJournal& j) { j.packages[0].nPackage = 7; })},
        {"the same package twice",
         encoded([](RewriteJournal& j) { j.packages.push_back(j.packages[0]); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewriteJournal j;
        Status s = DecodeJournal(c.bytes, j);
        EXPECT_FALSE(s.ok());
        // Kind and text are the same for every defect, so callers need to handle only one error
        // for a damaged journal.
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt);
        EXPECT_EQ(s.message(), "写入游戏数据时的恢复记录 typekiln-journal.bin 已损坏");
    }
}

// A journal read from a file (here after a record's own head, as the
// restore record keeps it) holds no index: every use of its index reads the
// file, over more than one slice, and gives the bytes a held image would.
TEST(RewriteJournal, FromAFileItsIndexStaysThereAndReadsAsTheHeldOne) {
    const std::string path = "/backup/record";
    // A start other than zero shows any place that forgets to add it when it reads from the file.
    const std::uint64_t head = 40;
    RewriteJournal held = SampleJournal();
    // 32 + 32 * 70000 is 2240032 bytes, which takes three slices of 1048576 bytes, the last one
    // only partly filled.
    held.indexImage = PatternBytes(32 + 32 * 70000, 6);  // over two megabytes
    // The length is a field of its own and has to follow the longer image, since a journal whose
    // two lengths differ is refused.
    held.nNewIndexLength = held.indexImage.size();
    const Bytes image = held.indexImage.ToBytes();
    const Bytes encoded = EncodeJournalToBytes(held, ExtentPattern);
    Bytes file(head, 0xEE);
    file.insert(file.end(), encoded.begin(), encoded.end());
    MemoryFileOps disk;
    disk.PutFile(path, file);

    RewriteJournal inFile;
    ASSERT_TRUE(DecodeJournalFileAt(path, head, disk, inFile).ok());
    EXPECT_TRUE(inFile.bIndexInFile);
    // The index is not held in memory, yet its length is known; code that needs the length has to
    // ask IndexLength and not the empty image.
    EXPECT_TRUE(inFile.indexImage.empty());
    EXPECT_EQ(inFile.IndexLength(), image.size());

    Bytes read(image.size());
    ASSERT_TRUE(ReadJournalIndex(inFile, path, disk, 0, read).ok());
    EXPECT_EQ(read, image);
    // Two bytes from the last position reach one past the index. The file does go on there, so the
    // read must be refused by the index's own length and not by the end of the file.
    Bytes pastTheEnd(2);
    EXPECT_EQ(ReadJournalIndex(inFile, path, disk, image.size() - 1, pastTheEnd).kind(),
              ErrorKind::kCorrupt);
    std::uint32_t crc = 0;
    ASSERT_TRUE(JournalIndexCrc(inFile, path, disk, crc).ok());
    EXPECT_EQ(crc, Crc32(0, image));

    // Written again from the file, it is the journal it was read from.
    auto fromFile = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        // Hands the encoder the index piece by piece, as ExtentPattern does for the extents.
        return ReadJournalIndex(inFile, path, disk, offset, out);
    };
    Bytes again;
    // Gathers the pieces in the order they come; joined together they must be the whole journal.
    auto collect = [&](ByteSpan data) {
        again.insert(again.end(), data.begin(), data.end());
        return Status::Success();
    };
    ASSERT_TRUE(EncodeJournal(inFile, ExtentPattern, collect, fromFile).ok());
    EXPECT_EQ(again, encoded);
    // Without a source for the index the encoder has nothing to write in its place and must fail,
    // rather than produce a journal with an empty index. The collected bytes have been compared
    // already, so what this call adds to them does not matter.
    EXPECT_FALSE(EncodeJournal(inFile, ExtentPattern, collect).ok());

    // Put back into the game folder whole, through a temporary file that goes.
    disk.PutFile("/game/DATA0.TRW", Bytes(64, 1));
    ASSERT_TRUE(PutOriginalIndexBack("/game/DATA0.TRW", inFile, path, disk).ok());
    Bytes putBack;
    ASSERT_TRUE(disk.ReadFile("/game/DATA0.TRW", putBack).ok());
    // The file had 64 bytes of something else, so equality shows that it was replaced as a whole
    // and not written over in part.
    EXPECT_EQ(putBack, image);
    EXPECT_FALSE(disk.Exists(std::string("/game/DATA0.TRW") + INDEX_TEMP_SUFFIX));

    // An index file compared with the journal's original, held or in the file.
    auto changedAt = [&](std::size_t at) {
        Bytes b = image;
        // Changes a single bit and leaves the length alone, so only a comparison of the contents
        // can tell.
        b[at] ^= 0x01;
        return b;
    };
    Bytes longer = image;
    // The added record is all zeros and the first part is unchanged, so comparing only the
    // original's length would miss it.
    longer.insert(longer.end(), 32, 0);
    Bytes shorter(image.begin(), image.end() - 32);
    struct Case {
        const char* name;
        Bytes index;
        bool bOriginal;
    };
    const Case cases[] = {
        {"the original", image, true},
        {"first byte changed", changedAt(0), false},
        {"a byte in the second slice changed", changedAt((std::size_t(1) << 20) + 5), false},
        {"last byte changed", changedAt(image.size() - 1), false},
        {"a record longer", longer, false},
        {"a record shorter", shorter, false},
    };
    for (const Case& c : cases) {
        // Each index is compared both with the held image and with the one in the file, which must
        // give the same answer.
        for (const RewriteJournal* journal : {&held, &inFile}) {
            SCOPED_TRACE(std::string(c.name) +
                         (journal->bIndexInFile ? ", in the file" : ", held"));
            disk.PutFile("/game/DATA0.TRW", c.index);
            IndexFileState state;
            ASSERT_TRUE(ReadIndexFileState("/game/DATA0.TRW", *journal, path, disk, state).ok());
            EXPECT_EQ(state.bOriginal, c.bOriginal);
            // Length and checksum describe the file on disk and not the journal. They must cover
            // the whole file even when it differs from the original, so the reading cannot stop at
            // the first difference.
            EXPECT_EQ(state.nLength, c.index.size());
            EXPECT_EQ(state.nCrc, Crc32(0, c.index));
        }
    }
}

TEST(RewriteJournal, ChecksumOfAnyLengthIsTheSameInOnePieceOrMany) {
    Bytes data = PatternBytes(1 << 20, 9);
    std::uint32_t whole = Crc32(0, data);
    // Compared with zlib's own function, so the two ways of calling Crc32 cannot agree on a wrong
    // value.
    EXPECT_EQ(whole, std::uint32_t(crc32(0, data.data(), uInt(data.size()))));
    std::uint32_t pieces = 0;
    // Each piece continues from the checksum of the one before. The pieces do not divide the data
    // evenly: 1048 of them have 1000 bytes and the last has 576.
    for (std::size_t at = 0; at < data.size(); at += 1000)
        pieces = Crc32(pieces,
                       ByteSpan(data).subspan(at, std::min<std::size_t>(1000, data.size() - at)));
    EXPECT_EQ(pieces, whole);
}

// Journals that must not be applied: the archive stays exactly as it is, the
// journal is kept under another name, and recovery keeps failing (so writing
// commands refuse) until the player has dealt with it.
TEST(RewriteRecovery, JournalsThatDoNotFitAreSetAsideNeverApplied) {
    const std::string journalPath = std::string(kGame) + JOURNAL_FILE_NAME;
    const std::string asidePath = std::string(kGame) + JOURNAL_SET_ASIDE_NAME;
    MemoryFileOps crashedA = CrashedMidRewrite(40);
    Bytes journalA;
    ASSERT_TRUE(crashedA.ReadFile(journalPath, journalA).ok());
    RewriteJournal decodedA;
    ASSERT_TRUE(DecodeJournal(journalA, decodedA).ok());

    // Builds a journal that is well formed but untrue, by changing fields of a real one and
    // encoding it again with a fitting length and checksum. Some of these cases can be caught only
    // by comparing the journal with the folder.
    auto forged = [&](std::function<void(RewriteJournal&)> change) {
        RewriteJournal j = decodedA;
        change(j);
        // The extents keep their bytes from the real journal.
        return EncodeJournalToBytes(j, [&](const JournalPackage& p, std::uint64_t offset,
                                           std::span<std::uint8_t> out) {
            // Looks for the extent that holds the whole requested slice. The changed journal was
            // copied from the decoded one, so its data positions still point into the real
            // journal's bytes.
            for (const JournalExtent& e : p.extents)
                if (offset >= e.nOffset && offset + out.size() <= e.nOffset + e.nLength) {
                    std::uint64_t at = e.nDataAt + (offset - e.nOffset);
                    if (at + out.size() <= journalA.size()) {
                        std::copy_n(journalA.begin() + std::ptrdiff_t(at), out.size(), out.begin());
                        return Status::Success();
                    }
                }
            // Used when no extent covers the slice; zeros keep the encoding going so that the
            // forged journal gets made.
            std::fill(out.begin(), out.end(), 0);
            return Status::Success();
        });
    };
    // The folder is a function and not a disk, so each case builds its own when it runs.
    struct Case {
        const char* name;
        std::function<MemoryFileOps()> folder;
        Bytes journal;
    };
    Bytes flipped = journalA;
    flipped[flipped.size() / 3] ^= 0x01;
    Bytes cut(journalA.begin(), journalA.end() - 1);
    const Case cases[] = {
        {"another archive's journal in a clean folder", [] { return GameDisk(90); }, journalA},
        {"another archive's journal in a folder that crashed", [] { return CrashedMidRewrite(90); },
         journalA},
        {"one bit flipped in a folder that really crashed", [] { return CrashedMidRewrite(40); },
         flipped},
        {"one byte cut in a folder that really crashed", [] { return CrashedMidRewrite(40); }, cut},
        {"index named as a package", [] { return CrashedMidRewrite(40); },
         forged([](RewriteJournal& j) { j.strIndexFile = "DATA10.TRW"; })},
        {"package to grow to 64 GiB", [] { return CrashedMidRewrite(40); },
         forged([](RewriteJournal& j) {
             // The value is widened to 64 bits before the shift, since 64 shifted by 30 does not
             // fit in 32 bits. Applying such a journal would grow a package to 68719476736 bytes.
             for (JournalPackage& p : j.packages) p.nOriginalLength = std::uint64_t(64) << 30;
         })},
        {"index emptied", [] { return CrashedMidRewrite(40); }, forged([](RewriteJournal& j) {
             // Leaves the header and no records, and sets the new length to the same 32 bytes so
             // that the two lengths still agree.
             j.indexImage = Bytes(j.indexImage.begin(), j.indexImage.begin() + 32);
             j.nNewIndexLength = 32;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileOps disk = c.folder();
        // Takes the place of the journal that a crashed folder already has.
        disk.PutFile(journalPath, c.journal);
        // Taken after the crash, so in those folders it includes half-written packages. Refusing
        // the journal means leaving these exactly as they are, too.
        auto before = ArchiveFiles(disk);
        RecoveryOutcome outcome;
        Status s = RecoverInterruptedRewrite(kGame, disk, outcome);
        EXPECT_EQ(s.kind(), ErrorKind::kCorrupt) << s.message();
        EXPECT_EQ(outcome, RecoveryOutcome::kJournalSetAside);
        EXPECT_NE(s.message().find("校验"), std::string::npos) << s.message();
        // The restore is the front ends' to offer, each its own way.
        EXPECT_EQ(s.message().find("restore"), std::string::npos) << s.message();
        EXPECT_EQ(ArchiveFiles(disk), before);
        EXPECT_FALSE(disk.Exists(journalPath));
        Bytes kept;
        ASSERT_TRUE(disk.ReadFile(asidePath, kept).ok());
        // The journal is moved and not rewritten: whoever looks into the damage later finds the
        // same bytes.
        EXPECT_EQ(kept, c.journal);
        // Still refused at the next start, until the player removes it.
        Status again = RecoverInterruptedRewrite(kGame, disk, outcome);
        EXPECT_EQ(again.kind(), ErrorKind::kCorrupt);
        EXPECT_EQ(outcome, RecoveryOutcome::kJournalSetAside);
        ASSERT_TRUE(disk.Remove(asidePath).ok());
        // Once the kept journal is gone, recovery has nothing to act on and succeeds, although the
        // packages of a crashed folder are still half written.
        EXPECT_TRUE(RecoverInterruptedRewrite(kGame, disk, outcome).ok());
    }
}

// A rewrite stopped right after its journal changed nothing: rollback finds
// every file as it was, writes none of them (they may be read-only or
// immutable) and removes the journal.
TEST(RewriteRecovery, AnUnchangedArchiveNeedsNoWriteAndLosesItsJournal) {
    MemoryFileOps probe = GameDisk(40);
    FaultyFileOps counter(probe, FaultyFileOps::Mode::kNone, 0);
    ASSERT_TRUE(RunRewrite(counter).ok());
    // Needs a name because ArchiveFiles takes a non-const reference, which cannot bind to a
    // temporary.
    auto base = GameDisk(40);
    auto before = ArchiveFiles(base);
    bool found = false;
    for (int k = 1; k <= counter.ChangingCalls() && !found; ++k) {
        MemoryFileOps disk = GameDisk(40);
        FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
        (void)RunRewrite(faulty);
        MemoryFileOps crashed = disk.AfterCrash(false);
        // Wanted is a stop where the journal is there but no archive file differs yet; stops
        // earlier or later are passed over.
        if (!crashed.Exists(std::string(kGame) + JOURNAL_FILE_NAME) ||
            ArchiveFiles(crashed) != before)
            continue;
        found = true;
        // With every archive file marked read-only, writing the same bytes back would show as a
        // failure instead of passing unseen.
        for (const auto& [path, bytes] : before) crashed.m_readOnly.insert(path);
        RecoveryOutcome outcome;
        Status s = RecoverInterruptedRewrite(kGame, crashed, outcome);
        EXPECT_TRUE(s.ok()) << s.message();
        // This outcome is kept apart from kRolledBack, so the caller can tell that no archive file
        // had to be put back.
        EXPECT_EQ(outcome, RecoveryOutcome::kDiscardedJournal);
        EXPECT_FALSE(crashed.Exists(std::string(kGame) + JOURNAL_FILE_NAME));
        EXPECT_EQ(ArchiveFiles(crashed), before);
    }
    // Without this the test would pass even if no stop had fitted and nothing had been checked.
    EXPECT_TRUE(found);
}

// With nothing to recover, recovery only looks: it works on read-only media.
TEST(RewriteRecovery, NothingToDoChangesNothing) {
    MemoryFileOps disk = GameDisk(40);
    FaultyFileOps counter(disk, FaultyFileOps::Mode::kNone, 0);
    RecoveryOutcome outcome;
    EXPECT_TRUE(RecoverInterruptedRewrite(kGame, counter, outcome).ok());
    EXPECT_EQ(outcome, RecoveryOutcome::kNothingToDo);
    // The count includes calls that cancel out, such as making a file and removing it again, which
    // a look at the disk afterwards would not show.
    EXPECT_EQ(counter.ChangingCalls(), 0);
}

// A journal of this folder that names its index differently is rolled back
// through that name, and its leftovers go with it.
TEST(RewriteRecovery, UsesTheJournalsOwnIndexName) {
    MemoryFileOps crashed = CrashedMidRewrite(40);
    MemoryFileOps renamed;
    MemoryFileOps clean = GameDisk(40);
    auto before = ArchiveFiles(clean);
    // Renames the archive's files from DATA to GAME and leaves other paths alone:
    // "/game/DATA2.TRW" becomes "/game/GAME2.TRW". Index and packages change together, so the
    // folder is still a consistent archive.
    for (auto& [path, bytes] : crashed.Files()) {
        std::string name = path;
        if (path.rfind(std::string(kGame) + "DATA", 0) == 0)
            name = std::string(kGame) + "GAME" + path.substr(std::string(kGame).size() + 4);
        renamed.PutFile(name, bytes);
    }
    // The journal names the files it wrote; give it the new names.
    RewriteJournal j;
    Bytes bytes;
    ASSERT_TRUE(renamed.ReadFile(std::string(kGame) + JOURNAL_FILE_NAME, bytes).ok());
    ASSERT_TRUE(DecodeJournal(bytes, j).ok());
    // The decoded journal stays as it was, because its data positions are needed to find the
    // extent bytes while the changed copy is encoded.
    RewriteJournal changed = j;
    changed.strIndexFile = "GAME0.TRW";
    for (JournalPackage& p : changed.packages) p.strFile = "GAME" + p.strFile.substr(4);
    Bytes rewritten = EncodeJournalToBytes(
        changed, [&](const JournalPackage& p, std::uint64_t offset, std::span<std::uint8_t> out) {
            for (std::size_t k = 0; k < p.extents.size(); ++k) {
                // The package's index is worked out from its address. This holds only while the
                // encoder passes references to the elements of changed.packages and not copies of
                // them.
                const JournalExtent& e = j.packages[&p - changed.packages.data()].extents[k];
                if (offset >= e.nOffset && offset + out.size() <= e.nOffset + e.nLength) {
                    std::copy_n(bytes.begin() + std::ptrdiff_t(e.nDataAt + (offset - e.nOffset)),
                                out.size(), out.begin());
                    return Status::Success();
                }
            }
            // A slice that no extent covers is an error here, since this journal has to be true to
            // be rolled back.
            return Status::Fail("extent not found");
        });
    ASSERT_FALSE(rewritten.empty());
    renamed.PutFile(std::string(kGame) + JOURNAL_FILE_NAME, rewritten);
    // A leftover temporary index under the new name; recovery can find it only by taking the index
    // name from the journal.
    renamed.PutFile(std::string(kGame) + "GAME0.TRW" + INDEX_TEMP_SUFFIX, Bytes(5, 1));
    RecoveryOutcome outcome;
    Status s = RecoverInterruptedRewrite(kGame, renamed, outcome);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(outcome, RecoveryOutcome::kRolledBack);
    // Compares each file with its counterpart from the clean folder, so the rollback must have
    // reached the packages and the index under their new names.
    for (const auto& [path, data] : before) {
        std::string name = std::string(kGame) + "GAME" + path.substr(std::string(kGame).size() + 4);
        Bytes now;
        ASSERT_TRUE(renamed.ReadFile(name, now).ok()) << name;
        EXPECT_EQ(now, data) << name;
    }
    EXPECT_FALSE(renamed.Exists(std::string(kGame) + "GAME0.TRW" + INDEX_TEMP_SUFFIX));
}

// A second rewrite goes over the first one's font, so it commits a bridge
// index first. Stopped anywhere once its new index is on disk (the bytes
// under the bridge written over), the next start finishes it rather than
// undo it; stopped before, it is undone. Either way the archive is whole.
TEST(RewriteRecovery, ABridgedRewriteStoppedPastItsNewIndexIsFinishedNotUndone) {
    MemoryFileOps first = GameDisk(3);
    ASSERT_TRUE(RunRewrite(first).ok());
    // The second replacement is larger than the 400000 bytes of the first, so the two results
    // cannot be mistaken for each other.
    first.PutFile(EntryBinPath(kWork, 1050), ContainerOf(PatternBytes(600000, 9)));
    const auto before = ArchiveFiles(first);
    MemoryFileOps whole = first.AfterCrash(false);
    FaultyFileOps counter(whole, FaultyFileOps::Mode::kNone, 0);
    ASSERT_TRUE(RunRewrite(counter).ok());
    const auto after = ArchiveFiles(whole);
    int finished = 0;
    int undone = 0;
    for (int k = 1; k <= counter.ChangingCalls(); ++k) {
        SCOPED_TRACE("stopped at call " + std::to_string(k));
        MemoryFileOps disk = first.AfterCrash(false);
        FaultyFileOps faulty(disk, FaultyFileOps::Mode::kCrash, k);
        (void)RunRewrite(faulty);
        // Writes not yet flushed are lost, so finishing can rely only on what the rewrite had
        // flushed by then.
        MemoryFileOps crashed = disk.AfterCrash(true);
        RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
        ASSERT_TRUE(RecoverInterruptedRewrite(kGame, crashed, outcome).ok());
        EXPECT_FALSE(crashed.Exists(std::string(kGame) + JOURNAL_FILE_NAME));
        const auto now = ArchiveFiles(crashed);
        if (outcome == RecoveryOutcome::kFinished) {
            ++finished;
            // A finished rewrite must match an uninterrupted one byte for byte and not merely hold
            // the same entries.
            EXPECT_EQ(now, after);
        } else if (outcome == RecoveryOutcome::kRolledBack) {
            ++undone;
            EXPECT_EQ(now, before);
        } else {
            // The remaining outcomes come from stops where recovery had no file to put back and no
            // rewrite to finish; either side is right, but a mixture is not.
            EXPECT_TRUE(now == before || now == after);
        }
    }
    // Both counts must be above zero, or the stops never fell on both sides of the point where
    // undoing gives way to finishing.
    EXPECT_GT(finished, 0);
    EXPECT_GT(undone, 0);
}
