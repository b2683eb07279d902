// The headless backend: no window, no audio device, a simulated clock.
// Time only moves when someone sleeps; the music is rendered for exactly the time that passed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/wav.h"

namespace qx {

void AudioSource::advance(int frames, int sampleRate) {
    std::array<std::int16_t, 2 * 1024> scratch{};
    while (frames > 0) {
        int n = frames < 1024 ? frames : 1024;
        render(scratch.data(), n, sampleRate);
        frames -= n;
    }
}

namespace {

constexpr int kChunkFrames = 4096;
constexpr std::uint64_t kMicrosPerDay = 86400ull * 1000000ull;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int sampleRate) : rate_(sampleRate), buffer_(2 * kChunkFrames) {}
    ~HeadlessBackend() override { closeWav(wav_); }

    void present(const std::uint8_t*, const std::uint8_t*) override {}

    std::uint64_t nowMicros() override { return now_; }
    void sleepUntilMicros(std::uint64_t t) override {
        if (t <= now_) return;
        now_ = t;
        catchUpAudio();
    }
    double secondsSinceMidnight() override { return static_cast<double>(now_ % kMicrosPerDay) / 1e6; }
    bool simulated() const override { return true; }

    void pollEvents(std::vector<InputEvent>&) override {}
    bool readJoystick(int, JoystickReading&) override { return false; }
    bool closeRequested() override { return false; }

    void setAudioSource(AudioSource* source) override {
        catchUpAudio();
        source_ = source;
    }
    bool setAudioOut(const std::string& wavPath, std::string& error) override {
        catchUpAudio();
        if (!closeWav(wav_)) {
            error = wav_.error;
            return false;
        }
        if (wavPath.empty()) return true;
        if (!openWav(wav_, wavPath, rate_, error)) return false;
        // The file holds the music from the start of the run: the time before it was opened
        // is silence.
        std::fill(buffer_.begin(), buffer_.end(), 0);
        std::uint64_t left = done_;
        while (left > 0) {
            int n = left < kChunkFrames ? static_cast<int>(left) : kChunkFrames;
            writeWav(wav_, buffer_.data(), n);
            left -= static_cast<std::uint64_t>(n);
        }
        return true;
    }
    int audioSampleRate() const override { return rate_; }
    std::string audioOutError() override { return wav_.error; }

private:
    // Renders the samples due by now: floor(now * rate / 1e6) since the start.
    void catchUpAudio() {
        const std::uint64_t r = static_cast<std::uint64_t>(rate_);
        const std::uint64_t due = now_ / 1000000u * r + now_ % 1000000u * r / 1000000u;
        while (done_ < due) {
            const std::uint64_t left = due - done_;
            const int n = left < kChunkFrames ? static_cast<int>(left) : kChunkFrames;
            if (wav_.file != nullptr) {
                if (source_ != nullptr) source_->render(buffer_.data(), n, rate_);
                else std::fill(buffer_.begin(), buffer_.begin() + 2 * n, 0);
                writeWav(wav_, buffer_.data(), n);
            } else if (source_ != nullptr) {
                source_->advance(n, rate_);
            }
            done_ += static_cast<std::uint64_t>(n);
        }
    }

    int rate_;
    std::uint64_t now_ = 0;
    std::uint64_t done_ = 0;  // stereo frames of audio time accounted for
    AudioSource* source_ = nullptr;
    WavWriter wav_;
    std::vector<std::int16_t> buffer_;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int sampleRate) {
    return std::make_unique<HeadlessBackend>(sampleRate > 0 ? sampleRate : kAudioSampleRate);
}

}  // namespace qx
