// Standard MIDI File import (formats 0 and 1): the notes of all tracks in time order, each MIDI
// instrument family played with one of our patches, up to nine notes at once on the nine channels.
// Velocity, channel volume and expression set each note's level, and the whole song is scaled so
// that its loudest moment stays below full scale. The percussion channel (MIDI channel 10) is left
// out. The song loops: at a marker "loopEnd" or the end of the music, back to a marker "loop" (or
// "loopStart") or else to the start.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "music/patches.h"
#include "music/song.h"
#include "music/song_writer.h"

namespace qx {

namespace {

// Converts a MIDI file in three passes. Importer::parse checks the header and lets readTrack
// append the events of the tracks to one list; run sorts that list by time and kind, then walks it
// once, turning MIDI ticks into song ticks with the tempo in force. During the walk, strike and
// release share out the nine channels through voices_ and write to the SongWriter, whose time only
// moves forward, which is why the sort must come first. At the end the open notes are closed, the
// instruments of the loop point are put back and the jump is written. The output is assigned only
// on success; a failure adds one message to the errors.
constexpr int kVoices = 9;
constexpr int kPercussion = 9;  // MIDI channel 10, counted from 0
constexpr long kMaxTicks = 128L * static_cast<long>(kMaxSongBytes);  // no song can wait longer

// Levels are kept in steps of 1.5 dB (two steps of the chip's attenuation): finer differences are
// not heard, and each change of level on a channel costs an instrument event.
constexpr double kLevelStep = 1.5;
constexpr int kQuietestStep = 31;  // -46.5 dB, about the chip's quietest
// The loudest moment of a song is kept at this level, as the hand-written songs are.
constexpr double kTargetPeakDb = -3.0;

// The most one operator of the chip gives at no attenuation, as a fraction of full scale (about
// -12 dBFS; a note struck again while the last one still sounds reaches it).
constexpr double kOperatorPeak = 0.25;

// Events of one MIDI tick are taken in this order: the loop point first, so that all of its
// instant is played again; note offs before the loop's end, and that before note ons, which
// take the controllers and programs of their instant.
enum class Kind { Loop = 0, Tempo = 1, NoteOff = 2, Program = 3, Controller = 4, LoopEnd = 5, NoteOn = 6, End = 7 };

struct MidiEvent {
    std::uint64_t tick;
    Kind kind;
    std::size_t seq;
    int channel = 0;
    int a = 0;  // key, program, controller number, or the tempo in microseconds per quarter
    int b = 0;  // velocity, or controller value
};

// What the file holds that the song cannot play.
struct Dropped {
    long bends = 0;  // pitch bends away from the centre
};

// A bounded view of the file bytes from pos up to end. A failed read clears ok, which stays
// cleared, and a byte read past the end gives 0, so callers may read several values and test ok
// once afterwards.
struct Reader {
    const std::vector<std::uint8_t>& d;
    std::size_t pos;
    std::size_t end;
    bool ok = true;

