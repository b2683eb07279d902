// The song notation: statements for tempo, instruments, voices and the song's structure, and
// blocks of channel lines ("2: c4/8 e g c5/2") whose notes are laid out side by side in time.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "music/patches.h"
#include "music/song.h"
#include "music/song_writer.h"

namespace qx {

namespace {

// Channels are numbered 0 to 8. The array sizes and range checks follow this constant, but several
// messages spell out "0 to 8" and would have to be changed with it.
constexpr int kChannels = 9;

// A note on or note off at an absolute tick from the start of the song. layOut appends them
// channel by channel and flushBlock sorts them into one stream.
struct TimedNote {
    long tick;
    int kind;  // 0 note off, 1 note on: offs first where both fall on one tick
    // Order of creation, the last tie-break of the sort, so that equal ticks and kinds come out
    // the same way each time.
    int seq;
    int channel;
    int note;
};

// One channel's text waiting in block_. It keeps its place in the source because its notes are
// parsed only when the block ends, when statement() may already be on a later line.
struct ChannelLine {
    int line;
    int column;  // of the text's first character
    std::string text;
};

// The words of a text with the column each starts at, the text's first character being at `column`.
std::vector<std::pair<std::string, int>> wordsAt(const std::string& s, int column) {
    std::vector<std::pair<std::string, int>> words;
    for (std::size_t i = 0; i < s.size();) {
        // The cast matters: the character tests are undefined for a negative char, which a byte
        // above 127 can be.
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        words.emplace_back(s.substr(i, j - i), column + static_cast<int>(i));
        i = j;
    }
    return words;
}

// A comment runs from a "#" that starts a word to the end of the line ("c#4" is a note).
std::string withoutComment(const std::string& raw) {
    std::string line = raw;
    // getline leaves the carriage return of a CRLF line ending. Cutting only at the end of the
    // line keeps the columns in messages right.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
    return line;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes the whole word or nothing, so "12x" fails. Testing the first digit turns away a sign that
// stol would accept: "-1" and "+1" are no numbers here. Words without digits and values that
// overflow make stol throw and give false. On false v may already have been changed ("12x" leaves
// 12), so it should be read only after true.
bool parseInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    try {
        bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');  // else decimal, "010" too
        std::size_t used = 0;
        // With "0x1F" stol reads "1F" as 31 and uses 2 characters, which equals the 4 of the word
        // less the 2 of the prefix.
        v = std::stol(hex ? s.substr(2) : s, &used, hex ? 16 : 10);
        return used == s.size() - (hex ? 2 : 0) && std::isxdigit(static_cast<unsigned char>(s[hex ? 2 : 0]));
    } catch (...) {
        return false;
    }
}

bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    try {
        std::size_t used = 0;
        v = std::stod(s, &used);
        // stod also accepts "inf" and "nan", which would slip through or upset later range checks,
        // so only finite values pass.
        return used == s.size() && std::isfinite(v);
    } catch (...) {
        return false;
    }
}

// Works in one pass. Channel lines only gather in block_; a blank line, any other statement or the
// end of the text makes flushBlock lay them out, sort their events and write them. Statements act
// on the writer at once, after that flush, so a new tempo or voice touches only the music below
// it. Mistakes are collected while reading goes on, and the bytes are handed over only if there
// were none. An object serves a single song, since clock, labels and voices are never reset.
class NotationCompiler {
public:
    NotationCompiler(const std::string& name, std::vector<std::string>& errors) : name_(name), errors_(errors) {
        labelSeen_.fill(false);
        labelTick_.fill(0);
        labelSeen_[0] = true;  // label 0 is the start of the events
        labelNumbers_["start"] = 0;
        voiced_.fill(false);
    }

