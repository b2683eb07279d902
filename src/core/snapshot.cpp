// The snapshot of the whole game: one walk over the state struct that writes, reads back or
// fingerprints every field by its kind.
#include "core/snapshot.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/fields.h"
#include "core/game.h"
#include "platform/music.h"

namespace qx {

namespace {

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsUnique : std::false_type {};
template <class T, class D>
struct IsUnique<std::unique_ptr<T, D>> : std::true_type {};

// What the code rebuilds by itself when it is empty: not kept, and emptied when a snapshot is put
// back (what it held belongs to the game that was).
template <class T>
constexpr bool isCache = std::is_same_v<T, WalkaboutFrameCache> || std::is_same_v<T, NpcDestinations> ||
                         std::is_same_v<T, OutlinedTextCache> || std::is_same_v<T, BattleState::UnpackedFrame>;

// Not the game's: the machine, the run's paths, and where the game is (taken apart, first).
template <class T>
constexpr bool isOutside = std::is_same_v<T, Platform> || std::is_same_v<T, Paths> || std::is_same_v<T, PlayPlace>;

template <class T>
constexpr bool isPlainNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;

enum class Mode { Write, Read, Layout };

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL, kFnvPrime = 0x100000001b3ULL;

struct Walker {
    Mode mode;
    std::vector<std::uint8_t>* out = nullptr;
    const std::uint8_t* in = nullptr;
    std::size_t left = 0;
    bool failed = false;
    std::uint64_t layout = kFnvOffset;

    void mix(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            layout ^= (v >> (8 * i)) & 0xFF;
            layout *= kFnvPrime;
        }
    }

    void bytes(void* p, std::size_t n) {
        if (mode == Mode::Write) {
            const auto* b = static_cast<const std::uint8_t*>(p);
            out->insert(out->end(), b, b + n);
        } else if (mode == Mode::Read) {
            if (failed || n > left) {
                failed = true;
                return;
            }
            if (n != 0) std::memcpy(p, in, n);
            in += n;
            left -= n;
        }
    }

    // A count of elements that follow; read back, no larger than what the bytes left could hold.
    std::size_t count(std::size_t n, std::size_t elementBytes) {
        std::uint64_t c = n;
        bytes(&c, sizeof c);
        if (mode != Mode::Read) return n;
        if (failed || (elementBytes != 0 && c > left / elementBytes) || c > (std::size_t{1} << 28)) {
            failed = true;
            return 0;
        }
        return static_cast<std::size_t>(c);
    }

