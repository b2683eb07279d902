// Runs without a person: the input file, the recording, the frame limit and frame dumps.
#include "platform/harness.h"
#include "platform/native_files.h"
#include "platform/music.h"
#include "platform/opl_chips.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/options.h"
#include "platform/platform.h"
#include "platform/signals.h"

namespace qx {

namespace {

// Keys that stay down repeat like a PC keyboard.
constexpr std::int64_t kRepeatDelayMicros = 500000;
// A key pressed at game clock 0 and kept down repeats at 500000, 533000, 566000 microseconds and
// so on, about 30 times a second.
constexpr std::int64_t kRepeatIntervalMicros = 33000;
// A headless run with nothing more to replay ends this many frames after the last event.
constexpr std::int64_t kFramesAfterLastEvent = 1000;
// Frame numbers and hold lengths stay far below overflow.
constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;
constexpr int kMaxReading = 32767;

struct KeyName {
    const char* name;
    int code;
};

// Searched from the front in both directions, by name and by code. Names must be upper case,
// because keyCodeFromName raises its input before comparing. The digit row is spelled DIGIT1 and
// so on because a token that starts with a digit is read as a scan code: "1" is ESC, "DIGIT1" is
// code 2. Codes without an entry, such as 84 to 86, are still usable as numbers.
constexpr KeyName kKeyNames[] = {
    {"ESC", 1},        {"DIGIT1", 2},     {"DIGIT2", 3},    {"DIGIT3", 4},     {"DIGIT4", 5},
    {"DIGIT5", 6},     {"DIGIT6", 7},     {"DIGIT7", 8},    {"DIGIT8", 9},     {"DIGIT9", 10},
    {"DIGIT0", 11},    {"MINUS", 12},     {"EQUALS", 13},   {"BACKSPACE", 14}, {"TAB", 15},
    {"Q", 16},         {"W", 17},         {"E", 18},        {"R", 19},         {"T", 20},
    {"Y", 21},         {"U", 22},         {"I", 23},        {"O", 24},         {"P", 25},
    {"LBRACKET", 26},  {"RBRACKET", 27},  {"ENTER", 28},    {"CTRL", 29},      {"A", 30},
    {"S", 31},         {"D", 32},         {"F", 33},        {"G", 34},         {"H", 35},
    {"J", 36},         {"K", 37},         {"L", 38},        {"SEMICOLON", 39}, {"QUOTE", 40},
    {"BACKQUOTE", 41}, {"LSHIFT", 42},    {"BACKSLASH", 43}, {"Z", 44},        {"X", 45},
    {"C", 46},         {"V", 47},         {"B", 48},        {"N", 49},         {"M", 50},
    {"COMMA", 51},     {"PERIOD", 52},    {"SLASH", 53},    {"RSHIFT", 54},    {"KPSTAR", 55},
    {"ALT", 56},       {"SPACE", 57},     {"CAPSLOCK", 58}, {"F1", 59},        {"F2", 60},
    {"F3", 61},        {"F4", 62},        {"F5", 63},       {"F6", 64},        {"F7", 65},
    {"F8", 66},        {"F9", 67},        {"F10", 68},      {"NUMLOCK", 69},   {"SCROLLLOCK", 70},
    {"HOME", 71},      {"UP", 72},        {"PGUP", 73},     {"KPMINUS", 74},   {"LEFT", 75},
    {"KP5", 76},       {"RIGHT", 77},     {"KPPLUS", 78},   {"END", 79},       {"DOWN", 80},
    {"PGDN", 81},      {"INS", 82},       {"DEL", 83},      {"F11", 87},       {"F12", 88},
};

// Accepts a token only when the whole of it is a decimal number within lo..hi, so "12x", "+5" and
// a value too large for 64 bits fail. `out` is left untouched on failure.
bool parseInt(const std::string& t, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (t.empty()) return false;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || ptr != t.data() + t.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A leading digit selects the numeric form, which must lie in 1..127: "30" gives the same code as
// "A", while "0" and "128" give -1. Everything else is looked up as a name.
int parseKey(const std::string& t) {
    std::int64_t code = 0;
    if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0])))
        return parseInt(t, 1, 127, code) ? static_cast<int>(code) : -1;
    return keyCodeFromName(t);
}

