/*
 * Builds a tune from chord lists, melody strings and drum grids, and returns it as seven MIDI
 * tracks. composeTune describes eight sections and passes them in playing order to one Arranger,
 * whose tick position moves on a bar with each chord. Melody bars and drum grids are matched to
 * chords by index. The chord drives bass, pad and arpeggio, while the lead comes from parseLine. A
 * malformed melody, or a section with fewer grids than chords, stops the composition with an
 * exception.
 */
#include "tools/soundgen/tune.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {

// tuneDivision must divide by four, or bars would drift from the time signature. Note lengths
// below have fixed tick gaps subtracted from them, so a sixteenth must also be longer than 15
// ticks for 2 * sixteenth - 30 to stay positive.
constexpr uint32_t sixteenth = tuneDivision / 4;
constexpr uint32_t barTicks = 16 * sixteenth;

// General MIDI channels (0-based; 9 is the drum channel) and programs (0-based).
enum Channel { Lead = 0, Bass = 1, Pad = 2, Arp = 3, Brass = 4, Drums = 9 };
constexpr int squareLead = 80, synthBass = 38, warmPad = 89, sawLead = 81, synthBrass = 62;

// GM percussion keys.
constexpr int kick = 36, snare = 38, closedHat = 42, openHat = 46, crash = 49, highTom = 50,
              lowTom = 45;

// MIDI key numbers. The pad keys run from low to high rather than from the root: C is E4 G4 C5
// over a bass C2. playArpeggio relies on that order to climb.
struct Chord {
    int bassRoot;
    std::array<int, 3> pad;
};
const Chord Em{40, {64, 67, 71}};
const Chord C{36, {64, 67, 72}};
const Chord D{38, {62, 66, 69}};
const Chord B{35, {63, 66, 71}};
const Chord Am{45, {64, 69, 72}};
const Chord F{41, {65, 69, 72}};
const Chord Cs{37, {65, 68, 73}};

// Melodies are written as "E5:3 r:1 F#5:2 | ...": a pitch (or r for a rest) and its length in
// sixteenths; "|" ends a bar, and every bar must add up to sixteen.
struct Note {
    int key; // -1: rest
    uint32_t length;
};
using Bar = std::vector<Note>;

// The letter gives the step within an octave, each sign moves it a semitone, and octave 4 starts
// at key 60. F#5 is 5 + 1 + 12 * (5 + 1) = 78. An empty name throws from at().
int parsePitch(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name.at(0))));
    if (letter < 'A' || letter > 'G')
        throw std::invalid_argument("bad pitch " + name);
    int key = steps[letter - 'A'];
    size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        key += name[i] == '#' ? 1 : -1;
    return key + 12 * (std::atoi(name.c_str() + i) + 1);
}

std::vector<Bar> parseLine(const std::string& text) {
    // There is always an open bar at the back for notes to go into, even before the first "|".
    std::vector<Bar> bars(1);
    size_t pos = 0;
    auto closeBar = [&] {
        uint32_t total = 0;
        for (const Note& note : bars.back())
            total += note.length;
        // The Arranger moves on by a fixed bar, so a short bar would leave a hole and a long one
        // would run into the next.
        if (total != 16)
            throw std::invalid_argument("bar " + std::to_string(bars.size()) + " of \"" +
                                        text.substr(0, 24) + "\" has " + std::to_string(total) +
                                        " sixteenths");
    };
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        std::string token =
            text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        // Doubled spaces give empty tokens, which are skipped.
        if (token.empty())
            continue;
        if (token == "|") {
            closeBar();
            bars.emplace_back();
            continue;
        }
        size_t colon = token.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("bad note " + token);
        std::string pitch = token.substr(0, colon);
        auto length = static_cast<uint32_t>(std::atoi(token.c_str() + colon + 1));
        bars.back().push_back({pitch == "r" ? -1 : parsePitch(pitch), length});
    }
    // The last bar has no "|" after it and is checked here. A trailing "|" would open an empty
    // bar, which fails with 0 sixteenths.
    closeBar();
    return bars;
}

// Each melody bar sounds over the chord of the same index: eight bars for the verse and bridge
// themes, four for suspense and coda. With too few bars the lead falls silent, and surplus bars
// are never played. Pitches are written before a section's transpose is added.
const char* const themeA =
    "E5:3 E5:1 G5:2 E5:2 B5:4 A5:2 G5:2 | G5:2 E5:2 C5:2 E5:2 G5:6 r:2 | "
    "F#5:3 F#5:1 A5:2 F#5:2 D6:4 C6:2 A5:2 | B5:6 A5:2 G5:2 F#5:2 D#5:4 | "
    "E5:3 E5:1 G5:2 B5:2 E6:4 D6:2 B5:2 | C6:2 B5:2 G5:2 E5:2 G5:4 A5:2 B5:2 | "
    "A5:2 F#5:2 D5:2 F#5:2 A5:2 B5:2 C6:2 D6:2 | D#6:4 B5:4 F#5:4 D#5:4";
