/*
 * Parses a text score into tempo, voices, sections and a form, then expands it into one pass of
 * timed MIDI events. Reading comes first: lines fill maps of voices and sections, with part words
 * kept as text. The form is then walked in order, and the parts of a section are laid over its
 * chords from a shared start beat, with positions counted in beats until an event is written in
 * seconds. Errors are thrown as FILE:LINE through one small reader object. The finished pass can
 * then be repeated at a spacing rounded to whole synthesiser blocks, the same length the renderer
 * uses to cut out its loop.
 */
#include "tools/audio/score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace audio {

namespace {

// Settings of one instrument line. The channel is handed out by readScore in order of declaration;
// the other values are the defaults when the score leaves a setting out.
struct Voice {
    int channel = 0;
    int program = 0;
    int volume = 100;
    double pan = 0;
    int octave = 4;
    int velocity = 88;
    int reverb = 64;
};

// A parsed chord symbol. Root and bass are kept in 0 to 11, and intervals are semitones above the
// root. degreeInterval reads entries 1 and 2 without a size check, so a chord needs at least three
// tones, ordered root, third (or its substitute), fifth.
struct Chord {
    int root = 0; // pitch class
    int bass = 0; // pitch class for `line` degree 1
    std::vector<int> intervals;
};

// One voice's line inside a section, stored as plain words. The line number is kept because the
// words are interpreted only later, when the form is expanded, and errors must still point at the
// source.
struct Part {
    std::string voice;
    std::vector<std::string> words; // the kind first
    int line = 0;
};

// Each bar holds the chords that share it equally. The level scales the velocity of the section's
// notes, from 0 to 2.
struct Section {
    std::vector<std::vector<Chord>> bars;
    std::vector<Part> parts;
    double level = 1.0;
};

// Holds the path so that the parsing methods can report FILE:LINE from just a line number. It
// keeps no parsing state, so its methods may be called in any order.
class Reader {
  public:
    explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

    // Never returns, which is what lets callers use a value straight after the check that guards
    // it.
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw ScoreError(file_.string() + ":" + std::to_string(line) + ": " + message);
    }

