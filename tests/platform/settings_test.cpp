// The settings file: read, written, overridden by the command line, and never in the way when it
// is damaged.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/options.h"
#include "platform/settings.h"
#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// A binding to a plain key code with no comfort action, the form in which most expected bindings
// below are compared.
Target key(int code) { return Target{code, Comfort::None}; }

// Returns the first entry with that name, or null when there is none. The pointer leads into the
// list itself, so it holds only until the list changes.
const Target* find(const std::vector<std::pair<std::string, Target>>& list, const std::string& name) {
    for (const auto& [n, t] : list)
        if (n == name) return &t;
    return nullptr;
}

// Scale, chip, volume, smooth and stickArrows are set away from their defaults (3, empty, 100,
// false, true), so a value lost on the way to the file or back would show up as the default.
TEST(Settings, WhatIsWrittenIsReadBack) {
    test::TempDir dir;
    Settings s;
    s.scale = 5;
    s.aspect43 = s.smooth = s.fullscreen = s.frameRate = true;
    s.audio = false;
    s.chip = "nuked";
    s.volume = 40;
    s.input.keys.emplace_back("W", key(72));
    // An action binding carries key code 0; the comfort value alone says what it does.
    s.input.keys.emplace_back("PrintScreen", Target{0, Comfort::Pause});
    // Neither a key nor an action. Such an entry still has to come back as an entry of its own and
    // not be dropped.
    s.input.keys.emplace_back("Keypad 8", key(0));
    s.input.buttons.emplace_back("x", key(57));
    s.input.stickArrows = false;
    const std::string path = dir.file("config/quendrix/settings.toml");  // its folders are made
    std::string error;
    ASSERT_TRUE(writeSettings(path, s, error)) << error;

    Settings r;
    // Starts false, so that the true checked below can only come from readSettings. The test of a
    // missing file starts it at true for the same reason.
    bool exists = false;
    std::vector<std::string> notes;
    EXPECT_TRUE(readSettings(path, r, exists, notes)) << (notes.empty() ? "" : notes[0]);
    EXPECT_TRUE(exists);
    EXPECT_EQ(r.scale, 5);
    EXPECT_TRUE(r.aspect43 && r.smooth && r.fullscreen && r.frameRate);
    EXPECT_FALSE(r.audio);
    EXPECT_EQ(r.chip, "nuked");
    EXPECT_EQ(r.volume, 40);
    EXPECT_FALSE(r.input.stickArrows);
    ASSERT_NE(find(r.input.keys, "W"), nullptr);
    EXPECT_EQ(*find(r.input.keys, "W"), key(72));
    EXPECT_EQ(*find(r.input.keys, "PrintScreen"), (Target{0, Comfort::Pause}));
    EXPECT_EQ(*find(r.input.keys, "Keypad 8"), key(0));
    // The test never adds Alt+F, nor the button "a" checked below. Both come from the default
    // bindings, which have to survive beside the added ones.
    EXPECT_EQ(*find(r.input.keys, "Alt+F"), (Target{0, Comfort::Fast}));
    EXPECT_EQ(*find(r.input.buttons, "x"), key(57));
    EXPECT_EQ(*find(r.input.buttons, "a"), key(28));
    // Only the new file is left in the folder: it was written beside and renamed.
    EXPECT_EQ(test::listDir(dir.file("config/quendrix")), std::vector<std::string>{"settings.toml"});
}

TEST(Settings, AMissingFileIsTheDefaults) {
    test::TempDir dir;
    Settings s;
    bool exists = true;
    std::vector<std::string> notes;
    // A missing file counts as success and leaves no note; only the exists flag tells it from a
    // file that was read.
    EXPECT_TRUE(readSettings(dir.file("none.toml"), s, exists, notes));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(notes.empty());
    // Comparing the written text covers every setting the writer puts out, without naming them one
    // by one.
    EXPECT_EQ(settingsText(s), settingsText(Settings{}));
}

