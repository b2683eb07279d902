#include "build/watch.h"

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#ifdef __linux__
#include <errno.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace qx::build {

namespace {

namespace fs = std::filesystem;

bool counts(const fs::path& p, const fs::path& ignored) {
    return !p.filename().string().starts_with(".") && p != ignored;
}

// The files of the tree and whether any changed after `since`; directories are listed in dirs.
bool changedSince(const fs::path& root, const fs::path& ignored, fs::file_time_type since, std::set<fs::path>& files,
                  std::vector<fs::path>* dirs) {
    std::error_code ec;
    bool changed = false;
    if (dirs) dirs->push_back(root);
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path p = it->path();
        if (!counts(p, ignored)) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) {
            if (dirs) dirs->push_back(p);
            continue;
        }
        files.insert(p);
        if (it->last_write_time(ec) > since) changed = true;
    }
    return changed;
}

}  // namespace

bool waitForChange(const std::string& dir, const std::string& ignored, fs::file_time_type since, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(dir, ec), skip = fs::weakly_canonical(ignored, ec);
    if (!fs::is_directory(root, ec)) {
        error = dir + " is not a directory";
        return false;
    }
    std::set<fs::path> before;
#ifdef __linux__
    // inotify wakes the wait at the change; the watches are set before the tree is compared with the last
    // build, so that nothing written in between is missed.
    int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) {
        error = "cannot watch " + dir + " for changes";
        return false;
    }
    std::set<fs::path> unused;
    std::vector<fs::path> tree;
    changedSince(root, skip, since, unused, &tree);
    for (const fs::path& d : tree)
        inotify_add_watch(fd, d.c_str(), IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    bool changed = changedSince(root, skip, since, before, nullptr);
    alignas(inotify_event) char buf[4096];
    while (!changed) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            close(fd);
            error = "watching " + dir + " failed";
            return false;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            if (ev->len > 0 && ev->name[0] != '.') changed = true;  // the ignored file is sorted out below
        }
        if (changed) {
            // Saving often writes several files: let the writes settle before building.
            pollfd p{fd, POLLIN, 0};
            while (poll(&p, 1, 150) > 0 && read(fd, buf, sizeof buf) > 0) {
            }
            std::set<fs::path> now;
            changed = changedSince(root, skip, since, now, nullptr) || now != before;
        }
    }
    close(fd);
    return true;
#else
    // Without inotify the tree is compared with itself a few times a second.
    bool changed = changedSince(root, skip, since, before, nullptr);
    while (!changed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::set<fs::path> now;
        changed = changedSince(root, skip, since, now, nullptr) || now != before;
    }
    return true;
#endif
}

}  // namespace qx::build