// The inverse of parseKey: a code without a name is written as its number, so a recorded line can
// be read back by parseInputScript.
std::string keyText(int code) {
    std::string name = keyNameFromCode(code);
    return name.empty() ? std::to_string(code) : name;
}

// An output that cannot be written ends the run (status 1), with the file and the reason on
// standard error; during the clean exit it only marks the run as failed.
void outputFailure(Platform& pf, Harness& h, const std::string& what) {
    // Only the first failure is printed; later ones find the flag set and stay silent.
    if (h.outputFailed) return;
    h.outputFailed = true;
    std::fprintf(stderr, "quendrix: cannot write %s\n", what.c_str());
    // Throws during play, so the flag and the message must come first and a caller does not get
    // control back. Once pf.exiting is set it returns normally.
    requestCleanExit(pf, 1);
}

// The recording must be open; callers test h.record first. Write errors are not looked at here,
// flushRecord finds them.
void writeRecordLine(Harness& h, const std::string& line) {
    std::fputs(line.c_str(), h.record);
    std::fputc('\n', h.record);
}

std::string frameText(Platform& pf) { return std::to_string(pf.timer.frame); }

void dumpFrame(Platform& pf, Harness& h, std::int64_t frame) {
    char name[40];
    // Six digits keep the names in frame order when sorted as text, up to frame 999999; larger
    // numbers simply take more digits.
    std::snprintf(name, sizeof name, "/frame-%06lld.bmp", static_cast<long long>(frame));
    h.dumpPath.assign(h.dumpDir);
    h.dumpPath.append(name);
    std::string error;
    if (!writeBitmapFile(h.dumpPath, pf.video.pages[static_cast<std::size_t>(pf.video.displayed)].data(), pf.video.hwPalette.data(),
                         h.dumpBuffer, &error))
        outputFailure(pf, h, "the frame dump " + h.dumpPath + ": " + error);
}

// The recording's writes go through a buffer: a failed one shows when it is flushed.
void flushRecord(Platform& pf, Harness& h) {
    errno = 0;
    // The stream's error flag is tested too because it stays set after an earlier fputs failed,
    // even when this flush has nothing left to write. In that case errno may say nothing, and EIO
    // stands in as the reason.
    if (std::fflush(h.record) != 0 || std::ferror(h.record) != 0)
        outputFailure(pf, h, "the record file " + h.recordPath + ": " + std::strerror(errno != 0 ? errno : EIO));
}

// An output directory is made when it does not exist, and must let files be made in it.
bool prepareOutputDirectory(const std::string& dir, const std::string& what, std::string& error) {
    std::error_code ec;
    // The error code is not examined: the test below decides, and it also covers a directory that
    // was already there and a plain file in the way.
    std::filesystem::create_directories(nativePath(dir), ec);
    if (!std::filesystem::is_directory(nativePath(dir), ec)) {
        error = "cannot create the " + what + " directory " + dir;
        return false;
    }
    errno = 0;
    if (!directoryEnterableForWriting(dir)) {
        error = "cannot write into the " + what + " directory " + dir + ": " + systemReason(errno != 0 ? errno : EACCES);
        return false;
    }
    return true;
}

// Needs the events sorted by frame. nextEvent moves forward past each event fed, so none is fed
// twice, and events of the same frame go in list order.
void feedDueEvents(Platform& pf, Harness& h) {
    while (h.nextEvent < h.events.size() && h.events[h.nextEvent].frame <= pf.timer.frame) {
        feedInputEvent(pf, h.events[h.nextEvent].event, true);
        ++h.nextEvent;
    }
}

}  // namespace

// The array's own default of 0 would read as "held, repeat due at clock 0". heldKeys would then
// miss the first press of a key, and deliverKeyRepeats would press keys nobody touched.
Harness::Harness() { repeatAt.fill(-1); }

// Closes a recording that finishHarness did not, for instance when setUpHarness fails after
// opening it. finishHarness clears the pointer, so the file is not closed twice.
Harness::~Harness() {
    if (record != nullptr) std::fclose(record);
}

