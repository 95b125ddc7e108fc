// mciSendCommandA for the "sequencer" device type: a MIDI file played as the sound output's
// music. Open, play from the start and close; nothing else.
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/sound_output.h"
#include "platform/winmm/winmm_internal.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>

namespace platform::winmm {

namespace {

std::map<MCIDEVICEID, std::unique_ptr<Song>> devices;
// The output plays one music at a time: playing one device silences another.
MCIDEVICEID playingDevice = 0;

bool sameTypeName(LPCSTR type, const char* expected) {
    if (type == nullptr || IS_INTRESOURCE(type))
        return false;
    return strcasecmp(type, expected) == 0;
}

// A standard MIDI file, or one wrapped in a RIFF "RMID" file.
bool isMidiFile(const std::vector<unsigned char>& bytes) {
    auto at = [&](size_t offset, const char* tag) {
        return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, tag, 4) == 0;
    };
    return at(0, "MThd") || (bytes.size() >= 12 && at(0, "RIFF") && at(8, "RMID"));
}

MCIDEVICEID lowestFreeId() {
    MCIDEVICEID id = 1;
    while (devices.count(id) != 0)
        ++id;
    return id;
}

MCIERROR openSequencer(DWORD_PTR flags, MCI_OPEN_PARMSA* open) {
    if (open == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // Opening without a file, by type number or under an alias, and notification, are not
    // supported; open is synchronous anyway, so MCI_WAIT changes nothing.
    constexpr DWORD_PTR needed = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
    if ((flags & needed) != needed || (flags & ~(needed | MCI_WAIT)) != 0)
        return MCIERR_UNSUPPORTED_FUNCTION;
    if (!sameTypeName(open->lpstrDeviceType, "sequencer"))
        return MCIERR_INVALID_DEVICE_NAME;
    SoundOutput& output = soundOutput();
    if (!output.live())
        return MCIERR_HARDWARE;
    if (open->lpstrElementName == nullptr)
        return MCIERR_FILE_NOT_FOUND;
    std::optional<std::vector<unsigned char>> bytes = readFileBytes(open->lpstrElementName);
    if (!bytes)
        return MCIERR_FILE_NOT_FOUND;
    if (!isMidiFile(*bytes))
        return MCIERR_INVALID_FILE;
    // Without a soundfont there is no MIDI synthesiser.
    std::unique_ptr<Song> song = output.newSong(*bytes, codepage::toUtf8(open->lpstrElementName));
    if (song == nullptr)
        return MCIERR_SEQ_NOMIDIPRESENT;
    MCIDEVICEID id = lowestFreeId();
    devices[id] = std::move(song);
    open->wDeviceID = id;
    return 0;
}

MCIERROR play(MCIDEVICEID device, DWORD_PTR flags, const MCI_PLAY_PARMS* parms) {
    auto found = devices.find(device);
    if (found == devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    // Waiting, notification, an end point and seeking are not supported: the song's end is
    // not known on time, nor is seeking in one.
    if ((flags & ~static_cast<DWORD_PTR>(MCI_FROM)) != 0)
        return MCIERR_UNSUPPORTED_FUNCTION;
    SoundOutput& output = soundOutput();
    if ((flags & MCI_FROM) != 0) {
        if (parms == nullptr)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (parms->dwFrom != 0)
            return MCIERR_UNSUPPORTED_FUNCTION;
    } else if (playingDevice == device && output.musicPlaying()) {
        return 0; // already playing on from where it is
    }
    // Without MCI_FROM we keep no position: a device that is not playing starts from the top.
    // The output lets go of the song before it is rewound; it renders on the output's thread.
    output.setMusic(nullptr);
    playingDevice = 0;
    if (!found->second->restart())
        return MCIERR_HARDWARE;
    output.setMusic(found->second.get());
    playingDevice = device;
    return 0;
}

void release(std::map<MCIDEVICEID, std::unique_ptr<Song>>::iterator device) {
    if (device->first == playingDevice) {
        soundOutput().setMusic(nullptr);
        playingDevice = 0;
    }
    devices.erase(device);
}

MCIERROR close(MCIDEVICEID device, DWORD_PTR flags) {
    auto found = devices.find(device);
    if (found == devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    // Closing is synchronous, so MCI_WAIT changes nothing; notification is not supported.
    if ((flags & ~static_cast<DWORD_PTR>(MCI_WAIT)) != 0)
        return MCIERR_UNSUPPORTED_FUNCTION;
    release(found);
    return 0;
}

// The record's content, since its address would differ from run to run.
std::string describeRecord(UINT message, DWORD_PTR flags, DWORD_PTR param) {
    if (param == 0)
        return "NULL";
    if (message == MCI_OPEN) {
        const auto* open = reinterpret_cast<const MCI_OPEN_PARMSA*>(param);
        std::string type =
            (flags & MCI_OPEN_TYPE) != 0 ? trace::quoted(open->lpstrDeviceType) : std::string("-");
        std::string element = (flags & MCI_OPEN_ELEMENT) != 0
                                  ? trace::quoted(open->lpstrElementName)
                                  : std::string("-");
        return type + ' ' + element;
    }
    if (message == MCI_PLAY) {
        const auto* play = reinterpret_cast<const MCI_PLAY_PARMS*>(param);
        return '{' + std::to_string(play->dwFrom) + ',' + std::to_string(play->dwTo) + '}';
    }
    return "record";
}

} // namespace

void releaseSequencers() {
    while (!devices.empty())
        release(devices.begin());
}

size_t openSequencerCount() {
    return devices.size();
}

} // namespace platform::winmm

MCIERROR WINAPI mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags,
                                DWORD_PTR param) {
    using namespace platform::winmm;
    if (platform::trace::enabled())
        platform::trace::call("mciSendCommandA", device, message, flags,
                              describeRecord(message, flags, param));
    switch (message) {
    case MCI_OPEN: // the device argument is not used by an open
        return openSequencer(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(param));
    case MCI_PLAY:
        return play(device, flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
    case MCI_CLOSE:
        return close(device, flags);
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}
