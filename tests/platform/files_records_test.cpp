// Record files, byte copies, memory images, file queries, copies and case-insensitive names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "files_fixture.h"

namespace qx::filestest {
namespace {

using RecordFiles = FilesFixture;

TEST_F(RecordFiles, ReadsRecordAtIndexTimesSize) {
    writeFile(path("data.bin"), counting(1000));
    std::vector<Word> a(50, -1);
    bindRecordBuffer(*pf, a.data(), 80, -1);
    readRecord(*pf, path("data.bin"), 3, 0);
    EXPECT_EQ(arrayBytes(a, 0, 80), counting(80, 240));
    EXPECT_EQ(a[40], -1);  // nothing past the record size
}

TEST_F(RecordFiles, ReadsThatFindNothingLeaveTheArray) {
    writeFile(path("data.bin"), counting(1000));
    std::vector<Word> a(50, 0x1234);
    const std::vector<Word> before = a;
    bindRecordBuffer(*pf, a.data(), 80, 0);
    pf->video.pages[0].fill(7);
    for (std::int64_t r : {std::int64_t{13}, std::int64_t{1000}, std::int64_t{-1}}) {
        readRecord(*pf, path("data.bin"), r, 0);
        EXPECT_EQ(a, before) << "record " << r;
    }
    EXPECT_EQ(pf->video.pages[0][0], 0x34);  // the file opened: the unchanged array still goes to the page
    pf->video.pages[0].fill(7);
    readRecord(*pf, path("missing.bin"), 0, 0);
    EXPECT_EQ(a, before);
    EXPECT_EQ(pf->video.pages[0][0], 7);  // a file that cannot be opened leaves the page as well

    // A short read fills the front and keeps the rest.
    readRecord(*pf, path("data.bin"), 12, 0);  // bytes 960..999 of 1000
    EXPECT_EQ(arrayBytes(a, 0, 40), counting(40, 960));
    EXPECT_EQ(arrayBytes(a, 40, 40), arrayBytes(before, 40, 40));
}

TEST_F(RecordFiles, IndexIsAnUnsigned32BitProduct) {
    writeFile(path("data.bin"), counting(600));
    std::vector<Word> a(8, 0);
    // 2^28 x 16 = 2^32 wraps to byte 0, (2^28 + 2) x 16 to byte 32.
    bindRecordBuffer(*pf, a.data(), 16, -1);
    readRecord(*pf, path("data.bin"), std::int64_t{1} << 28, 0);
    EXPECT_EQ(arrayBytes(a, 0, 16), counting(16, 0));
    readRecord(*pf, path("data.bin"), (std::int64_t{1} << 28) + 2, 0);
    EXPECT_EQ(arrayBytes(a, 0, 16), counting(16, 32));
}

TEST_F(RecordFiles, BoundPageGetsTheRecordFromItsRow) {
    writeFile(path("sprites.pt4"), counting(3200));
    std::vector<Word> a(800, 0);
    bindRecordBuffer(*pf, a.data(), 1600, 2);
    readRecord(*pf, path("sprites.pt4"), 1, 5);
    const auto& page = pf->video.pages[2];
    for (int k = 0; k < 1600; ++k) ASSERT_EQ(page[static_cast<std::size_t>(1600 + k)], static_cast<std::uint8_t>(1600 + k));
    EXPECT_EQ(page[1599], 0);
    EXPECT_EQ(page[3200], 0);
}

TEST_F(RecordFiles, PageCopiesStopAtThePageEnd) {
    writeFile(path("big.bin"), counting(32000));
    std::vector<Word> a(16000, 0);
    bindRecordBuffer(*pf, a.data(), 32000, 0);
    pf->video.pages[1].fill(9);
    readRecord(*pf, path("big.bin"), 0, 150);  // row 150: 16000 bytes fit, 16000 would run on
    EXPECT_EQ(pf->video.pages[0][63999], static_cast<std::uint8_t>(15999));
    EXPECT_EQ(pf->video.pages[1][0], 9);
    readRecord(*pf, path("big.bin"), 0, -10);  // the part before the page is left out
    EXPECT_EQ(pf->video.pages[0][0], static_cast<std::uint8_t>(3200));

    // Writing from a page past its end: the array keeps what lies beyond.
    for (auto& w : a) w = 0x0505;
    writeRecord(*pf, path("out.bin"), 0, 199);
    Bytes out = readFile(path("out.bin"));
    ASSERT_EQ(out.size(), 32000u);
    EXPECT_EQ(out[319], pf->video.pages[0][63999]);
    EXPECT_EQ(out[320], 5);
    EXPECT_EQ(pf->video.pages[1][0], 9);
}

TEST_F(RecordFiles, WriteRecordCreatesExtendsAndOverwrites) {
    std::vector<Word> a(10, 0);
    copyStringToBuffer("ABCDEFGHIJ", a.data(), 0);
    bindRecordBuffer(*pf, a.data(), 10, -1);
    writeRecord(*pf, path("new.bin"), 5, 0);
    Bytes out = readFile(path("new.bin"));
    ASSERT_GE(out.size(), 60u);
    EXPECT_EQ(std::string(out.begin() + 50, out.begin() + 60), "ABCDEFGHIJ");

    copyStringToBuffer("0123456789", a.data(), 0);
    writeRecord(*pf, path("new.bin"), 0, 0);
    out = readFile(path("new.bin"));
    EXPECT_EQ(out.size(), 60u);  // record 0 rewritten in place, the rest kept
    EXPECT_EQ(std::string(out.begin(), out.begin() + 10), "0123456789");
    EXPECT_EQ(std::string(out.begin() + 50, out.begin() + 60), "ABCDEFGHIJ");
}

TEST_F(RecordFiles, WriteRecordTakesTheBoundPageRow) {
    auto& page = pf->video.pages[3];
    for (int i = 0; i < 640; ++i) page[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::vector<Word> a(160, 0);
    bindRecordBuffer(*pf, a.data(), 320, 3);
    writeRecord(*pf, path("row.bin"), 0, 1);
    EXPECT_EQ(readFile(path("row.bin")), counting(320, 320));
    EXPECT_EQ(arrayBytes(a, 0, 320), counting(320, 320));  // the array was filled from the page first
}

TEST_F(RecordFiles, NothingBoundOrNothingOpenDoesNothing) {
    bindRecordBuffer(*pf, nullptr, 10, -1);
    readRecord(*pf, path("x.bin"), 0, 0);
    writeRecord(*pf, path("x.bin"), 0, 0);
    EXPECT_FALSE(std::filesystem::exists(path("x.bin")));
    std::vector<Word> a(4, 0);
    bindRecordBuffer(*pf, a.data(), 8, -1);
    writeRecord(*pf, path("no/such/dir.bin"), 0, 0);
    std::filesystem::create_directory(path("adir"));
    writeRecord(*pf, path("adir"), 0, 0);
    EXPECT_TRUE(std::filesystem::is_directory(path("adir")));
}

TEST(RecordStrings, CopyBytesAtAnyOffset) {
    std::vector<Word> a(4, 0);
    copyStringToBuffer("xyz", a.data(), 1);
    EXPECT_EQ(wordByte(a.data(), 0), 0);
    EXPECT_EQ(wordByte(a.data(), 1), 'x');
    EXPECT_EQ(a[1], static_cast<Word>('y' | ('z' << 8)));
    std::string s = "....";
    copyBufferToString(a.data(), 1, s);
    EXPECT_EQ(s, std::string("xyz\0", 4));
    std::string empty;
    copyBufferToString(a.data(), 0, empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(RecordFiles, MemoryImageCopiesAtMostWhatIsThere) {
    struct Case {
        int statedLength, dataBytes;
        std::size_t maxBytes;
        int copied;
    };
    for (Case c : {Case{10, 10, 100, 10}, Case{10, 6, 100, 6}, Case{10, 20, 100, 10}, Case{10, 10, 4, 4},
                   Case{65535, 3, 100, 3}, Case{0, 5, 100, 0}}) {
        Bytes file = {0xFD, 0, 0x90, 0, 0, static_cast<std::uint8_t>(c.statedLength & 255),
                      static_cast<std::uint8_t>(c.statedLength >> 8)};
        Bytes data = counting(static_cast<std::size_t>(c.dataBytes), 1);
        file.insert(file.end(), data.begin(), data.end());
        writeFile(path("image.mas"), file);
        std::vector<Word> a(8, -1);
        EXPECT_TRUE(loadMemoryImage(path("image.mas"), a.data(), c.maxBytes));
        EXPECT_EQ(arrayBytes(a, 0, c.copied), counting(static_cast<std::size_t>(c.copied), 1));
        EXPECT_EQ(wordByte(a.data(), c.copied), 0xFF) << "stated " << c.statedLength << " max " << c.maxBytes;
    }
    writeFile(path("short.mas"), {0xFD, 0, 0});
    std::vector<Word> a(4, -1);
    EXPECT_TRUE(loadMemoryImage(path("short.mas"), a.data(), 8));
    EXPECT_EQ(a[0], -1);
    EXPECT_FALSE(loadMemoryImage(path("missing.mas"), a.data(), 8));
}

TEST_F(RecordFiles, NamesAreFoundWithoutRegardToCase) {
    writeFile(path("GAME.GEN"), counting(20));
    EXPECT_EQ(resolveName(path("game.gen")), path("GAME.GEN"));
    EXPECT_EQ(resolveName(path("GAME.GEN")), path("GAME.GEN"));
    EXPECT_EQ(resolveName(path("other.gen")), path("other.gen"));
    EXPECT_TRUE(fileExists(path("game.gen")));
    EXPECT_TRUE(fileExists(path("Game.Gen")));

    std::vector<Word> a(5, 0);
    bindRecordBuffer(*pf, a.data(), 10, -1);
    readRecord(*pf, path("game.gen"), 1, 0);
    EXPECT_EQ(arrayBytes(a, 0, 10), counting(10, 10));

    // Writing goes to the existing file, not to a new one beside it.
    writeRecord(*pf, path("game.gen"), 0, 0);
    EXPECT_EQ(readFile(path("GAME.GEN"))[0], 10);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    // Mixed case; of several matches the smallest name wins, whatever the directory order.
    writeFile(path("Data.Bin"), {1});
    writeFile(path("data.BIN"), {2});
    EXPECT_EQ(resolveName(path("DATA.bin")), path("Data.Bin"));
    EXPECT_EQ(resolveName(path("data.BIN")), path("data.BIN"));

    // Only the last component is looked up without case.
    std::filesystem::create_directory(path("Sub"));
    writeFile(path("Sub/A.TXT"), {1});
    EXPECT_TRUE(fileExists(path("Sub/a.txt")));
    EXPECT_FALSE(fileExists(path("sub/a.txt")));
}

TEST_F(RecordFiles, FilesAndDirectoriesAreTold) {
    writeFile(path("plain.txt"), {1});
    std::filesystem::create_directory(path("Folder"));
    EXPECT_TRUE(fileExists(path("plain.txt")));
    EXPECT_FALSE(fileExists(path("Folder")));
    EXPECT_FALSE(fileExists(path("nothing")));
    EXPECT_TRUE(dirExists(path("Folder")));
    EXPECT_TRUE(dirExists(path("folder")));
    EXPECT_FALSE(dirExists(path("plain.txt")));
    EXPECT_FALSE(dirExists(path("nothing")));
    EXPECT_FALSE(fileExists(""));
}

// A pipe in place of a file (a save file beside the game, the program's font file) is not a file:
// the queries, reads and writes must not wait for the other end. Should they wait, the test
// keeps opening the pipe's other end so that the calls end, and fails.
TEST_F(RecordFiles, APipeIsNoFileAndNothingWaitsOnIt) {
    const std::string pipe = path("GAME.sav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<Word> a(8, 0x1234);
    const std::vector<Word> before = a;
    bool exists = true, loaded = true;
    auto done = std::async(std::launch::async, [&] {
        exists = fileExists(pipe);
        bindRecordBuffer(*pf, a.data(), 16, -1);
        readRecord(*pf, pipe, 0, 0);
        writeRecord(*pf, pipe, 1, 0);
        loaded = loadMemoryImage(pipe, a.data(), 16);
    });
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "a file operation waits on a pipe";
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
                int fd = ::open(pipe.c_str(), flags);
                if (fd >= 0) ::close(fd);
            }
        }
    }
    done.wait();
    EXPECT_FALSE(exists);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(a, before);
}

TEST_F(RecordFiles, DuplicateCopiesEveryByte) {
    Bytes data = counting(70000, 3);  // more than two 32768-byte pieces
    writeFile(path("SRC.RPG"), data);
    duplicateFile(path("src.rpg"), path("copy.rpg"));
    EXPECT_EQ(readFile(path("copy.rpg")), data);
    writeFile(path("exact.bin"), counting(32768));
    duplicateFile(path("exact.bin"), path("exact2.bin"));
    EXPECT_EQ(readFile(path("exact2.bin")), counting(32768));

    duplicateFile(path("missing.rpg"), path("never.rpg"));
    EXPECT_FALSE(std::filesystem::exists(path("never.rpg")));
    duplicateFile(path("SRC.RPG"), path("src.rpg"));  // the same file: left as it is
    EXPECT_EQ(readFile(path("SRC.RPG")), data);
}

}  // namespace
}  // namespace qx::filestest
