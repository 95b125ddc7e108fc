// The generated sound files meet what the game and the mixer need of them.
#include "tests/sound/smf_reader.h"
#include "tools/soundgen/effects.h"
#include "tools/soundgen/tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// Renders each effect to 16-bit samples and measures them, so a changed design is held to its
// length, loudness, balance around zero and quiet edges.
TEST(SoundDesigns, EffectsHaveTheirLengthAndLevelWithoutClicks) {
    const std::map<std::string, std::pair<double, double>> lengths{
        {"start.wav", {0.8, 1.2}},
        {"go.wav", {0.35, 0.65}},
        {"cap.wav", {0.05, 0.2}}, // catches come fast
        {"bomb.wav", {1.5, 2.0}},
    };
    // Together with the name lookup below, this makes a newly added effect fail until it has a row
    // in the table.
    ASSERT_EQ(soundgen::effectDesigns().size(), lengths.size());
    for (const soundgen::EffectDesign& design : soundgen::effectDesigns()) {
        SCOPED_TRACE(design.fileName);
        ASSERT_EQ(lengths.count(design.fileName), 1u);
        auto [shortest, longest] = lengths.at(design.fileName);
        std::vector<int16_t> pcm = soundgen::toPcm16(soundgen::render(design));
        // One sample per instant is assumed, so the count over the rate gives seconds.
        double seconds = static_cast<double>(pcm.size()) / soundgen::sampleRate;
        EXPECT_GE(seconds, shortest);
        EXPECT_LE(seconds, longest);

        int peak = 0;
        double sum = 0;
        for (int16_t sample : pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
            sum += sample;
        }
        // Decibels relative to full scale: the two limits let the peak lie between about 23,060
        // and 29,370 of 32767.
        double peakDb = 20.0 * std::log10(peak / 32767.0);
        EXPECT_GE(peakDb, -3.05);
        EXPECT_LE(peakDb, -0.95);
        // The mean may stray half a percent of full scale from zero, about 164 steps.
        EXPECT_LT(std::fabs(sum / pcm.size()), 0.005 * 32767) << "DC offset";
        // A first sample far from zero would be heard as a jump; 330 is about one percent of full
        // scale.
        EXPECT_LT(std::abs(pcm.front()), 330) << "click at the start";
        EXPECT_EQ(pcm.back(), 0) << "click at the end";
    }
}

// Composes the tune, reads it back and gathers facts from all tracks in one pass: the last tick,
// the notes still held, and the first note and program of each channel. The checks after the loop
// rest on these.
TEST(SoundDesigns, TheTuneIsAWellFormedGeneralMidiPiece) {
    std::optional<smf::File> file =
        smf::read(soundgen::midi::fileBytes(soundgen::tuneDivision, soundgen::composeTune()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->format, 1);

    uint32_t lastTick = 0;
    std::set<int> channelsWithNotes;
    std::map<int, uint32_t> firstNote;
    std::map<int, uint32_t> programSet;
    std::map<std::pair<int, int>, int> held; // (channel, key) -> notes sounding
    for (const auto& track : file->tracks) {
        for (const smf::Event& event : track) {
            lastTick = std::max(lastTick, event.tick);
            // Meta events give 15 here, but their high half, 0xF0, falls to the default case and
            // the value goes unused.
            int channel = event.status & 0x0F;
            switch (event.status & 0xF0) {
            case 0x90: {
                channelsWithNotes.insert(channel);
                // emplace leaves an existing entry alone, so the first note met on the channel
                // stays; programSet works the same way.
                firstNote.emplace(channel, event.tick);
                EXPECT_GE(event.data[0], 28);
                EXPECT_LE(event.data[0], 100);
                ++held[std::make_pair(channel, int{event.data[0]})];
                break;
            }
            case 0x80: {
                // A key not seen before starts at 0, so a release without its note fails the check
                // below.
                int& sounding = held[std::make_pair(channel, int{event.data[0]})];
                EXPECT_GT(sounding, 0) << "release of a silent key";
                --sounding;
                break;
            }
            case 0xC0:
                programSet.emplace(channel, event.tick);
                break;
            default:
                break;
            }
        }
    }
    // Each note-on needs its release by the end, or the count stays above zero.
    for (const auto& [note, count] : held)
        EXPECT_EQ(count, 0) << "key " << note.second << " on channel " << note.first << " hangs";

    // Ticks over division gives beats, and 60 over the tempo gives seconds per beat: at 480 and
    // 120 a minute, 96000 ticks would be 200 beats, or 100 seconds.
    double seconds = lastTick / double(file->division) * 60.0 / smf::tempoBeatsPerMinute(*file);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);
    EXPECT_GE(channelsWithNotes.size(), 4u);
    EXPECT_EQ(channelsWithNotes.count(9), 1u) << "drums on channel 10";
    for (int channel : channelsWithNotes) {
        // Channels count from 0 here, so 9 is General MIDI's drum channel, which needs no program
        // to select its sounds.
        if (channel == 9)
            continue;
        ASSERT_EQ(programSet.count(channel), 1u) << channel;
        // An equal tick is allowed, as a program may be set at the very moment of the first note.
        EXPECT_LE(programSet[channel], firstNote[channel]) << channel;
    }
}

} // namespace