const char* const themeB = "A5:6 C6:2 B5:4 A5:4 | G5:6 B5:2 E5:8 | "
                           "F5:2 A5:2 C6:2 A5:2 F6:4 E6:2 C6:2 | B5:8 A5:2 F#5:2 D#5:4 | "
                           "A5:4 E6:4 D6:2 C6:2 B5:2 A5:2 | B5:4 G5:4 E5:2 F#5:2 G5:2 B5:2 | "
                           "C6:2 A5:2 F5:2 A5:2 C6:2 F6:2 E6:2 C6:2 | B5:12 r:4";
const char* const suspense = "E6:16 | E6:16 | F#6:16 | F6:16";
const char* const coda =
    "E5:3 E5:1 G5:2 E5:2 B5:4 A5:2 G5:2 | G5:2 E5:2 C5:2 E5:2 G5:4 A5:2 B5:2 | "
    "D#6:4 B5:4 F#5:4 D#5:4 | E5:16";

// Drum bars as sixteen-step grids: X accent, x hit, g ghost, . silence.
struct DrumGrid {
    // playDrums reads characters 0 to 15 of every row, so even a silent row needs all sixteen.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open;
    const char* toms; // h high tom, l low tom
};
const DrumGrid light{"x.......x.......", "................", "x.x.x.x.x.x.x.x.", "................",
                     "................"};
const DrumGrid groove{"X.....x.x.....x.", "....X.......X...", "x.g.x.g.x.g.x...",
                      "..............x.", "................"};
const DrumGrid drive{"X.....x.x.x...x.", "....X.......X..g", "xgxgxgxgxgxgxgxg", "................",
                     "................"};
const DrumGrid fill{"X.....x.x.......", "....X.......xx..", "x.g.x.g.x.......", "................",
                    "..............hl"};
const DrumGrid sparse{"x...x...x...x...", "................", "................",
                      "................", "................"};
const DrumGrid roll{"x...x...x...x...", "g.g.g.g.xxxxXXXX", "................", "................",
                    "................"};
const DrumGrid ending{"X...............", "X...............", "................",
                      "................", "................"};

// Drive and Pump play eighth notes, the first with octave jumps and the second with fifths and
// octaves. Long and Hit play the root once a bar.
enum class BassStyle { Drive, Pump, Long, Hit };

// composeTune fills the leading fields by position, so their order matters and a new field belongs
// after bass.
struct Section {
    std::vector<Chord> chords;          // one a bar
    std::vector<const DrumGrid*> drums; // one a bar
    const char* lead = nullptr;         // null: the lead rests
    int leadVelocity = 100;
    BassStyle bass = BassStyle::Drive;
    bool arpeggio = false;
    bool brass = false;
    bool crashAtStart = true;
    // In semitones, added to chords and melody alike; drum keys are left as they are, since there
    // a key selects an instrument.
    int transpose = 0;
    bool endsTune = false; // the last bar is one held chord
};

// Holds the tracks and the tick where the next bar starts. Each play() continues where the
// previous one stopped, and finish() moves the tracks out, so it comes last.
class Arranger {
  public:
    // The order here must match the indices in the accessors below. Track 0 carries the tempo and
    // time signature but no notes.
    Arranger()
        : tracks{midi::Track("polmekia"), midi::Track("lead"),     midi::Track("bass"),
                 midi::Track("pad"),      midi::Track("arpeggio"), midi::Track("brass"),
                 midi::Track("drums")} {
        tracks[0].tempo(0, tuneTempo);
        // The denominator is given as a power of two, so 4 and 2 mean 4/4.
        tracks[0].timeSignature(0, 4, 2);
        setUp(lead(), Lead, squareLead, 60, 64, 40);
        setUp(bass(), Bass, synthBass, 67, 64, 8);
        setUp(pad(), Pad, warmPad, 62, 44, 80);
        setUp(arp(), Arp, sawLead, 52, 88, 50);
        setUp(brass(), Brass, synthBrass, 57, 30, 60);
        setUp(drums(), Drums, 0, 63, 64, 30);
    }