// Each damaged entry is named and left out; the rest of the file still counts.
TEST(Settings, WhatCannotBeUsedIsSaidAndIgnored) {
    struct Case {
        std::string text, note;
    };
    // Each text pairs one bad entry with a good smooth = true in [window], the bad one sometimes
    // first and sometimes last, so reading has to go on past the damage. The last two cases differ
    // by place: under [window], keys = 3 is an unknown setting of that table, while at the top it
    // takes the place of the keys table.
    const Case cases[] = {
        {"[window]\nscale = 40\nsmooth = true\n", "settings.toml:2: window.scale must be a whole number 1 to 16; ignored"},
        {"[window]\nsmooth = true\nscale = \"big\"\n", "settings.toml:3: window.scale must be a whole number"},
        {"[window]\nsmooth = true\nfullscreen = 1\n", "window.fullscreen must be true or false"},
        {"[window]\nsmooth = true\n[audio]\nchip = \"fm9\"\n", "audio.chip must be one of the chips"},
        {"[window]\nsmooth = true\n[audio]\nvolume = 101\n", "audio.volume must be a whole number 0 to 100"},
        {"[window]\nsmooth = true\n[keys]\n\"W\" = \"JUMP\"\n", "keys \"W\" must be a key name"},
        {"[window]\nsmooth = true\n[keys]\n\"Alt+W\" = \"ENTER\"\n", "a combination with Alt runs an action"},
        {"[window]\nsmooth = true\ncolour = 3\n", "unknown setting window.colour"},
        {"[window]\nsmooth = true\n[gamepad]\nleft_stick = \"right\"\n", "gamepad.left_stick must be"},
        {"[window]\nsmooth = true\nkeys = 3\n", "unknown setting window.keys"},
        {"keys = 3\n[window]\nsmooth = true\n", "keys must be a table"},
    };
    for (const Case& c : cases) {
        Settings s;
        std::vector<std::string> notes;
        // False means that something was left out, not that nothing was read: s still receives the
        // good entries.
        EXPECT_FALSE(parseSettings(c.text, "settings.toml", s, notes)) << c.text;
        ASSERT_EQ(notes.size(), 1u) << c.text;
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
        EXPECT_TRUE(s.smooth) << "the good entry of " << c.text;
        // A refused value leaves the default and is not pulled into range: scale = 40 gives 3, not
        // 16.
        EXPECT_EQ(s.scale, 3);
        EXPECT_EQ(s.chip, "");
        EXPECT_EQ(s.volume, 100);
        // A refused binding leaves no entry at all, not even one with an empty target.
        EXPECT_EQ(find(s.input.keys, "W"), nullptr);
        EXPECT_EQ(find(s.input.keys, "Alt+W"), nullptr);
        EXPECT_TRUE(s.input.stickArrows);
    }
    // A file that does not parse is ignored whole.
    Settings s;
    std::vector<std::string> notes;
    EXPECT_FALSE(parseSettings("[window\nsmooth = true\n", "settings.toml", s, notes));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("settings.toml:1:"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("the whole file is ignored"), std::string::npos) << notes[0];
    EXPECT_FALSE(s.smooth);
}

