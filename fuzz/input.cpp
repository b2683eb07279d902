// The --input file parser on fuzzed text: every line is taken or refused with a message naming
// it; what is taken comes out in order of frame, with keys and sticks in range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<qx::ReplayEvent> events;
    std::string error;
    if (!qx::parseInputScript(text, "fuzz", events, error)) {
        if (error.rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const qx::ReplayEvent& e = events[i];
        if (e.frame < 0 || (i > 0 && e.frame < events[i - 1].frame)) std::abort();
        const bool key = e.event.kind == qx::InputEvent::Kind::KeyDown || e.event.kind == qx::InputEvent::Kind::KeyUp;
        if (key && (e.event.code < 1 || e.event.code > 127)) std::abort();
        if (!key && (e.event.code < 0 || e.event.code > 1)) std::abort();
    }
    return 0;
}
