/*
 * Archives are built byte by byte in memory, written to a scratch directory and unpacked into its
 * "out" subdirectory, and the tests then judge the result by the file names and bytes found on
 * disk. The cases cover lump sizes, invalid names, damaged or unreadable archives, staging buffers
 * of several sizes and unpacking by pattern. Two smaller groups check the matching of lump names
 * against patterns and the choice of the archinym path, which comes from a lump or else from the
 * game file's name. Each test gets a fresh fixture and so a fresh directory, but several
 * unpackings within one test share "out" unless the test clears it.
 */
#include "support/case_names.h"
#include "archive/unlump.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include "archive/scratch_dir.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::appendEntry;
using test::Bytes;
using test::patterned;

class Unlump : public ::testing::Test {
protected:
    void SetUp() override {
        // ScratchDir leaves its path empty when the directory cannot be made; without this stop
        // the tests would go on to use paths directly under the root.
        ASSERT_FALSE(dir.path().empty());
        fs::create_directory(out());
    }
    std::string archive() const { return dir / "GAME.RPG"; }
    std::string out() const { return dir / "out"; }
    std::string prefix() const { return out() + "/"; }
    void unpack(const Bytes& bytes) {
        test::writeBytes(archive(), bytes);
        extractAllLumps(archive(), prefix(), std::span<std::uint8_t>(buffer));
    }
    // Lists the direct entries of the destination, directories included and without descending, so
    // a directory a test made itself belongs in the expected set.
    std::set<std::string> unpacked() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(out())) names.insert(e.path().filename().string());
        return names;
    }
    Bytes contents(const std::string& name) const {
        Bytes b;
        // A missing file yields empty bytes just as an empty lump does; only this check tells the
        // two apart.
        EXPECT_TRUE(test::readBytes(out() + "/" + name, b)) << name;
        return b;
    }

    test::ScratchDir dir;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65536, 0xEE);
};

// Sizes around the copy block: whole blocks, then the remainder, and every following
// entry must still be found where the previous one ended.
TEST_F(Unlump, CopiesLumpsOfEverySizeInOrder) {
    // 65536 is exactly two blocks of 32768, and 100003 is three blocks and a remainder of 1699
    // bytes.
    const std::vector<std::size_t> sizes = {0, 1, 32767, 32768, 32769, 65536, 100003};
    Bytes archiveBytes;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        appendEntry(archiveBytes, "L" + std::to_string(i) + ".DAT", patterned(sizes[i], static_cast<unsigned>(i)));
    unpack(archiveBytes);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string name = "L" + std::to_string(i) + ".DAT";
        EXPECT_EQ(contents(name), patterned(sizes[i], static_cast<unsigned>(i))) << name;
    }
    // The loop looks only at the expected names, so the count is what catches an extra file.
    EXPECT_EQ(unpacked().size(), sizes.size());
}

// The head of "A" is written by hand, so the word order is checked independently of appendEntry.
// Read low word first, the same bytes would give 0x00020001 = 131073, which runs past the data and
// swallows the entry "B".
TEST_F(Unlump, SizeFieldIsHighWordFirst) {
    // 0x00010002 bytes: high word 1, low word 2 -> 65538.
    Bytes bytes = {'A', 0, 0x01, 0x00, 0x02, 0x00};
    Bytes data = patterned(65538);
    bytes.insert(bytes.end(), data.begin(), data.end());
    appendEntry(bytes, "B", {7});
    unpack(bytes);
    EXPECT_EQ(contents("A"), data);
    EXPECT_EQ(contents("B"), Bytes{7});
}

struct StopCase {
    const char* what;
    std::string name;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StopCase. It prints the label because the names themselves may hold control characters.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.what; }

class UnlumpStops : public Unlump, public ::testing::WithParamInterface<StopCase> {};