    int u8() {
        if (pos >= end) {
            ok = false;
            return 0;
        }
        return d[pos++];
    }
    // Builds a number with the high byte first, as MIDI files store them: the bytes 01 E0 give 1 *
    // 256 + 224 = 480.
    std::uint32_t be(int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<std::uint32_t>(u8());
        return v;
    }
    // Reads a variable-length number: seven bits per byte, high part first, with the top bit set
    // on every byte but the last. The bytes 81 48 give 1 * 128 + 72 = 200.
    std::uint32_t vlq() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int b = u8();
            v = (v << 7) | static_cast<std::uint32_t>(b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;  // more than four bytes
        return v;
    }
    void skip(std::uint32_t n) {
        // Compares with what is left instead of adding to pos, so a huge length cannot wrap
        // around.
        if (n > end - pos) {
            ok = false;
            pos = end;
        } else {
            pos += n;
        }
    }
};

bool readTrack(Reader& r, std::vector<MidiEvent>& events, Dropped& dropped) {
    std::uint64_t tick = 0;
    int running = 0;
    while (r.pos < r.end) {
        tick += r.vlq();
        int status = r.u8();
        if (!r.ok) return false;
        if (status < 0x80) {
            if (running == 0) return false;  // data byte without a status
            --r.pos;
            status = running;
        }
        if (status == 0xFF) {
            int type = r.u8();
            std::uint32_t len = r.vlq();
            if (!r.ok || len > r.end - r.pos) return false;
            if (type == 0x2F) {
                events.push_back({tick, Kind::End, events.size()});
                r.pos = r.end;
                return true;
            }
            if (type == 0x51 && len == 3) {
                int t = static_cast<int>(r.be(3));
                if (t > 0) events.push_back({tick, Kind::Tempo, events.size(), 0, t});
                continue;
            }
            if (type == 0x06) {
                std::string text(r.d.begin() + static_cast<std::ptrdiff_t>(r.pos),
                                 r.d.begin() + static_cast<std::ptrdiff_t>(r.pos + len));
                for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                text.erase(0, text.find_first_not_of(" \t"));
                text.erase(text.find_last_not_of(" \t") + 1);
                if (text == "loop" || text == "loopstart") events.push_back({tick, Kind::Loop, events.size()});
                if (text == "loopend") events.push_back({tick, Kind::LoopEnd, events.size()});
            }
            r.skip(len);
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            r.skip(r.vlq());
            if (!r.ok) return false;
            continue;
        }
        if (status > 0xF0) return false;  // system messages have no place in a file
        running = status;
        int type = status & 0xF0, ch = status & 0x0F;
        int a = r.u8();
        int b = (type == 0xC0 || type == 0xD0) ? 0 : r.u8();
        if (!r.ok) return false;
        if (type == 0x90 && b > 0)
            events.push_back({tick, Kind::NoteOn, events.size(), ch, a & 0x7F, b & 0x7F});
        else if (type == 0x80 || type == 0x90)
            events.push_back({tick, Kind::NoteOff, events.size(), ch, a & 0x7F});
        else if (type == 0xC0)
            events.push_back({tick, Kind::Program, events.size(), ch, a & 0x7F});
        else if (type == 0xB0 && ((a & 0x7F) == 7 || (a & 0x7F) == 11 || (a & 0x7F) == 121))
            events.push_back({tick, Kind::Controller, events.size(), ch, a & 0x7F, b & 0x7F});
        else if (type == 0xE0 && ((b & 0x7F) << 7 | (a & 0x7F)) != 0x2000)
            ++dropped.bends;
    }
    events.push_back({tick, Kind::End, events.size()});
    return r.ok;
}

struct Voice {
    bool on = false;
    int midiChannel = -1;
    int key = -1;
    int patch = -1;  // family of the loaded instrument, -1 none
    int level = 0;   // steps of kLevelStep below the patch's own level
    long since = 0;
};

// The loaded instrument of a voice: its family and level.
struct Loaded {
    int patch = -1, level = 0;
    bool operator==(const Loaded&) const = default;
};

// A MIDI value of 0..127 as a level in dB, as synthesizers follow velocity and volume (40 log).
double midiValueDb(int v) { return v <= 0 ? -1000.0 : 40.0 * std::log10(v / 127.0); }

class Importer {
public:
    Importer(const std::string& name, std::vector<std::string>& errors, std::vector<std::string>* warnings)
        : name_(name), errors_(errors), warnings_(warnings) {}

