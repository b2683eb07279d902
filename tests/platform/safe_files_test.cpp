// Replacing a file: what writers killed in the middle left beside it goes the next time the file is
// written, and nothing a live writer holds or that merely looks alike.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "files_fixture.h"
#include "platform/safe_files.h"

namespace qx::filestest {
namespace {

namespace fs = std::filesystem;

struct Replacing : FilesFixture {
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& e : fs::directory_iterator(dir)) all.insert(e.path().filename().string());
        return all;
    }
    void replace(const std::string& leaf) {
        std::string error;
        ASSERT_TRUE(replaceFileSafely(path(leaf), {1, 2, 3}, error)) << error;
    }
};

TEST_F(Replacing, LeftoversOfDeadWritersGoAndLookalikesStay) {
    writeFile(path("quest.sav"), {9});
    writeFile(path(".quest.sav.abcdef012345.tmp"), {7});  // a dead writer's
    const std::set<std::string> plainFiles = {
        ".quest.sav.backup",            // not a temporary name
        ".quest.sav.abcdef01234.tmp",   // one letter short
        ".quest.sav.ABCDEF012345.tmp",  // letters of another kind
        ".other.sav.abcdef012345.tmp",  // another file's
    };
    for (const std::string& n : plainFiles) writeFile(path(n), {7});
    fs::create_symlink("quest.sav", path(".quest.sav.linklinklink.tmp"));
    fs::create_directory(path(".quest.sav.dirdirdirdir.tmp"));
    std::set<std::string> kept = plainFiles;
    kept.insert({"quest.sav", ".quest.sav.linklinklink.tmp", ".quest.sav.dirdirdirdir.tmp"});

    replace("quest.sav");
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(readFile(path("quest.sav")), (Bytes{1, 2, 3}));
}

TEST_F(Replacing, AFileALiveWriterHoldsStaysUntilThatWriterDies) {
    const std::string held = path(".quest.sav.live00000000.tmp");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A writer in the middle of its work: the file made and locked, and then nothing.
        const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) _exit(1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    replace("quest.sav");
    EXPECT_TRUE(fs::exists(held));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    replace("quest.sav");
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(names(), (std::set<std::string>{"quest.sav"}));
}

}  // namespace
}  // namespace qx::filestest