int keyCodeFromName(const std::string& name) {
    std::string up = name;
    for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const KeyName& k : kKeyNames)
        if (up == k.name) return k.code;
    return -1;
}

std::string keyNameFromCode(int code) {
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return {};
}

bool parseInputScript(const std::string& text, const std::string& source,
                      std::vector<ReplayEvent>& events, std::string& error) {
    // The list is emptied at the start and filled line by line, so after a failure it holds the
    // lines before the bad one, unsorted.
    events.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The file is read in binary mode, so lines ending in CR LF still carry the CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tok;
        {
            std::istringstream words(line);
            std::string w;
            while (words >> w) {
                // A # opens a comment only at the start of a word. A line with nothing before it
                // yields no words and is skipped, though it still counts in the line number.
                if (w[0] == '#') break;  // the rest of the line is a comment
                tok.push_back(w);
            }
        }
        if (tok.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = source + ":" + std::to_string(lineNo) + ": " + why + ": \"" + line + "\"";
            return false;
        };
        std::int64_t frame = 0;
        if (!parseInt(tok[0], 0, kMaxFrame, frame)) return fail("bad frame number");
        // Equal frames are allowed. The comparison is with the frame written on the previous line,
        // not with the later release that a hold may have added.
        if (frame < lastFrame) return fail("frame number smaller than the line before");
        lastFrame = frame;
        if (tok.size() < 2) return fail("missing event");
        const std::string& verb = tok[1];
        ReplayEvent e;
        e.frame = frame;
        if (verb == "down" || verb == "up" || verb == "tap" || verb == "hold") {
            // The count includes the frame and the verb, so surplus words are refused as well as
            // missing ones.
            const std::size_t want = verb == "hold" ? 4 : 3;
            if (tok.size() != want) return fail(verb == "hold" ? "expected: FRAME hold KEY N" : "expected: FRAME " + verb + " KEY");
            int code = parseKey(tok[2]);
            if (code < 0) return fail("unknown key \"" + tok[2] + "\"");
            // Stays 0 for a tap, which puts its release in the frame of its press; "hold KEY 0"
            // gives the same pair.
            std::int64_t n = 0;
            if (verb == "hold" && !parseInt(tok[3], 0, kMaxFrame, n)) return fail("bad hold length");
            e.event.code = code;
            e.event.kind = verb == "up" ? InputEvent::Kind::KeyUp : InputEvent::Kind::KeyDown;
            events.push_back(e);
            if (verb == "tap" || verb == "hold") {
                // "5 hold A 10" becomes a press at frame 5 and a release at frame 15. The release
                // is pushed right behind its press, out of order if later lines come before frame
                // 15; the sort at the end moves it into place.
                e.frame = frame + n;
                e.event.kind = InputEvent::Kind::KeyUp;
                events.push_back(e);
            }
            continue;
        }
        if (verb != "joy") return fail("unknown event \"" + verb + "\"");
        std::int64_t j = 0, a = 0, b = 0;
        if (tok.size() < 4) return fail("expected: FRAME joy J axis X Y, FRAME joy J button B S or FRAME joy J off");
        if (!parseInt(tok[2], 0, 1, j)) return fail("joystick number must be 0 or 1");
        e.event.code = static_cast<int>(j);
        const std::string& what = tok[3];
        if (what == "off" && tok.size() == 4) {
            e.event.kind = InputEvent::Kind::JoyOff;
        } else if (what == "axis" && tok.size() == 6) {
            if (!parseInt(tok[4], -1, kMaxReading, a) || !parseInt(tok[5], -1, kMaxReading, b))
                return fail("axis readings must be -1 to 32767");
            e.event.kind = InputEvent::Kind::JoyAxis;
        } else if (what == "button" && tok.size() == 6) {
            if (!parseInt(tok[4], 1, 2, a)) return fail("button must be 1 or 2");
            if (!parseInt(tok[5], 0, 1, b)) return fail("button state must be 0 or 1");
            e.event.kind = InputEvent::Kind::JoyButton;
        } else {
            return fail("expected: FRAME joy J axis X Y, FRAME joy J button B S or FRAME joy J off");
        }
        // The values were checked to lie within -1..32767, so the casts lose nothing. For "off"
        // both are still 0.
        e.event.a = static_cast<int>(a);
        e.event.b = static_cast<int>(b);
        events.push_back(e);
    }
    // The ups of taps and holds go in among the later lines; the sort is stable, so within a frame
    // an up that ends a hold comes before the lines of that frame.
    std::stable_sort(events.begin(), events.end(),
                     [](const ReplayEvent& x, const ReplayEvent& y) { return x.frame < y.frame; });
    return true;
}

