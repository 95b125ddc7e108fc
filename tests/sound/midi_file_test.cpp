/*
 * Checks the MIDI writer by reading its output back. Tracks are built event by event, turned into
 * the bytes of a whole file, parsed by the strict test reader and compared event by event.
 * Absolute ticks, status bytes and data bytes are compared, so an error in deltas, ordering or
 * clamping shows up as a wrong event or a file that does not parse. The table of variable-length
 * numbers tests the encoder directly, without the reader.
 */
#include "tests/sound/smf_reader.h"
#include "tools/soundgen/midi_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using soundgen::midi::Track;
using Bytes = std::vector<uint8_t>;

// Each byte carries seven bits, highest group first, with the top bit set on all but the last.
// 0x2000 splits into 0x40 and 0x00, giving C0 00. The cases sit on both sides of each change in
// length, such as 0x7F and 0x80.
TEST(MidiFile, VariableLengthQuantities) {
    const struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soundgen::midi::variableLength(c.value), c.bytes) << std::hex << c.value;
}

TEST(MidiFile, ReadsBackAsFormatOneWithEveryEvent) {
    Track conductor("song");
    conductor.tempo(0, 150.0);
    conductor.timeSignature(0, 4, 2);
    Track part("part");
    part.program(0, 3, 80);
    part.control(0, 3, 7, 100);
    part.note(0, 480, 3, 64, 100);
    // The delta counts from the release at 480: 99520 ticks, which is above 0x3FFF and so takes
    // three bytes.
    part.note(100000, 960, 3, 67, 90); // a delta of more than two bytes

    std::optional<smf::File> file = smf::read(soundgen::midi::fileBytes(480, {conductor, part}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->format, 1);
    EXPECT_EQ(file->division, 480);
    ASSERT_EQ(file->tracks.size(), 2u);
    // 150 beats per minute is exactly 400000 microseconds a beat, so the round trip loses nothing.
    EXPECT_DOUBLE_EQ(smf::tempoBeatsPerMinute(*file), 150.0);

    const std::vector<smf::Event>& events = file->tracks[1];
    // Stops the test on a wrong count, because the lines below index up to events[7].
    ASSERT_EQ(events.size(), 8u); // name, program, volume, 2 x (on, off), end
    EXPECT_EQ(events[0].status, 0xFF);
    EXPECT_EQ(events[0].data, (Bytes{0x03, 'p', 'a', 'r', 't'}));
    // The low half of a status byte is the channel, here 3.
    EXPECT_EQ(events[1].status, 0xC3);
    EXPECT_EQ(events[1].data, Bytes{80});
    EXPECT_EQ(events[2].status, 0xB3);
    EXPECT_EQ(events[2].data, (Bytes{7, 100}));
    EXPECT_EQ(events[3].status, 0x93);
    EXPECT_EQ(events[3].data, (Bytes{64, 100}));
    EXPECT_EQ(events[4].tick, 480u);
    EXPECT_EQ(events[4].status, 0x83);
    EXPECT_EQ(events[5].tick, 100000u);
    EXPECT_EQ(events[6].tick, 100960u);
    EXPECT_EQ(events[7].status, 0xFF);
    EXPECT_EQ(events[7].data, Bytes{0x2F});
    EXPECT_EQ(events[7].tick, 100960u);
}

TEST(MidiFile, EventsAreWrittenInTimeOrderWithReleasesFirst) {
    Track part("part");
    part.note(960, 480, 0, 60, 100);
    part.note(480, 480, 0, 60, 100); // ends where the other begins, on the same key
    // Added last but due at 960, where it has to come out ahead of both the release and the new
    // note.
    part.control(960, 0, 10, 64);

    std::optional<smf::File> file = smf::read(soundgen::midi::fileBytes(480, {part}));
    ASSERT_TRUE(file);
    std::vector<std::pair<uint32_t, uint8_t>> order;
    for (const smf::Event& event : file->tracks[0])
        order.emplace_back(event.tick, event.status);
    // At tick 960 the release (0x80) must precede the note-on (0x90): the other way round, it
    // would silence the key that had just been struck.
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint8_t>>{{0, 0xFF},
                                                                {480, 0x90},
                                                                {960, 0xB0},
                                                                {960, 0x80},
                                                                {960, 0x90},
                                                                {1440, 0x80},
                                                                {1440, 0xFF}}));
}

TEST(MidiFile, DataBytesStayInRange) {
    Track part("part");
    part.note(0, 10, 0, 200, 0); // velocity 0 would be a release
    part.note(20, 10, 0, -5, 300);
    std::optional<smf::File> file = smf::read(soundgen::midi::fileBytes(96, {part}));
    ASSERT_TRUE(file); // a byte of 0x80 or more in data would not read
    // Index 0 is the track name and index 2 the first release, so the note-ons are at 1 and 3. Key
    // 200 is held to 127 and velocity 0 raised to 1; below, -5 becomes 0 and 300 becomes 127.
    EXPECT_EQ(file->tracks[0][1].data, (Bytes{127, 1}));
    EXPECT_EQ(file->tracks[0][3].data, (Bytes{0, 127}));
}

} // namespace