    template <class T>
    void operator()(T& v) {
        if constexpr (isOutside<T> || std::is_pointer_v<T>) {
            // Pointers are bindings into the records, which stay where they are.
            mix('o');
        } else if constexpr (isCache<T>) {
            mix('c');
            if (mode == Mode::Read) v = T{};
        } else if constexpr (isPlainNumber<T>) {
            mix(sizeof(T) * 4 + (std::is_floating_point_v<T> ? 1 : 0) + (std::is_signed_v<T> ? 2 : 0));
            bytes(&v, sizeof v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            mix('s');
            const std::size_t n = count(v.size(), 1);
            if (mode == Mode::Read) v.resize(n);
            bytes(v.data(), v.size());
        } else if constexpr (IsArray<T>::value) {
            mix('a');
            mix(v.size());
            if constexpr (isPlainNumber<typename T::value_type>) {
                (*this)(v[0]);
                if (mode != Mode::Layout) bytes(v.data(), sizeof v);
            } else if (mode == Mode::Layout) {
                (*this)(v[0]);
            } else {
                for (auto& e : v) (*this)(e);
            }
        } else if constexpr (IsVector<T>::value) {
            using E = typename T::value_type;
            mix('v');
            E probe{};
            if (mode == Mode::Layout) {
                (*this)(probe);
                return;
            }
            const std::size_t n = count(v.size(), isPlainNumber<E> ? sizeof(E) : 0);
            if (failed) return;
            if (mode == Mode::Read) v.resize(n);
            if constexpr (isPlainNumber<E>) bytes(v.data(), v.size() * sizeof(E));
            else for (auto& e : v) (*this)(e);
        } else if constexpr (std::is_same_v<T, std::unique_ptr<std::FILE, SpillStack::FileCloser>>) {
            mix('f');
            scratchFile(v.get());
        } else if constexpr (IsUnique<T>::value) {
            using E = typename T::element_type;
            mix('u');
            if (mode == Mode::Layout) {
                if (v) (*this)(*v);
                else {
                    auto probe = std::make_unique<E>();
                    (*this)(*probe);
                }
                return;
            }
            std::uint8_t held = v ? 1 : 0;
            bytes(&held, 1);
            if (failed) return;
            if (held == 0) {
                v.reset();
                return;
            }
            if (!v) v = std::make_unique<E>();
            (*this)(*v);
        } else if constexpr (fields::Record<T>) {
            mix('r');
            mix(fields::fieldCount<T>);
            fields::forEachField(v, *this);
        } else {
            static_assert(sizeof(T) == 0, "a snapshot does not know this kind of field");
        }
    }

    // A scratch file the records hold open: its whole contents. Read back, the bytes are written over
    // the file from its start; whatever lies beyond them is never read (the records say how much is).
    void scratchFile(std::FILE* f) {
        std::vector<std::uint8_t> contents;
        if (mode == Mode::Write && f != nullptr && std::fseek(f, 0, SEEK_END) == 0) {
            const long size = std::ftell(f);
            if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
                contents.resize(static_cast<std::size_t>(size));
                contents.resize(std::fread(contents.data(), 1, contents.size(), f));
            }
        }
        (*this)(contents);
        if (mode == Mode::Read && !failed && f != nullptr && !contents.empty() && std::fseek(f, 0, SEEK_SET) == 0) {
            std::fwrite(contents.data(), 1, contents.size(), f);
            std::fflush(f);
        }
    }
};

constexpr std::uint32_t kMagic = 0x53585151;  // "QQXS"

// The play clock steps by the time of day: a snapshot keeps how long ago its last step was, so that
// after a load it goes on as if no time had passed in between.
struct ClockGap {
    double sinceLastStep = 0;
};

// Everything a snapshot holds, in its order.
// Where the game was comes first, so that it can be read without the rest; read back, it is only
// compared with where the game is (the loops running now keep their own account).
template <class Walk>
void walkPlace(Walk& w, PlayPlace& place) {
    std::uint32_t magic = kMagic;
    w(magic);
    if (magic != kMagic) w.failed = true;
    fields::forEachField(place, w);
}

template <class Walk>
void walkGame(Walk& w, Game& g, MusicPosition& music, ClockGap& clock) {
    Platform& pf = g.pf;
    PlayPlace place = g.place;
    walkPlace(w, place);
    w(g);
    w(pf.video);
    w(pf.text);
    w(pf.tiles);
    w(pf.record);
    w(pf.input.keyTable);
    w(pf.input.joystick);
    w(pf.input.joyPresent);
    w(music);
    w(clock);
}

// The arrays the code uses at a fixed length: a state that holds them otherwise is not one of ours.
bool fixedLengthsHold(const Game& g) {
    const auto layer = [](const std::vector<Word>& v) { return v.empty() || v.size() == static_cast<std::size_t>(kMapLayerWords); };
    if (g.recordBuffer.size() != Game::kRecordBufferWords || !layer(g.map.tiles) || !layer(g.map.pass) ||
        g.map.tiles.empty() != g.map.pass.empty())
        return false;
    return !g.battle || (g.battle->stage.size() == BattleState::kStageWords &&
                         g.battle->frameBuffer.size() == BattleState::kFrameBufferWords);
}

double timeOfDay(Game& g) { return g.pf.backend != nullptr ? g.pf.backend->secondsSinceMidnight() : 0.0; }

}  // namespace

void takeSnapshot(Game& g, std::vector<std::uint8_t>& out) {
    const std::size_t expected = out.capacity();
    out.clear();
    out.reserve(expected);
    auto music = std::make_unique<MusicPosition>();
    readMusicPosition(g.pf, *music);
    ClockGap clock{timeOfDay(g) - static_cast<double>(g.playClockLast)};
    Walker w{Mode::Write};
    w.out = &out;
    walkGame(w, g, *music, clock);
}

bool restoreSnapshot(Game& g, std::span<const std::uint8_t> bytes, std::string& error) {
    // The game as it is, to go back to when the bytes turn out not to be a whole snapshot.
    std::vector<std::uint8_t> before;
    takeSnapshot(g, before);
    auto music = std::make_unique<MusicPosition>();
    ClockGap clock;
    auto read = [&](std::span<const std::uint8_t> from) {
        Walker w{Mode::Read};
        w.in = from.data();
        w.left = from.size();
        walkGame(w, g, *music, clock);
        return !w.failed && w.left == 0 && fixedLengthsHold(g);
    };
    if (!read(bytes)) {
        error = "the state is not whole";
        read(before);
        return false;
    }
    setMusicPosition(g.pf, *music);
    g.playClockLast = static_cast<float>(timeOfDay(g) - clock.sinceLastStep);
    // The map layers may be other arrays now: the drawing binds them afresh.
    if (g.pf.tiles.tiles != nullptr || g.pf.tiles.pass != nullptr) {
        g.pf.tiles.tiles = g.map.tiles.empty() ? nullptr : g.map.tiles.data();
        g.pf.tiles.pass = g.map.pass.empty() ? nullptr : g.map.pass.data();
    }
    return true;
}

bool readSnapshotPlace(std::span<const std::uint8_t> bytes, PlayPlace& place) {
    Walker w{Mode::Read};
    w.in = bytes.data();
    w.left = bytes.size();
    walkPlace(w, place);
    return !w.failed;
}

std::uint64_t snapshotLayout(Game& g) {
    auto music = std::make_unique<MusicPosition>();
    ClockGap clock;
    Walker w{Mode::Layout};
    walkGame(w, g, *music, clock);
    return w.layout;
}

}  // namespace qx
