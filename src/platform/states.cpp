// The state keys, the notices about states, and the states kept in memory for rewind.
#include "platform/states.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/verbose.h"

namespace qx {

namespace {

constexpr std::uint64_t kNoticeMicros = 3000000;
constexpr std::size_t kRunToStore = 8;  // equal bytes in a row that end a stored run

void putCount(std::vector<std::uint8_t>& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
}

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
    if (c >= static_cast<int>(Comfort::StateSlot1) && c <= static_cast<int>(Comfort::StateSlot9)) {
        if (!down) return;
        s.slot = c - static_cast<int>(Comfort::StateSlot1) + 1;
        stateNotice(pf, "state slot " + std::to_string(s.slot));
        return;
    }
    switch (static_cast<Comfort>(c)) {
    case Comfort::SaveState: s.saveAsked = s.saveAsked || down; break;
    case Comfort::LoadState: s.loadAsked = s.loadAsked || down; break;
    case Comfort::Rewind: s.rewindHeld = down; break;
    default: break;
    }
}

void stateNotice(Platform& pf, const std::string& text) {
    sayOnTerminal(text);
    pf.states.notice = text;
    pf.states.noticeUntil = pf.backend != nullptr ? pf.backend->nowMicros() + kNoticeMicros : 0;
}

std::string currentStateNotice(Platform& pf) {
    if (pf.states.notice.empty() || pf.backend == nullptr) return {};
    if (pf.backend->nowMicros() >= pf.states.noticeUntil) pf.states.notice.clear();
    return pf.states.notice;
}

void encodeDelta(const std::vector<std::uint8_t>& older, const std::vector<std::uint8_t>& newer,
                 std::vector<std::uint8_t>& delta) {
    delta.clear();
    const std::size_t a = older.size(), b = newer.size(), both = std::min(a, b), n = std::max(a, b);
    const std::uint8_t* o = older.data();
    const std::uint8_t* w = newer.data();
    auto at = [&](std::size_t i) -> std::uint8_t {
        return static_cast<std::uint8_t>((i < a ? o[i] : 0) ^ (i < b ? w[i] : 0));
    };
    std::size_t i = 0;
    while (i < n) {
        // Equal bytes: counted, eight at a time where both states have them.
        std::size_t z = i;
        while (z + 8 <= both && std::memcmp(o + z, w + z, 8) == 0) z += 8;
        while (z < n && at(z) == 0) ++z;
        // Differing bytes: stored, up to the next run of equal ones long enough to count.
        std::size_t end = z;
        while (end < n) {
            if (at(end) != 0) {
                ++end;
                continue;
            }
            std::size_t k = end;
            while (k < n && k - end < kRunToStore && at(k) == 0) ++k;
            if (k - end >= kRunToStore || k == n) break;
            end = k;
        }
        putCount(delta, z - i);
        putCount(delta, end - z);
        for (std::size_t k = z; k < end; ++k) delta.push_back(at(k));
        i = end;
    }
}

bool applyDelta(std::vector<std::uint8_t>& state, const std::vector<std::uint8_t>& delta, std::uint32_t olderSize) {
    state.resize(std::max<std::size_t>(state.size(), olderSize), 0);
    std::size_t at = 0, pos = 0;
    while (at < delta.size()) {
        std::size_t same = 0, stored = 0;
        if (!getCount(delta, at, same) || !getCount(delta, at, stored)) return false;
        if (same > state.size() - pos || stored > state.size() - pos - same || stored > delta.size() - at) return false;
        pos += same;
        for (std::size_t k = 0; k < stored; ++k) state[pos + k] ^= delta[at + k];
        pos += stored;
        at += stored;
    }
    state.resize(olderSize);
    return true;
}

void rememberState(RewindHistory& h, std::vector<std::uint8_t>& state, std::uint64_t place) {
    if (!h.latest.empty()) {
        encodeDelta(h.latest, state, h.scratch);
        RewindHistory::Entry e;
        e.delta.assign(h.scratch.begin(), h.scratch.end());
        e.size = static_cast<std::uint32_t>(h.latest.size());
        e.place = h.latestPlace;
        h.used += e.delta.size();
        h.entries.push_back(std::move(e));
    }
    std::swap(h.latest, state);
    h.latestPlace = place;
    while (!h.entries.empty() && h.used + h.latest.size() > h.budget) {
        h.used -= h.entries.front().delta.size();
        h.entries.pop_front();
    }
}

bool stepBack(RewindHistory& h, std::uint64_t place) {
    if (h.entries.empty() || h.entries.back().place != place) return false;
    RewindHistory::Entry& e = h.entries.back();
    if (!applyDelta(h.latest, e.delta, e.size)) {
        forgetStates(h);
        return false;
    }
    h.latestPlace = e.place;
    h.used -= e.delta.size();
    h.entries.pop_back();
    return true;
}

void forgetStates(RewindHistory& h) {
    h.entries.clear();
    h.latest.clear();
    h.used = 0;
}

RewindMemory rewindMemory(const Platform& pf) {
    const RewindHistory& h = pf.states.rewind;
    RewindMemory m;
    m.budget = h.budget;
    m.used = h.used + h.latest.size() + h.scratch.capacity();
    m.frames = h.entries.size();
    return m;
}

}  // namespace qx
