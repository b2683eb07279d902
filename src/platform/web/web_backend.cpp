// The page backend (WebAssembly): the displayed page drawn on the page's canvas through the
// palette, keys from the page as set-1 scan codes, the music pushed to WebAudio ahead of its time,
// and waits that hand the page back to the browser (Asyncify) instead of blocking it.
// The page side of it lives in web/glue.js.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/shown_picture.h"
#include "platform/window_keys.h"

namespace qx {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kAudioChunkFrames = 1024;

// clang-format off
EM_JS(int, qx_web_open, (int aspect43, int sampleRate), {
    return Module.qxWeb.open(aspect43 !== 0, sampleRate) ? 1 : 0;
});
EM_JS(void, qx_web_present, (const std::uint8_t* rgba), {
    Module.qxWeb.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
EM_JS(int, qx_web_next_key, (void), {
    return Module.qxWeb.nextKey();
});
EM_JS(int, qx_web_closed, (void), {
    return Module.qxWeb.closed ? 1 : 0;
});
EM_JS(int, qx_web_audio_wanted, (void), {
    return Module.qxWeb.audioWanted();
});
EM_JS(void, qx_web_audio_push, (const std::int16_t* samples, int frames), {
    Module.qxWeb.audioPush(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames), frames);
});
EM_JS(void, qx_web_toggle_fullscreen, (void), {
    Module.qxWeb.toggleFullscreen();
});
EM_JS(double, qx_web_seconds_since_midnight, (void), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_JS(void, qx_web_saves_changed, (void), {
    Module.qxWeb.savesChanged();
});
// clang-format on

class WebBackend final : public Backend {
public:
    explicit WebBackend(const DisplayOptions& o) : options_(o) {}

    bool open(std::string& error) {
        if (qx_web_open(options_.aspect43 ? 1 : 0, kAudioSampleRate) == 0) {
            error = "no canvas on the page";
            return false;
        }
        start_ = emscripten_get_now();
        return true;
    }

    void present(const std::uint8_t* pixels, const std::uint8_t* palette) override {
        if (!shown_.changes(pixels, palette)) return;
        const std::array<std::uint32_t, 256> colours = opaqueColours(palette, true);
        for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = colours[pixels[i]];
        qx_web_present(reinterpret_cast<const std::uint8_t*>(picture_.data()));
    }

    std::uint64_t nowMicros() override {
        const double ms = emscripten_get_now() - start_;
        return ms > 0 ? static_cast<std::uint64_t>(ms * 1000.0) : 0;
    }

    // The page gets the time back: the game's nested loops are suspended here and resumed by the
    // browser's timer, so nothing ever blocks the page.
    void sleepUntilMicros(std::uint64_t t) override {
        feedAudio();
        const std::uint64_t now = nowMicros();
        const unsigned ms = t > now ? static_cast<unsigned>((t - now + 999) / 1000) : 0;
        emscripten_sleep(ms);
        // The browser's timers are coarse: the rest of the interval, if any, is waited out in short
        // yields so that a frame never ends early.
        while (nowMicros() + 500 < t) emscripten_sleep(0);
        feedAudio();
        qx_web_saves_changed();
    }

    double secondsSinceMidnight() override { return qx_web_seconds_since_midnight(); }
    bool simulated() const override { return false; }

    void pollEvents(std::vector<InputEvent>& out) override {
        for (int k = qx_web_next_key(); k != 0; k = qx_web_next_key()) {
            const bool down = k > 0;
            keyEvent(down, down ? k : -k, out);
        }
    }

    bool readJoystick(int, JoystickReading&) override { return false; }
    bool closeRequested() override { return qx_web_closed() != 0; }

    void setAudioSource(AudioSource* source) override {
        feedAudio();
        source_ = source;
    }
    bool setAudioOut(const std::string& wavPath, std::string& error) override {
        if (wavPath.empty()) return true;
        error = "the page cannot write the music to a file";
        return false;
    }
    int audioSampleRate() const override { return kAudioSampleRate; }

private:
    // Renders what WebAudio will play next, a short time ahead of it; the page says how much.
    void feedAudio() {
        int wanted = qx_web_audio_wanted();
        while (wanted > 0) {
            const int n = wanted < kAudioChunkFrames ? wanted : kAudioChunkFrames;
            if (source_ != nullptr) source_->render(audio_.data(), n, kAudioSampleRate);
            else std::memset(audio_.data(), 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(n));
            qx_web_audio_push(audio_.data(), n);
            wanted -= n;
        }
    }

    // Alt + Enter belongs to the page (fullscreen), as it belongs to the window: neither key of it
    // reaches the game, and Alt's press is withheld until it is known not to start it.
    void keyEvent(bool down, int code, std::vector<InputEvent>& out) {
        auto emit = [&](bool d, int c) { out.push_back({d ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, c, 0, 0}); };
        if (!altKeys_.pass(down, code, emit, [] { qx_web_toggle_fullscreen(); })) return;
        emit(down, code);
    }

    AltCombinations altKeys_;

    DisplayOptions options_;
    double start_ = 0;
    std::array<std::uint32_t, kWidth * kHeight> picture_{};
    ShownPicture shown_;
    AudioSource* source_ = nullptr;
    std::array<std::int16_t, 2 * kAudioChunkFrames> audio_{};
};

}  // namespace

std::unique_ptr<Backend> makeWebBackend(const DisplayOptions& options, std::string& error) {
    auto b = std::make_unique<WebBackend>(options);
    if (!b->open(error)) return nullptr;
    return b;
}

}  // namespace qx
