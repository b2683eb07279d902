// The window on a display server with no window manager (Xvfb): the picture is sized from the
// window's real size, so that a fullscreen switch the server does not carry out, and the switch
// back, leave the windowed picture as it was.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backend.h"
#include "support/sdl_keys_pushed.h"
#include "support/xvfb.h"

namespace qx {
namespace {

using test::pushKey;

// 64 blocks of 40 x 25 pixels, each its own colour.
struct BlockPicture {
    std::array<std::uint8_t, 320 * 200> page{};
    std::array<std::uint8_t, 768> palette{};
    BlockPicture() {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) page[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(1 + x / 40 + 8 * (y / 25));
        for (int n = 1; n <= 64; ++n) {
            palette[static_cast<std::size_t>(3 * n)] = static_cast<std::uint8_t>(n - 1);
            palette[static_cast<std::size_t>(3 * n + 1)] = static_cast<std::uint8_t>(63 - (n - 1));
            palette[static_cast<std::size_t>(3 * n + 2)] = static_cast<std::uint8_t>((n * 17) & 63);
        }
    }
    std::uint32_t shown(int x, int y) const {
        const std::size_t n = page[static_cast<std::size_t>(y * 320 + x)];
        auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
        return widen(palette[3 * n]) << 16 | widen(palette[3 * n + 1]) << 8 | widen(palette[3 * n + 2]);
    }
};

// Pixels of the capture that differ from the picture scaled `scale` times, centred on black in a
// capture of `width` x `height`; -1 when the capture has another size.
int differences(const test::WindowCapture& cap, const BlockPicture& pic, int width, int height, int scale) {
    if (cap.width != width || cap.height != height) return -1;
    const int x0 = (width - 320 * scale) / 2, y0 = (height - 200 * scale) / 2;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= x0 && x < x0 + 320 * scale && y >= y0 && y < y0 + 200 * scale;
            wrong += cap.at(x, y) != (inside ? pic.shown((x - x0) / scale, (y - y0) / scale) : 0u);
        }
    return wrong;
}

// Events handled for a while, as the game's frames would, so that the server's answers arrive.
void settle(Backend& b) {
    std::vector<InputEvent> events;
    for (int i = 0; i < 25; ++i) {
        b.pollEvents(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void pressAltEnter(Backend& b) {
    pushKey(SDL_SCANCODE_LALT, true);
    pushKey(SDL_SCANCODE_RETURN, true);
    pushKey(SDL_SCANCODE_RETURN, false);
    pushKey(SDL_SCANCODE_LALT, false);
    settle(b);
}

TEST(WindowSize, AltEnterWithoutAWindowManagerCoversTheScreenAndGivesTheWindowBack) {
    test::Xvfb server(1280, 1024);
    const test::DisplayLibraryLeaksIgnored leaksOfTheDisplay;
    if (!server.running()) GTEST_SKIP() << server.error();
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DisplayOptions o;
    o.audio = false;
    std::string error;
    std::unique_ptr<Backend> backend = makeSdlBackend(o, error);
    ASSERT_NE(backend, nullptr) << error;

    const BlockPicture pic;
    backend->present(pic.page.data(), pic.palette.data());
    settle(*backend);
    auto capture = [&] { return test::captureXWindow(server.display(), "QUENDRIX"); };
    EXPECT_EQ(differences(capture(), pic, 960, 600, 3), 0) << "the window";
    // With no window manager the window itself covers the screen, the picture 4 times as large.
    pressAltEnter(*backend);
    EXPECT_EQ(differences(capture(), pic, 1280, 1024, 4), 0) << "fullscreen";
    pressAltEnter(*backend);
    EXPECT_EQ(differences(capture(), pic, 960, 600, 3), 0) << "the window again";
    pressAltEnter(*backend);
    EXPECT_EQ(differences(capture(), pic, 1280, 1024, 4), 0) << "fullscreen again";
    backend.reset();

    // Started in fullscreen (the settings' choice), the window goes back to its own size.
    o.fullscreen = true;
    backend = makeSdlBackend(o, error);
    ASSERT_NE(backend, nullptr) << error;
    backend->present(pic.page.data(), pic.palette.data());
    settle(*backend);
    EXPECT_EQ(differences(capture(), pic, 1280, 1024, 4), 0) << "started in fullscreen";
    pressAltEnter(*backend);
    EXPECT_EQ(differences(capture(), pic, 960, 600, 3), 0) << "the window after starting in fullscreen";
    backend.reset();
}

}  // namespace
}  // namespace qx