// An invalid name ends the unpacking: what came before is there, nothing after it, and nothing
// lands outside the destination.
TEST_P(UnlumpStops, AtInvalidName) {
    fs::create_directory(out() + "/SUB");  // so that a path through "/" could be created
    Bytes bytes;
    appendEntry(bytes, "FIRST.GEN", {1, 2, 3});
    // The entry is well formed apart from its name, with the right size and data, so the name is
    // the only reason to stop here.
    appendEntry(bytes, GetParam().name, {4, 5});
    appendEntry(bytes, "LAST.GEN", {6});
    unpack(bytes);
    EXPECT_EQ(unpacked(), (std::set<std::string>{"FIRST.GEN", "SUB"}));
    EXPECT_TRUE(fs::is_empty(out() + "/SUB"));
    // "../ESCAPE" joined to the prefix would land beside "out", where unpacked() does not look, so
    // the parent directory is listed as well.
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(dir.path())) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"GAME.RPG", "out"}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnlumpStops,
                         ::testing::Values(StopCase{"empty", ""}, StopCase{"dots", "A..B"},
                                           StopCase{"parent", "../ESCAPE"}, StopCase{"colon", "C:X"},
                                           StopCase{"backslash", "\\X.GEN"}, StopCase{"slash", "SUB/X.GEN"},
                                           StopCase{"slash first", "/TMP"}, StopCase{"control", "A\x01.GEN"},
                                           StopCase{"newline", "A\n"}, StopCase{"delete", "A\x7F"},
                                           StopCase{"13 characters", "ABCDEFGHI.JKL"}),
                         test::NameFromWhat());

// Eight characters, a dot and three more make 12, the longest name accepted; the 13-character case
// above is one over. "NEXT" shows that the unpacking goes on afterwards.
TEST_F(Unlump, TwelveCharacterNameIsAccepted) {
    Bytes bytes;
    appendEntry(bytes, "ABCDEFGH.IJK", {9});
    appendEntry(bytes, "NEXT", {8});
    unpack(bytes);
    EXPECT_EQ(unpacked(), (std::set<std::string>{"ABCDEFGH.IJK", "NEXT"}));
}

// The second lump is much shorter than the first, so a file overwritten without being truncated
// would still be 5000 bytes long.
TEST_F(Unlump, LaterLumpOfSameNameReplacesEarlier) {
    Bytes bytes;
    appendEntry(bytes, "X.GEN", patterned(5000));
    appendEntry(bytes, "X.GEN", {1, 2});
    unpack(bytes);
    EXPECT_EQ(contents("X.GEN"), (Bytes{1, 2}));
}

TEST_F(Unlump, LumpThatCannotBeCreatedIsSkipped) {
    fs::create_directory(out() + "/BUSY.GEN");  // a directory of that name: the file cannot be created
    Bytes bytes;
    // 40000 bytes are more than one copy block, and all of them must be passed over for the head
    // of "AFTER.GEN" to be found.
    appendEntry(bytes, "BUSY.GEN", patterned(40000));
    appendEntry(bytes, "AFTER.GEN", {3, 4});
    unpack(bytes);
    EXPECT_TRUE(fs::is_directory(out() + "/BUSY.GEN"));
    EXPECT_EQ(contents("AFTER.GEN"), (Bytes{3, 4}));
}