bool loadInputFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error) {
    std::ifstream f(nativePath(path), std::ios::binary);
    if (!f) {
        error = "cannot read input file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    // An empty file gives an empty text, which parses as a script without events and is not an
    // error.
    all << f.rdbuf();
    return parseInputScript(all.str(), path, events, error);
}

bool setUpHarness(Platform& pf, const RunOptions& options, std::string& error) {
    // Built apart from pf and attached only near the end: an early return drops it, which also
    // closes a recording already opened.
    auto h = std::make_shared<Harness>();
    if (!options.inputFile.empty() && !loadInputFile(options.inputFile, h->events, error)) return false;
    h->replayJoysticks = options.headless || !options.inputFile.empty();
    if (!options.dumpFramesDir.empty()) {
        if (!prepareOutputDirectory(options.dumpFramesDir, "frame dump", error)) return false;
        h->dumpDir = options.dumpFramesDir;
        h->dumpPath.reserve(h->dumpDir.size() + 32);
    }
    if (!options.screenshotDir.empty() && !prepareOutputDirectory(options.screenshotDir, "screenshot", error)) return false;
    if (!options.recordFile.empty()) {
        h->record = openFile(options.recordFile, "wb");
        h->recordPath = options.recordFile;
        if (h->record == nullptr) {
            error = "cannot create the record file " + options.recordFile + ": " + std::strerror(errno);
            return false;
        }
        // Starts with #, so the parser skips it when the recording is used as an input file.
        writeRecordLine(*h, "# input recorded by QUENDRIX");
    }
    if (!options.audioOut.empty() && pf.backend != nullptr && !pf.backend->setAudioOut(options.audioOut, error))
        return false;
    if (!options.opl.empty() && !selectOplChip(pf, options.opl)) {
        error = "unknown FM chip '" + options.opl + "' (one of:";
        for (const std::string& name : oplChipNames()) error += " " + name;
        error += ")";
        return false;
    }
    // An explicit limit wins, even in a headless run. Headless with the last event at frame 200
    // stops at frame 1200, with no events at frame 1000. Otherwise the limit stays -1 and the run
    // has no end of its own.
    if (options.frames >= 0) {
        h->frameLimit = options.frames;
    } else if (options.headless) {
        h->frameLimit = (h->events.empty() ? 0 : h->events.back().frame) + kFramesAfterLastEvent;
    }
    // Must come before the feeding: feedInputEvent reaches the recording, the repeat times and the
    // stick state through pf.harness. The frame number is set to 0 first because it decides which
    // events are due and is written into the recorded lines.
    pf.harness = h;
    pf.timer.frame = 0;
    feedDueEvents(pf, *h);
    return true;
}

bool finishHarness(Platform& pf) {
    if (!pf.harness) return true;
    Harness& h = *pf.harness;
    // Without this, outputFailure would throw out of the first failing step, and the recording
    // would not be closed nor the audio file finished.
    pf.exiting = true;  // a failure now only marks the run
    if (h.record != nullptr) {
        flushRecord(pf, h);
        errno = 0;
        if (std::fclose(h.record) != 0) outputFailure(pf, h, "the record file " + h.recordPath + ": " + std::strerror(errno));
        // Keeps the destructor from closing the file again and lets a second call skip this part.
        h.record = nullptr;
    }
    if (pf.backend != nullptr) {
        std::string error;
        if (!pf.backend->setAudioOut("", error)) outputFailure(pf, h, "the music file " + error);
    }
    return !h.outputFailed;
}

void feedInputEvent(Platform& pf, const InputEvent& e, bool replayed) {
    Harness* h = pf.harness.get();
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
        // Also keeps the code a valid index into the 128 repeat times below.
        if (e.code < 1 || e.code > 127) return;
        const bool down = e.kind == InputEvent::Kind::KeyDown;
        keyboardHandler(pf, e.code, down);
        // Without a harness the key still reaches the game, but is neither repeated nor recorded.
        if (h == nullptr) return;
        // Held keys, replayed or live, repeat on the game clock.
        std::int64_t& at = h->repeatAt[static_cast<std::size_t>(e.code)];
        // heldKeys counts keys, not presses: a second press of a held key and a release of one
        // that is not held leave it unchanged. deliverKeyRepeats relies on it to skip its scan
        // when it is 0.
        if (down && at < 0) ++h->heldKeys;
        if (!down && at >= 0) --h->heldKeys;
        // A press at clock 2000000 sets the first repeat to 2500000; pressing again while held
        // starts the delay anew.
        at = down ? static_cast<std::int64_t>(pf.timer.clock) + kRepeatDelayMicros : -1;
        if (h->record != nullptr)
            writeRecordLine(*h, frameText(pf) + (down ? " down " : " up ") + keyText(e.code));
        return;
    }
    case InputEvent::Kind::Comfort: applyComfort(pf, e); return;
    case InputEvent::Kind::Physical: return;  // only the options screen asks for these
    case InputEvent::Kind::JoyAxis:
    case InputEvent::Kind::JoyButton:
    case InputEvent::Kind::JoyOff: {
        // Live sticks are read when polled; only replayed stick events are kept here.
        if (h == nullptr || !replayed || e.code < 0 || e.code > 1) return;
        JoystickReading& r = h->joy[static_cast<std::size_t>(e.code)];
        bool& answers = h->joyAnswers[static_cast<std::size_t>(e.code)];
        if (e.kind == InputEvent::Kind::JoyOff) {
            answers = false;
            // The reading goes back to its defaults, as recordJoystick does for "off", so both
            // sides agree on the state when the stick answers again.
            r = JoystickReading{};
        } else if (e.kind == InputEvent::Kind::JoyAxis) {
            answers = true;
            r.x = e.a;
            r.y = e.b;
        } else {
            // Button states are inverted: the script's 1 (pressed) is stored as 0, and its 0 as 1.
            // recordJoystick turns them back when writing.
            answers = true;
            (e.a == 1 ? r.button1 : r.button2) = e.b == 1 ? 0 : 1;
        }
        return;
    }
    }
}

