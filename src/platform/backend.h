// The one door to the machine: a window (SDL2) or nothing (headless).
// Everything above this interface is the same for both backends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapping.h"

namespace qx {

// A keyboard or joystick event as the backend delivers it. Keys are PC set-1 scan codes.
// Comfort events are the player's own (fast-forward, pause, ...) and never reach the game.
struct InputEvent {
    // Physical: while the backend captures (the options screen waits for a new key), a key or a
    // gamepad button that went down, before any mapping.
    enum class Kind { KeyDown, KeyUp, JoyAxis, JoyButton, JoyOff, Comfort, Physical };
    Kind kind = Kind::KeyDown;
    int code = 0;      // scan code (keys); joystick number 0 or 1 (joystick events); the Comfort action; the physical key's or button's number
    int a = 0, b = 0;  // JoyAxis: x, y readings (-1 = axis does not answer); JoyButton: button 1 or 2, state 1 pressed / 0 released; Comfort: 1 down, 0 up; Physical: 0 a key, 1 a gamepad button
};

// One joystick as the game port would read it: axis readings rise with the stick (-1 = no answer),
// button fields are 0 while pressed and 1 while released.
struct JoystickReading {
    int x = -1, y = -1;
    int button1 = 1, button2 = 1;
};

// Pulled by the sound thread (or, headless, by the simulated clock): fill `frames` stereo frames.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void render(std::int16_t* interleavedStereo, int frames, int sampleRate) = 0;
    // Let `frames` frames of time pass when nobody listens (a headless run without --audio-out).
    // The state must move on exactly as render would move it; a source may skip the synthesis.
    virtual void advance(int frames, int sampleRate);
};

struct DisplayOptions {
    int scale = 3;            // whole-number scale of the 320 x 200 picture
    bool aspect43 = false;    // show the original screen's 4:3 picture (pixels 1.2 times as tall as wide)
    bool fullscreen = false;
    bool smooth = false;      // smooth scaling instead of sharp pixels
    std::string title = "QUENDRIX";
    bool audio = true;        // false: no sound device is opened
    int volume = 100;         // the sound device's level in per cent (files written keep the full level)
    bool pngScreenshots = false;  // F12 also writes a PNG of the picture at the window's scale
    InputMapping input = defaultInputMapping();
};

class Backend {
public:
    virtual ~Backend() = default;

    // Present a 320 x 200 page of colour indices through a 768-byte palette of 6-bit components.
    virtual void present(const std::uint8_t* pixels, const std::uint8_t* palette) = 0;

    // Monotonic microseconds since the backend started (simulated when headless).
    virtual std::uint64_t nowMicros() = 0;
    // Block (or, headless, advance the simulated clock) until the given time.
    virtual void sleepUntilMicros(std::uint64_t t) = 0;
    // Seconds since midnight of the local time of day (headless: the simulated clock from 00:00:00).
    virtual double secondsSinceMidnight() = 0;
    // True when time is simulated (no waiting on the wall clock).
    virtual bool simulated() const = 0;

    // Live events since the last call (window keys, joystick changes). Headless delivers none.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Read joystick j (0 or 1); false when it does not answer.
    virtual bool readJoystick(int j, JoystickReading& out) = 0;
    // The window was closed: the program should end by the clean exit.
    virtual bool closeRequested() = 0;

    // Sound: start pulling samples from the source (nullptr stops). The backend warns once and
    // stays silent when there is no audio device.
    virtual void setAudioSource(AudioSource* source) = 0;
    // Write what is heard to a 16-bit stereo WAV file as well. An empty path finishes the file
    // written so far (its header is final then; the destructor does the same). False with
    // `error` set when the file cannot be created.
    virtual bool setAudioOut(const std::string& wavPath, std::string& error) = 0;
    // Why writing the WAV file failed ("PATH: reason"), or empty while every write went in.
    virtual std::string audioOutError() { return {}; }
    virtual int audioSampleRate() const = 0;

    // A line of the player's own state (frame rate, fast-forward, pause) shown over the picture in a
    // corner of the window; empty shows nothing. The game's pages are not touched.
    virtual void setStatusLine(const std::string& text) { (void)text; }
    // Holds the sound device while the run is paused (the music then stands where it was).
    virtual void pauseAudio(bool paused) { (void)paused; }

    // The options screen over the picture: 320 x 200 words 0xAARRGGBB laid over the picture as
    // large as it is shown (alpha 0 leaves the picture as it is), or nullptr for none. The game's
    // pages are not touched.
    virtual void setOverlay(const std::uint32_t* argb) { (void)argb; }
    // The window's options changed while playing (scale, 4:3, fullscreen, smooth scaling, volume,
    // the input mapping): they apply at once.
    virtual void applyDisplay(const DisplayOptions& o) { (void)o; }
    // While on, every key or gamepad button that goes down is reported as a Physical event and
    // nothing else (no key reaches the game, no action runs).
    virtual void capturePhysical(bool on) { (void)on; }
    // The settings' name of a physical key or button of a Physical event (empty when it has none).
    virtual std::string physicalName(int code, bool button) const { return button ? padButtonName(code) : ""; }
    // The PC key a physical key gives with no mapping, by its settings name (0: none).
    virtual int builtInCode(const std::string& keyName) const { (void)keyName; return 0; }
    // The physical keys that give the PC key `code` with no mapping, the main one first.
    virtual std::vector<std::string> keysGivingBuiltIn(int code) const { (void)code; return {}; }
};

constexpr int kAudioSampleRate = 44100;

// No window, no audio device; a simulated clock from 0 microseconds (time of day 00:00:00).
std::unique_ptr<Backend> makeHeadlessBackend(int sampleRate = kAudioSampleRate);
// A window on SDL2. Null with `error` set when there is no display. A missing audio device is
// no error: one warning on stderr and silence.
std::unique_ptr<Backend> makeSdlBackend(const DisplayOptions& options, std::string& error);
// The canvas of a web page (the WebAssembly build). Null with `error` set when the page has none.
std::unique_ptr<Backend> makeWebBackend(const DisplayOptions& options, std::string& error);

}  // namespace qx
