// Save state files, the state keys at the end of a frame, and rewind.
#include "shell/save_states.h"

#include <cstring>
#include <ctime>
#include <fstream>

#include "core/game.h"
#include "core/snapshot.h"
#include "platform/harness.h"
#include "platform/options_screen.h"
#include "platform/safe_files.h"

namespace qx {

namespace {

// Turns the running game into a slot file and back, and steps through recent frames held in
// memory. Both rest on a snapshot, a flat byte image of the game, which can go straight back only
// while the same nest of loops is running. serviceStates enters at a frame's end and works off the
// request flags in StateKeys: save, then load, then rewind or keep the frame. A load from
// elsewhere throws StateLoad to unwind the loops, and putStateBack finishes it in the catcher. A
// successful load drops the rewind history, which led up to a different present.
constexpr char kFileMagic[8] = {'Q', 'X', 'S', 'T', 'A', 'T', 'E', '1'};
// 64 MiB, applied twice in readStateFile: to the file as read and to the unpacked size its header
// claims.
constexpr std::size_t kMaxStateBytes = std::size_t{64} << 20;
constexpr std::uint64_t kRewindTickMicros = 78000;  // one game frame
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL, kFnvPrime = 0x100000001b3ULL;

// FNV-1a: xor the byte in, then multiply, letting the product wrap at 64 bits. Passing an earlier
// result as h continues that hash, so data fed in chunks gives the same value as one call over the
// whole.
std::uint64_t hashBytes(const std::uint8_t* p, std::size_t n, std::uint64_t h = kFnvOffset) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

// Folds the loop stack into one number: the depth leads and each level appends loop * 10 + caller
// as a three-digit group. Depth 1 with loop 2 and caller 3 makes 1 * 1000 + 23 = 1023 after the
// first level.
std::uint64_t placeKey(const PlayPlace& p) {
    std::uint64_t k = static_cast<std::uint64_t>(p.depth);
    for (int i = 0; i < PlayPlace::kDepth; ++i)
        k = k * 1000 + p.loops[static_cast<std::size_t>(i)] * 10 + p.callers[static_cast<std::size_t>(i)];
    return k;
}

bool samePlace(const PlayPlace& a, const PlayPlace& b) { return placeKey(a) == placeKey(b); }

// The layout of the snapshot and the player's version: a state of another build is not read.
std::uint64_t buildFingerprint(Game& g) {
    const std::string version = QX_VERSION;
    // The layout value serves as the hash's starting state, so a change in either the layout or
    // the version text changes the result.
    return hashBytes(reinterpret_cast<const std::uint8_t*>(version.data()), version.size(), snapshotLayout(g));
}

// The game file's contents, hashed once a run.
std::uint64_t gameIdentity(Game& g) {
    StateKeys& s = g.pf.states;
    // The cache is tied to the path, so choosing another game file hashes again; an identity of 0
    // counts as not yet computed.
    if (s.identityOf == g.paths.gameFile && s.identity != 0) return s.identity;
    std::ifstream in(g.paths.gameFile, std::ios::binary);
    std::vector<char> chunk(1 << 16);
    std::uint64_t h = kFnvOffset;
    while (in) {
        // The last read usually comes up short and ends the loop, but gcount still tells how many
        // bytes arrived, so the tail is hashed too. A file that cannot be opened skips the loop
        // and yields the bare offset value.
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        h = hashBytes(reinterpret_cast<const std::uint8_t*>(chunk.data()), static_cast<std::size_t>(in.gcount()), h);
    }
    s.identityOf = g.paths.gameFile;
    s.identity = h;
    return h;
}

// Appends the value's bytes as they lie in memory, in the machine's own byte order; get reads them
// back the same way, so the two must be called with the same types in the same order.
template <class T>
void put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), b, b + sizeof v);
}