void pumpBackendEvents(Platform& pf) {
    if (pf.backend == nullptr) return;
    if (Harness* h = pf.harness.get()) {
        // The player's own actions act at once; the game's keys wait for the next frame.
        // While the options screen is open it takes every press; releases still reach the game,
        // so that no key stays held for it.
        const std::size_t from = h->pending.size();
        pf.backend->pollEvents(h->pending);
        for (std::size_t i = from; i < h->pending.size();) {
            // A copy, because the element is erased before the event is handed on. After an erase
            // the index stays, since the next event has moved into its place.
            const InputEvent e = h->pending[i];
            const bool menu = pf.optionsScreen.open && e.kind != InputEvent::Kind::KeyUp;
            if (e.kind != InputEvent::Kind::Comfort && !menu) {
                ++i;
                continue;
            }
            h->pending.erase(h->pending.begin() + static_cast<std::ptrdiff_t>(i));
            if (e.kind == InputEvent::Kind::Comfort) applyComfort(pf, e);
            else optionsScreenEvent(pf, e);
        }
    } else {
        std::vector<InputEvent> now;
        pf.backend->pollEvents(now);
        for (const InputEvent& e : now) feedInputEvent(pf, e, false);
    }
    // Asked after the events are taken, so those already gathered are in place before the exit is
    // thrown.
    if (pf.backend->closeRequested()) requestCleanExit(pf);
}