    // Success is judged by whether errors_ has grown, since the caller's list may already hold
    // messages. On failure out is left untouched.
    bool compile(const std::string& text, std::vector<std::uint8_t>& out) {
        std::size_t errorsBefore = errors_.size();
        std::istringstream in(text);
        std::string raw;
        int lineNo = 0;
        while (std::getline(in, raw)) {
            ++lineNo;
            std::string line = withoutComment(raw);
            statement(lineNo, line);
        }
        // The last block need not be followed by a blank line, so it is written here, before the
        // size is checked.
        flushBlock();
        if (writer_.bytes.size() > kMaxSongBytes)
            fail(lineNo, 0, "the song is " + std::to_string(writer_.bytes.size()) + " bytes; at most " +
                             std::to_string(kMaxSongBytes) + " are played");
        if (errors_.size() != errorsBefore) return false;
        out = writer_.bytes;
        return true;
    }

private:
    // "file:line:column: msg" (column 0 leaves it out). A mistake repeated on one line (every note of
    // a channel without a voice) is told once, at its first place.
    void fail(int line, int column, const std::string& msg) {
        // Only the message before is compared, so the same text returns once another mistake or
        // line has come between.
        if (line == lastFailLine_ && msg == lastFail_) return;
        lastFailLine_ = line;
        lastFail_ = msg;
        errors_.push_back(name_ + ":" + std::to_string(line) + (column > 0 ? ":" + std::to_string(column) : "") + ": " + msg);
    }
    // The column of word k of the statement being read (the last word's when there are fewer).
    int at(std::size_t k) const { return columns_.empty() ? 0 : columns_[std::min(k, columns_.size() - 1)]; }

    void statement(int lineNo, const std::string& line) {
        std::vector<std::string> w;
        columns_.clear();
        for (auto& [word, column] : wordsAt(line, 1)) {
            w.push_back(word);
            columns_.push_back(column);
        }
        // A line holding only a comment is empty by now too, so it ends the block just as a blank
        // line does.
        if (w.empty()) {
            flushBlock();
            return;
        }
        std::size_t first = line.find(w[0]);
        std::size_t colon = line.find(':');
        // Needs both a leading digit and a colon; without the colon the line goes on to be an
        // unknown statement.
        if (colon != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) {
            long c = -1;
            std::string num = line.substr(first, colon - first);
            while (!num.empty() && std::isspace(static_cast<unsigned char>(num.back()))) num.pop_back();
            if (!parseInt(num, c) || c < 0 || c >= kChannels) {
                fail(lineNo, at(0), "channel '" + num + "' is not 0 to 8");
                return;
            }
            // Lines of one channel follow each other in time, while those of different channels
            // sound together. The colon's index is counted from 0 and columns from 1, so the text
            // after it starts at colon + 2: in "2: c4" the colon is at 1, the text at column 3 and
            // the note at column 4.
            block_[static_cast<std::size_t>(c)].push_back({lineNo, static_cast<int>(colon) + 2, line.substr(colon + 1)});
            return;
        }
        // Has to come before the statement takes effect: the waiting notes belong to the tempo and
        // voices so far, and a label or jump must stand after them in the bytes.
        flushBlock();
        // Keywords may be in any case. Label names and the song's own instrument names are matched
        // exactly as written.
        const std::string key = lower(w[0]);
        if (key == "tempo") {
            double bpm = 0;
            if (w.size() != 2 || !parseNumber(w[1], bpm) || bpm < 10 || bpm > 1000)
                fail(lineNo, at(1), "tempo wants one number of beats per minute, 10 to 1000");
            else
                tempo_ = bpm;
        } else if (key == "instrument") {
            defineInstrument(lineNo, w);
        } else if (key == "voice") {
            voice(lineNo, w);
        } else if (key == "label") {
            int k = 0;
            if (w.size() != 2 || !labelNumber(lineNo, at(1), w[1], k)) {
                // labelNumber has already reported a bad name, so only a wrong word count is told
                // here.
                if (w.size() != 2) fail(lineNo, at(0), "label wants one name");
                return;
            }
            writer_.label(k);
            labelSeen_[static_cast<std::size_t>(k)] = true;
            // The flush has brought the writer to the end of the block before, so this is the tick
            // where the music after the label begins.
            labelTick_[static_cast<std::size_t>(k)] = writer_.now;
            labelVoices_[static_cast<std::size_t>(k)] = voices_;
        } else if (key == "jump" || key == "repeat" || key == "call") {
            jump(lineNo, key, w);
        } else if (key == "return") {
            if (w.size() != 1) fail(lineNo, at(1), "return takes nothing");
            writer_.giveBack();
        } else {
            fail(lineNo, at(0), "unknown statement '" + w[0] + "'");
        }
    }

    // Label names: 0..15 as numbers, "start" for label 0, other words numbered from 1 as they appear.
    bool labelNumber(int lineNo, int column, const std::string& word, int& k) {
        long n = 0;
        if (parseInt(word, n)) {
            if (n < 0 || n > 15) {
                fail(lineNo, column, "label number " + word + " is not 0 to 15");
                return false;
            }
            k = static_cast<int>(n);
            return true;
        }
        auto it = labelNumbers_.find(word);
        if (it != labelNumbers_.end()) {
            k = it->second;
            return true;
        }
        while (nextLabel_ <= 15 && usedNumber(nextLabel_)) ++nextLabel_;
        if (nextLabel_ > 15) {
            fail(lineNo, column, "too many labels (16 at most, with 'start')");
            return false;
        }
        k = nextLabel_++;
        // The name keeps its number from its first mention, so later uses find the same label.
        labelNumbers_[word] = k;
        return true;
    }

