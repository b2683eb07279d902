// Xvfb started and stopped for one test, and windows read back through Xlib.
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qx::test {

// Forks and blocks until Xvfb reports its display number through a pipe. On failure pid_ is -1, so
// running() is false and the destructor does nothing.
Xvfb::Xvfb(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child inherits the write end under the same descriptor number, so the number can be
    // passed as text.
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    // The parent must drop its write end, or the read below would never see end of file when Xvfb
    // fails to start.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error_ = std::strerror(errno);
        return;
    }
    pid_ = pid;
    // Xvfb writes the display number it took, and a line break, once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // No digits means the pipe closed first, for example after the 127 exit above. The child is
    // still reaped here.
    if (number.empty()) {
        error_ = "Xvfb did not start (is it installed?)";
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waits for the server to end, so no zombie is left.
    waitpid(pid_, nullptr, 0);
}

namespace {

// Without a window manager the program's windows are the root's own children.
Window windowTitled(Display* d, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        // A window without a title fails here and is skipped. Xlib allocates the name, so it is
        // released with XFree.
        if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

WindowCapture captureXWindow(const std::string& display, const std::string& title) {
    WindowCapture cap;
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return cap;
    const Window window = windowTitled(d, title);
    XWindowAttributes attrs{};
    // The size comes from the server, and a failure at any step leaves the capture empty with
    // width 0.
    if (window != 0 && XGetWindowAttributes(d, window, &attrs) != 0 && attrs.width > 0 && attrs.height > 0) {
        if (XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attrs.width),
                                      static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap)) {
            cap.width = attrs.width;
            cap.height = attrs.height;
            cap.pixels.resize(static_cast<std::size_t>(cap.width) * static_cast<std::size_t>(cap.height));
            for (int y = 0; y < cap.height; ++y)
                for (int x = 0; x < cap.width; ++x)
                    cap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cap.width) + static_cast<std::size_t>(x)] =
                        static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
            // The pixels have been copied by now, so the image can go before the connection
            // closes.
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return cap;
}

}  // namespace qx::test