void deliverKeyRepeats(Platform& pf) {
    Harness* h = pf.harness.get();
    if (h == nullptr || h->heldKeys == 0 || pf.backend == nullptr) return;
    const auto now = static_cast<std::int64_t>(pf.timer.clock);
    for (int code = 1; code < 128; ++code) {
        std::int64_t& at = h->repeatAt[static_cast<std::size_t>(code)];
        if (at < 0 || at > now) continue;
        // One press per call, however many intervals have passed; the loop then moves the time
        // beyond now. Due at 2500000 with the clock at 2600000, the key is pressed once and is
        // next due at 2632000. The press goes straight to keyboardHandler and is not recorded,
        // because a replay produces its own repeats.
        keyboardHandler(pf, code, true);
        while (at <= now) at += kRepeatIntervalMicros;
    }
}

void recordJoystick(Platform& pf, int stick, bool answers, const JoystickReading& r) {
    Harness* h = pf.harness.get();
    if (h == nullptr || h->record == nullptr || stick < 0 || stick > 1) return;
    JoystickReading& was = h->recordedJoy[static_cast<std::size_t>(stick)];
    bool& wasAnswering = h->recordedJoyAnswers[static_cast<std::size_t>(stick)];
    const std::string head = frameText(pf) + " joy " + std::to_string(stick);
    if (!answers) {
        // Written once, when the stick stops answering; a stick that has not answered yet leaves
        // no line.
        if (wasAnswering) writeRecordLine(*h, head + " off");
        wasAnswering = false;
        was = JoystickReading{};
        return;
    }
    // The first answer writes its axis line even when the readings equal the defaults, since that
    // line is what makes the stick answer in a replay. Example: "12 joy 0 axis 100 200".
    if (!wasAnswering || r.x != was.x || r.y != was.y)
        writeRecordLine(*h, head + " axis " + std::to_string(r.x) + " " + std::to_string(r.y));
    // A reading of 0 means pressed and is written as 1, the form the script uses.
    if (r.button1 != was.button1) writeRecordLine(*h, head + " button 1 " + (r.button1 == 0 ? "1" : "0"));
    if (r.button2 != was.button2) writeRecordLine(*h, head + " button 2 " + (r.button2 == 0 ? "1" : "0"));
    wasAnswering = true;
    was = r;
}

void requestCleanExit(Platform& pf, int status) {
    if (pf.exiting) return;
    // Set before the throw, so that requests made while the exit is under way return at once.
    pf.exiting = true;
    throw ExitRequest{status};
}

void actOnExitSignal(Platform& pf) {
    if (const int s = pendingExitSignal()) requestCleanExit(pf, exitStatusOfSignal(s));
}

void endFrame(Platform& pf) {
    Harness* h = pf.harness.get();
    const std::int64_t frame = pf.timer.frame;
    if (h != nullptr) {
        // Dump and flush come before the limit test, so the last frame is saved too. Frames count
        // from 0 and the test is made at a frame's end: a limit of 10 dumps frames 0 to 10.
        if (!h->dumpDir.empty()) dumpFrame(pf, *h, frame);
        if (h->record != nullptr) flushRecord(pf, *h);
        if (pf.backend != nullptr) {
            const std::string audio = pf.backend->audioOutError();
            if (!audio.empty()) outputFailure(pf, *h, "the music file " + audio);
        }
        if (h->frameLimit >= 0 && frame >= h->frameLimit) requestCleanExit(pf);
    }
    paceFrameEnd(pf);
    // Advanced before events are fed, so that replayed events are compared with the new frame and
    // live ones are recorded under it.
    pf.timer.frame = frame + 1;
    if (h != nullptr) {
        feedDueEvents(pf, *h);
        // Replayed events go first, then the live ones: those left pending by waits during the
        // last frame and those polled now. A simulated backend is not polled here.
        if (pf.backend != nullptr && !pf.backend->simulated()) {
            pumpBackendEvents(pf);
            for (const InputEvent& e : h->pending) feedInputEvent(pf, e, false);
            // The list must be emptied, or the same events would be fed again at the next frame.
            h->pending.clear();
        }
    }
    // Between two frames: where the states are taken and put back.
    if (pf.frameEnded && !pf.exiting) pf.frameEnded();
}

}  // namespace qx