    void play(const Section& section) {
        std::vector<Bar> melody;
        if (section.lead != nullptr)
            melody = parseLine(section.lead);
        for (size_t i = 0; i < section.chords.size(); ++i) {
            Chord chord = shifted(section.chords[i], section.transpose);
            // Only the last bar of the closing section is held: the bass strikes once and the
            // arpeggio stays silent.
            bool held = section.endsTune && i + 1 == section.chords.size();
            if (i < melody.size())
                playMelody(melody[i], section);
            playBass(chord, held ? BassStyle::Hit : section.bass);
            playPad(chord);
            if (section.arpeggio && !held)
                playArpeggio(chord);
            // at() throws when the section has fewer grids than chords.
            playDrums(*section.drums.at(i), i == 0 && section.crashAtStart);
            now += barTicks;
        }
    }

    std::vector<midi::Track> finish() { return std::move(tracks); }

  private:
    midi::Track& lead() { return tracks[1]; }
    midi::Track& bass() { return tracks[2]; }
    midi::Track& pad() { return tracks[3]; }
    midi::Track& arp() { return tracks[4]; }
    midi::Track& brass() { return tracks[5]; }
    midi::Track& drums() { return tracks[6]; }

    // Controllers 7, 10 and 91 are volume, pan and reverb send; pan 64 is the centre. These share
    // tick 0 with the first notes but are sorted ahead of them.
    static void setUp(midi::Track& track, int channel, int program, int volume, int pan,
                      int reverb) {
        track.program(0, channel, program);
        track.control(0, channel, 7, volume);
        track.control(0, channel, 10, pan);
        track.control(0, channel, 91, reverb);
    }

    static Chord shifted(Chord chord, int semitones) {
        chord.bassRoot += semitones;
        for (int& key : chord.pad)
            key += semitones;
        return chord;
    }

    void playMelody(const Bar& bar, const Section& section) {
        uint32_t step = 0;
        for (const Note& note : bar) {
            if (note.key >= 0) {
                uint32_t ticks = note.length * sixteenth;
                // The gap is in ticks and is taken from the end of the note, so the next onset
                // does not move.
                uint32_t gap = note.length > 4 ? 24 : 14; // long notes join, short ones detach
                bool onBeat = step % 4 == 0;
                int key = note.key + section.transpose;
                // With leadVelocity 100, a note starting on a quarter-note beat gets 108 and
                // others get 96; the brass doubles it an octave lower at 84 or 72.
                int velocity = section.leadVelocity + (onBeat ? 8 : -4);
                lead().note(now + step * sixteenth, ticks - gap, Lead, key, velocity);
                if (section.brass)
                    brass().note(now + step * sixteenth, ticks - gap, Brass, key - 12,
                                 velocity - 24);
            }
            // Rests advance the position too; otherwise the notes after them would come early.
            step += note.length;
        }
    }

    void playBass(const Chord& chord, BassStyle style) {
        int root = chord.bassRoot;
        switch (style) {
        case BassStyle::Drive: {
            // Semitones above the root, one for each eighth: over C (36) the bass plays 36 36 48
            // 36 36 36 48 36.
            static const int offsets[] = {0, 0, 12, 0, 0, 0, 12, 0};
            static const int accents[] = {112, 84, 98, 84, 106, 84, 98, 88};
            for (int i = 0; i < 8; ++i)
                bass().note(now + i * 2 * sixteenth, 2 * sixteenth - 30, Bass, root + offsets[i],
                            accents[i]);
            break;
        }
        case BassStyle::Pump: {
            static const int offsets[] = {0, 0, 7, 0, 12, 0, 7, 0};
            for (int i = 0; i < 8; ++i)
                bass().note(now + i * 2 * sixteenth, 2 * sixteenth - 30, Bass, root + offsets[i],
                            i % 2 == 0 ? 108 : 86);
            break;
        }
        case BassStyle::Long:
            bass().note(now, barTicks - 40, Bass, root, 96);
            break;
        case BassStyle::Hit:
            // No gap here, so the final note rings for the full bar.
            bass().note(now, barTicks, Bass, root, 118);
            break;
        }
    }

    void playPad(const Chord& chord) {
        // Released 20 ticks early, so that a key shared with the next chord, such as E4 in Em and
        // C, is struck anew after a short break.
        for (int key : chord.pad)
            pad().note(now, barTicks - 20, Pad, key, 64);
    }

