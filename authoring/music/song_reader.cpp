// The song file read back as notation. The notes between two other events (instruments, labels,
// jumps) become blocks of channel lines; a block is split where the order of the events at one
// tick, or waits not written the compiler's way, ask for it, and that is possible only while no
// note is sounding.
#include "music/song_reader.h"

#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>

#include "music/patches.h"
#include "music/song.h"
#include "music/song_writer.h"

namespace qx {

namespace {

constexpr int kChannels = 9;
constexpr long kTicksPerWhole = 32;  // one tick is a 32nd note
// tokens() cuts anything longer into several tokens.
constexpr long kLongestToken = 4096;  // ticks in one note or rest token

// The length as a fraction of a whole note in lowest terms, with a multiplier of 1 left out: 8
// ticks give "/4", 48 ticks give "*3/2" and 32 ticks give "/1".
std::string lengthText(long ticks) {
    long g = std::gcd(ticks, kTicksPerWhole);
    long mul = ticks / g, div = kTicksPerWhole / g;
    return (mul == 1 ? "" : "*" + std::to_string(mul)) + "/" + std::to_string(div);
}

// Note 60 is "c4", as 60 / 12 - 1 = 4. Notes 0..11 would need octave -1, so they are spelled as c0
// (note 12) lowered by flats: note 11 is "cb0" and note 9 is "cbbb0".
std::string noteName(int note) {
    static const char* const names[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    if (note < 12) return "c" + std::string(static_cast<std::size_t>(12 - note), 'b') + "0";  // below octave 0
    return names[note % 12] + std::to_string(note / 12 - 1);
}

// Both ticks count from the start of the song, not of the block. off holds 0 until noteOff sets
// it.
struct Note {
    long on, off;
    int note;
};

// Walks the events once. Waits gather in run_ until the next event settles them into now_; a note
// sits in pending_ from its on to its off, then moves to notes_; flushBlock turns notes_ into
// channel lines in lines_. read() joins tempo, instrument definitions and lines at the end, so an
// object serves for one read.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}

    bool read(std::string& text, std::string& why) {
        if (b_.size() < 4) return fail(why, "shorter than its header");
        if (b_[0] || b_[1] || b_[2] || b_[3]) return fail(why, "its header is not zeros");
        std::size_t i = 4;
        while (i < b_.size()) {
            const int e = b_[i];
            const int hi = e & 0xF0, lo = e & 0x0F;
            // True when n bytes follow the event byte. With 6 bytes and i at 5, operands(1) is
            // false.
            auto operands = [&](std::size_t n) { return i + n < b_.size(); };
            if (e >= 0x80) {
                // 0x80 is a wait of 1 tick and 0xFF one of 128. The waits are kept apart because
                // their exact split decides how they can be written.
                run_.push_back(e - 0x80 + 1);
                ++i;
                continue;
            }
            // Must come before the handlers, which index the nine-channel arrays with lo.
            if ((hi == 0x10 || hi == 0x20 || hi == 0x30) && lo >= kChannels)
                return fail(why, "an event for channel " + std::to_string(lo));
            if (hi == 0x10) {
                if (!operands(1)) return fail(why, "an event is cut short");
                if (!settleWaits(why) || !noteOn(lo, b_[i + 1], why)) return false;
                i += 2;
            } else if (hi == 0x20) {
                if (!settleWaits(why) || !noteOff(lo, why)) return false;
                ++i;
            } else if (hi == 0x30) {
                if (!operands(11)) return fail(why, "an event is cut short");
                Instrument in{};
                for (std::size_t k = 0; k < 11; ++k) in[k] = b_[i + 1 + k];
                // The block has to be written out first, so that the voice line stands after the
                // notes that preceded it.
                if (!endBlock(why)) return false;
                lines_.push_back("voice " + std::to_string(lo) + " " + instrumentName(in));
                i += 12;
            } else if (hi == 0x50) {
                if (!endBlock(why)) return false;
                lines_.push_back("label " + std::to_string(lo));
                ++i;
            } else if (hi == 0x60) {
                if (!operands(1)) return fail(why, "an event is cut short");
                if (!endBlock(why)) return false;
                const int count = b_[i + 1];
                const std::string k = std::to_string(lo);
                // 0xFE and 0xFF are tested before the repeat range, which leaves 0 as the one
                // count that fails.
                if (count == 0xFE) lines_.push_back("jump " + k);
                else if (count == 0xFF) lines_.push_back("call " + k);
                else if (count >= 1 && count <= 253) lines_.push_back("repeat " + k + " " + std::to_string(count));
                else return fail(why, "a jump with a count of " + std::to_string(count));
                i += 2;
            } else if (e == 0x70) {
                if (!endBlock(why)) return false;
                lines_.push_back("return");
                ++i;
            } else {
                return fail(why, "an unknown event " + hex(e));
            }
        }
        // Writes the notes and waits after the last event, and fails if a note is still held at
        // the end.
        if (!endBlock(why)) return false;
        char tempo[64];
        // A quarter note is 8 ticks, so the tempo is 18.2065 * 60 / 8, about 136.55. Seventeen
        // significant digits bring back the same double when the text is parsed.
        std::snprintf(tempo, sizeof tempo, "%.17g", 4.0 * kTicksPerSecond * 60.0 / static_cast<double>(kTicksPerWhole));
        text = "# One tick of the music timer is a 32nd note at this tempo.\ntempo " + std::string(tempo) + "\n";
        // The definitions are known in full only now, yet must stand above the voice lines that
        // use them.
        for (const auto& [name, in] : defined_) {
            text += "instrument " + name;
            for (std::uint8_t v : in) text += " " + hex(v);
            text += "\n";
        }
        for (const std::string& l : lines_) text += l + "\n";
        return true;
    }

private:
    static bool fail(std::string& why, const std::string& what) {
        why = what;
        return false;
    }

    static std::string hex(int v) {
        char s[8];
        std::snprintf(s, sizeof s, "0x%02X", v);
        return s;
    }

    // Equal registers share one name: a preset first, then an instrument already defined here,
    // else a new "sound1", "sound2" and so on.
    std::string instrumentName(const Instrument& in) {
        for (const NamedPatch& p : songPatches())
            if (p.bytes == in) return p.name;
        for (const auto& [name, own] : defined_)
            if (own == in) return name;
        std::string name = "sound" + std::to_string(defined_.size() + 1);
        defined_.push_back({name, in});
        return name;
    }

    bool sounding() const {
        for (const auto& p : pending_)
            if (p) return true;
        return false;
    }

    // The waits since the last note event: within the block when the compiler would write them so
    // (128 ticks at a time, then the rest), otherwise each as a block of its own.
    bool settleWaits(std::string& why) {
        if (run_.empty()) return true;
        bool canonical = true;
        // The last wait may have any length. 128, 128, 44 is how the compiler writes 300 ticks;
        // 44, 128 is not, though the ticks add up the same.
        for (std::size_t k = 0; k + 1 < run_.size(); ++k) canonical = canonical && run_[k] == 128;
        if (canonical) {
            for (int d : run_) now_ += d;
        } else {
            // Separate blocks are the way to keep an odd split, and a held note cannot cross a
            // block's end.
            if (sounding()) return fail(why, "a note sounds through waits the notation writes otherwise");
            flushBlock();
            // Each flush now spans one wait and no notes, so it gives a lone channel 0 rest: 44
            // then 128 become "0: r*11/8" and "0: r*4/1".
            for (int d : run_) {
                now_ += d;
                flushBlock();
            }
        }
        run_.clear();
        return true;
    }

    // Within a block the events of one tick come note offs first, then note ons, each kind by channel.
    bool inOrder(int kind, int channel) const {
        // Kind 0 is a note off and 1 a note on. A new tick, or a block just begun (lastKind_ is
        // -1), takes any event; otherwise kind and then channel must rise, so an on for channel 2
        // cannot follow one for channel 5.
        if (lastTick_ != now_ || lastKind_ < 0) return true;
        if (kind != lastKind_) return kind > lastKind_;
        return channel > lastChannel_;
    }

    bool noteOn(int c, int note, std::string& why) {
        if (note > 127) return fail(why, "a note number above 127");
        if (pending_[static_cast<std::size_t>(c)]) return fail(why, "a note on over a sounding note");
        if (!inOrder(1, c)) {
            if (sounding()) return fail(why, "notes of one tick in an order the notation does not give");
            flushBlock();
        }
        pending_[static_cast<std::size_t>(c)] = Note{now_, 0, note};
        mark(1, c);
        return true;
    }

    bool noteOff(int c, std::string& why) {
        auto& p = pending_[static_cast<std::size_t>(c)];
        if (!p) return fail(why, "a note off with no note sounding");
        // tokens() writes nothing for 0 ticks, so such a note would vanish from the text.
        if (p->on == now_) return fail(why, "a note of no time");
        // No split can help here, as the note being ended is itself still sounding.
        if (!inOrder(0, c)) return fail(why, "notes of one tick in an order the notation does not give");
        p->off = now_;
        notes_[static_cast<std::size_t>(c)].push_back(*p);
        p.reset();
        mark(0, c);
        return true;
    }

    void mark(int kind, int c) {
        lastTick_ = now_;
        lastKind_ = kind;
        lastChannel_ = c;
    }

    // The waits are settled first, so that the time before the label, jump or voice belongs to the
    // block being closed.
    bool endBlock(std::string& why) {
        if (!settleWaits(why)) return false;
        if (sounding()) return fail(why, "a note sounds past a label, jump or instrument");
        flushBlock();
        return true;
    }

    // Appends ticks as one or more tokens, and nothing for 0. With tie set, later pieces hold the
    // note with "~" instead of striking it again: 5000 ticks of c4 give "c4*128/1 ~*113/4".
    static void tokens(std::string& line, const std::string& head, long ticks, bool tie) {
        bool first = true;
        while (ticks > 0) {
            long t = std::min(ticks, kLongestToken);
            line += " " + (first || !tie ? head : std::string("~")) + lengthText(t);
            ticks -= t;
            first = false;
        }
    }

    // The notes since the block began as channel lines; channel 0 rests to the block's end.
    void flushBlock() {
        // Callers make sure no note is sounding, since pending_ is not looked at here. A block of
        // no time writes no lines.
        if (now_ > blockStart_) {
            for (int c = 0; c < kChannels; ++c) {
                const auto& ns = notes_[static_cast<std::size_t>(c)];
                // Channel 0 is written even without notes, because its rests carry the block's
                // full length.
                if (ns.empty() && c != 0) continue;
                std::string line = std::to_string(c) + ":";
                long at = blockStart_;
                for (const Note& n : ns) {
                    // The gap since the previous note, or since the block began; notes that touch
                    // get no rest.
                    tokens(line, "r", n.on - at, false);
                    tokens(line, noteName(n.note), n.off - n.on, true);
                    at = n.off;
                }
                if (c == 0) tokens(line, "r", now_ - at, false);
                lines_.push_back(line);
            }
            // The blank line keeps the next block's channel lines apart from these.
            lines_.push_back("");
        }
        for (auto& ns : notes_) ns.clear();
        blockStart_ = now_;
        lastKind_ = -1;
    }

    const std::vector<std::uint8_t>& b_;
    // Finished lines in song order, without the tempo and the definitions.
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, Instrument>> defined_;
    std::vector<int> run_;  // waits not yet placed
    long now_ = 0, blockStart_ = 0;
    long lastTick_ = -1;
    int lastKind_ = -1, lastChannel_ = -1;
    // The sounding note of each channel; notes_ holds the ended ones of the current block, in time
    // order.
    std::array<std::optional<Note>, kChannels> pending_{};
    std::array<std::vector<Note>, kChannels> notes_{};
};

}  // namespace

// text is set only on success.
bool decompileSong(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& why) {
    return Reader(bytes).read(text, why);
}

// When the second compile fails or differs, text already holds the notation, so callers must go by
// the result.
bool songAsNotation(const std::vector<std::uint8_t>& bytes, std::string& text, std::string& why) {
    if (!decompileSong(bytes, text, why)) return false;
    std::vector<std::uint8_t> again;
    std::vector<std::string> errors;
    if (!compileSongText(text, "song", again, errors)) {
        why = errors.empty() ? "its notation does not compile" : errors.front();
        return false;
    }
    if (again != bytes) {
        why = "its notation compiles to other bytes";
        return false;
    }
    return true;
}

}  // namespace qx