    bool run(const std::vector<std::uint8_t>& midi, std::vector<std::uint8_t>& out) {
        std::vector<MidiEvent> events;
        int division = 0;
        if (!parse(midi, events, division)) return false;
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& x, const MidiEvent& y) {
            if (x.tick != y.tick) return x.tick < y.tick;
            return static_cast<int>(x.kind) < static_cast<int>(y.kind);
        });
        // Once to find the loudest moment at the notes' own levels, then again with the whole song
        // moved to the level that puts that moment at kTargetPeakDb.
        if (!play(events, division, 0)) return false;
        // Louder only as far as the loudest note can go, so that the notes keep their levels to each other.
        int shift = pass_.loudest > 0 ? static_cast<int>(std::ceil((20.0 * std::log10(pass_.loudest) - kTargetPeakDb) / kLevelStep)) : 0;
        shift = std::max(shift, -pass_.loudestNote);
        pass_ = Pass{};
        if (!play(events, division, shift)) return false;
        out = pass_.writer.bytes;
        if (warnings_) {
            if (pass_.drums > 0)
                warnings_->push_back(name_ + ": warning: " + std::to_string(pass_.drums) + " drum note" + (pass_.drums == 1 ? "" : "s") +
                                     " of the percussion channel (MIDI channel 10) left out");
            if (dropped_.bends > 0)
                warnings_->push_back(name_ + ": warning: " + std::to_string(dropped_.bends) + " pitch bend" +
                                     (dropped_.bends == 1 ? "" : "s") + " left out (the notes keep their pitch)");
        }
        return true;
    }

private:
    // Writes the song with every note `shift` level steps quieter than its own level (louder when
    // negative, up to the patch's full level).
    bool play(const std::vector<MidiEvent>& events, int division, int shift) {
        double seconds = 0;
        double tempo = 500000;  // microseconds per quarter note
        std::uint64_t lastTick = 0;
        long endTick = 0;
        int notes = 0;
        std::array<int, 16> program{};
        std::array<int, 16> volume, expression;
        volume.fill(100);
        expression.fill(127);
        double tooLongAt = -1;  // the time in seconds at which the song outgrows the song file
        for (const MidiEvent& e : events) {
            double delta = static_cast<double>(e.tick - lastTick);
            if (division > 0) {
                seconds += delta * tempo / 1e6 / division;
            } else {
                int fps = -static_cast<std::int8_t>(static_cast<std::uint8_t>((division >> 8) & 0xFF));
                int perFrame = division & 0xFF;
                seconds += delta / (fps * perFrame);
            }
            lastTick = e.tick;
            double t = seconds * kTicksPerSecond;
            if (t > static_cast<double>(kMaxTicks))
                return fail("the music lasts too long for a song file; a marker \"loopEnd\" before " +
                            clockText(kMaxTicks / kTicksPerSecond) + " ends the song there");
            if (tooLongAt < 0 && pass_.writer.bytes.size() > kMaxSongBytes) tooLongAt = seconds;
            long tick = std::lround(t);
            const auto ch = static_cast<std::size_t>(e.channel);
            switch (e.kind) {
            case Kind::Tempo: tempo = e.a; break;
            case Kind::Program: program[ch] = e.a; break;
            case Kind::Controller:
                if (e.a == 7) volume[ch] = e.b;
                else if (e.a == 11) expression[ch] = e.b;
                else expression[ch] = 127;  // reset all controllers: expression back to full
                break;
            case Kind::Loop:
                if (pass_.loopLabel == 0) {
                    pass_.writer.waitUntil(tick);
                    pass_.writer.label(1);
                    pass_.loopLabel = 1;
                    pass_.loopTick = tick;
                    for (int v = 0; v < kVoices; ++v) {
                        const Voice& voice = pass_.voices[static_cast<std::size_t>(v)];
                        pass_.loadedAtLoop[static_cast<std::size_t>(v)] = {voice.patch, voice.level};
                    }
                }
                break;
            case Kind::NoteOff:
                if (e.channel != kPercussion) release(tick, e.channel, e.a);
                break;
            case Kind::NoteOn: {
                if (e.channel == kPercussion) {
                    ++pass_.drums;
                    break;
                }
                const double db = midiValueDb(e.b) + midiValueDb(volume[ch]) + midiValueDb(expression[ch]);
                if (db < -kQuietestStep * kLevelStep - 20) break;  // a silent note (velocity or volume 0)
                const int own = static_cast<int>(std::lround(-db / kLevelStep));
                pass_.loudestNote = std::min(pass_.loudestNote, own);
                strike(tick, e.channel, e.a, program[ch] / 8, std::clamp(own + shift, 0, kQuietestStep));
                ++notes;
                break;
            }
            case Kind::LoopEnd: break;
            case Kind::End: break;
            }
            endTick = std::max(endTick, tick);
            if (e.kind == Kind::LoopEnd) break;  // what follows the loop's end is never heard
        }
        if (notes == 0) return fail("no notes to play (the percussion channel is left out)");

        pass_.writer.waitUntil(endTick);
        for (int v = kVoices - 1; v >= 0; --v) {
            Voice& voice = pass_.voices[static_cast<std::size_t>(v)];
            if (voice.on) pass_.writer.noteOff(v);
            voice.on = false;
            // the events after the loop point expect the instruments they had there
            const Loaded want = pass_.loadedAtLoop[static_cast<std::size_t>(v)];
            if (want.patch >= 0 && !(want == Loaded{voice.patch, voice.level})) load(v, want.patch, want.level);
        }
        if (endTick > pass_.loopTick) pass_.writer.jump(pass_.loopLabel, 0xFE);
        if (pass_.writer.bytes.size() > kMaxSongBytes) {
            std::string hint = tooLongAt >= 0 ? "; a marker \"loopEnd\" before " + clockText(tooLongAt) + " ends the song in time"
                                              : "; a marker \"loopEnd\" earlier ends the song in time";
            return fail("the song is " + std::to_string(pass_.writer.bytes.size()) + " bytes; at most " +
                        std::to_string(kMaxSongBytes) + " are played" + hint);
        }
        return true;
    }

