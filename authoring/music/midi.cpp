// Standard MIDI File import (formats 0 and 1): the notes of all tracks in time order, each MIDI
// instrument family played with one of our patches, up to nine notes at once on the nine channels.
// The percussion channel (MIDI channel 10) is left out. The song loops: at a marker "loopEnd"
// or the end of the music, back to a marker "loop" (or "loopStart") or else to the start.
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

// Events of one MIDI tick are taken in this order: the loop point first, so that all of its
// instant is played again; note offs before the loop's end, and that before note ons.
enum class Kind { Loop = 0, Tempo = 1, NoteOff = 2, Program = 3, LoopEnd = 4, NoteOn = 5, End = 6 };

struct MidiEvent {
    std::uint64_t tick;
    Kind kind;
    std::size_t seq;
    int channel = 0;
    int a = 0;  // key, program, or the tempo in microseconds per quarter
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

// Appends the events of one track, with ticks counted from the start of the track, and returns
// false where the data cannot be followed. On success it adds exactly one End event, from the end
// marker or, without one, at the last tick reached.
bool readTrack(Reader& r, std::vector<MidiEvent>& events) {
    std::uint64_t tick = 0;
    int running = 0;
    while (r.pos < r.end) {
        tick += r.vlq();
        int status = r.u8();
        if (!r.ok) return false;
        // A byte below 0x80 here is already data: the event repeats the previous channel status
        // (running status). The byte is given back so that it is read again as the first data
        // byte.
        if (status < 0x80) {
            if (running == 0) return false;  // data byte without a status
            --r.pos;
            status = running;
        }
        if (status == 0xFF) {
            int type = r.u8();
            std::uint32_t len = r.vlq();
            // The length is checked before the marker text is cut out of the bytes, since that
            // copy does not go through the reader's own bounds check.
            if (!r.ok || len > r.end - r.pos) return false;
            if (type == 0x2F) {
                // The end marker has a time of its own, so silence after the last note still
                // counts towards the length of the song.
                events.push_back({tick, Kind::End, events.size()});
                r.pos = r.end;
                return true;
            }
            // The three bytes are read here, so the skip below is passed over. 07 A1 20 is 500000
            // microseconds per quarter, or 120 beats per minute; a tempo of 0 is dropped and the
            // old one stays.
            if (type == 0x51 && len == 3) {
                int t = static_cast<int>(r.be(3));
                if (t > 0) events.push_back({tick, Kind::Tempo, events.size(), 0, t});
                continue;
            }
            if (type == 0x06) {
                std::string text(r.d.begin() + static_cast<std::ptrdiff_t>(r.pos),
                                 r.d.begin() + static_cast<std::ptrdiff_t>(r.pos + len));
                // Marker names match in any case and with blanks around them: " LoopStart " counts
                // as "loopstart". A marker of blanks only becomes empty and matches nothing.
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
        // Program change and channel pressure carry one data byte, the other channel messages two;
        // reading the wrong number would put every later event of the track out of step.
        int b = (type == 0xC0 || type == 0xD0) ? 0 : r.u8();
        if (!r.ok) return false;
        // A note on with velocity 0 means note off, so it falls through to the next case. Other
        // velocities are not kept, and key pressure, controllers, channel pressure and pitch bend
        // are read but make no event.
        if (type == 0x90 && b > 0)
            events.push_back({tick, Kind::NoteOn, events.size(), ch, a & 0x7F});
        else if (type == 0x80 || type == 0x90)
            events.push_back({tick, Kind::NoteOff, events.size(), ch, a & 0x7F});
        else if (type == 0xC0)
            events.push_back({tick, Kind::Program, events.size(), ch, a & 0x7F});
    }
    events.push_back({tick, Kind::End, events.size()});
    return r.ok;
}

// State of one output channel. The patch stays after a note ends, because the instrument is still
// loaded; since is the tick of the last strike or release, by which strike picks a channel.
struct Voice {
    bool on = false;
    int midiChannel = -1;
    int key = -1;
    int patch = -1;  // family of the loaded instrument, -1 none
    long since = 0;
};

class Importer {
public:
    explicit Importer(const std::string& name, std::vector<std::string>& errors) : name_(name), errors_(errors) {}

    bool run(const std::vector<std::uint8_t>& midi, std::vector<std::uint8_t>& out) {
        std::vector<MidiEvent> events;
        int division = 0;
        if (!parse(midi, events, division)) return false;
        // Merges the tracks into one time line, so a tempo change in one track governs the others
        // too. Stable sorting keeps events of the same tick and kind in file order. A key that
        // ends and starts again on one tick is released before it is struck, so the new note is
        // not cut off.
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& x, const MidiEvent& y) {
            if (x.tick != y.tick) return x.tick < y.tick;
            return static_cast<int>(x.kind) < static_cast<int>(y.kind);
        });

        double seconds = 0;
        // The tempo that holds until the file sets one: 120 beats per minute.
        double tempo = 500000;  // microseconds per quarter note
        std::uint64_t lastTick = 0;
        long endTick = 0;
        int notes = 0;
        std::array<int, 16> program{};
        for (const MidiEvent& e : events) {
            double delta = static_cast<double>(e.tick - lastTick);
            if (division > 0) {
                // The stretch up to this event still runs at the old tempo; a Tempo event takes
                // effect in the switch below. With a division of 480 and a tempo of 500000, 480
                // ticks add half a second.
                seconds += delta * tempo / 1e6 / division;
            } else {
                // A negative division holds the frames per second, negated, in its high byte and
                // the ticks per frame in its low byte: E7 28 means 25 frames of 40 ticks, so 1000
                // ticks take one second.
                int fps = -static_cast<std::int8_t>(static_cast<std::uint8_t>((division >> 8) & 0xFF));
                int perFrame = division & 0xFF;
                seconds += delta / (fps * perFrame);
            }
            lastTick = e.tick;
            double t = seconds * kTicksPerSecond;
            if (t > static_cast<double>(kMaxTicks)) return fail("the music lasts too long for a song file");
            // Rounded from the running total, which itself stays unrounded, so rounding errors do
            // not add up over a long piece.
            long tick = std::lround(t);
            switch (e.kind) {
            case Kind::Tempo: tempo = e.a; break;
            case Kind::Program: program[static_cast<std::size_t>(e.channel)] = e.a; break;
            case Kind::Loop:
                // Only the first loop marker counts; later ones find the label already set.
                if (loopLabel_ == 0) {
                    writer_.waitUntil(tick);
                    writer_.label(1);
                    loopLabel_ = 1;
                    loopTick_ = tick;
                    for (int v = 0; v < kVoices; ++v) patchAtLoop_[static_cast<std::size_t>(v)] = voices_[static_cast<std::size_t>(v)].patch;
                }
                break;
            case Kind::NoteOff:
                if (e.channel != kPercussion) release(tick, e.channel, e.a);
                break;
            case Kind::NoteOn:
                if (e.channel == kPercussion) break;
                // Programs come in families of eight: program 42 gives family 5, and strike loads
                // the patch for program 40.
                strike(tick, e.channel, e.a, program[static_cast<std::size_t>(e.channel)] / 8);
                ++notes;
                break;
            case Kind::LoopEnd: break;
            case Kind::End: break;
            }
            endTick = std::max(endTick, tick);
            // Leaves the event loop, where the break inside the switch only left the switch. Notes
            // struck on this same tick sort after the loop's end and are not played.
            if (e.kind == Kind::LoopEnd) break;  // what follows the loop's end is never heard
        }
        if (notes == 0) return fail("no notes to play (the percussion channel is left out)");

        writer_.waitUntil(endTick);
        for (int v = kVoices - 1; v >= 0; --v) {
            Voice& voice = voices_[static_cast<std::size_t>(v)];
            if (voice.on) writer_.noteOff(v);
            // Stays -1 for a channel without an instrument at the loop point, and for every
            // channel when there was no marker. Nothing is put back then, since the part played
            // again loads the instrument before the channel's first note.
            voice.on = false;
            // the events after the loop point expect the instruments they had there
            int want = patchAtLoop_[static_cast<std::size_t>(v)];
            if (want >= 0 && want != voice.patch) writer_.instrument(v, midiFamilyPatch(want * 8));
        }
        // A jump back to a point where no time has passed would repeat forever without moving on,
        // so none is written then.
        if (endTick > loopTick_) writer_.jump(loopLabel_, 0xFE);
        if (writer_.bytes.size() > kMaxSongBytes)
            return fail("the song is " + std::to_string(writer_.bytes.size()) + " bytes; at most " +
                        std::to_string(kMaxSongBytes) + " are played");
        out = writer_.bytes;
        return true;
    }

private:
    bool fail(const std::string& msg) {
        errors_.push_back(name_ + ": " + msg);
        return false;
    }

    bool parse(const std::vector<std::uint8_t>& midi, std::vector<MidiEvent>& events, int& division) {
        Reader r{midi, 0, midi.size()};
        if (r.be(4) != 0x4D546864) return fail("not a Standard MIDI File (no MThd header)");
        std::uint32_t headerLen = r.be(4);
        if (!r.ok || headerLen < 6 || headerLen > midi.size() - r.pos) return fail("damaged MIDI header");
        // The header may be longer than the six bytes used here; reading goes on after its stated
        // length.
        std::size_t afterHeader = r.pos + headerLen;
        int format = static_cast<int>(r.be(2));
        int tracks = static_cast<int>(r.be(2));
        division = static_cast<int>(static_cast<std::int16_t>(r.be(2)));
        r.pos = afterHeader;
        if (format > 1) return fail("MIDI format " + std::to_string(format) + " is not played (only 0 and 1)");
        if (division == 0) return fail("damaged MIDI header (no time division)");
        // Makes sure that both factors run divides by are above zero when the division counts
        // frames.
        if (division < 0 && (-static_cast<std::int8_t>(static_cast<std::uint8_t>((division >> 8) & 0xFF)) <= 0 ||
                             (division & 0xFF) == 0))
            return fail("damaged MIDI header (bad time division)");
        int found = 0;
        // Stops at the number of tracks the header gives, or earlier when less than a chunk header
        // is left, so a file with fewer tracks than announced is still played.
        while (found < tracks && midi.size() - r.pos >= 8) {
            std::uint32_t id = r.be(4);
            std::uint32_t len = r.be(4);
            if (len > midi.size() - r.pos) return fail("MIDI track " + std::to_string(found + 1) + " is cut short");
            if (id != 0x4D54726B) {  // not MTrk: skip the chunk
                r.skip(len);
                continue;
            }
            // The track gets a reader that ends with its chunk, so it cannot read into the next
            // one; the outer reader moves on by the stated length, however much of it the track
            // used.
            Reader t{midi, r.pos, r.pos + len};
            if (!readTrack(t, events)) return fail("MIDI track " + std::to_string(found + 1) + " is damaged");
            r.pos += len;
            ++found;
        }
        if (found == 0) return fail("the MIDI file has no tracks");
        for (std::size_t i = 0; i < events.size(); ++i) events[i].seq = i;
        return true;
    }

    // Ends the note of this key if a channel still plays it. Nothing is written otherwise, for
    // example when the note had already given way to another.
    void release(long tick, int midiChannel, int key) {
        for (int v = 0; v < kVoices; ++v) {
            Voice& voice = voices_[static_cast<std::size_t>(v)];
            if (voice.on && voice.midiChannel == midiChannel && voice.key == key) {
                writer_.waitUntil(tick);
                writer_.noteOff(v);
                voice.on = false;
                voice.since = tick;
                return;
            }
        }
    }

    void strike(long tick, int midiChannel, int key, int family) {
        release(tick, midiChannel, key);  // the same key struck again
        int best = -1;
        // Tells whether channel v is a better pick than the best so far. With wantSame, a channel
        // that has the family loaded wins, which saves an instrument change; otherwise the lower
        // since wins, and on a tie the lower channel stays.
        auto better = [&](int v, bool wantSame) {
            const Voice& c = voices_[static_cast<std::size_t>(v)];
            if (best < 0) return true;
            const Voice& b = voices_[static_cast<std::size_t>(best)];
            if (wantSame && (c.patch == family) != (b.patch == family)) return c.patch == family;
            return c.since < b.since;
        };
        for (int v = 0; v < kVoices; ++v)
            if (!voices_[static_cast<std::size_t>(v)].on && better(v, true)) best = v;
        writer_.waitUntil(tick);
        if (best < 0) {  // all nine sound: the oldest note gives way
            // All of them are sounding here, so since is the tick at which each note began.
            for (int v = 0; v < kVoices; ++v)
                if (better(v, false)) best = v;
            writer_.noteOff(best);
        }
        Voice& voice = voices_[static_cast<std::size_t>(best)];
        if (voice.patch != family) {
            writer_.instrument(best, midiFamilyPatch(family * 8));
            voice.patch = family;
        }
        writer_.noteOn(best, key);
        voice.on = true;
        voice.midiChannel = midiChannel;
        voice.key = key;
        voice.since = tick;
    }

    std::string name_;
    std::vector<std::string>& errors_;
    SongWriter writer_;
    std::array<Voice, kVoices> voices_{};
    std::array<int, kVoices> patchAtLoop_ = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int loopLabel_ = 0;
    long loopTick_ = 0;
};

}  // namespace

// Every call makes a new Importer, because the voices, the loop point and the written bytes belong
// to a single song.
bool importMidi(const std::vector<std::uint8_t>& midi, const std::string& name, std::vector<std::uint8_t>& out,
                std::vector<std::string>& errors) {
    Importer im(name, errors);
    return im.run(midi, out);
}

}  // namespace qx