TEST(Settings, AWindowRunKeepsAMissingFileAndTheFullscreenSwitch) {
    struct Case {
        // The first two say whether the file was there and whether it was read without complaint;
        // the other two say whether fullscreen was switched during the run and how it stood at the
        // end.
        bool exists, clean, switched, fullscreen;
        // What is expected back: whether to write the file, and the fullscreen value left in the
        // settings.
        bool write, kept;
    };
    const Case cases[] = {
        {false, true, false, false, true, false},  // made with what was read (the defaults)
        {true, true, false, true, false, false},   // nothing switched
        {true, true, true, true, true, true},      // switched on: kept
        {true, true, true, false, false, false},   // switched on and off again: as the file says
        {true, false, true, true, false, false},   // a damaged file is left alone
        {false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Fresh settings stand for a file that says fullscreen = false. That is why ending in
        // fullscreen without a switch, as in the second case, writes nothing and leaves the value
        // false.
        Settings s;
        EXPECT_EQ(settingsToKeep(s, c.exists, c.clean, c.switched, c.fullscreen), c.write)
            << c.exists << c.clean << c.switched << c.fullscreen;
        EXPECT_EQ(s.fullscreen, c.kept);
    }
}

TEST(Settings, TheUsersConfigFolder) {
    EXPECT_EQ(defaultSettingsPath("/xdg", "/home/a"), "/xdg/quendrix/settings.toml");
    EXPECT_EQ(defaultSettingsPath("", "/home/a"), "/home/a/.config/quendrix/settings.toml");
    // The XDG rules accept only absolute folders, so a relative one is treated as if it were
    // unset.
    EXPECT_EQ(defaultSettingsPath("relative", "/home/a"), "/home/a/.config/quendrix/settings.toml");
    // With neither folder known the path is empty, not one that starts at the root such as
    // /.config.
    EXPECT_EQ(defaultSettingsPath("", ""), "");
}

TEST(Settings, TheCommandLineOverridesThemForOneRun) {
    Settings s;
    s.scale = 5;
    s.fullscreen = s.aspect43 = s.smooth = true;
    s.volume = 30;
    s.chip = "woody";
    RunOptions o;
    // The settings have to go in first: parseRunOptions then changes only what the command line
    // names in the same options.
    optionsFromSettings(s, o);
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(parseRunOptions({"--scale", "2", "--windowed", "--sharp", "--opl", "nuked", "game.rpg"}, o, rest, error)) << error;
    EXPECT_EQ(o.display.scale, 2);
    EXPECT_FALSE(o.display.fullscreen);
    EXPECT_FALSE(o.display.smooth);
    EXPECT_EQ(o.opl, "nuked");
    EXPECT_TRUE(o.display.aspect43);  // not named on the command line: as the settings say
    EXPECT_EQ(o.display.volume, 30);
    EXPECT_EQ(rest, std::vector<std::string>{"game.rpg"});
    // Parsed over the options the first call left, so each switch is seen to turn off a value that
    // was on. Volume 0 is a real value here, not a missing one.
    ASSERT_TRUE(parseRunOptions({"--no-aspect", "--no-audio", "--volume", "0"}, o, rest, error)) << error;
    EXPECT_FALSE(o.display.aspect43);
    EXPECT_FALSE(o.display.audio);
    EXPECT_EQ(o.display.volume, 0);
    // Out of range on the command line is an error that refuses the arguments, where the settings
    // file would only leave a note and keep the default.
    EXPECT_FALSE(parseRunOptions({"--volume", "120"}, o, rest, error));
}

// The built player: a damaged settings file is reported and play goes on; a headless run writes
// no settings; a window run makes the file and reads it at the next start.
struct SettingsRun : ::testing::Test {
    // Has to stay the first member: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    test::TempDir dir;
    std::string game = dir.file("quest.rpg");
    std::string temp = dir.file("temp");
    void SetUp() override {
        fs::create_directory(temp);
        test::writeGame(test::defaultGame(), game);
    }
};

TEST_F(SettingsRun, ADamagedFileNeverStopsThePlayer) {
    test::writeTextFile(dir.file("bad.toml"), "[window]\nscale = 99\n");
    test::RunResult r = test::runPlayer({"--headless", "--settings", dir.file("bad.toml"), "--frames", "3", game}, temp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quendrix: " + dir.file("bad.toml") + ":2: window.scale must be"), std::string::npos) << r.err;

    // The path exists but cannot be read as a file, a different failure from damaged text; the run
    // must still end with status 0.
    fs::create_directory(dir.file("dir.toml"));  // not a file at all
    r = test::runPlayer({"--headless", "--settings", dir.file("dir.toml"), "--frames", "3", game}, temp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the defaults are used"), std::string::npos) << r.err;

    r = test::runPlayer({"--headless", "--settings", dir.file("new.toml"), "--frames", "3", game}, temp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("new.toml"))) << "a headless run wrote settings";
}

TEST_F(SettingsRun, AWindowRunKeepsThemForTheNextStart) {
    // SDL's dummy drivers let a run without --headless go through with no display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = temp + "/config/quendrix/settings.toml";  // XDG_CONFIG_HOME of the test's runs
    test::RunResult first = test::runPlayer({"--verbose", "--frames", "3", game}, temp);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("quendrix: settings written to " + path), std::string::npos) << first.err;
    ASSERT_TRUE(fs::exists(path));
    // A comment changes no setting, so the second run reads an edited file and has no reason to
    // write it.
    test::writeTextFile(path, test::readTextFile(path) + "\n# mine\n");
    test::RunResult second = test::runPlayer({"--verbose", "--frames", "3", game}, temp);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("quendrix: settings read from " + path), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("settings written"), std::string::npos) << "an unchanged file is left alone";
    EXPECT_NE(test::readTextFile(path).find("# mine"), std::string::npos);
    // The environment belongs to the whole test process, so the drivers are taken back out for the
    // tests that follow.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A file the player edited by hand: what changed is replaced where it stands, and every comment,
// blank line and setting this program does not write stays.
TEST(Settings, WritingOverAnEditedFileKeepsItsComments) {
    const std::string edited =
        "# my own settings\n"
        "[window]\n"
        "scale = 2   # small on the laptop\n"
        "\n"
        "fullscreen = false\n"
        "[keys]\n"
        "# WASD\n"
        "\"W\" = \"UP\"\n"
        "\"A\" = \"LEFT\"  # left\n"
        "[gamepad.buttons]\n"
        "x = \"SPACE\"\n";
    Settings s;
    std::vector<std::string> notes;
    ASSERT_TRUE(parseSettings(edited, "edited", s, notes));
    s.scale = 4;
    s.volume = 30;
    // Code 17 is the key named W, so the line "W" = "UP" has to become "W" = "W" in place, under
    // its WASD comment.
    for (auto& [name, t] : s.input.keys)
        if (name == "W") t = Target{17, Comfort::None};
    // An entry gone from the settings has to lose its line in the file too, or the next read would
    // bring the binding back.
    std::erase_if(s.input.keys, [](const auto& e) { return e.first == "A"; });
    s.input.keys.emplace_back("Keypad 5", Target{0, Comfort::Pause});
    const std::string text = settingsTextOver(edited, s);
    // Each piece spans neighbouring lines, so it also proves their order, the blank line and the
    // spacing before the comment after scale.
    for (const char* kept : {"# my own settings\n[window]\nscale = 4   # small on the laptop\n\nfullscreen = false\n",
                             "# WASD\n\"W\" = \"W\"\n", "x = \"SPACE\"\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n---\n" << text;
    EXPECT_EQ(text.find("\"A\" = "), std::string::npos) << text;
    // And it reads back as the settings written.
    Settings r;
    ASSERT_TRUE(parseSettings(text, "written", r, notes)) << (notes.empty() ? "" : notes.back()) << "\n" << text;
    EXPECT_EQ(r.scale, 4);
    EXPECT_EQ(r.volume, 30);
    // Replaced lines keep their place in the file while new ones are added, so the order read back
    // may differ from the list in memory. Sorting copies by name compares the contents alone.
    auto sorted = [](std::vector<std::pair<std::string, Target>> v) {
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return v;
    };
    EXPECT_EQ(sorted(r.input.keys), sorted(s.input.keys));
    EXPECT_EQ(sorted(r.input.buttons), sorted(s.input.buttons));
    // Written over itself nothing changes.
    EXPECT_EQ(settingsTextOver(text, r), text);
}

}  // namespace
}  // namespace qx