    bool fail(const std::string& msg) {
        errors_.push_back(name_ + ": " + msg);
        return false;
    }

    // Minutes and seconds of the music: "1:05".
    static std::string clockText(double seconds) {
        const long s = static_cast<long>(std::floor(seconds));
        const std::string ss = std::to_string(s % 60);
        return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
    }

    void load(int v, int family, int level) {
        pass_.writer.instrument(v, attenuated(midiFamilyPatch(family * 8), -level * kLevelStep));
        pass_.voices[static_cast<std::size_t>(v)].patch = family;
        pass_.voices[static_cast<std::size_t>(v)].level = level;
    }

    // How loud the voices sounding now can be at most, as a fraction of full scale: the operators
    // that are heard, each at its attenuation.
    void measureLoudness() {
        double sum = 0;
        for (const Voice& v : pass_.voices) {
            if (!v.on) continue;
            const Instrument in = attenuated(midiFamilyPatch(v.patch * 8), -v.level * kLevelStep);
            auto heard = [&](int index) { return kOperatorPeak * std::pow(10.0, -0.75 * (in[static_cast<std::size_t>(index)] & 0x3F) / 20.0); };
            sum += heard(3) + ((in[10] & 1) ? heard(2) : 0.0);
        }
        pass_.loudest = std::max(pass_.loudest, sum);
    }