    // Accepts a word only if it is a finite number from its first to its last character.
    double number(int line, const std::string& word) const {
        double value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Comparing the end pointer refuses trailing text such as "1.5x", which from_chars alone
        // would read as 1.5. The finite test refuses "inf" and "nan", which it also parses.
        if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value))
            fail(line, "'" + word + "' is not a number");
        return value;
    }

    // Ignores case; the callers decide which case they want, upper for chord roots and lower for
    // written pitches.
    static std::optional<int> pitchClass(char letter) {
        static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        // The cast to unsigned char matters because tolower is undefined for negative char values,
        // which bytes outside ASCII can be.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        if (lower < 'a' || lower > 'g') return std::nullopt;
        return kClasses[lower - 'a'];
    }

    // Splits a symbol into root, quality and optional bass. "F#m7/C#" gives root 5 + 1 = 6,
    // quality "m7" with intervals 0, 3, 7, 10, and bass 0 + 1 = 1. Without a slash the bass is the
    // root.
    Chord chord(int line, const std::string& word) const {
        std::size_t at = 0;
        const auto root = pitchClass(word.empty() ? ' ' : word[0]);
        if (!root || !std::isupper(static_cast<unsigned char>(word[0])))
            fail(line, "chord '" + word + "' must start with a root A to G");
        Chord c;
        c.root = *root;
        ++at;
        // At most one accidental is taken here; whatever follows it, up to the slash, has to match
        // a known quality.
        if (at < word.size() && (word[at] == '#' || word[at] == 'b')) c.root += word[at++] == '#' ? 1 : -1;
        const std::size_t slash = word.find('/', at);
        const std::string quality =
            word.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        // The order inside each list matters: second is the third or the tone that replaces it (2
        // or 5 in the sus chords), third is the fifth. Sevenths and ninths come after, and "hold"
        // plays only the first four entries.
        static const std::map<std::string, std::vector<int>> kQualities{{"", {0, 4, 7}},
                                                                        {"m", {0, 3, 7}},
                                                                        {"7", {0, 4, 7, 10}},
                                                                        {"m7", {0, 3, 7, 10}},
                                                                        {"maj7", {0, 4, 7, 11}},
                                                                        {"dim", {0, 3, 6}},
                                                                        {"dim7", {0, 3, 6, 9}},
                                                                        {"aug", {0, 4, 8}},
                                                                        {"sus2", {0, 2, 7}},
                                                                        {"sus4", {0, 5, 7}},
                                                                        {"add9", {0, 4, 7, 14}},
                                                                        {"madd9", {0, 3, 7, 14}},
                                                                        {"6", {0, 4, 7, 9}},
                                                                        {"m6", {0, 3, 7, 9}},
                                                                        {"m7b5", {0, 3, 6, 10}},
                                                                        {"9", {0, 4, 7, 10, 14}},
                                                                        {"maj9", {0, 4, 7, 11, 14}},
                                                                        {"m9", {0, 3, 7, 10, 14}}};
        const auto found = kQualities.find(quality);
        if (found == kQualities.end())
            fail(line, "unknown chord quality '" + quality + "' in '" + word + "'");
        c.intervals = found->second;
        c.bass = c.root;
        if (slash != std::string::npos) {
            const std::string bass = word.substr(slash + 1);
            const auto b = pitchClass(bass.empty() ? ' ' : bass[0]);
            if (!b || bass.size() > 2 || (bass.size() == 2 && bass[1] != '#' && bass[1] != 'b'))
                fail(line, "bad bass note in '" + word + "'");
            c.bass = *b + (bass.size() == 2 ? (bass[1] == '#' ? 1 : -1) : 0);
        }
        // An accidental can step just outside the octave: Cb is -1 and wraps to 11, B# is 12 and
        // wraps to 0. Adding 12 first keeps the remainder from being negative.
        c.root = (c.root + 12) % 12;
        c.bass = (c.bass + 12) % 12;
        return c;
    }

    // Reads a written note such as "bb3": the first b is the letter (11), the second a flat (10),
    // and octave 3 gives 12 * 4 + 10 = 58. In this numbering c4 is 60.
    int pitch(int line, const std::string& word) const {
        const auto pc = pitchClass(word.empty() ? ' ' : word[0]);
        if (!pc || !std::islower(static_cast<unsigned char>(word[0])))
            fail(line, "'" + word + "' is not a pitch");
        std::size_t at = 1;
        int key = *pc;
        // Accidentals may be repeated, so double sharps and double flats work. The key may leave 0
        // to 11 here, which carries the note into the neighbouring octave.
        while (at < word.size() && (word[at] == '#' || word[at] == 'b'))
            key += word[at++] == '#' ? 1 : -1;
        int octave = 0;
        const auto [end, error] = std::from_chars(word.data() + at, word.data() + word.size(), octave);
        if (error != std::errc{} || end != word.data() + word.size() || at == word.size())
            fail(line, "'" + word + "' needs an octave, like c4");
        const int midi = 12 * (octave + 1) + key;
        // The limits are c0 (12) and c9 (120).
        if (midi < 12 || midi > 120) fail(line, "'" + word + "' is out of range");
        return midi;
    }

  private:
    std::filesystem::path file_;
};

// Semitones above the root for a chord degree (see the header).
int degreeInterval(const Reader& r, int line, const Chord& c, const std::string& word) {
    // A leading minus lowers the result by one octave, so "-5" on a major chord is 7 - 12 = -5,
    // the fifth below the root.
    bool down = false;
    std::string digits = word;
    if (!digits.empty() && digits[0] == '-') {
        down = true;
        digits.erase(0, 1);
    }
    int degree = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), degree);
    if (error != std::errc{} || end != digits.data() + digits.size() || degree < 1 || degree > 15)
        r.fail(line, "'" + word + "' is not a chord degree 1 to 15");
    // Degrees above 7 are the same steps an octave or more higher: 10 gives one octave and step 3,
    // so on a minor chord 3 + 12 = 15.
    int octaves = (degree - 1) / 7;
    const int step = (degree - 1) % 7 + 1;
    int semitones = 0;
    const auto has = [&](int i) {
        return std::find(c.intervals.begin(), c.intervals.end(), i) != c.intervals.end();
    };
    switch (step) {
    case 1:
        semitones = 0;
        break;
    case 2:
        semitones = 2;
        break;
    case 3:
        // Taken from the chord, so degree 3 of a sus4 chord is its fourth (5) and degree 5 of a
        // dim chord is 6. Degrees 2, 4 and 6 are fixed distances whatever the chord.
        semitones = c.intervals[1];
        break;
    case 4:
        semitones = 5;
        break;
    case 5:
        semitones = c.intervals[2];
        break;
    case 6:
        semitones = 9;
        break;
    case 7:
        // Uses the chord's own seventh, minor before major. An interval of 9 counts as a seventh
        // only beside a diminished fifth, as in dim7; in 6 and m6 chords it is a sixth. A chord
        // with no seventh gives 12, the root an octave up, so a pattern using 7 stays in harmony
        // over plain triads.
        semitones = has(10) ? 10 : has(11) ? 11 : has(9) && c.intervals[2] == 6 ? 9 : 12;
        break;
    }
    if (degree == 15) octaves = 2, semitones = 0;
    return semitones + 12 * octaves - (down ? 12 : 0);
}

} // namespace