    void playArpeggio(const Chord& chord) {
        // The three pad keys an octave up, then the lowest two octaves up: Em gives 76 79 83 88.
        const int tones[] = {chord.pad[0] + 12, chord.pad[1] + 12, chord.pad[2] + 12,
                             chord.pad[0] + 24};
        // A six-step wave up and down, played twice, with four rising steps to fill the sixteen.
        static const int order[] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3};
        for (uint32_t step = 0; step < 16; ++step)
            arp().note(now + step * sixteenth, sixteenth - 12, Arp, tones[order[step]],
                       step % 4 == 0 ? 74 : 58);
    }

    void playDrums(const DrumGrid& grid, bool crashFirst) {
        for (uint32_t step = 0; step < 16; ++step) {
            uint32_t at = now + step * sixteenth;
            hit(grid.kick[step], at, kick, step);
            hit(grid.snare[step], at, snare, step);
            // The crash takes the place of the closed hat on the first step.
            if (!(crashFirst && step == 0))
                hit(grid.hat[step], at, closedHat, step);
            hit(grid.open[step], at, openHat, step);
            if (grid.toms[step] == 'h')
                drums().note(at, sixteenth, Drums, highTom, 104);
            if (grid.toms[step] == 'l')
                drums().note(at, sixteenth, Drums, lowTom, 110);
        }
        if (crashFirst)
            drums().note(now, 4 * sixteenth, Drums, crash, 112);
    }

    // An "X" is fixed at 120, "x" runs from 84 to 99 across the bar and "g" from 46 to 76. In the
    // roll grid the snare therefore climbs 46, 50, 54, 58, then 92 to 95, then 120. The same swell
    // applies to kick and hats.
    void hit(char mark, uint32_t at, int key, uint32_t step) {
        // Snare rolls swell towards the end of the bar.
        int swell = static_cast<int>(step) * 2;
        switch (mark) {
        case 'X':
            drums().note(at, sixteenth, Drums, key, 120);
            break;
        case 'x':
            drums().note(at, sixteenth, Drums, key, 84 + swell / 2);
            break;
        case 'g':
            drums().note(at, sixteenth, Drums, key, 46 + swell);
            break;
        default:
            break;
        }
    }

    std::vector<midi::Track> tracks;
    uint32_t now = 0;
};

} // namespace

// The sections last 4, 8, 8, 8, 4, 8, 8 and 4 bars, 52 in all.
std::vector<midi::Track> composeTune() {
    const std::vector<Chord> verse{Em, C, D, B, Em, C, D, B};
    const std::vector<Chord> bridge{Am, Em, F, B, Am, Em, F, B};
    const std::vector<const DrumGrid*> verseDrums{&groove, &groove, &groove, &groove,
                                                  &groove, &groove, &groove, &fill};
    const std::vector<const DrumGrid*> bridgeDrums{&drive, &drive, &drive, &drive,
                                                   &drive, &drive, &drive, &fill};
    const int up = 2; // the second half rises a whole tone

    // No lead is given, so the intro is only bass, pad and drums.
    Section intro{{Em, C, D, B}, {&light, &light, &groove, &fill}};
    intro.crashAtStart = false;

    Section verse1{verse, verseDrums, themeA, 96};
    Section verse2{verse, verseDrums, themeA, 100};
    verse2.arpeggio = verse2.brass = true;

    Section bridge1{bridge, bridgeDrums, themeB, 100, BassStyle::Pump};
    bridge1.arpeggio = true;

    // A held breath before the key change: pad, arpeggio and a long high line over a bare kick,
    // turning on the dominant of the new key.
    Section breakdown{
        {Em, C, D, Cs}, {&sparse, &sparse, &sparse, &roll}, suspense, 76, BassStyle::Long};
    // transpose stays 0 here, so Cs is written at its sounding pitch: Em raised by two semitones
    // is F# minor, whose dominant is C#.
    breakdown.arpeggio = true;

    // The copy is taken after verse2's arpeggio and brass are switched on, so it inherits both.
    Section verse3 = verse2;
    verse3.leadVelocity = 102;
    verse3.transpose = up;

    Section bridge2 = bridge1;
    bridge2.leadVelocity = 104;
    // bridge1 has no brass, so it must be switched on for this copy.
    bridge2.brass = true;
    bridge2.transpose = up;

    Section outro{{Em, C, B, Em}, {&groove, &groove, &fill, &ending}, coda, 104};
    outro.arpeggio = outro.brass = true;
    outro.transpose = up;
    // Makes the fourth bar, over the last Em, the held chord; the ending grid strikes only on its
    // first step.
    outro.endsTune = true;

    Arranger arranger;
    // The order of this list is the order of the tune.
    for (const Section* section :
         {&intro, &verse1, &verse2, &bridge1, &breakdown, &verse3, &bridge2, &outro})
        arranger.play(*section);
    return arranger.finish();
}

} // namespace soundgen