    bool parse(const std::vector<std::uint8_t>& midi, std::vector<MidiEvent>& events, int& division) {
        Reader r{midi, 0, midi.size()};
        if (r.be(4) != 0x4D546864) return fail("not a Standard MIDI File (no MThd header)");
        std::uint32_t headerLen = r.be(4);
        if (!r.ok || headerLen < 6 || headerLen > midi.size() - r.pos) return fail("damaged MIDI header");
        std::size_t afterHeader = r.pos + headerLen;
        int format = static_cast<int>(r.be(2));
        int tracks = static_cast<int>(r.be(2));
        division = static_cast<int>(static_cast<std::int16_t>(r.be(2)));
        r.pos = afterHeader;
        if (format > 1) return fail("MIDI format " + std::to_string(format) + " is not played (only 0 and 1)");
        if (division == 0) return fail("damaged MIDI header (no time division)");
        if (division < 0 && (-static_cast<std::int8_t>(static_cast<std::uint8_t>((division >> 8) & 0xFF)) <= 0 ||
                             (division & 0xFF) == 0))
            return fail("damaged MIDI header (bad time division)");
        int found = 0;
        while (found < tracks && midi.size() - r.pos >= 8) {
            std::uint32_t id = r.be(4);
            std::uint32_t len = r.be(4);
            if (len > midi.size() - r.pos) return fail("MIDI track " + std::to_string(found + 1) + " is cut short");
            if (id != 0x4D54726B) {  // not MTrk: skip the chunk
                r.skip(len);
                continue;
            }
            Reader t{midi, r.pos, r.pos + len};
            if (!readTrack(t, events, dropped_)) return fail("MIDI track " + std::to_string(found + 1) + " is damaged");
            r.pos += len;
            ++found;
        }
        if (found == 0) return fail("the MIDI file has no tracks");
        for (std::size_t i = 0; i < events.size(); ++i) events[i].seq = i;
        return true;
    }

    void release(long tick, int midiChannel, int key) {
        for (int v = 0; v < kVoices; ++v) {
            Voice& voice = pass_.voices[static_cast<std::size_t>(v)];
            if (voice.on && voice.midiChannel == midiChannel && voice.key == key) {
                pass_.writer.waitUntil(tick);
                pass_.writer.noteOff(v);
                voice.on = false;
                voice.since = tick;
                return;
            }
        }
    }

    void strike(long tick, int midiChannel, int key, int family, int level) {
        release(tick, midiChannel, key);  // the same key struck again
        int best = -1;
        auto better = [&](int v, bool wantSame) {
            const Voice& c = pass_.voices[static_cast<std::size_t>(v)];
            if (best < 0) return true;
            const Voice& b = pass_.voices[static_cast<std::size_t>(best)];
            if (wantSame && (c.patch == family) != (b.patch == family)) return c.patch == family;
            return c.since < b.since;
        };
        for (int v = 0; v < kVoices; ++v)
            if (!pass_.voices[static_cast<std::size_t>(v)].on && better(v, true)) best = v;
        pass_.writer.waitUntil(tick);
        if (best < 0) {  // all nine sound: the oldest note gives way
            for (int v = 0; v < kVoices; ++v)
                if (better(v, false)) best = v;
            pass_.writer.noteOff(best);
        }
        Voice& voice = pass_.voices[static_cast<std::size_t>(best)];
        if (voice.patch != family || voice.level != level) load(best, family, level);
        pass_.writer.noteOn(best, key);
        voice.on = true;
        voice.midiChannel = midiChannel;
        voice.key = key;
        voice.since = tick;
        measureLoudness();
    }

    std::string name_;
    std::vector<std::string>& errors_;
    std::vector<std::string>* warnings_;
    Dropped dropped_;
    // What one pass over the events writes and keeps.
    struct Pass {
        SongWriter writer;
        std::array<Voice, kVoices> voices{};
        std::array<Loaded, kVoices> loadedAtLoop{};
        int loopLabel = 0;
        long loopTick = 0;
        double loudest = 0;  // of all moments so far, as measureLoudness tells
        int loudestNote = kQuietestStep;  // the smallest level of a note's own
        long drums = 0;
    } pass_;
};

}  // namespace

bool importMidi(const std::vector<std::uint8_t>& midi, const std::string& name, std::vector<std::uint8_t>& out,
                std::vector<std::string>& errors, std::vector<std::string>* warnings) {
    Importer im(name, errors, warnings);
    return im.run(midi, out);
}

}  // namespace qx