template <class T>
bool get(const std::vector<std::uint8_t>& in, std::size_t& at, T& v) {
    // The subtraction is unsigned and would wrap to a huge number if at lay past the end; the
    // second test catches that case. On failure neither at nor v changes.
    if (in.size() - at < sizeof v || at > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

// Shrinks the displayed page by taking the pixel at the middle of each block, without averaging,
// because the bytes are colour indices and a mean of indices is no colour. On a 320 by 200 page
// the blocks are 4 by 4 and picture pixel (0, 0) comes from page pixel (2, 2).
void takePicture(Game& g, StateSummary& s) {
    const Video& v = g.pf.video;
    const Page& page = v.pages[static_cast<std::size_t>(v.displayed & 3)];
    const int sx = kPageWidth / kStatePictureWidth, sy = kPageHeight / kStatePictureHeight;
    for (int y = 0; y < kStatePictureHeight; ++y)
        for (int x = 0; x < kStatePictureWidth; ++x)
            s.picture[static_cast<std::size_t>(y * kStatePictureWidth + x)] =
                page[static_cast<std::size_t>((y * sy + sy / 2) * kPageWidth + x * sx + sx / 2)];
    s.palette = v.hwPalette;
}

std::string slotName(int slot) { return "state " + std::to_string(slot); }

std::string clockText(std::int64_t t) {
    const std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
#if defined(_WIN32)
    // The Windows function takes its two arguments in the opposite order to localtime_r.
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void saveToSlot(Game& g, int slot) {
    std::string error;
    if (saveStateFile(g, slot, error)) stateNotice(g.pf, slotName(slot) + " saved");
    else stateNotice(g.pf, "cannot save " + slotName(slot) + ": " + error);
}

// Shows the displayed page as it is, without waiting for the display (rewind's own pace).
void presentNow(Platform& pf) {
    pf.backend->present(pf.video.pages[static_cast<std::size_t>(pf.video.displayed & 3)].data(), pf.video.hwPalette.data());
}

void putBackInPlace(Game& g, const std::vector<std::uint8_t>& snapshot, const std::string& what) {
    std::string error;
    if (!restoreSnapshot(g, snapshot, error)) {
        stateNotice(g.pf, "cannot load " + what + ": " + error);
        return;
    }
    // The kept frames belong to the play before the load; stepping back into them would leave the
    // loaded state's timeline.
    forgetStates(g.pf.states.rewind);
    presentNow(g.pf);
}

void loadFromSlot(Game& g, int slot) {
    StateSummary summary;
    std::vector<std::uint8_t> snapshot;
    std::string error;
    if (!readStateFile(g, slot, summary, snapshot, error)) {
        stateNotice(g.pf, "cannot load " + slotName(slot) + ": " + error);
        return;
    }
    PlayPlace taken;
    readSnapshotPlace(snapshot, taken);
    const std::string what = slotName(slot) + " of " + clockText(summary.savedAt);
    // With the same loops running at a frame end, the call stack already fits the snapshot, so the
    // data can be swapped beneath it. This is also how a state from a scripted battle can load,
    // which the throw below does not allow.
    if (g.place.atFrameEnd && samePlace(taken, g.place)) {
        putBackInPlace(g, snapshot, what);
        stateNotice(g.pf, what + " loaded");
        return;
    }
    // Taken on the map, or in a random battle on it: the loops running now are left for the map
    // loop (or the title for a new one), which goes on from the state.
    const bool onMap = taken.depth >= 1 && taken.loops[0] == place::map;
    // The map loop can rebuild just two situations: itself alone, or itself with a random battle
    // on top. A battle begun by a text box or script would need its caller's half-finished work,
    // which lives on the call stack.
    const bool resumable = onMap && (taken.depth == 1 || (taken.depth == 2 && taken.loops[1] == place::battle &&
                                                          taken.callers[1] == place::randomBattle));
    // The outermost loop decides this, since the throw needs a map or title loop beneath it to
    // catch it.
    const bool playing = g.place.depth >= 1 && (g.place.loops[0] == place::map || g.place.loops[0] == place::title);
    if (resumable && playing) {
        stateNotice(g.pf, what + " loaded");
        // The snapshot is moved into the exception because this function's locals are gone once
        // the stack unwinds.
        throw StateLoad{std::move(snapshot), taken};
    }
    if (!resumable) stateNotice(g.pf, "cannot load " + what + " here: it was saved in a battle a text box or a script began; load it in that battle");
    else stateNotice(g.pf, "cannot load " + what + " here: states load on the title screen and while a game is played");
}

// Steps back a frame at a time while the key is held, faster the longer it is: twice as fast
// every two seconds, up to eight frames a step.
void rewind(Game& g, std::vector<std::uint8_t>& scratch) {
    Platform& pf = g.pf;
    StateKeys& s = pf.states;
    Backend& be = *pf.backend;
    const std::uint64_t key = placeKey(g.place);
    takeSnapshot(g, scratch);
    // The present frame joins the history first, so the steps back start from what is on the
    // screen.
    rememberState(s.rewind, scratch, key);
    const std::uint64_t start = be.nowMicros();
    bool reachedEnd = false;
    be.pauseAudio(true);
    try {
        while (s.rewindHeld && !pf.exiting) {
            const std::uint64_t held = be.nowMicros() - start;
            // Five seconds into the hold this gives 4 steps a tick, roughly 51 frames a second at
            // 78 ms a tick.
            const int steps = held < 2000000 ? 1 : held < 4000000 ? 2 : held < 6000000 ? 4 : 8;
            bool moved = false;
            // Several steps only move through the history; the game is restored and drawn once,
            // from the state reached last.
            for (int i = 0; i < steps && stepBack(s.rewind, key); ++i) moved = true;
            if (moved) {
                std::string error;
                if (!restoreSnapshot(g, s.rewind.latest, error)) {
                    stateNotice(pf, "rewind stopped: " + error);
                    forgetStates(s.rewind);
                    break;
                }
                presentNow(pf);
            } else if (!reachedEnd) {
                // Keeps the notice to one per hold, although the loop goes on ticking until the
                // key is released.
                reachedEnd = true;
                stateNotice(pf, "rewind reaches no further back");
            }
            showStatus(pf);
            be.sleepUntilMicros(be.nowMicros() + kRewindTickMicros);
            // Nothing else in the loop looks at the window, so this is where a released key or a
            // request to exit gets noticed.
            pumpBackendEvents(pf);
        }
    } catch (...) {
        // Sound would otherwise stay paused after an exception had left the loop.
        be.pauseAudio(false);
        throw;
    }
    be.pauseAudio(false);
    showStatus(pf);
}

}  // namespace

std::string stateFilePath(const Paths& p, int slot) {
    std::string base = p.saveFile;
    // "QUEST.sav" with slot 3 becomes "QUEST.state3"; a name without that exact ending keeps its
    // full text before the suffix.
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".sav") == 0) base.resize(base.size() - 4);
    return base + ".state" + std::to_string(slot);
}

