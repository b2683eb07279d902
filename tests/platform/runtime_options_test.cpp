// The player's own options: what they set, what they leave, and what they refuse.
#include <gtest/gtest.h>

#include "platform/options.h"

namespace qx {
namespace {

TEST(RuntimeOptions, TakesOptionsAnywhereAndLeavesTheRestInOrder) {
    RunOptions o;
    std::vector<std::string> rest;
    std::string error;
    // A value may follow as the next argument or after an equals sign, as with --frames=300. A
    // word with a single dash, such as -keyonly, is not taken as an option here and is passed on
    // with the file name.
    ASSERT_TRUE(parseRunOptions({"--headless", "game.rpg", "--seed", "42", "--frames=300", "-keyonly", "--input", "in.txt",
                                 "--record", "rec.txt", "--screenshot-dir", "shots", "--dump-frames", "dump",
                                 "--audio-out", "a.wav", "--opl", "nuked", "--scale", "4", "--aspect", "--fullscreen"},
                                o, rest, error))
        << error;
    EXPECT_EQ(rest, (std::vector<std::string>{"game.rpg", "-keyonly"}));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.recordFile, "rec.txt");
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.dumpFramesDir, "dump");
    EXPECT_EQ(o.audioOut, "a.wav");
    EXPECT_EQ(o.opl, "nuked");
    EXPECT_EQ(o.display.scale, 4);
    EXPECT_TRUE(o.display.aspect43);
    EXPECT_TRUE(o.display.fullscreen);
}

TEST(RuntimeOptions, DefaultsAndTheEndOfOptions) {
    RunOptions o;
    std::vector<std::string> rest;
    std::string error;
    // The double dash ends the options and is itself dropped, so the --headless behind it is left
    // over as a plain argument and sets nothing.
    ASSERT_TRUE(parseRunOptions({"--", "--headless"}, o, rest, error));
    EXPECT_EQ(rest, std::vector<std::string>{"--headless"});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.seedGiven);
    // Since 0 is a real limit that ends the run after one frame, -1 has to stand for no limit
    // given.
    EXPECT_EQ(o.frames, -1);
    EXPECT_EQ(o.display.scale, 3);
}

TEST(RuntimeOptions, SeedTakesAnyDecimal64BitInteger) {
    struct Case {
        const char* text;
        std::uint64_t seed;
    };
    // The largest value is 2^64 - 1, and -1 wraps round to the same seed.
    for (const Case& c : {Case{"0", 0}, Case{"18446744073709551615", 18446744073709551615ull}, Case{"-1", 18446744073709551615ull}}) {
        RunOptions o;
        std::vector<std::string> rest;
        std::string error;
        ASSERT_TRUE(parseRunOptions({"--seed", c.text}, o, rest, error)) << c.text << ": " << error;
        EXPECT_EQ(o.seed, c.seed) << c.text;
    }
}

TEST(RuntimeOptions, BadCommandLinesGiveAMessage) {
    // Covers missing, empty and half-numeric values, a scale just outside 1 to 16, a value given
    // to a plain switch, and a seed of twenty nines, which is more than 64 bits can hold.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},         {"--seed"},          {"--seed", "12x"},   {"--seed", ""},
        {"--frames", "-1"},  {"--frames", "ten"}, {"--scale", "0"},    {"--scale", "17"},
        {"--headless=yes"},  {"--input"},         {"--input="},        {"--seed", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        RunOptions o;
        std::vector<std::string> rest;
        std::string error;
        EXPECT_FALSE(parseRunOptions(args, o, rest, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace qx
