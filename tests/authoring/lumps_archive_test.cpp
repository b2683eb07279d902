// The archive writer and reader, lump names and memory images.
#include <gtest/gtest.h>

#include "archive/scratch_dir.h"
#include "lumps/archive.h"

using namespace qx::authoring;

TEST(LumpsArchive, SerializesNameNulSizeHighWordFirstThenData) {
    Errors errors;
    Archive a;
    // The size needs more than 16 bits, so both size words are non-zero and swapping them would
    // show.
    Bytes big(0x12345, 7);
    ASSERT_TRUE(a.add("abc.gen", {1, 2}, errors));
    ASSERT_TRUE(a.add("X.T100", big, errors));
    Bytes out = a.serialize();
    // The name was added in lower case and is written in upper case. The 14 bytes are 7 of name,
    // the NUL, 4 of size and 2 of data.
    const Bytes head = {'A', 'B', 'C', '.', 'G', 'E', 'N', 0, 0, 0, 2, 0, 1, 2};
    ASSERT_GE(out.size(), head.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 14), head);
    // 0x00012345: high word 0x0001 (01 00), then low word 0x2345 (45 23).
    const Bytes size2 = {'X', '.', 'T', '1', '0', '0', 0, 0x01, 0x00, 0x45, 0x23};
    EXPECT_EQ(Bytes(out.begin() + 14, out.begin() + 25), size2);
    // The second entry's header takes 7 bytes for the name with its NUL and 4 for the size, so its
    // data starts at 14 + 11 = 25.
    EXPECT_EQ(out.size(), 25u + big.size());
    EXPECT_TRUE(errors.ok());
}

TEST(LumpsArchive, RoundTripsThroughTheReaderWithOffsets) {
    Errors errors;
    Archive a;
    a.add("ARCHINYM.LMP", {'T'}, errors);
    a.add("T.GEN", {}, errors);
    // 40000 does not fit a signed 16-bit word, so reading the low size word with its sign would
    // give a wrong length here.
    a.add("t.mas", Bytes(40000, 3), errors);
    a.add("T.GEN", {9, 9}, errors);  // same name replaces in place
    ArchiveContents c = readArchive(a.serialize());
    ASSERT_TRUE(c.complete) << c.stopReason;
    ASSERT_EQ(c.entries.size(), 3u);
    EXPECT_EQ(c.entries[1].name, "T.GEN");
    EXPECT_EQ(c.entries[1].data, (Bytes{9, 9}));
    EXPECT_EQ(c.entries[1].offset, 18u);  // "ARCHINYM.LMP" + NUL + size + 1 byte
    EXPECT_EQ(c.entries[2].name, "T.MAS");
    EXPECT_EQ(c.entries[2].data.size(), 40000u);
    // The header of this entry is 10 bytes: 5 of name, the NUL and 4 of size.
    EXPECT_EQ(c.entries[2].dataOffset, c.entries[2].offset + 10);
}

// The accepted names have one to eight characters before an optional single dot and at most 12 in
// all. "ABCDEFGHI.LM" has just 12 but fails on its nine-character first part. Separators, colons,
// spaces and tabs are refused.
TEST(LumpsArchive, LumpNamesAreChecked) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"A", true},          {"ABCDEFGH.LMP", true}, {"X.T100", true},      {"42.VKX", true},
        {"", false},          {"ABCDEFGHI.LM", false}, {"ABCDEFGH.LMPX", false}, {"A\\B", false},
        {"A/B", false},       {"C:X", false},         {"..", false},         {"A..B", false},
        {".GEN", false},      {"A.B.C", false},       {"A\tB", false},       {"A B", false},
    };
    for (const auto& c : cases) {
        Errors errors;
        Archive a;
        EXPECT_EQ(a.add(c.name, {}, errors), c.ok) << c.name;
        EXPECT_EQ(errors.ok(), c.ok) << c.name;
        if (!c.ok) {
            // A refused name must leave the archive as it was, and the message must quote the
            // name.
            EXPECT_TRUE(a.entries.empty());
            EXPECT_NE(errors.text().find("lump \"" + std::string(c.name) + "\""), std::string::npos) << errors.text();
        }
    }
}