    // Checks both records, because a name can hold a number whose label has not been placed, and a
    // label placed by number has no name.
    bool usedNumber(int k) const {
        for (const auto& [n, v] : labelNumbers_)
            if (v == k) return true;
        return labelSeen_[static_cast<std::size_t>(k)];
    }

    // The 13 words are the keyword, the name and 11 bytes, so byte i is word i + 2. The instrument
    // is stored only when every byte is good. Defining a name again replaces it for later voice
    // statements; channels already voiced hold their own copy.
    void defineInstrument(int lineNo, const std::vector<std::string>& w) {
        if (w.size() != 13) {
            fail(lineNo, at(0), "instrument wants a name and 11 register bytes");
            return;
        }
        Instrument in{};
        for (std::size_t i = 0; i < 11; ++i) {
            long v = 0;
            if (!parseInt(w[i + 2], v) || v < 0 || v > 255) {
                fail(lineNo, at(i + 2), "register byte '" + w[i + 2] + "' is not 0 to 255");
                return;
            }
            in[i] = static_cast<std::uint8_t>(v);
        }
        instruments_[w[1]] = in;
    }

    void voice(int lineNo, const std::vector<std::string>& w) {
        long c = -1;
        if ((w.size() != 3 && w.size() != 5) || !parseInt(w[1], c) || c < 0 || c >= kChannels) {
            fail(lineNo, at(0), "voice wants a channel 0 to 8 and an instrument (and 'level' and a number of dB)");
            return;
        }
        Instrument in{};
        auto own = instruments_.find(w[2]);
        // The song's own instruments come first, so one of them can take the name of a built-in
        // patch and hide it.
        if (own != instruments_.end()) {
            in = own->second;
        } else if (const Instrument* preset = findPatch(lower(w[2]))) {
            in = *preset;
        } else {
            fail(lineNo, at(2), "unknown instrument '" + w[2] + "'");
            return;
        }
        if (w.size() == 5) {
            double db = 0;
            if (lower(w[3]) != "level" || !parseNumber(w[4], db) || db > 0 || db < -48) {
                fail(lineNo, at(3), "the level of a voice is 0 or fewer dB (down to -48)");
                return;
            }
            in = attenuated(in, db);
        }
        // The writer gets the instrument now, while the two records below serve later checks:
        // voiced_ lets layOut accept notes, and voices_ is what labels remember and jumps compare.
        writer_.instrument(static_cast<int>(c), in);
        voiced_[static_cast<std::size_t>(c)] = true;
        voices_[static_cast<std::size_t>(c)] = in;
    }

    // The count tells the kinds apart: 0xFE is a jump, 0xFF a call and 1 to 253 a repeat, which is
    // why a repeat can go no higher than 253.
    void jump(int lineNo, const std::string& key, const std::vector<std::string>& w) {
        std::size_t want = key == "repeat" ? 3 : 2;
        if (w.size() != want) {
            fail(lineNo, at(0), key == "repeat" ? "repeat wants a label and a number of further times"
                                         : key + " wants one label");
            return;
        }
        int k = 0;
        if (!labelNumber(lineNo, at(1), w[1], k)) return;
        // Only labels already placed can be reached, so the tick and voices read below have been
        // recorded.
        if (!labelSeen_[static_cast<std::size_t>(k)]) {
            fail(lineNo, at(1), "label '" + w[1] + "' is not set before this " + key);
            return;
        }
        int count = 0xFE;
        if (key == "call") {
            count = 0xFF;
        } else if (key == "repeat") {
            long n = 0;
            if (!parseInt(w[2], n) || n < 1 || n > 253) {
                fail(lineNo, at(2), "repeat count '" + w[2] + "' is not 1 to 253");
                return;
            }
            count = static_cast<int>(n);
        }
        // Going back to a label on the same tick would loop without any time passing. A call is
        // not held to this.
        if (key != "call" && labelTick_[static_cast<std::size_t>(k)] == writer_.now) {
            fail(lineNo, at(0), "no time passes between label '" + w[1] + "' and this " + key);
            return;
        }
        // What follows the label was written for the voices of that moment: a jump puts changed
        // voices back first; a repeat, which also goes on past itself, cannot.
        const auto& then = labelVoices_[static_cast<std::size_t>(k)];
        for (int c = 0; c < kChannels; ++c) {
            const auto& was = then[static_cast<std::size_t>(c)];
            const auto& now = voices_[static_cast<std::size_t>(c)];
            // A channel that had no voice at the label has nothing to put back.
            if (!was || was == now) continue;
            if (count != 0xFE && count != 0xFF) {
                fail(lineNo, at(0), "channel " + std::to_string(c) + " changes its voice between label '" + w[1] +
                                 "' and this repeat; give it its voice again after the label");
                return;
            }
            // Written ahead of the jump, so the old voice is in place when the music after the
            // label starts again.
            if (count == 0xFE) writer_.instrument(c, *was);
        }
        writer_.jump(k, count);
    }