// Reads line by line, then expands. A voice must be declared before the section that uses it,
// because section lines are recognised by voice name, while the form may name sections written
// further down. The first error ends the read with a ScoreError.
Score readScore(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ScoreError(file.string() + ":0: cannot open the score");
    const Reader r(file);

    Score score;
    double tempo = 0;
    int beats = 0;
    std::map<std::string, Voice> voices;
    std::map<std::string, Section> sections;
    std::vector<std::pair<std::string, int>> form;
    // The section being filled, or null between sections, which decides how a line is understood.
    // The pointer stays valid because adding entries to a std::map does not move existing ones.
    Section* open = nullptr;
    int nextChannel = 0;

    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // '#' starts a comment after a space or at the start; inside a word it is a sharp (g#4).
        for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1))
            if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') {
                text.erase(hash);
                break;
            }
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty()) continue;
        const std::string& head = w[0];
        if (!open) {
            if (head == "tempo" && w.size() == 2) {
                tempo = r.number(line, w[1]);
                if (tempo < 20 || tempo > 300) r.fail(line, "tempo must be 20 to 300");
            } else if (head == "beats" && w.size() == 2) {
                // A fraction is cut off before the range check, so 4.5 counts as 4 beats.
                beats = static_cast<int>(r.number(line, w[1]));
                if (beats < 1 || beats > 12) r.fail(line, "beats must be 1 to 12");
            } else if (head == "room" && w.size() == 3) {
                // Out-of-range values are pulled to the nearest limit, as with the voice settings
                // below, while tempo and beats stop with an error.
                score.room = {std::clamp(r.number(line, w[1]), 0.0, 1.0),
                              std::clamp(r.number(line, w[2]), 0.0, 1.0)};
            } else if (head == "voice" && w.size() >= 2 && w.size() % 2 == 0) {
                if (voices.count(w[1])) r.fail(line, "voice '" + w[1] + "' is named twice");
                Voice v;
                // MIDI has 16 channels; leaving out number 9 leaves 15 for voices, so the tenth
                // voice gets channel 10.
                if (nextChannel == 9) ++nextChannel; // the drum channel
                if (nextChannel > 15) r.fail(line, "more than 15 voices");
                v.channel = nextChannel++;
                for (std::size_t i = 2; i + 1 < w.size(); i += 2) {
                    const double value = r.number(line, w[i + 1]);
                    if (w[i] == "program")
                        v.program = std::clamp(static_cast<int>(value), 0, 127);
                    else if (w[i] == "volume")
                        v.volume = std::clamp(static_cast<int>(value), 0, 127);
                    else if (w[i] == "pan")
                        v.pan = std::clamp(value, -1.0, 1.0);
                    else if (w[i] == "octave")
                        v.octave = std::clamp(static_cast<int>(value), 0, 8);
                    else if (w[i] == "velocity")
                        v.velocity = std::clamp(static_cast<int>(value), 1, 127);
                    else if (w[i] == "reverb")
                        v.reverb = std::clamp(static_cast<int>(value), 0, 127);
                    else
                        r.fail(line, "unknown voice setting '" + w[i] + "'");
                }
                voices[w[1]] = v;
            } else if (head == "section" && w.size() == 2) {
                if (sections.count(w[1])) r.fail(line, "section '" + w[1] + "' is written twice");
                open = &sections[w[1]];
            } else if (head == "form" && w.size() >= 2) {
                // Several form lines add up in order. The line number is kept because names are
                // looked up only after the whole score is read.
                for (std::size_t i = 1; i < w.size(); ++i)
                    form.emplace_back(w[i], line);
            } else {
                r.fail(line, "unknown line '" + head + "'");
            }
            continue;
        }
        if (head == "end" && w.size() == 1) {
            if (open->bars.empty()) r.fail(line, "the section has no chords line");
            open = nullptr;
        } else if (head == "chords") {
            if (!open->bars.empty()) r.fail(line, "a second chords line");
            // Starts with one empty bar and opens another at each "|". With 4 beats, "C G | Am" is
            // two bars, C and G lasting 2 beats each. A "|" at either end, or two in a row, leaves
            // an empty bar and is refused below, which also keeps the later division by the chord
            // count from dividing by zero.
            open->bars.emplace_back();
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "|") {
                    open->bars.emplace_back();
                    continue;
                }
                open->bars.back().push_back(r.chord(line, w[i]));
            }
            for (const auto& bar : open->bars)
                if (bar.empty()) r.fail(line, "an empty bar");
        } else if (head == "level" && w.size() == 2) {
            open->level = std::clamp(r.number(line, w[1]), 0.0, 2.0);
        } else if (voices.count(head)) {
            // Section keywords are tested before voice names, so a voice called "chords" could not
            // be given a part. The words are stored unread; they are checked when the form reaches
            // this section.
            if (w.size() < 2) r.fail(line, "voice '" + head + "' needs a part");
            open->parts.push_back({head, {w.begin() + 1, w.end()}, line});
        } else {
            r.fail(line, "'" + head + "' is neither a voice nor a section line");
        }
    }
    if (open) r.fail(0, "a section has no end");
    if (tempo <= 0 || beats <= 0) r.fail(0, "tempo and beats are needed");
    if (form.empty()) r.fail(0, "no form");

    const double secondsPerBeat = 60.0 / tempo;
    std::vector<MidiEvent>& events = score.onePass;
    // Sets up each channel at time 0, before any note is added: program, then controllers 7
    // (volume), 10 (pan), 91 (reverb send) and 93 (chorus send, turned off). Pan -1, 0 and 1
    // become 1, 64 and 127.
    for (const auto& [name, v] : voices) {
        using K = MidiEvent::Kind;
        events.push_back({0, K::Program, v.channel, v.program, 0});
        events.push_back({0, K::Control, v.channel, 7, v.volume});
        events.push_back({0, K::Control, v.channel, 10, static_cast<int>(std::lround(64 + v.pan * 63))});
        events.push_back({0, K::Control, v.channel, 91, v.reverb});
        events.push_back({0, K::Control, v.channel, 93, 0});
    }

    double sectionStart = 0; // beats
    // A fixed seed, carried on through the whole form, so the same score gives the same velocities
    // on every build while a repeated section still varies.
    std::uint32_t jitter = 0x1234567u;
    for (const auto& [name, line] : form) {
        const auto found = sections.find(name);
        if (found == sections.end()) r.fail(line, "no section named '" + name + "'");
        const Section& s = found->second;
        const double sectionBeats = static_cast<double>(s.bars.size() * static_cast<std::size_t>(beats));

        // The chords as spans of beats from the section's start.
        struct Span {
            double start, length;
            const Chord* chord;
        };
        // With 4 beats, two chords in the second bar become spans starting at 4 and 6, each 2
        // beats long. The list is in time order and never empty, since a section cannot end
        // without bars and bars cannot be empty.
        std::vector<Span> spans;
        for (std::size_t b = 0; b < s.bars.size(); ++b) {
            const double each = static_cast<double>(beats) / static_cast<double>(s.bars[b].size());
            for (std::size_t i = 0; i < s.bars[b].size(); ++i)
                spans.push_back(
                    {static_cast<double>(b) * beats + static_cast<double>(i) * each, each, &s.bars[b][i]});
        }
        // Picks the last span that has begun by this beat. The small tolerance keeps a chord
        // change from being missed when a bar divided by three puts its start a rounding error
        // late.
        const auto chordAt = [&](double beat) {
            const Span* at = &spans.front();
            for (const Span& sp : spans)
                if (sp.start <= beat + 1e-9) at = &sp;
            return at->chord;
        };

        for (const Part& part : s.parts) {
            const Voice& v = voices.at(part.voice);
            // Adds one note; beat counts from the start of the pass and length is in beats.
            // Velocity is the voice's, scaled by the section level, plus 6 on the first beat of a
            // bar, plus a variation of -4 to 3. At velocity 88 and level 1, a downbeat lands
            // between 90 and 97.
            const auto note = [&](double beat, double length, int key) {
                jitter = jitter * 1664525u + 1013904223u;
                const double local = beat - sectionStart;
                const bool downbeat = std::abs(std::fmod(local, beats)) < 1e-9;
                const int spread = static_cast<int>(jitter >> 28) - 8; // -8 .. 7
                const int velocity = std::clamp(static_cast<int>(std::lround(v.velocity * s.level)) +
                                                    (downbeat ? 6 : 0) + spread / 2,
                                                1, 127);
                // A key outside the MIDI range is dropped silently; chord parts can reach one
                // through a high octave setting. It has still used up one step of the jitter
                // sequence.
                if (key < 0 || key > 127) return;
                events.push_back({beat * secondsPerBeat, MidiEvent::Kind::NoteOn, v.channel, key, velocity});
                // Releasing at 97% of the length puts the note-off before the next note-on when
                // the same key is struck again at once. A one-beat note at tempo 120 is released
                // after 0.485 of its 0.5 seconds.
                events.push_back(
                    {(beat + length * 0.97) * secondsPerBeat, MidiEvent::Kind::NoteOff, v.channel, key, 0});
            };
            // Key of the C in the voice's octave, numbered as in pitch: octave 4 gives 60.
            const int rootBase = 12 * (v.octave + 1);
            const std::string& kind = part.words[0];
            if (kind == "hold") {
                // Strikes each chord once and holds it for its span. Four tones at most, so the
                // five-note ninth chords lose their ninth while add9 keeps it.
                for (const Span& sp : spans)
                    for (std::size_t i = 0; i < sp.chord->intervals.size() && i < 4; ++i)
                        note(sectionStart + sp.start, sp.length,
                             rootBase + sp.chord->root + sp.chord->intervals[i]);
            } else if (kind == "arp") {
                if (part.words.size() < 3) r.fail(part.line, "arp needs a step and degrees");
                const double step = r.number(part.line, part.words[1]);
                if (step <= 0) r.fail(part.line, "arp step must be positive");
                // The pattern starts again from its first degree at each chord. The tolerance on
                // the span's end stops rounding in the repeated additions from squeezing in an
                // extra note: a step of 0.5 over 4 beats gives 8.
                for (const Span& sp : spans) {
                    std::size_t i = 0;
                    for (double t = 0; t < sp.length - 1e-9; t += step, ++i) {
                        // Degrees begin at word 2, after the kind and the step, and wrap round:
                        // with three degrees, the fourth step is back at word 2.
                        const std::string& d = part.words[2 + i % (part.words.size() - 2)];
                        if (d == ".") continue;
                        // One and a half steps long, so each note rings into the next.
                        note(sectionStart + sp.start + t, step * 1.5,
                             rootBase + sp.chord->root + degreeInterval(r, part.line, *sp.chord, d));
                    }
                }
            } else if (kind == "line") {
                // One bar's pattern, played again in every bar against whatever chord sounds
                // there.
                const std::vector<std::string> tokens(part.words.begin() + 1, part.words.end());
                if (tokens.size() != static_cast<std::size_t>(beats))
                    r.fail(part.line, "line needs one token a beat (" + std::to_string(beats) + ")");
                for (std::size_t b = 0; b < s.bars.size(); ++b)
                    for (std::size_t t = 0; t < tokens.size(); ++t) {
                        // "." is a rest and "_" lengthens the note before it. With 4 beats, "1 _ 5
                        // ." holds 1 for two beats and 5 for one. A hold stops at the bar's end,
                        // so a "_" opening the bar is silent.
                        if (tokens[t] == "_" || tokens[t] == ".") continue;
                        std::size_t until = t + 1;
                        while (until < tokens.size() && tokens[until] == "_")
                            ++until;
                        const double beat = static_cast<double>(b * tokens.size() + t);
                        const Chord& c = *chordAt(beat);
                        const int interval = degreeInterval(r, part.line, c, tokens[t]);
                        // The slash bass is used where the interval is zero, as for degree 1. Over
                        // C/E, 1 plays E, while 8 and 5 are still counted from C.
                        const int base = interval == 0 ? c.bass : c.root;
                        note(sectionStart + beat, static_cast<double>(until - t), rootBase + base + interval);
                    }
            } else if (kind == "notes") {
                // A length stays in force until another is written: in "c4:2 d4 e4:1" the d4 also
                // lasts 2 beats. The first notes last 1 beat if none is given.
                double at = 0, length = 1;
                for (std::size_t i = 1; i < part.words.size(); ++i) {
                    const std::string& word = part.words[i];
                    // A bar line takes no time and is optional; it only checks that the notes so
                    // far fill whole bars, which catches a wrong length near where it was written.
                    if (word == "|") {
                        if (std::abs(std::fmod(at, beats)) > 1e-6)
                            r.fail(part.line, "bar " + std::to_string(static_cast<int>(at / beats) + 1) +
                                                  " does not fill its beats");
                        continue;
                    }
                    const std::size_t colon = word.find(':');
                    if (colon != std::string::npos) {
                        length = r.number(part.line, word.substr(colon + 1));
                        if (length <= 0) r.fail(part.line, "'" + word + "' has no length");
                    }
                    const std::string pitches = word.substr(0, colon);
                    if (pitches != "r") {
                        // "c4+e4+g4" sounds its pitches together with one length. The loop also
                        // runs when from equals the size, so a trailing "+" or a missing pitch
                        // passes an empty word to pitch, which refuses it.
                        std::size_t from = 0;
                        while (from <= pitches.size()) {
                            const std::size_t plus = pitches.find('+', from);
                            note(sectionStart + at, length,
                                 r.pitch(
                                     part.line,
                                     pitches.substr(from, plus == std::string::npos ? plus : plus - from)));
                            if (plus == std::string::npos) break;
                            from = plus + 1;
                        }
                    }
                    at += length;
                }
                // The part must fill the section exactly, or it would run into the next one or
                // fall short of it. The tolerance allows for sums of lengths such as 0.333333333.
                if (std::abs(at - sectionBeats) > 1e-6)
                    r.fail(part.line, "the notes last " + std::to_string(at) + " beats, the section " +
                                          std::to_string(sectionBeats));
            } else {
                r.fail(part.line, "unknown part '" + kind + "' (hold, arp, line or notes)");
            }
        }
        // Moves on only after all parts are laid down, since they share the same start.
        sectionStart += sectionBeats;
    }
    score.secondsPerPass = sectionStart * secondsPerBeat;
    // Parts were written one after another, so their events must be merged by time. The sort has
    // to be stable: the channel setup and the first notes may share time 0, and the setup must
    // stay in front.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.seconds < y.seconds; });
    return score;
}