// All the damage is in the second entry. The reader keeps the whole first entry and gives as its
// stop offset the start of the damaged one, 11, not the byte where the fault lies.
TEST(LumpsArchive, ReaderStopsAtDamageAndSaysWhere) {
    Errors errors;
    Archive a;
    a.add("ONE", {1, 2, 3}, errors);
    a.add("TWO", {4}, errors);
    const Bytes good = a.serialize();  // ONE entry: 4 + 4 + 3 = 11 bytes; TWO: 4 + 4 + 1
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t entries;
        std::uint64_t stop;
    };
    Bytes cutData(good.begin(), good.end() - 1);
    // This cut leaves the name, its NUL and two of the four size bytes; the next one leaves two
    // letters of the name and no NUL.
    Bytes cutSize(good.begin(), good.begin() + 11 + 6);
    Bytes cutName(good.begin(), good.begin() + 11 + 2);
    Bytes badName = good;
    badName[11] = '\\';
    Bytes longName = good;
    // With 13 letters put in front of TWO, the name passes the 12-character limit before its NUL
    // is reached.
    longName.insert(longName.begin() + 11, 13, 'Z');
    Bytes dotted = good;
    // The name turns into "T..", which breaks the rule on dots although its length is fine.
    dotted[12] = '.';
    dotted[13] = '.';
    const Case cases[] = {
        {"data short", cutData, 1, 11}, {"size short", cutSize, 1, 11}, {"name short", cutName, 1, 11},
        {"backslash", badName, 1, 11},  {"13 characters", longName, 1, 11}, {"dot dot", dotted, 1, 11},
    };
    for (const auto& c : cases) {
        ArchiveContents r = readArchive(c.bytes);
        EXPECT_FALSE(r.complete) << c.what;
        EXPECT_EQ(r.entries.size(), c.entries) << c.what;
        EXPECT_EQ(r.stopOffset, c.stop) << c.what;
        EXPECT_FALSE(r.stopReason.empty()) << c.what;
    }
    // An archive with no bytes counts as complete and empty, not as cut short.
    EXPECT_TRUE(readArchive({}).complete);
}

TEST(LumpsArchive, MemoryImageHeaderAndParsing) {
    Bytes img = memoryImage({0xAA, 0xBB, 0xCC});
    ASSERT_EQ(img.size(), 10u);
    EXPECT_EQ(img[0], 0xFD);
    // The data length is the word at byte 5, the last field of the 7-byte header.
    EXPECT_EQ(getWord(img, 5), 3);
    Bytes data;
    std::string why;
    ASSERT_TRUE(parseMemoryImage(img, data, why));
    EXPECT_EQ(data, (Bytes{0xAA, 0xBB, 0xCC}));
    // Extra bytes after the stated length are accepted by default and refused only when the last
    // argument is true.
    img.push_back(0);
    EXPECT_TRUE(parseMemoryImage(img, data, why));
    EXPECT_FALSE(parseMemoryImage(img, data, why, true));
    EXPECT_FALSE(parseMemoryImage(Bytes(img.begin(), img.begin() + 8), data, why));  // says 3, holds 1
    EXPECT_FALSE(parseMemoryImage({0xFD, 0, 0}, data, why));
}

TEST(LumpsArchive, WriteFileReportsAPathThatCannotBeCreated) {
    qx::test::ScratchDir dir;
    Errors errors;
    Archive a;
    a.add("A", {1}, errors);
    EXPECT_TRUE(a.writeFile(dir / "ok.rpg", errors));
    EXPECT_FALSE(a.writeFile(dir / "missing/sub/x.rpg", errors));
    // The count covers both calls, so the successful write added no error and the failed one added
    // exactly one.
    EXPECT_EQ(errors.count(), 1u);
}