    // Lays out one channel line's notes from the block start; returns its length in whole notes.
    double layOut(int channel, const std::vector<ChannelLine>& lines, double ticksPerWhole, double start,
                  std::vector<TimedNote>& notes) {
        double pos = 0;
        double length = 0.25;
        int octave = 4;
        bool lastWasNote = false;
        // An index and not a pointer, because notes grows and may move its contents.
        std::size_t lastOff = 0;
        // Rounds the absolute position, not each length, so that errors do not add up. If a note
        // lasted 10.4 ticks, the starts would be 0, 10, 21 and 31, while adding rounded lengths
        // would give 30 for the last.
        auto tickAt = [&](double p) { return std::lround(start + p * ticksPerWhole); };
        for (const ChannelLine& cl : lines) {
            for (const auto& [tok, column] : wordsAt(cl.text, cl.column)) {
                // A bar line is only for the reader; it is not checked against the time passed.
                if (tok == "|") continue;
                std::size_t i = 0;
                char head = static_cast<char>(std::tolower(static_cast<unsigned char>(tok[0])));
                int note = -1;
                bool hold = head == '~', rest = head == 'r';
                const bool isNote = head >= 'a' && head <= 'g';
                if (isNote) {
                    static const int pitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
                    int pc = pitchClass[head - 'a'];
                    i = 1;
                    while (i < tok.size() && (tok[i] == '#' || tok[i] == 'b')) pc += tok[i++] == '#' ? 1 : -1;
                    // One digit at most, and it stays for the notes that follow. c4 gives (4 + 1)
                    // * 12 + 0 = 60. In "c10" the octave is 1 and the left-over "0" is a bad
                    // length.
                    if (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) octave = tok[i++] - '0';
                    note = (octave + 1) * 12 + pc;
                } else if (hold || rest) {
                    i = 1;
                } else {
                    fail(cl.line, column, "unknown note '" + tok + "'");
                    continue;
                }
                if (!parseLength(tok, i, length)) {
                    fail(cl.line, column, "bad length in '" + tok + "'");
                    continue;
                }
                double end = pos + length;
                if (isNote) {
                    if (note < 0 || note > 127) {
                        fail(cl.line, column, "note '" + tok + "' is outside the 128 notes");
                    } else if (!voiced_[static_cast<std::size_t>(channel)]) {
                        fail(cl.line, column, "channel " + std::to_string(channel) + " has no voice yet");
                    } else if (tickAt(end) <= tickAt(pos)) {
                        fail(cl.line, column, "note '" + tok + "' is shorter than one tick at this tempo");
                    } else {
                        notes.push_back({tickAt(pos), 1, seq_++, channel, note});
                        notes.push_back({tickAt(end), 0, seq_++, channel, 0});
                        lastOff = notes.size();  // one past the note's off, which a "~" moves later
                    }
                    lastWasNote = true;
                } else if (hold) {
                    if (!lastWasNote || lastOff == 0) fail(cl.line, column, "'~' holds nothing");
                    else notes[lastOff - 1].tick = tickAt(end);
                } else {
                    lastWasNote = false;
                }
                // Notes, holds and rests all take their time here, so rests at the end of a line
                // count in the returned length.
                pos = end;
            }
        }
        return pos;
    }

