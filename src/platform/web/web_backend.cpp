// The page backend (WebAssembly): the displayed page drawn on the page's canvas through the
// palette, keys from the page as set-1 scan codes, the music pushed to WebAudio ahead of its time,
// and waits that hand the page back to the browser (Asyncify) instead of blocking it.
// The page side of it lives in web/glue.js.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/pad_keys.h"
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
// A gamepad event of the page's gamepad interface: kind 1 a button (a: button as padButtonName
// numbers them, b: 1 down / 0 up), kind 2 the left stick (a: axis 0 x / 1 y, b: -32768..32767).
EM_JS(int, qx_web_next_pad, (int* out), {
    const e = Module.qxWeb.nextPad();
    if (!e) return 0;
    HEAP32[(out >> 2) + 0] = e[1];
    HEAP32[(out >> 2) + 1] = e[2];
    return e[0];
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
        resolve(options_.input);
        return true;
    }

    void present(const std::uint8_t* pixels, const std::uint8_t* palette) override {
        if (!shown_.changes(pixels, palette)) return;
        const std::array<std::uint32_t, 256> colours = opaqueColours(palette, true);
        for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = colours[pixels[i]];
        show();
    }

    // The options screen is laid over the picture on its way to the canvas; the picture itself
    // stays as the game drew it.
    void setOverlay(const std::uint32_t* argb) override {
        overlayShown_ = argb != nullptr;
        if (argb != nullptr) std::memcpy(overlay_.data(), argb, sizeof(std::uint32_t) * overlay_.size());
        show();
    }

    void applyDisplay(const DisplayOptions& o) override {
        if (o.fullscreen != options_.fullscreen) qx_web_toggle_fullscreen();
        options_ = o;
        resolve(options_.input);
    }

    void capturePhysical(bool on) override { capture_ = on; }
    std::string physicalName(int code, bool button) const override {
        return button ? std::string(padButtonName(code)) : keyNameFromCode(code);
    }
    int builtInCode(const std::string& keyName) const override { return pageKeyCode(keyName); }
    std::vector<std::string> keysGivingBuiltIn(int code) const override {
        const std::string name = keyNameFromCode(code);
        return name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name};
    }
    void pauseAudio(bool paused) override { audioPaused_ = paused; }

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
            const int code = down ? k : -k;
            // The on-screen pad's keys are the game's own, past the keyboard's combinations.
            if ((code & kTouchKey) != 0) out.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, code & 127, 0, 0});
            else keyEvent(down, code & 127, out);
        }
        int ab[2] = {0, 0};
        for (int kind = qx_web_next_pad(ab); kind != 0; kind = qx_web_next_pad(ab)) {
            if (kind == 1 && capture_) {
                if (ab[1] != 0) out.push_back({InputEvent::Kind::Physical, ab[0], 1, 0});
            } else if (kind == 1) {
                padButtonKeys(buttons_, pad_, ab[0], ab[1] != 0, out);
            } else if (kind == 2 && !capture_) {
                padStickKeys(options_.input.stickArrows, pad_, ab[0], ab[1], out);
            }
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
        if (audioPaused_) return;  // the music stands where it was
        int wanted = qx_web_audio_wanted();
        while (wanted > 0) {
            const int n = wanted < kAudioChunkFrames ? wanted : kAudioChunkFrames;
            if (source_ != nullptr) source_->render(audio_.data(), n, kAudioSampleRate);
            else std::memset(audio_.data(), 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(n));
            if (const int v = options_.volume; v < 100)
                for (int i = 0; i < 2 * n; ++i) audio_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(audio_[static_cast<std::size_t>(i)] * std::max(v, 0) / 100);
            qx_web_audio_push(audio_.data(), n);
            wanted -= n;
        }
    }

    // The picture, with the options screen laid over it when it is open, to the canvas.
    void show() {
        if (!overlayShown_) {
            qx_web_present(reinterpret_cast<const std::uint8_t*>(picture_.data()));
            return;
        }
        for (std::size_t i = 0; i < picture_.size(); ++i) {
            const std::uint32_t o = overlay_[i], p = picture_[i], a = o >> 24;
            // The overlay is 0xAARRGGBB; the canvas's bytes are R, G, B, A.
            auto mix = [&](int overlayShift, int pictureShift) {
                const std::uint32_t over = (o >> overlayShift) & 255, under = (p >> pictureShift) & 255;
                return ((over * a + under * (255 - a)) / 255) << pictureShift;
            };
            shownWithOverlay_[i] = 0xFF000000u | mix(16, 0) | mix(8, 8) | mix(0, 16);
        }
        qx_web_present(reinterpret_cast<const std::uint8_t*>(shownWithOverlay_.data()));
    }

    // The settings name keys as the window does ("W", "Alt+F", "Backspace", "1"); the page knows
    // them by their PC scan codes.
    static int pageKeyCode(const std::string& name) {
        if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return name[0] - '1' + 2;
        if (name == "0") return 11;
        if (name == "Return") return 28;
        if (name == "Escape") return 1;
        if (name == "Left Ctrl" || name == "Right Ctrl") return 29;
        if (name == "Left Alt" || name == "Right Alt") return 56;
        if (name == "Left Shift") return 42;
        if (name == "Right Shift") return 54;
        const int code = keyCodeFromName(name);
        return code > 0 && code < 128 ? code : 0;
    }

    void resolve(const InputMapping& m) {
        for (int c = 0; c < 128; ++c) keys_[static_cast<std::size_t>(c)] = Target{c, Comfort::None};
        altActions_.fill(Comfort::None);
        buttons_.assign(kPadButtons, Target{});
        for (const auto& [name, target] : m.keys) {
            const bool alt = name.rfind("Alt+", 0) == 0;
            const int code = pageKeyCode(alt ? name.substr(4) : name);
            if (code == 0) continue;
            if (alt) altActions_[static_cast<std::size_t>(code)] = target.comfort;
            else keys_[static_cast<std::size_t>(code)] = target;
        }
        for (const auto& [name, target] : m.buttons)
            if (const int b = padButtonFromName(name); b >= 0) buttons_[static_cast<std::size_t>(b)] = target;
    }

    // Alt + Enter belongs to the page (fullscreen), as it belongs to the window: neither key of it
    // reaches the game, and Alt's press is withheld until it is known not to start it. Alt and a
    // key of the player's actions runs the action; a key the settings give another key or an
    // action gives that.
    void keyEvent(bool down, int code, std::vector<InputEvent>& out) {
        if (capture_) {
            if (down) out.push_back({InputEvent::Kind::Physical, code, 0, 0});
            return;
        }
        const auto c = static_cast<std::size_t>(code);
        auto comfort = [&](Comfort a, bool d) { out.push_back({InputEvent::Kind::Comfort, static_cast<int>(a), d ? 1 : 0, 0}); };
        if (!down && altHeldAction_[c] != Comfort::None) {
            comfort(altHeldAction_[c], false);
            altHeldAction_[c] = Comfort::None;
            return;
        }
        if (down && altKeys_.altHeld() && altActions_[c] != Comfort::None) {
            altHeldAction_[c] = altActions_[c];
            comfort(altHeldAction_[c], true);
            altKeys_.combination();
            return;
        }
        const Target& target = code == AltCombinations::altCode ? Target{code, Comfort::None} : keys_[c];
        if (target.comfort != Comfort::None) {
            comfort(target.comfort, down);
            return;
        }
        auto emit = [&](bool d, int k) { out.push_back({d ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, k, 0, 0}); };
        if (!altKeys_.pass(down, target.scanCode, emit, [] { qx_web_toggle_fullscreen(); })) return;
        if (target.scanCode != 0) emit(down, target.scanCode);
    }

    static constexpr int kTouchKey = 256;
    AltCombinations altKeys_;
    std::array<Target, 128> keys_{};
    std::array<Comfort, 128> altActions_{}, altHeldAction_{};
    std::vector<Target> buttons_;
    PadKeys pad_;
    bool capture_ = false, audioPaused_ = false, overlayShown_ = false;
    std::array<std::uint32_t, kWidth * kHeight> overlay_{}, shownWithOverlay_{};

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
