// The window backend on SDL2: the displayed page scaled by whole numbers, keys as set-1 scan
// codes, joysticks as rising readings, and the music pulled by SDL's audio thread.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_status.h"
#include "platform/wav.h"
#include "platform/shown_picture.h"
#include "platform/window_keys.h"

namespace qx {

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kAspectHeight = 240;  // 200 lines shown 1.2 times as tall as wide
constexpr int kCtrl = 29, kNumLock = 69;
constexpr int kAudioBufferFrames = 1024;
constexpr int kJoyRange = 800;  // readings 1..801, centre near 400: a game port never reads 0

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const DisplayOptions& o) : options_(o) {}

    bool open(std::string& error) {
        // The ending signals are the platform layer's own (signals.h), the same in both backends.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return false;
        }
        sdlUp_ = true;
        // Without a display SDL falls back to drivers that show nothing; those count only when
        // asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
            error = "no display";
            return false;
        }
        const int h = pictureHeight();
        const int scale = options_.scale > 0 ? options_.scale : 3;
        // Made as a window first, so that fullscreen goes the one way that suits the desktop.
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kWidth * scale, h * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, kWidth, h);
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, options_.smooth ? "linear" : "nearest");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
        if (texture_ == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        if (options_.fullscreen) setFullscreen(true);
        SDL_StopTextInput();
        clock_gettime(CLOCK_MONOTONIC, &start_);
        std::vector<std::string> notes;
        mapping_ = resolveMapping(options_.input, notes);
        for (const std::string& n : notes) std::fprintf(stderr, "quendrix: %s\n", n.c_str());
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
            joystickUp_ = true;
            // A gamepad gives keys; only other sticks are read as the game port's joysticks.
            if (mapping_.gamepads && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllersUp_ = true;
            for (int i = 0; i < SDL_NumJoysticks(); ++i) joystickAdded(i);
        }
        if (options_.audio) openAudio();
        redraw();
        return true;
    }

    ~SdlBackend() override {
        if (audio_ != 0) SDL_CloseAudioDevice(audio_);
        closeWav(wav_);
        for (SDL_Joystick* j : joysticks_)
            if (j != nullptr) SDL_JoystickClose(j);
        for (SDL_GameController* c : controllers_)
            if (c != nullptr) SDL_GameControllerClose(c);
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (overlay_ != nullptr) SDL_DestroyTexture(overlay_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (sdlUp_) SDL_Quit();
    }

    void present(const std::uint8_t* pixels, const std::uint8_t* palette) override {
        if (!shown_.changes(pixels, palette)) return;
        const std::array<std::uint32_t, 256> colours = opaqueColours(palette, false);
        for (std::size_t i = 0; i < picture_.size(); ++i) picture_[i] = colours[pixels[i]];
        redraw();
    }

    // The monotonic clock of the operating system, from the backend's start.
    std::uint64_t nowMicros() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t ns = (static_cast<std::int64_t>(now.tv_sec) - start_.tv_sec) * 1000000000 + (now.tv_nsec - start_.tv_nsec);
        return ns > 0 ? static_cast<std::uint64_t>(ns) / 1000u : 0;
    }

    // One sleep of the operating system until the absolute time on the same clock: it wakes within
    // microseconds of the time, without spinning.
    void sleepUntilMicros(std::uint64_t t) override {
        renderWithoutDevice();
#ifdef _WIN32
        // No sleep to an absolute time on this clock there: the time left, slept at the 1 ms
        // resolution SDL sets the system's timer to.
        const std::uint64_t now = nowMicros();
        if (t > now) std::this_thread::sleep_for(std::chrono::microseconds(t - now));
        return;
#endif
        timespec due = start_;
        due.tv_sec += static_cast<time_t>(t / 1000000u);
        due.tv_nsec += static_cast<long>(t % 1000000u) * 1000;
        if (due.tv_nsec >= 1000000000) {
            due.tv_sec += 1;
            due.tv_nsec -= 1000000000;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
    }

    double secondsSinceMidnight() override {
        const auto now = std::chrono::system_clock::now();
        const std::time_t secs = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &secs);
#else
        localtime_r(&secs, &local);
#endif
        const double fraction = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                        now.time_since_epoch()).count() % 1000000) / 1e6;
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    }

    bool simulated() const override { return false; }

    void pollEvents(std::vector<InputEvent>& out) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev) != 0) {
            switch (ev.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(ev.key, out);
                break;
            case SDL_JOYDEVICEADDED:
                joystickAdded(ev.jdevice.which);
                break;
            case SDL_JOYDEVICEREMOVED:
                joystickRemoved(ev.jdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                controllerRemoved(ev.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (capture_) {
                    if (ev.type == SDL_CONTROLLERBUTTONDOWN) out.push_back({InputEvent::Kind::Physical, ev.cbutton.button, 1, 0});
                    break;
                }
                padButton(mapping_, pad_, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN, out);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    padStick(mapping_, pad_, ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, ev.caxis.value, out);
                break;
            default:
                break;
            }
        }
    }

    bool readJoystick(int j, JoystickReading& out) override {
        if (j < 0 || j > 1) return false;
        SDL_Joystick* js = joysticks_[static_cast<std::size_t>(j)];
        if (js == nullptr || SDL_JoystickGetAttached(js) != SDL_TRUE) return false;
        SDL_JoystickUpdate();
        const int axes = SDL_JoystickNumAxes(js);
        const int buttons = SDL_JoystickNumButtons(js);
        auto reading = [](Sint16 v) { return 1 + (static_cast<int>(v) + 32768) * kJoyRange / 65535; };
        out.x = axes >= 1 ? reading(SDL_JoystickGetAxis(js, 0)) : -1;
        out.y = axes >= 2 ? reading(SDL_JoystickGetAxis(js, 1)) : -1;
        out.button1 = buttons >= 1 && SDL_JoystickGetButton(js, 0) != 0 ? 0 : 1;
        out.button2 = buttons >= 2 && SDL_JoystickGetButton(js, 1) != 0 ? 0 : 1;
        return true;
    }

    bool closeRequested() override { return closed_; }

    void setAudioSource(AudioSource* source) override {
        lockAudio();
        renderWithoutDevice();
        source_ = source;
        unlockAudio();
    }

    bool setAudioOut(const std::string& wavPath, std::string& error) override {
        lockAudio();
        renderWithoutDevice();
        bool ok = closeWav(wav_);
        if (!ok) error = wav_.error;
        ok = ok && (wavPath.empty() || openWav(wav_, wavPath, kAudioSampleRate, error));
        framesWithoutDevice_ = nowMicros() * kAudioSampleRate / 1000000;
        unlockAudio();
        return ok;
    }

    int audioSampleRate() const override { return kAudioSampleRate; }

    std::string audioOutError() override {
        lockAudio();  // the audio thread writes the file
        std::string e = wav_.error;
        unlockAudio();
        return e;
    }

    void setStatusLine(const std::string& text) override {
        status_ = text;
        redraw();
    }

    void setOverlay(const std::uint32_t* argb) override {
        overlayShown_ = argb != nullptr;
        if (argb != nullptr) {
            if (overlay_ == nullptr) {
                overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
                // Its letters stay sharp whatever the picture's scaling.
                if (overlay_ != nullptr) {
                    SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(overlay_, SDL_ScaleModeNearest);
                }
            }
            if (overlay_ != nullptr) SDL_UpdateTexture(overlay_, nullptr, argb, kWidth * 4);
        }
        redraw();
    }

    // What changed applies at once; the window keeps its size when only the scale stayed.
    void applyDisplay(const DisplayOptions& o) override {
        const bool resize = o.scale != options_.scale || o.aspect43 != options_.aspect43;
        lockAudio();  // the audio thread reads the volume
        options_.volume = o.volume;
        unlockAudio();
        options_.scale = o.scale > 0 ? o.scale : options_.scale;
        options_.aspect43 = o.aspect43;
        options_.pngScreenshots = o.pngScreenshots;
        if (o.smooth != options_.smooth) {
            options_.smooth = o.smooth;
            SDL_SetTextureScaleMode(texture_, o.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        if (!(o.input.keys == options_.input.keys && o.input.buttons == options_.input.buttons &&
              o.input.gamepads == options_.input.gamepads && o.input.stickArrows == options_.input.stickArrows)) {
            options_.input = o.input;
            std::vector<std::string> notes;
            mapping_ = resolveMapping(options_.input, notes);
            for (const std::string& n : notes) std::fprintf(stderr, "quendrix: %s\n", n.c_str());
        }
        if (resize) {
            SDL_SetWindowMinimumSize(window_, kWidth, pictureHeight());
            if (fullscreen_) windowed_.w = kWidth * options_.scale, windowed_.h = pictureHeight() * options_.scale;
            else SDL_SetWindowSize(window_, kWidth * options_.scale, pictureHeight() * options_.scale);
        }
        if (o.fullscreen != fullscreen_) setFullscreen(o.fullscreen);
        redraw();
    }

    void capturePhysical(bool on) override { capture_ = on; }

    std::string physicalName(int code, bool button) const override {
        if (button) return padButtonName(code);
        const char* name = code > 0 && code < SDL_NUM_SCANCODES ? SDL_GetScancodeName(static_cast<SDL_Scancode>(code)) : "";
        return name != nullptr ? name : "";
    }

    int builtInCode(const std::string& keyName) const override {
        const SDL_Scancode s = SDL_GetScancodeFromName(keyName.c_str());
        return s == SDL_SCANCODE_UNKNOWN ? 0 : scanCodeFromSdl(s);
    }

    std::vector<std::string> keysGivingBuiltIn(int code) const override {
        std::vector<std::string> names;
        if (code < 1) return names;
        for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
            if (scanCodeFromSdl(s) == code && !physicalName(s, false).empty()) names.push_back(physicalName(s, false));
        return names;
    }

    // Without a device the file stands still as well: the paused time is skipped, not rendered.
    void pauseAudio(bool paused) override {
        if (audio_ != 0) {
            SDL_PauseAudioDevice(audio_, paused ? 1 : 0);
            return;
        }
        if (paused) renderWithoutDevice();
        else framesWithoutDevice_ = nowMicros() * kAudioSampleRate / 1000000;
        audioPaused_ = paused;
    }

private:
    int pictureHeight() const { return options_.aspect43 ? kAspectHeight : kHeight; }

    void redraw() {
        SDL_UpdateTexture(texture_, nullptr, picture_.data(), kWidth * 4);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const int ph = pictureHeight();
        // The largest whole-number scale that fits, centred on black.
        int s = std::min(w / kWidth, h / ph);
        if (s < 1) s = 1;
        SDL_Rect dst{(w - kWidth * s) / 2, (h - ph * s) / 2, kWidth * s, ph * s};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        if (overlayShown_ && overlay_ != nullptr) SDL_RenderCopy(renderer_, overlay_, nullptr, &dst);
        drawStatusLine(renderer_, status_, w, h);
        SDL_RenderPresent(renderer_);
    }

    // Alt + Enter belongs to the window (fullscreen): neither key of it reaches the game. Alt is
    // also a game key (a cancel key), so its press is withheld until it is known not to start the
    // combination: another key goes down (Alt is delivered first) or Alt is released alone (a
    // press and release at once).
    // Held keys repeat on the game's own clock, as in a headless run (so that a recording replays
    // exactly): the desktop's repeats are dropped.
    //
    // The player's actions sit on keys the game never gets: Alt and a key (Alt is withheld from the
    // game as for Alt + Enter), or a key the settings gave an action.
    void keyEvent(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
        if (k.repeat != 0) return;
        const bool down = k.type == SDL_KEYDOWN;
        const auto sc = static_cast<std::size_t>(k.keysym.scancode);
        if (sc >= mapping_.keys.size()) return;
        if (capture_) {
            if (down) out.push_back({InputEvent::Kind::Physical, static_cast<int>(sc), 0, 0});
            return;
        }
        auto comfort = [&](Comfort c, bool d) { out.push_back({InputEvent::Kind::Comfort, static_cast<int>(c), d ? 1 : 0, 0}); };
        if (!down && altHeldAction_[sc] != Comfort::None) {
            comfort(altHeldAction_[sc], false);
            altHeldAction_[sc] = Comfort::None;
            return;
        }
        if (down && altKeys_.altHeld() && mapping_.altKeys[sc] != Comfort::None) {
            altHeldAction_[sc] = mapping_.altKeys[sc];
            comfort(altHeldAction_[sc], true);
            altKeys_.combination();
            return;
        }
        const Target& target = mapping_.keys[sc];
        if (target.comfort != Comfort::None) {
            comfort(target.comfort, down);
            return;
        }
        const bool pauseKey = k.keysym.scancode == SDL_SCANCODE_PAUSE && !mapping_.pauseKeyMapped;
        const int code = pauseKey ? 0 : target.scanCode;
        auto emit = [&](bool d, int c) { out.push_back({d ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, c, 0, 0}); };
        if (!altKeys_.pass(down, code, emit, [&] { toggleFullscreen(out); })) return;
        if (pauseKey) {
            // The Pause key's byte sequence holds the presses and releases of Ctrl and Num Lock.
            if (down)
                for (auto [c, d] : {std::pair{kCtrl, true}, {kNumLock, true}, {kCtrl, false}, {kNumLock, false}}) emit(d, c);
            return;
        }
        if (code != 0) emit(down, code);
    }

    // The new choice is reported, so that the settings can keep it.
    void toggleFullscreen(std::vector<InputEvent>& out) {
        setFullscreen(!fullscreen_);
        out.push_back({InputEvent::Kind::Comfort, static_cast<int>(Comfort::Fullscreen), fullscreen_ ? 1 : 0, 0});
    }

    // Where no window manager makes windows fullscreen (a bare X server), SDL would count the window
    // as the screen's size while the server keeps it as it was, and would not give the old size back
    // afterwards: there the window itself is laid over the whole screen without its frame, and put
    // back where it was. Either way the picture is then sized afresh from the window.
    void setFullscreen(bool on) {
        if (on == fullscreen_) return;
        if (on) {
            byWindowManager_ = desktopMakesFullscreen(window_);
            if (byWindowManager_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                std::fprintf(stderr, "quendrix: cannot switch to fullscreen: %s\n", SDL_GetError());
                return;
            }
            if (!byWindowManager_) {
                SDL_Rect screen{};
                if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) {
                    std::fprintf(stderr, "quendrix: cannot switch to fullscreen: %s\n", SDL_GetError());
                    return;
                }
                SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
                SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
                SDL_SetWindowBordered(window_, SDL_FALSE);
                SDL_SetWindowPosition(window_, screen.x, screen.y);
                SDL_SetWindowSize(window_, screen.w, screen.h);
            }
        } else if (byWindowManager_) {
            SDL_SetWindowFullscreen(window_, 0);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        fullscreen_ = on;
        redraw();
    }

    void joystickAdded(int deviceIndex) {
        if (controllersUp_ && SDL_IsGameController(deviceIndex)) {
            controllerAdded(deviceIndex);
            return;
        }
        for (SDL_Joystick*& j : joysticks_) {
            if (j != nullptr && SDL_JoystickGetDeviceInstanceID(deviceIndex) == SDL_JoystickInstanceID(j)) return;
        }
        for (SDL_Joystick*& j : joysticks_) {
            if (j == nullptr) {
                j = SDL_JoystickOpen(deviceIndex);
                return;
            }
        }
    }

    void controllerAdded(int deviceIndex) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        for (SDL_GameController* c : controllers_)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
    }

    void controllerRemoved(SDL_JoystickID id) {
        for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
                SDL_GameControllerClose(*it);
                controllers_.erase(it);
                return;
            }
        }
    }

    void joystickRemoved(SDL_JoystickID id) {
        for (SDL_Joystick*& j : joysticks_) {
            if (j != nullptr && SDL_JoystickInstanceID(j) == id) {
                SDL_JoystickClose(j);
                j = nullptr;
            }
        }
    }

    void openAudio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "quendrix: no audio device (%s); the music stays silent\n", SDL_GetError());
            return;
        }
        SDL_AudioSpec want{};
        want.freq = kAudioSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kAudioBufferFrames;
        want.callback = &SdlBackend::audioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_ == 0) {
            std::fprintf(stderr, "quendrix: no audio device (%s); the music stays silent\n", SDL_GetError());
            return;
        }
        SDL_PauseAudioDevice(audio_, 0);
    }

    // On SDL's audio thread, with the device locked.
    static void audioCallback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<SdlBackend*>(user);
        auto* samples = reinterpret_cast<std::int16_t*>(stream);
        const int frames = len / 4;
        if (self->source_ != nullptr) self->source_->render(samples, frames, kAudioSampleRate);
        else SDL_memset(stream, 0, static_cast<std::size_t>(len));
        writeWav(self->wav_, samples, frames);
        // The output level applies to what is heard; the file keeps the game's own level.
        if (const int v = self->options_.volume; v < 100)
            for (int i = 0; i < 2 * frames; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * std::max(v, 0) / 100);
    }

    // Without an audio device the file still gets the music: rendered here for the wall-clock time
    // that has passed.
    void renderWithoutDevice() {
        if (audio_ != 0 || wav_.file == nullptr || audioPaused_) return;
        const std::uint64_t due = nowMicros() * kAudioSampleRate / 1000000;
        std::array<std::int16_t, 2 * kAudioBufferFrames> buf{};
        while (framesWithoutDevice_ < due) {
            const std::uint64_t left = due - framesWithoutDevice_;
            const int n = left < kAudioBufferFrames ? static_cast<int>(left) : kAudioBufferFrames;
            if (source_ != nullptr) source_->render(buf.data(), n, kAudioSampleRate);
            else buf.fill(0);
            writeWav(wav_, buf.data(), n);
            framesWithoutDevice_ += static_cast<std::uint64_t>(n);
        }
    }

    void lockAudio() {
        if (audio_ != 0) SDL_LockAudioDevice(audio_);
    }
    void unlockAudio() {
        if (audio_ != 0) SDL_UnlockAudioDevice(audio_);
    }

    // Alt, as far as the game is concerned: up, held but not yet delivered, delivered, or part of
    // the window's combination (its release is not delivered either).
    AltCombinations altKeys_;

    DisplayOptions options_;
    bool sdlUp_ = false, joystickUp_ = false, controllersUp_ = false, closed_ = false;
    ResolvedMapping mapping_;
    PadKeys pad_;
    std::vector<Comfort> altHeldAction_ = std::vector<Comfort>(SDL_NUM_SCANCODES, Comfort::None);
    std::vector<SDL_GameController*> controllers_;
    std::string status_;
    SDL_Window* window_ = nullptr;
    bool fullscreen_ = false, byWindowManager_ = true;
    bool capture_ = false;       // the options screen waits for a new key or button
    SDL_Texture* overlay_ = nullptr;
    bool overlayShown_ = false;
    SDL_Rect windowed_{};  // the window's place and size before fullscreen without a window manager
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::array<std::uint32_t, kWidth * kHeight> picture_{};
    timespec start_{};
    ShownPicture shown_;  // what the window shows
    std::array<SDL_Joystick*, 2> joysticks_{};
    SDL_AudioDeviceID audio_ = 0;
    AudioSource* source_ = nullptr;
    WavWriter wav_;
    std::uint64_t framesWithoutDevice_ = 0;
    bool audioPaused_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options, std::string& error) {
    auto b = std::make_unique<SdlBackend>(options);
    if (!b->open(error)) return nullptr;
    return b;
}

}  // namespace qx