    // "*M" (M times), "/N" (1/N of a whole note), dots; none of them keeps the previous length.
    static bool parseLength(const std::string& tok, std::size_t i, double& length) {
        if (i == tok.size()) return true;
        long mul = 1, div = 4;
        auto digits = [&](long& v) {
            std::size_t j = i;
            while (j < tok.size() && std::isdigit(static_cast<unsigned char>(tok[j]))) ++j;
            // At most four digits keeps stol from overflowing, and refusing 0 below rules out a
            // division by zero.
            if (j == i || j - i > 4) return false;
            v = std::stol(tok.substr(i, j - i));
            i = j;
            return v > 0;
        };
        if (tok[i] == '*') {
            ++i;
            if (!digits(mul)) return false;
        }
        if (i < tok.size() && tok[i] == '/') {
            ++i;
            if (!digits(div)) return false;
        }
        double len = static_cast<double>(mul) / static_cast<double>(div);
        // Each dot adds half of what the one before added: "/8.." is 0.125 + 0.0625 + 0.03125 =
        // 0.21875.
        double add = len / 2;
        while (i < tok.size() && tok[i] == '.') {
            len += add;
            add /= 2;
            ++i;
        }
        if (i != tok.size()) return false;
        length = len;
        return true;
    }

    void flushBlock() {
        bool any = false;
        for (const auto& b : block_) any = any || !b.empty();
        if (!any) return;
        // A beat is a quarter note. At 120 beats per minute a whole note takes 2 seconds, so twice
        // kTicksPerSecond.
        const double ticksPerWhole = 4.0 * kTicksPerSecond * 60.0 / tempo_;
        std::vector<TimedNote> notes;
        double longest = 0;
        int firstLine = 0, firstColumn = 0;
        for (int c = 0; c < kChannels; ++c) {
            auto& lines = block_[static_cast<std::size_t>(c)];
            if (lines.empty()) continue;
            if (firstLine == 0 || lines.front().line < firstLine) firstLine = lines.front().line, firstColumn = 1;
            // Each channel starts at the same clock_, and the longest one sets the length of the
            // block.
            longest = std::max(longest, layOut(c, lines, ticksPerWhole, clock_, notes));
            lines.clear();
        }
        // Waits take a byte per 128 ticks: music longer than that many ticks fits no song file,
        // and is not written out at all.
        if (tooLong_) return;
        if (clock_ + longest * ticksPerWhole > 128.0 * static_cast<double>(kMaxSongBytes)) {
            fail(firstLine, firstColumn, "the music lasts too long for a song file");
            tooLong_ = true;
            return;
        }
        // Where one note ends on the tick the next begins, the off has to go first, or it would
        // silence the new note on that channel.
        std::sort(notes.begin(), notes.end(), [](const TimedNote& a, const TimedNote& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.seq < b.seq;
        });
        for (const TimedNote& n : notes) {
            writer_.waitUntil(n.tick);
            if (n.kind == 1) writer_.noteOn(n.channel, n.note);
            else writer_.noteOff(n.channel);
        }
        clock_ += longest * ticksPerWhole;
        // Waits out closing rests, so the next block or label begins at the full length of this
        // one.
        writer_.waitUntil(std::lround(clock_));
    }

    std::string name_;
    std::vector<std::string>& errors_;
    std::vector<int> columns_;  // of the words of the statement being read
    int lastFailLine_ = 0;
    std::string lastFail_;
    SongWriter writer_;
    double tempo_ = 120;
    // Kept as a fraction so that rounding does not build up from block to block; only the ticks
    // given to the writer are rounded.
    double clock_ = 0;  // ticks from the start, unrounded
    bool tooLong_ = false;
    int seq_ = 0;
    std::map<std::string, Instrument> instruments_;
    std::map<std::string, int> labelNumbers_;
    // The lowest number that may still be free for a new name; 0 belongs to "start".
    int nextLabel_ = 1;
    std::array<bool, 16> labelSeen_{};
    std::array<long, 16> labelTick_{};
    std::array<bool, kChannels> voiced_{};
    std::array<std::optional<Instrument>, kChannels> voices_{};  // the instrument each channel has now
    // A copy of voices_ made at each label. That of label 0 is empty unless the song places the
    // label itself, so a jump to the start puts no voices back.
    std::array<std::array<std::optional<Instrument>, kChannels>, 16> labelVoices_{};
    std::array<std::vector<ChannelLine>, kChannels> block_;
};

}  // namespace

// Each call uses a new compiler, so no instruments, labels or tempo pass from one song to the
// next. out is replaced only on success; messages are added to the end of errors, each beginning
// with name.
bool compileSongText(const std::string& text, const std::string& name, std::vector<std::uint8_t>& out,
                     std::vector<std::string>& errors) {
    NotationCompiler c(name, errors);
    return c.compile(text, out);
}

}  // namespace qx
