// Random play: key presses a player might make, drawn from a stream of numbers (a seeded
// generator for the soak run, the fuzzer's bytes for the fuzz targets) and turned into the
// replayed events of a headless run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/harness.h"

namespace qx::test {

// The keys the game reads most: arrows, Space, Enter, Ctrl, Esc, Alt, Tab, Page Up and Down.
inline constexpr int kPlayKeys[] = {72, 80, 75, 77, 72, 80, 75, 77, 57, 28, 57, 28, 29, 1, 56, 15, 73, 81};
constexpr int kPlayKeyCount = static_cast<int>(sizeof kPlayKeys / sizeof kPlayKeys[0]);
constexpr int kLastScanCode = 88;  // F12

// Events for frames [first, first + frames): `next()` gives a number 0..255, or -1 when there are no
// more (the events then end early). Most presses are taps of the keys above; one in five is any key
// of the keyboard (the debug keys, F12, letters, digits); one in six is held for up to 40 frames,
// long enough to repeat; sometimes two keys go down together.
template <class Next>
std::vector<ReplayEvent> randomPlayEvents(Next&& next, std::int64_t first, std::int64_t frames) {
    std::vector<ReplayEvent> events;
    auto push = [&](std::int64_t frame, InputEvent::Kind kind, int code) {
        ReplayEvent e;
        e.frame = frame;
        e.event.kind = kind;
        e.event.code = code;
        events.push_back(e);
    };
    std::int64_t frame = first;
    const std::int64_t end = first + frames;
    while (frame < end) {
        const int gap = next(), pick = next(), how = next();
        if (gap < 0 || pick < 0 || how < 0) break;
        frame += gap % 6;
        if (frame >= end) break;
        const int code = pick < 204 ? kPlayKeys[pick % kPlayKeyCount] : 1 + pick % kLastScanCode;
        const int hold = how % 6 == 0 ? 1 + how % 40 : 0;
        push(frame, InputEvent::Kind::KeyDown, code);
        push(std::min(frame + hold, end), InputEvent::Kind::KeyUp, code);
    }
    // The harness takes events in order of frame; a release at the same frame stays after its press.
    std::stable_sort(events.begin(), events.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return events;
}

}  // namespace qx::test
