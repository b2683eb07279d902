// cmake --install: the player, the tools, the man page, the desktop entry with the game files' MIME
// type, the icon and the demo game in their usual places, and the installed player plays the
// installed demo.
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

TEST(Install, EverythingLandsInItsUsualPlace) {
    test::TempDir dir;
    const std::string stage = dir.file("stage");
    // Staged as a package would be: DESTDIR, so that no desktop cache is touched.
    const std::string command = "DESTDIR=" + stage + " cmake --install " QX_BINARY_DIR " --prefix /usr > " +
                                dir.file("install.log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readTextFile(dir.file("install.log"));
    const std::string usr = stage + "/usr";
    for (const char* file : {"bin/quendrix", "bin/quendrix-build", "bin/quendrix-lump", "bin/quendrix-script",
                             "share/man/man6/quendrix.6", "share/applications/quendrix.desktop",
                             "share/mime/packages/quendrix.xml", "share/icons/hicolor/scalable/apps/quendrix.svg",
                             "share/quendrix/demo.rpg", "share/doc/quendrix/running.md"})
        EXPECT_TRUE(fs::is_regular_file(usr + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(usr + "/share/mime/mime.cache")) << "a staged install updated a cache";
    // Each document the installed README names is installed beside it.
    const std::string readme = test::readTextFile(usr + "/share/doc/quendrix/README.md");
    ASSERT_FALSE(readme.empty());
    const std::regex link("docs/([a-z0-9-]+\\.md)");
    int named = 0;
    for (auto m = std::sregex_iterator(readme.begin(), readme.end(), link); m != std::sregex_iterator(); ++m, ++named)
        EXPECT_TRUE(fs::is_regular_file(usr + "/share/doc/quendrix/" + (*m)[1].str())) << (*m)[1];
    EXPECT_GE(named, 6);

    // A double click on a game file: its MIME type is the one the entry opens, with the file.
    const std::string desktop = test::readTextFile(usr + "/share/applications/quendrix.desktop");
    const std::string mime = test::readTextFile(usr + "/share/mime/packages/quendrix.xml");
    EXPECT_NE(desktop.find("\nExec=quendrix %f\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nMimeType=application/x-quendrix-rpg;\n"), std::string::npos) << desktop;
    EXPECT_NE(mime.find("type=\"application/x-quendrix-rpg\""), std::string::npos) << mime;
    EXPECT_NE(mime.find("pattern=\"*.rpg\" case-sensitive=\"false\""), std::string::npos) << mime;

    // The installed player plays the installed demo (saving elsewhere: /usr/share is not the player's).
    const std::string temp = dir.file("temp");
    fs::create_directory(temp);
    auto run = [&](std::vector<std::string> args) {
        const std::string log = dir.file("run.log");
        std::string line = usr + "/bin/quendrix";
        for (const std::string& a : args) line += " " + a;
        const int status = std::system((line + " > " + log + " 2>&1").c_str());
        return std::pair{status, test::readTextFile(log)};
    };
    auto [status, out] = run({"--headless", "--frames", "5", "--save-dir", dir.file("saves"), usr + "/share/quendrix/demo.rpg"});
    EXPECT_EQ(status, 0) << out;
    if (std::system("command -v groff > /dev/null") == 0) {
        const std::string check = "groff -man -Tutf8 -ww -z " + usr + "/share/man/man6/quendrix.6 > " + dir.file("man.log") + " 2>&1";
        EXPECT_EQ(std::system(check.c_str()), 0);
        EXPECT_EQ(test::readTextFile(dir.file("man.log")), "") << "the man page has faults";
    }
}

}  // namespace
}  // namespace qx