TEST_F(Unlump, DamagedArchivesEndWithoutHanging) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::set<std::string> files;
        Bytes lastContents;  // of "B"
    };
    Bytes good;
    appendEntry(good, "A", {1});
    // Puts the intact entry "A" in front of the damaged tail, so each case also shows that what
    // came before the damage is kept.
    auto with = [&](Bytes tail) {
        Bytes b = good;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    Bytes huge;
    // Only three bytes follow the stated 4294967295, a size that would turn into -1 in a signed
    // 32-bit number.
    appendEntry(huge, "B", {5, 6, 7}, 0xFFFFFFFFu);
    Bytes longer;
    appendEntry(longer, "B", {5, 6, 7}, 40000);
    Bytes largeCut;
    // The 70000 bytes present exceed the 65536-byte buffer, so the data runs out only after more
    // than a buffer-full has been copied.
    appendEntry(largeCut, "B", patterned(70000), 200000);
    // A lump whose name is complete leaves a file even when its size field or data is cut short:
    // empty in the first case, with the bytes that were there in the others. A name without its
    // NUL leaves none.
    const std::vector<Case> cases = {
        {"name without NUL at the end", with({'B', 'C'}), {"A"}, {}},
        {"size field cut short", with({'B', 0, 0, 0}), {"A", "B"}, {}},
        {"stated size past the end", with(longer), {"A", "B"}, {5, 6, 7}},
        {"stated size 4 GB", with(huge), {"A", "B"}, {5, 6, 7}},
        {"large lump cut short", with(largeCut), {"A", "B"}, patterned(70000)},
        {"trailing NUL bytes", with({0, 0, 0}), {"A"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the previous case would otherwise be counted in this one.
        fs::remove_all(out());
        fs::create_directory(out());
        auto start = std::chrono::steady_clock::now();
        unpack(c.bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(unpacked(), c.files);
        EXPECT_EQ(contents("A"), Bytes{1});
        if (c.files.count("B")) {
            EXPECT_EQ(contents("B"), c.lastContents);
        }
    }
}

TEST_F(Unlump, MissingOrUnreadableArchiveUnpacksNothing) {
    extractAllLumps(dir / "NONE.RPG", prefix(), std::span<std::uint8_t>(buffer));
    extractAllLumps(out(), prefix(), std::span<std::uint8_t>(buffer));  // a directory
    // A pipe must not make the unpacking wait for a writer. Should it wait, the test opens the pipe
    // for writing itself so that the run ends, and fails.
    std::string pipe = dir / "PIPE.RPG";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The unpacking runs on a second thread so that this one can time it. The future's destructor
    // waits for that thread, so a blocked open has to be released before the test can end.
    auto done = std::async(std::launch::async,
                           [&] { extractAllLumps(pipe, prefix(), std::span<std::uint8_t>(buffer)); });
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "unpacking waits on a pipe";
        // With O_NONBLOCK this open fails at once if no reader has the pipe open, so the test
        // cannot block here itself. If it succeeds, a waiting reader is released and then sees the
        // end of the data on close.
        int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    EXPECT_TRUE(unpacked().empty());
}

TEST_F(Unlump, SmallOrWordStagingBuffersWork) {
    Bytes bytes;
    appendEntry(bytes, "BIG.DAT", patterned(70000));
    test::writeBytes(archive(), bytes);
    extractAllLumps(archive(), prefix(), std::span<std::uint8_t>());
    EXPECT_EQ(contents("BIG.DAT"), patterned(70000));
    // Without the removal, the file from the first unpacking could satisfy the second check.
    fs::remove(out() + "/BIG.DAT");
    std::vector<Word> recordBuffer(16385);
    extractAllLumps(archive(), prefix(), std::span<Word>(recordBuffer));
    EXPECT_EQ(contents("BIG.DAT"), patterned(70000));
}

TEST_F(Unlump, MatchingLumpsOnlyAndSkippedDataIsPassedOver) {
    Bytes bytes;
    appendEntry(bytes, "WAR.GEN", patterned(50000, 1));
    appendEntry(bytes, "BROWSE.TXT", {'h', 'i'});
    appendEntry(bytes, "WAR.MAS", patterned(33000, 2));
    appendEntry(bytes, "LATER.GEN", patterned(10, 3));
    test::writeBytes(archive(), bytes);
    errno = ENOSPC;  // left over from an earlier failure: no lump here has failed
    // The lower-case pattern finds the upper-case name, but only after the 50000 bytes of
    // "WAR.GEN" have been skipped.
    extractMatchingLumps(archive(), "browse.txt", prefix(), std::span<std::uint8_t>(buffer));
    EXPECT_EQ(unpacked(), std::set<std::string>{"BROWSE.TXT"});
    errno = EDQUOT;
    // "BROWSE.TXT" is still there from the first call. "WAR.MAS" lies between the two matches, so
    // its 33000 bytes must be skipped to reach "LATER.GEN".
    extractMatchingLumps(archive(), "*.GEN", prefix(), std::span<std::uint8_t>(buffer));
    EXPECT_EQ(unpacked(), (std::set<std::string>{"BROWSE.TXT", "WAR.GEN", "LATER.GEN"}));
    EXPECT_EQ(contents("LATER.GEN"), patterned(10, 3));
}

// Letters of the pattern count as upper case while the name is compared as it stands: "*.gen"
// matches "WAR.GEN", but "browse.txt" does not match itself. A "?" needs exactly one character,
// and not a ".", so "A?" fails on "A" and "A?C" on "A.C".
TEST(LumpNameMatches, Patterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"", "ANYTHING.X", true},
        {"browse.txt", "BROWSE.TXT", true},
        {"browse.txt", "browse.txt", false},  // the name is taken as stored
        {"BROWSE.TXT", "BROWSE.TX", false},
        {"BROWSE.TX", "BROWSE.TXT", false},   // the name must be used up too
        {"A*", "ABC", true},
        {"A*", "ABC.GEN", false},             // a trailing "*" stops at a "."
        {"A*", "A", true},
        {"*.GEN", "ABC.GEN", true},
        {"*.GEN", "ABC.MAS", false},
        {"*.gen", "WAR.GEN", true},
        {"*.*", "WAR.GEN", true},             // "*" takes "." then a trailing "*" matches GEN
        {"*C", "ABC", true},
        {"*C", "AB", false},
        {"*C", "AB.C", false},                 // "." comes before C
        {"?BC", "ABC", true},
        {"?BC", ".BC", false},
        {"A?", "A", false},
        {"A?C", "A.C", false},
        {"1*.VKX", "12.VKX", true},
        {"*.VKX", "12.VKX", true},
        {"*X", "ABX", true},
        {"*X", "AXBX", false},                 // "*" stops at the first X; "BX" is left over
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumpNameMatches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

class Archinym : public ::testing::Test {
protected:
    std::string work() const { return dir.path(); }
    test::ScratchDir dir;
};

TEST_F(Archinym, FirstLineOfArchinymLump) {
    struct Case {
        const char* what;
        std::string contents;
        std::string expected;  // after workDir + "/"
    };
    // An unusable first line is dropped as a whole in favour of the game file's base name: nine
    // characters are not cut to eight, and an empty first line does not lead on to the second.
    const std::vector<Case> cases = {
        {"CR LF line", "MYGAME\r\nmore\r\n", "MYGAME"},
        {"LF line", "MYGAME\nx", "MYGAME"},
        {"no line end", "MYGAME", "MYGAME"},
        {"case kept", "MyGame\r\n", "MyGame"},
        {"spaces kept", " AB \r\n", " AB "},
        {"8 characters", "ABCDEFGH\r\n", "ABCDEFGH"},
        {"9 characters ignored", "ABCDEFGHI\r\n", "WAR"},
        {"long line without end ignored", std::string(300, 'Q'), "WAR"},
        {"slash ignored", "../X\r\n", "WAR"},
        {"empty line ignored", "\r\nMYGAME\r\n", "WAR"},
        {"empty lump ignored", "", "WAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing truncates the lump, so nothing of a longer earlier case remains.
        test::writeBytes(dir / "ARCHINYM.LMP", Bytes(c.contents.begin(), c.contents.end()));
        EXPECT_EQ(resolveArchinym("/games/WAR.RPG", work()), work() + "/" + c.expected);
    }
}

// No archinym lump is written here. A dot in a directory name is not taken for the extension, a
// lower-case extension is removed too, and the bare name "RPG" leaves an empty base name, so the
// result ends in the slash.
TEST_F(Archinym, DefaultIsGameFileBaseName) {
    EXPECT_EQ(resolveArchinym("/home/me/games/WAR.RPG", work()), work() + "/WAR");
    EXPECT_EQ(resolveArchinym("/g.x/Long Name.rpg", work()), work() + "/Long Name");
    EXPECT_EQ(resolveArchinym("RPG", work()), work() + "/");
}

// On a case-sensitive file system, opening the fixed name "ARCHINYM.LMP" would miss this file and
// give "WAR".
TEST_F(Archinym, LumpIsFoundWhateverItsCase) {
    test::writeBytes(dir / "archinym.lmp", Bytes{'L', 'O', 'W', '\r', '\n'});
    EXPECT_EQ(resolveArchinym("/games/WAR.RPG", work()), work() + "/LOW");
}

}  // namespace
}  // namespace qx
