// [[lumps]]: lumps packed as a file holds them, in place of the builder's or after them, and lumps left out.
#include "build_fixture.h"

namespace qx::build::test {
namespace {

TEST_F(BuildProject, KeptLumpsReplaceTheirsInPlaceAndOthersComeLast) {
    write("lumps/say", "exact bytes");
    write("lumps/notes", "hi");
    write("music/one.bin", std::string("\0\0\0\0\x01", 5));
    manifest += "[[songs]]\nfile = \"music/one.bin\"\n"
                "[[lumps]]\nname = \".SAY\"\nfile = \"lumps/say\"\n"
                "[[lumps]]\nname = \"NOTES.TXT\"\nfile = \"lumps/notes\"\n"
                "[[lumps]]\nname = \".TAP\"\nomit = true\n";
    ASSERT_TRUE(build()) << allMessages();
    auto c = contents();
    std::vector<std::string> names;
    for (const auto& e : c.entries) names.push_back(e.name);
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("GAME.SAY"), at("GAME.STT"));  // where the builder writes its own
    EXPECT_EQ(at("NOTES.TXT"), static_cast<long>(names.size()) - 1);
    EXPECT_EQ(at("GAME.TAP"), static_cast<long>(names.size()));  // left out
    auto say = lump(c, "GAME.SAY");
    EXPECT_EQ(std::string(say.begin(), say.end()), "exact bytes");
    EXPECT_EQ(lump(c, "GAME.0"), (authoring::Bytes{0, 0, 0, 0, 1}));  // a compiled song goes in as it is
}

TEST_F(BuildProject, KeptLumpMistakes) {
    const std::pair<const char*, const char*> cases[] = {
        {"name = \".SAY\"\n", "missing (the file holding the lump's bytes)"},
        {"name = \".SAY\"\nfile = \"lumps/none\"\n", "missing lump file lumps/none"},
        {"name = \"A/EVIL\"\nfile = \"game.toml\"\n", "\"A/EVIL\": \"/\" in name"},
        {"name = \".SAY\"\nfile = \"game.toml\"\nomit = true\n", "a lump left out has no file"},
        {"file = \"game.toml\"\n", "missing (the lump's name"},
    };
    for (const auto& [entry, expected] : cases) {
        SCOPED_TRACE(entry);
        manifest = defaultManifest() + "[[lumps]]\n" + entry;
        EXPECT_FALSE(build());
        EXPECT_NE(allMessages().find(expected), std::string::npos) << allMessages();
    }
}

}  // namespace
}  // namespace qx::build::test
