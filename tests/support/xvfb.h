// A display server of its own for a window test (Xvfb, with no window manager), and the pixels a
// window shows on it, read back from the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qx::test {

// While it lives, what the display's own libraries allocate and never free (the session bus, the
// GL driver) is not reported by the leak checker of a sanitizer build.
struct DisplayLibraryLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
    DisplayLibraryLeaksIgnored() { __lsan_disable(); }
    ~DisplayLibraryLeaksIgnored() { __lsan_enable(); }
#else
    DisplayLibraryLeaksIgnored() {}
#endif
    DisplayLibraryLeaksIgnored(const DisplayLibraryLeaksIgnored&) = delete;
    DisplayLibraryLeaksIgnored& operator=(const DisplayLibraryLeaksIgnored&) = delete;
};

class Xvfb {
public:
    // Starts `Xvfb` on a free display number with one screen of the given size; `running()` is
    // false (and `error` says why) when there is no Xvfb.
    Xvfb(int width, int height);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }

private:
    int pid_ = -1;
    std::string display_, error_;
};

// What the X window shows, as 0xRRGGBB words, row by row, at the window's real size on the server.
struct WindowCapture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};
// The top-level window of that title on the display; empty (width 0) when there is none or it
// cannot be read.
WindowCapture captureXWindow(const std::string& display, const std::string& title);

}  // namespace qx::test
