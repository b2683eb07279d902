// The state keys, the notices about states, and the states kept in memory for rewind.
#include "platform/states.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/verbose.h"
#include "platform/video.h"

namespace qx {

namespace {

constexpr std::uint64_t kNoticeMicros = 3000000;

// Seven bits a byte, lowest group first; the high bit says another byte follows. 300 becomes AC
// 02, and anything below 128 takes one byte.
void putCount(std::vector<std::uint8_t>& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

// Reads what putCount wrote and moves `at` past it. False when the input ends inside a count, or
// when the fifth byte still says another follows.
bool getCount(const std::vector<std::uint8_t>& in, std::size_t& at, std::size_t& n) {
    n = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= in.size()) return false;
        const std::uint8_t b = in[at++];
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

void applyStateKey(Platform& pf, const InputEvent& e) {
    StateKeys& s = pf.states;
    const bool down = e.a != 0;
    const int c = e.code;
    // Relies on the nine slot codes being consecutive: the slot number is the distance from
    // StateSlot1, plus one.
    if (c >= static_cast<int>(Comfort::StateSlot1) && c <= static_cast<int>(Comfort::StateSlot9)) {
        if (!down) return;
        s.slot = c - static_cast<int>(Comfort::StateSlot1) + 1;
        stateNotice(pf, "state slot " + std::to_string(s.slot));
        return;
    }
    switch (static_cast<Comfort>(c)) {
    // Saving and loading are latched: releasing the key does not withdraw the request. Rewind
    // instead follows the key, on only while it is held.
    case Comfort::SaveState: s.saveAsked = s.saveAsked || down; break;
    case Comfort::LoadState: s.loadAsked = s.loadAsked || down; break;
    case Comfort::Rewind: s.rewindHeld = down; break;
    default: break;
    }
}

void stateNotice(Platform& pf, const std::string& text) {
    sayOnTerminal(text);
    pf.states.notice = text;
    // Without a backend there is no clock to time the notice by, and currentStateNotice then
    // returns nothing.
    pf.states.noticeUntil = pf.backend != nullptr ? pf.backend->nowMicros() + kNoticeMicros : 0;
}

std::string currentStateNotice(Platform& pf) {
    if (pf.states.notice.empty() || pf.backend == nullptr) return {};
    if (pf.backend->nowMicros() >= pf.states.noticeUntil) pf.states.notice.clear();
    return pf.states.notice;
}

namespace {

// A delta is a list of pieces, each a count with its kind in the low two bits: bytes the same in
// both states, bytes stored, bytes found elsewhere in the newer state (a signed offset follows:
// a picture that moved), or zero bytes.
enum Piece : std::size_t { kSame = 0, kStored = 1, kMoved = 2, kZeros = 3 };
constexpr std::size_t kWorthCounting = 8;   // runs shorter than this are stored
constexpr std::size_t kWorthMoving = 16;
constexpr std::size_t kSearchEvery = 64;    // bytes stored after a search for a move found none
constexpr int kMoveReach = 12;              // pixels a picture is looked for away from where it was

// Walks the older state (`o`, `n` bytes) against the newer (`w`, `m` bytes). Bytes to be stored
// are not written at once but gathered as one range of the older state, so that neighbours share a
// single header.
struct DeltaWriter {
    const std::uint8_t* o;
    const std::uint8_t* w;
    std::size_t n, m;
    std::vector<std::uint8_t>& out;
    std::size_t storedFrom = 0, storedCount = 0;

    void flushStored() {
        if (storedCount == 0) return;
        // Five stored bytes give the header 5 << 2 | 1 = 21, then the bytes themselves.
        putCount(out, storedCount << 2 | kStored);
        out.insert(out.end(), o + storedFrom, o + storedFrom + storedCount);
        storedCount = 0;
    }
    void store(std::size_t i, std::size_t count) {
        if (storedCount == 0) storedFrom = i;
        storedCount += count;
    }
    void piece(Piece kind, std::size_t count) {
        // The pending bytes come before this piece in the older state, so they must go out first;
        // the reader places pieces purely by their order.
        flushStored();
        putCount(out, count << 2 | kind);
    }
    // Compares eight bytes at a time, then singly to find the exact end. Gives 0 beyond the end of
    // the shorter state.
    std::size_t sameRun(std::size_t i) const {
        const std::size_t both = std::min(n, m);
        std::size_t k = i;
        while (k + 8 <= both && std::memcmp(o + k, w + k, 8) == 0) k += 8;
        while (k < both && o[k] == w[k]) ++k;
        return k - i;
    }
    std::size_t zeroRun(std::size_t i) const {
        std::size_t k = i;
        while (k < n && o[k] == 0) ++k;
        return k - i;
    }
    std::size_t movedRun(std::size_t i, std::ptrdiff_t d) const {
        const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(i) + d;
        // An offset of 0 is what sameRun has already tried; it is also the starting value of
        // lastMove, which thus matches nothing until a move is found.
        if (d == 0 || from < 0 || static_cast<std::size_t>(from) >= m) return 0;
        const std::size_t limit = std::min(n - i, m - static_cast<std::size_t>(from));
        std::size_t k = 0;
        while (k < limit && o[i + k] == w[static_cast<std::size_t>(from) + k]) ++k;
        return k;
    }
};

// The sign goes into the lowest bit so that small offsets either way stay short: 0, -1, 1, -2
// become 0, 1, 2, 3, and -320 becomes 639.
void putOffset(std::vector<std::uint8_t>& out, std::ptrdiff_t d) {
    putCount(out, d < 0 ? (static_cast<std::size_t>(-d) << 1) - 1 : static_cast<std::size_t>(d) << 1);
}

std::ptrdiff_t offsetOf(std::size_t z) {
    return (z & 1) != 0 ? -static_cast<std::ptrdiff_t>((z + 1) >> 1) : static_cast<std::ptrdiff_t>(z >> 1);
}

}  // namespace

// Describes the older state in terms of the newer, so that applyDelta can go backwards. Each turn
// takes the first piece that pays, cheapest to write first: same, zeros, moved, else one more
// stored byte.
void encodeDelta(const std::vector<std::uint8_t>& older, const std::vector<std::uint8_t>& newer,
                 std::vector<std::uint8_t>& delta) {
    delta.clear();
    DeltaWriter dw{older.data(), newer.data(), older.size(), newer.size(), delta};
    std::ptrdiff_t lastMove = 0;
    std::size_t searchAt = 0;
    std::size_t i = 0;
    while (i < dw.n) {
        // A short run is also taken when it reaches the end of the older state, since no stored
        // bytes follow that it would split.
        if (const std::size_t same = dw.sameRun(i); same >= kWorthCounting || i + same == dw.n) {
            dw.piece(kSame, same);
            i += same;
            continue;
        }
        if (const std::size_t zeros = dw.zeroRun(i); zeros >= kWorthCounting) {
            dw.piece(kZeros, zeros);
            i += zeros;
            continue;
        }
        // Pictures move by whole pixels on pages 320 bytes a row: the last move first, then every
        // move within reach.
        std::size_t best = dw.movedRun(i, lastMove);
        std::ptrdiff_t bestMove = lastMove;
        // A full search tries up to 625 offsets, so it is skipped while the last move still serves
        // and for a stretch after a failure: one that fails at byte 1000 is not repeated before
        // 1064. The last move is still tried at each byte reached here.
        if (best < kWorthMoving && i >= searchAt) {
            for (int dy = -kMoveReach; dy <= kMoveReach; ++dy)
                for (int dx = -kMoveReach; dx <= kMoveReach; ++dx) {
                    const std::ptrdiff_t d = static_cast<std::ptrdiff_t>(dy) * kPageWidth + dx;
                    if (d == lastMove) continue;
                    if (const std::size_t run = dw.movedRun(i, d); run > best) {
                        best = run;
                        bestMove = d;
                    }
                }
            if (best < kWorthMoving) searchAt = i + kSearchEvery;
        }
        if (best >= kWorthMoving) {
            dw.piece(kMoved, best);
            putOffset(delta, bestMove);
            lastMove = bestMove;
            i += best;
            continue;
        }
        dw.store(i, 1);
        ++i;
    }
    dw.flushStored();
}

// `state` is the newer state on entry and the older one on success. The result is built in a
// buffer of its own, so a delta that fails leaves `state` as it was.
bool applyDelta(std::vector<std::uint8_t>& state, const std::vector<std::uint8_t>& delta, std::uint32_t olderSize) {
    std::vector<std::uint8_t> older(olderSize);
    std::size_t at = 0, pos = 0;
    while (at < delta.size()) {
        std::size_t head = 0;
        if (!getCount(delta, at, head)) return false;
        const std::size_t count = head >> 2;
        // `pos` never passes the end of `older`, so the subtraction cannot wrap.
        if (count > older.size() - pos) return false;
        switch (head & 3) {
        case kSame:
            if (count > state.size() || pos > state.size() - count) return false;
            std::memcpy(older.data() + pos, state.data() + pos, count);
            break;
        case kStored:
            if (count > delta.size() - at) return false;
            std::memcpy(older.data() + pos, delta.data() + at, count);
            at += count;
            break;
        case kMoved: {
            std::size_t z = 0;
            if (!getCount(delta, at, z)) return false;
            const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(pos) + offsetOf(z);
            if (from < 0 || count > state.size() || static_cast<std::size_t>(from) > state.size() - count) return false;
            std::memcpy(older.data() + pos, state.data() + from, count);
            break;
        }
        default: break;  // zeros: the bytes are 0 already
        }
        pos += count;
    }
    // The pieces must cover the older state exactly; a delta that stops short is refused.
    if (pos != older.size()) return false;
    state.swap(older);
    return true;
}

// Only the latest state is kept whole; each earlier one is a delta against the state that followed
// it. `state` is swapped in, not copied, so the caller gets back the buffer of the previous latest
// state.
void rememberState(RewindHistory& h, std::vector<std::uint8_t>& state, std::uint64_t place) {
    if (!h.latest.empty()) {
        encodeDelta(h.latest, state, h.scratch);
        RewindHistory::Entry e;
        // Copied rather than moved, so that the scratch buffer keeps its capacity for the next
        // delta.
        e.delta.assign(h.scratch.begin(), h.scratch.end());
        e.size = static_cast<std::uint32_t>(h.latest.size());
        e.place = h.latestPlace;
        h.used += e.delta.size();
        h.entries.push_back(std::move(e));
    }
    std::swap(h.latest, state);
    h.latestPlace = place;
    // The oldest go first, as no other entry is rebuilt from them. With 900 bytes of deltas, a
    // latest state of 300 and a budget of 1000, dropping a 250-byte delta leaves 950 and ends the
    // loop. The latest state stays even if it exceeds the budget alone.
    while (!h.entries.empty() && h.used + h.latest.size() > h.budget) {
        h.used -= h.entries.front().delta.size();
        h.entries.pop_front();
    }
}

bool stepBack(RewindHistory& h, std::uint64_t place) {
    // Steps back only if the newest entry belongs to `place`; otherwise the history is left
    // untouched.
    if (h.entries.empty() || h.entries.back().place != place) return false;
    RewindHistory::Entry& e = h.entries.back();
    if (!applyDelta(h.latest, e.delta, e.size)) {
        // Every remaining entry depends on the state that could not be rebuilt, so none of them is
        // of use.
        forgetStates(h);
        return false;
    }
    h.latestPlace = e.place;
    h.used -= e.delta.size();
    h.entries.pop_back();
    return true;
}

// An empty `latest` makes the next rememberState begin a new chain without writing a delta.
void forgetStates(RewindHistory& h) {
    h.entries.clear();
    h.latest.clear();
    h.used = 0;
}

RewindMemory rewindMemory(const Platform& pf) {
    const RewindHistory& h = pf.states.rewind;
    RewindMemory m;
    m.budget = h.budget;
    // Includes the scratch buffer's whole capacity, which rememberState does not count against the
    // budget.
    m.used = h.used + h.latest.size() + h.scratch.capacity();
    m.frames = h.entries.size();
    return m;
}

}  // namespace qx
