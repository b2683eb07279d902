// The player's own command-line options.
#include "platform/options.h"

#include <charconv>
#include <limits>

namespace qx {

namespace {

// Reads the whole text as one decimal number and accepts it only within lo..hi, both included. out
// is written on success alone, so a caller's earlier value survives a bad one.
bool parseInteger(const std::string& text, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // ptr stops at the first character that is not a digit, so "12x" fails because ptr is not at
    // the end. A number too large for 64 bits fails through ec.
    if (ec != std::errc() || ptr != last || first == last) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// The seed is any decimal integer that fits in 64 bits, signed or not.
bool parseSeed(const std::string& text, std::uint64_t& out) {
    // The signed reading is tried first, and a negative seed keeps its bit pattern: -1 becomes
    // 18446744073709551615.
    std::int64_t s = 0;
    if (parseInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), s)) {
        out = static_cast<std::uint64_t>(s);
        return true;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    // Reached by numbers above the signed maximum, such as 18446744073709551615 itself. The
    // unsigned from_chars takes no minus, so a number below the signed minimum fails here too.
    std::uint64_t u = 0;
    auto [ptr, ec] = std::from_chars(first, last, u);
    if (ec != std::errc() || ptr != last || first == last) return false;
    out = u;
    return true;
}

// An optional sign and decimal digits, whatever their size.
bool looksLikeInteger(const std::string& text) {
    // A sign alone, or an empty text, leaves i at the end of the text and is no integer.
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Only None and Pair change how parseRunOptions collects arguments: None takes no value, Pair
// takes two, and each other kind takes one. The kinds in between describe the value, but its form
// and range are checked by name in applyOption.
enum class Arg { None, Text, Count, Seed, Scale, Number, Pair };

struct OptionSpec {
    const char* name;
    Arg arg;
};

// An option has to be listed here to be recognised and also needs its branch in applyOption. A
// text option listed without a branch would be accepted and its value dropped.
constexpr OptionSpec kOptions[] = {
    {"help", Arg::None},           {"version", Arg::None},     {"headless", Arg::None},
    {"seed", Arg::Seed},           {"input", Arg::Text},       {"record", Arg::Text},
    {"frames", Arg::Count},        {"screenshot-dir", Arg::Text}, {"dump-frames", Arg::Text},
    {"audio-out", Arg::Text},      {"opl", Arg::Text},         {"scale", Arg::Scale},
    {"aspect", Arg::None},         {"fullscreen", Arg::None},  {"save-dir", Arg::Text},
    {"new-game", Arg::None},       {"load-slot", Arg::Number}, {"start-map", Arg::Text},
    {"start-pos", Arg::Pair},      {"battle", Arg::Number},    {"settings", Arg::Text},
    {"windowed", Arg::None},       {"smooth", Arg::None},      {"sharp", Arg::None},
    {"no-audio", Arg::None},       {"volume", Arg::Number},    {"show-fps", Arg::None},
    {"verbose", Arg::None},        {"no-aspect", Arg::None},
};

// The game's own numbers (maps, tiles, formations) are 16-bit words.
constexpr std::int64_t kMaxGameNumber = 32767;

// The message in applyOption and the help text spell out the 16 by hand, so they have to change
// along with this number.
constexpr int kMaxScale = 16;

// Stores one option in o, choosing the branch by name. The caller has already matched the name
// against kOptions and gathered the value, which is empty for an option that takes none. On false,
// error holds the full message.
bool applyOption(const std::string& name, const std::string& value, RunOptions& o, std::string& error) {
    // Returns false so that a branch can set the message and leave in one statement.
    auto badValue = [&](const char* what) {
        error = "option --" + name + ": " + what + ", not \"" + value + "\"";
        return false;
    };
    std::int64_t n = 0;
    // The switches come in pairs that write the same field, such as fullscreen and windowed.
    // Options are applied in the order given, so the last of a pair wins.
    if (name == "help") o.help = true;
    else if (name == "version") o.version = true;
    else if (name == "headless") o.headless = true;
    else if (name == "aspect") o.display.aspect43 = true;
    else if (name == "fullscreen") o.display.fullscreen = true;
    else if (name == "windowed") o.display.fullscreen = false;
    else if (name == "no-aspect") o.display.aspect43 = false;
    else if (name == "smooth" || name == "sharp") o.display.smooth = name == "smooth";
    else if (name == "no-audio") o.display.audio = false;
    else if (name == "show-fps") o.showFrameRate = true;
    else if (name == "verbose") o.verbose = true;
    else if (name == "seed") {
        if (!parseSeed(value, o.seed)) return badValue("needs a decimal integer");
        // Kept apart from the number because every 64-bit value, 0 included, is a valid seed and
        // none is left to mean "not given".
        o.seedGiven = true;
    } else if (name == "frames") {
        // The limit is half the signed 64-bit maximum, so a frame number stays far from the end of
        // its range.
        if (!parseInteger(value, 0, std::numeric_limits<std::int64_t>::max() / 2, n))
            return badValue("needs a frame number 0 or more");
        o.frames = n;
    } else if (name == "volume") {
        if (!parseInteger(value, 0, 100, n)) return badValue("needs a level in per cent, 0 to 100");
        o.display.volume = static_cast<int>(n);
    } else if (name == "new-game") {
        o.newGame = true;
    } else if (name == "load-slot") {
        if (!parseInteger(value, 0, 4, n)) return badValue("needs a save slot 0 to 4 (4 is the quick slot)");
        o.loadSlot = static_cast<int>(n);
    } else if (name == "start-map") {
        // A number stays a number; anything else is a map's name, looked up once the game is open.
        if (!looksLikeInteger(value)) {
            if (value.empty()) return badValue("needs a map number or name");
            // The number and the name exclude each other: setting one clears the other, so a
            // repeated --start-map leaves just the last one. "--start-map 5 --start-map TOWN" ends
            // with -1 and TOWN.
            o.startMap = -1;
            o.startMapName = value;
        } else {
            // Numbers out of range come here as well, since looksLikeInteger ignores size: 99999
            // is reported as a bad number instead of being searched for as a map's name.
            if (!parseInteger(value, 0, kMaxGameNumber, n)) return badValue("needs a map number 0 to 32767 or a map's name");
            o.startMap = static_cast<int>(n);
            o.startMapName.clear();
        }
    } else if (name == "battle") {
        // A game file keeps no names for its formations, so only their numbers can name them.
        if (!parseInteger(value, 0, kMaxGameNumber, n))
            return badValue(looksLikeInteger(value) ? "needs a formation number 0 to 32767"
                                                    : "needs a formation number 0 to 32767 (formations have no names in a game file)");
        o.battle = static_cast<int>(n);
    } else if (name == "start-pos") {
        // "X Y" as two arguments, or "X,Y" after an equals sign.
        const auto comma = value.find(',');
        std::int64_t y = 0;
        // The limit is 32767 / 20 = 1638 in whole numbers. "12,34" splits into 12 and 34, while
        // "1,2,3" fails because the part after the first comma, "2,3", is not one integer.
        if (comma == std::string::npos || !parseInteger(value.substr(0, comma), 0, kMaxGameNumber / 20, n) ||
            !parseInteger(value.substr(comma + 1), 0, kMaxGameNumber / 20, y))
            return badValue("needs two tile numbers X Y, 0 to 1638");
        // Both numbers have been checked by now, so a bad Y never leaves a new X behind.
        o.startX = static_cast<int>(n);
        o.startY = static_cast<int>(y);
    } else if (name == "scale") {
        if (!parseInteger(value, 1, kMaxScale, n)) return badValue("needs a whole number 1 to 16");
        o.display.scale = static_cast<int>(n);
    } else {
        // What is left takes free text. It is only checked for being non-empty here: whether a
        // file exists or a chip name is known is not looked at.
        if (value.empty()) return badValue("needs a non-empty value");
        if (name == "input") o.inputFile = value;
        else if (name == "record") o.recordFile = value;
        else if (name == "screenshot-dir") o.screenshotDir = value;
        else if (name == "save-dir") o.saveDir = value;
        else if (name == "dump-frames") o.dumpFramesDir = value;
        else if (name == "audio-out") o.audioOut = value;
        else if (name == "opl") o.opl = value;
        else if (name == "settings") o.settingsFile = value;
    }
    return true;
}

// The ways to start play exclude each other where they would not say one thing.
bool checkStartOptions(const RunOptions& o, std::string& error) {
    // A negative number means "not given" in these fields. A map given by name has startMap at -1,
    // so the name has to be tested as well.
    const bool startMap = o.startMap >= 0 || !o.startMapName.empty();
    // Naming a map or a tile implies a new game even without --new-game, which is why either one
    // clashes with a saved slot.
    const bool newGame = o.newGame || startMap || o.startX >= 0;
    if (o.loadSlot >= 0 && newGame) {
        error = "option --load-slot starts a saved game; it goes with none of --new-game, --start-map, --start-pos";
        return false;
    }
    // --new-game is not refused beside --battle, and neither is --load-slot, which supplies the
    // party for the fight.
    if (o.battle >= 0 && (startMap || o.startX >= 0)) {
        error = "option --battle leaves after the battle; it goes with neither --start-map nor --start-pos";
        return false;
    }
    return true;
}

}  // namespace

// Walks the arguments once, applying options as they come and gathering the others in rest in
// their order. It stops at the first error, and by then options and rest may already hold what
// came earlier, so after false neither should be used.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options,
                     std::vector<std::string>& rest, std::string& error) {
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Everything after a bare "--" goes to rest untouched, so a file whose name starts with
        // dashes can still be given.
        if (a == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // An argument with a single dash, such as "-x" or "-", is not an option here and goes to
        // rest like a file name.
        if (a.size() < 3 || a[0] != '-' || a[1] != '-') {
            rest.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::string value;
        bool inlineValue = false;
        // Cuts at the first equals sign only, so "--input=a=b" gives the name "input" and the
        // value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : kOptions)
            if (name == s.name) spec = &s;
        if (spec == nullptr) {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
        if (spec->arg == Arg::None) {
            // A separate flag is needed because "--headless=" has an empty value and must still be
            // refused.
            if (inlineValue) {
                error = "option --" + name + " takes no value";
                return false;
            }
        } else if (!inlineValue) {
            const std::size_t count = spec->arg == Arg::Pair ? 2 : 1;
            // The last value would stand at index i + count. With 3 arguments and --start-pos at
            // index 1, that is 3, past the end, so the option is refused before anything is read.
            if (i + count >= args.size()) {
                error = "option --" + name + (count == 2 ? " needs two values" : " needs a value");
                return false;
            }
            // The next argument is taken whatever it looks like, so "--seed -5" works, and
            // "--input --verbose" names a file called "--verbose".
            value = args[++i];
            // Joins the two arguments into the "X,Y" form, so that applyOption has one format to
            // read: "12" and "34" become "12,34".
            if (count == 2) value += "," + args[++i];
        }
        if (!applyOption(name, value, options, error)) return false;
    }
    // Clashes between options are looked for only after the last one has been applied, so the
    // order on the command line makes no difference to them.
    return checkStartOptions(options, error);
}

// Fixed text that is not built from kOptions. A new option, or a changed limit in applyOption, has
// to be entered here by hand too.
std::string runOptionsHelp() {
    return "  --headless            no window, no sound device, simulated time\n"
           "  --seed N              seed the random source with N instead of the time of day\n"
           "  --input FILE          replay the key and joystick events in FILE\n"
           "  --record FILE         write every key and joystick event of the run to FILE\n"
           "  --frames N            leave by the clean exit when frame N ends\n"
           "  --screenshot-dir DIR  write screenshots into DIR instead of next to the game file\n"
           "  --save-dir DIR        keep saved games in DIR instead of next to the game file\n"
           "  --dump-frames DIR     write every frame as DIR/frame-NNNNNN.bmp\n"
           "  --audio-out FILE      write the music as heard to FILE (16-bit stereo WAV)\n"
           "  --opl NAME            the emulated FM chip: emu (default, a YM3812 model), nuked, temu, woody\n"
           "  --scale N             window scale, a whole number 1 to 16 (default 3)\n"
           "  --aspect, --no-aspect the 4:3 picture of the original screen, or square pixels (the default)\n"
           "  --fullscreen          start in fullscreen (Alt+Enter toggles)\n"
           "  --windowed            start in a window, whatever the settings say\n"
           "  --smooth, --sharp     smooth scaling, or sharp pixels (the default)\n"
           "  --no-audio            open no sound device\n"
           "  --volume N            the sound's output level in per cent, 0 to 100 (over the game's own levels)\n"
           "  --show-fps            frames per second in the window's corner (Alt+R toggles)\n"
           "  --settings FILE       read the settings from FILE instead of\n"
           "                        $XDG_CONFIG_HOME/quendrix/settings.toml (~/.config/quendrix/settings.toml);\n"
           "                        the options above override them for one run; headless runs read\n"
           "                        settings only from --settings FILE and never write them\n"
           "  --verbose             say on standard error what the player loads\n"
           "\nFor game authors (in place of the title screen):\n"
           "  --new-game            start a new game at once\n"
           "  --load-slot N         load save slot N (0 to 3, or 4, the quick slot of F2) at once\n"
           "  --start-map M         start a new game on map M, a number or the map's name (at the game's\n"
           "                        start position, or --start-pos)\n"
           "  --start-pos X Y       start a new game on tile X, Y (of the game's start map, or --start-map)\n"
           "  --battle FORMATION    fight formation FORMATION with the starting party (or the party of\n"
           "                        --load-slot), print won, fled or lost, and leave\n";
}

}  // namespace qx