bool saveStateFile(Game& g, int slot, std::string& error) {
    StateSummary summary;
    summary.savedAt = static_cast<std::int64_t>(std::time(nullptr));
    takePicture(g, summary);
    std::vector<std::uint8_t> snapshot, packed;
    takeSnapshot(g, snapshot);
    // A delta against an empty base makes the file self-contained; readStateFile clears its
    // snapshot before applying it for the same reason.
    encodeDelta(snapshot, {}, packed);
    // The order here is the file format and readStateFile must follow it: 32 bytes of magic,
    // build, game and time, then 4000 of picture, 768 of palette, 4 of size and 8 of hash, so the
    // packed data starts at byte 4812.
    std::vector<std::uint8_t> file(kFileMagic, kFileMagic + sizeof kFileMagic);
    put(file, buildFingerprint(g));
    put(file, gameIdentity(g));
    put(file, summary.savedAt);
    file.insert(file.end(), summary.picture.begin(), summary.picture.end());
    file.insert(file.end(), summary.palette.begin(), summary.palette.end());
    put(file, static_cast<std::uint32_t>(snapshot.size()));
    // The hash covers the unpacked snapshot, so it checks the unpacking as well as the stored
    // bytes.
    put(file, hashBytes(snapshot.data(), snapshot.size()));
    file.insert(file.end(), packed.begin(), packed.end());
    const std::string path = stateFilePath(g.paths, slot);
    if (!replaceFileSafely(path, file, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool readStateFile(Game& g, int slot, StateSummary& summary, std::vector<std::uint8_t>& snapshot, std::string& error) {
    const std::string path = stateFilePath(g.paths, slot);
    std::vector<std::uint8_t> file;
    bool exists = false;
    if (!readWholeFile(path, kMaxStateBytes, file, exists, error)) return false;
    if (!exists) {
        error = "the slot is empty";
        return false;
    }
    std::size_t at = sizeof kFileMagic;
    std::uint64_t build = 0, game = 0, check = 0;
    std::uint32_t size = 0;
    if (file.size() < at || std::memcmp(file.data(), kFileMagic, sizeof kFileMagic) != 0) {
        error = path + " is no save state";
        return false;
    }
    // Once the three reads succeed, at is within the file, so the subtraction cannot wrap.
    if (!get(file, at, build) || !get(file, at, game) || !get(file, at, summary.savedAt) ||
        file.size() - at < summary.picture.size() + summary.palette.size()) {
        error = path + " is damaged (it ends too soon)";
        return false;
    }
    // Build and game are compared before any snapshot bytes are unpacked, which gives the player
    // the real reason instead of a report of damage.
    if (build != buildFingerprint(g)) {
        error = "it was saved by another version of the player";
        return false;
    }
    if (game != gameIdentity(g)) {
        error = "it was saved from another game";
        return false;
    }
    std::memcpy(summary.picture.data(), file.data() + at, summary.picture.size());
    at += summary.picture.size();
    std::memcpy(summary.palette.data(), file.data() + at, summary.palette.size());
    at += summary.palette.size();
    if (!get(file, at, size) || !get(file, at, check)) {
        error = path + " is damaged (it ends too soon)";
        return false;
    }
    const std::vector<std::uint8_t> packed(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    snapshot.clear();
    // The order matters: the claimed size is bounded before applyDelta receives it, and the hash
    // is taken only of a snapshot that unpacked.
    if (size > kMaxStateBytes || !applyDelta(snapshot, packed, size) || hashBytes(snapshot.data(), snapshot.size()) != check) {
        error = path + " is damaged";
        return false;
    }
    return true;
}

bool describeStateSlot(Game& g, int slot, StateSlotView& view) {
    StateSummary summary;
    std::vector<std::uint8_t> snapshot;
    std::string error;
    // Reads and verifies the whole file though just the summary is shown, so a damaged or foreign
    // state does not appear as usable. The reason is dropped and view stays untouched.
    if (!readStateFile(g, slot, summary, snapshot, error)) return false;
    view.taken = true;
    view.picture = summary.picture;
    view.palette = summary.palette;
    const std::time_t at = static_cast<std::time_t>(summary.savedAt);
    std::tm local{};
    char text[32] = "";
#if defined(_WIN32)
    const bool known = localtime_s(&local, &at) == 0;
#else
    const bool known = localtime_r(&at, &local) != nullptr;
#endif
    // A time that cannot be converted leaves the text empty, while the slot still counts as taken.
    if (known) std::strftime(text, sizeof text, "%H:%M %d %b", &local);
    view.when = text;
    return true;
}

namespace {
void serviceStateKeys(Game& g, bool keepForRewind);
}  // namespace

void serviceStates(Game& g) {
    Platform& pf = g.pf;
    StateKeys& s = pf.states;
    if (pf.backend == nullptr) return;
    // While paused, the keys are taken care of one after the other and the pause holds between.
    for (bool first = true;; first = false) {
        // Noted beforehand because serviceStateKeys clears the save and load flags as it handles
        // them.
        const bool asked = s.saveAsked || s.loadAsked || s.rewindHeld;
        // Later rounds happen within the same paused frame, so only the first may add it to the
        // rewind history.
        serviceStateKeys(g, first && s.keepForRewind);
        if (!asked || !pf.pacing.paused || pf.exiting) return;
        holdWhilePaused(pf);
    }
}

namespace {

void serviceStateKeys(Game& g, bool keepForRewind) {
    Platform& pf = g.pf;
    StateKeys& s = pf.states;
    // A snapshot needs both a finished frame and a running loop; without them saving is refused
    // and rewind is skipped, while a load may still go ahead by unwinding.
    const bool boundary = g.place.atFrameEnd && g.place.depth > 0;
    if (s.saveAsked) {
        s.saveAsked = false;
        if (boundary) saveToSlot(g, s.slot);
        else stateNotice(pf, "cannot save " + slotName(s.slot) + " here: states are taken on the map and in battle");
    }
    if (s.loadAsked) {
        // Cleared before the call, since loadFromSlot may leave by throwing and the request would
        // then be carried out again at the next frame end.
        s.loadAsked = false;
        loadFromSlot(g, s.slot);
    }
    if (!boundary) return;
    if (s.rewindHeld) {
        // The same buffer serves rewinding and frame keeping, so its storage can be reused from
        // frame to frame.
        rewind(g, s.taken);
    } else if (keepForRewind) {
        takeSnapshot(g, s.taken);
        rememberState(s.rewind, s.taken, placeKey(g.place));
    }
}

}  // namespace

// Runs after the old loops have unwound. Success gives no notice here because loadFromSlot showed
// one before throwing.
void putStateBack(Game& g, const StateLoad& load) {
    std::string error;
    if (!restoreSnapshot(g, load.snapshot, error)) {
        stateNotice(g.pf, "cannot load the state: " + error);
        return;
    }
    forgetStates(g.pf.states.rewind);
    presentNow(g.pf);
}

}  // namespace qx
