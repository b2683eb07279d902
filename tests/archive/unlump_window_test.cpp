// Many lumps read through the staging buffer a buffer-full at a time: entry heads and lump data
// that straddle the end of what was read must come out whole, whatever the buffer's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>

#include "archive/scratch_dir.h"
#include "archive/unlump.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

TEST(UnlumpWindow, LumpsAcrossBufferEndsComeOutWhole) {
    test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    // Sizes around a head (18 bytes), a small lump and a block, so that every kind of entry
    // starts, and ends, at many places within a buffer-full.
    const std::size_t sizes[] = {0, 1, 5, 17, 18, 19, 4999, 32767, 32768, 32769, 65521};
    constexpr int kLumps = 120;
    test::Bytes archive;
    auto sizeOf = [&](int i) { return sizes[static_cast<std::size_t>(i * 7) % std::size(sizes)]; };
    for (int i = 0; i < kLumps; ++i)
        test::appendEntry(archive, std::to_string(i) + (i % 2 == 0 ? ".VKX" : ".DAT"),
                          test::patterned(sizeOf(i), static_cast<unsigned>(i)));
    test::writeBytes(dir / "GAME.RPG", archive);

    std::vector<std::uint8_t> bytes65536(65536), bytes32777(32777);
    std::vector<Word> recordBuffer(16385);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> unpack;
        bool oddsToo;
    };
    const std::vector<Case> cases = {
        {"start-up buffer", [&](const std::string& p) { extractAllLumps(dir / "GAME.RPG", p, std::span(bytes65536)); }, true},
        {"odd-sized buffer", [&](const std::string& p) { extractAllLumps(dir / "GAME.RPG", p, std::span(bytes32777)); }, true},
        {"record buffer", [&](const std::string& p) { extractAllLumps(dir / "GAME.RPG", p, std::span(recordBuffer)); }, true},
        {"matching only", [&](const std::string& p) { extractMatchingLumps(dir / "GAME.RPG", "*.VKX", p, std::span(bytes65536)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = dir / "out";
        fs::remove_all(out);
        fs::create_directory(out);
        c.unpack(out + "/");
        for (int i = 0; i < kLumps; ++i) {
            std::string name = std::to_string(i) + (i % 2 == 0 ? ".VKX" : ".DAT");
            test::Bytes got;
            bool present = test::readBytes(out + "/" + name, got);
            ASSERT_EQ(present, i % 2 == 0 || c.oddsToo) << name;
            if (present) {
                ASSERT_EQ(got, test::patterned(sizeOf(i), static_cast<unsigned>(i))) << name;
            }
        }
    }
}

}  // namespace
}  // namespace qx