// Lays copies of the pass end to end, spaced by the rounded length from passFrames and not by
// secondsPerPass.
std::vector<MidiEvent> repeated(const Score& score, int passes) {
    // A whole number of samples a pass, so every pass is sample for sample the same as the last.
    const double period = static_cast<double>(passFrames(score)) / kSampleRate;
    std::vector<MidiEvent> all;
    for (int p = 0; p < passes; ++p)
        for (const MidiEvent& e : score.onePass) {
            // Programs and controllers stay in force on their channels, so they are sent in the
            // first pass only.
            if (p > 0 && e.kind != MidiEvent::Kind::NoteOn && e.kind != MidiEvent::Kind::NoteOff) continue;
            MidiEvent copy = e;
            copy.seconds += p * period;
            all.push_back(copy);
        }
    return all;
}

// Gives the length that both repeated and the renderer's cutting of the middle pass rely on; the
// two must agree or the loop would drift from its notes.
std::size_t passFrames(const Score& score) {
    // FluidSynth starts notes on 64-sample block boundaries: a pass of whole blocks keeps every
    // note on the same sample of its block in every pass.
    constexpr double kBlock = 64;
    // A pass of 4 seconds at 44100 Hz is 176400 frames, or 2756.25 blocks; it becomes 2756 blocks,
    // 176384 frames. The change is never more than half a block, 32 frames.
    return static_cast<std::size_t>(std::lround(score.secondsPerPass * kSampleRate / kBlock) * kBlock);
}

} // namespace audio
