// mciSendCommandA for the "sequencer" device type: a MIDI file played by SDL_mixer through
// FluidSynth. Open, play from the start and close; nothing else.
#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/win32.h"
#include "platform/winmm/winmm_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <map>
#include <string>

namespace platform::winmm {

namespace {

std::map<MCIDEVICEID, Mix_Music*> devices;
// The mixer plays one music at a time: playing one device silences another.
MCIDEVICEID playingDevice = 0;

bool sameTypeName(LPCSTR type, const char* expected) {
    if (type == nullptr || IS_INTRESOURCE(type))
        return false;
    return SDL_strcasecmp(type, expected) == 0;
}

// A standard MIDI file, or one wrapped in a RIFF "RMID" file.
bool isMidiFile(SDL_RWops* file) {
    char header[12];
    size_t got = SDL_RWread(file, header, 1, sizeof header);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return (got >= 4 && std::memcmp(header, "MThd", 4) == 0) ||
           (got == 12 && std::memcmp(header, "RIFF", 4) == 0 &&
            std::memcmp(header + 8, "RMID", 4) == 0);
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
    if (!audioReady())
        return MCIERR_HARDWARE;
    // Without a soundfont FluidSynth does not register, and there is no MIDI synthesiser.
    if (!Mix_HasMusicDecoder("MIDI"))
        return MCIERR_SEQ_NOMIDIPRESENT;
    if (open->lpstrElementName == nullptr)
        return MCIERR_FILE_NOT_FOUND;

    SDL_RWops* file = SDL_RWFromFile(codepage::toUtf8(open->lpstrElementName).c_str(), "rb");
    if (file == nullptr)
        return MCIERR_FILE_NOT_FOUND;
    // The mixer would take any file named .mid, and play silence.
    if (!isMidiFile(file)) {
        SDL_RWclose(file);
        return MCIERR_INVALID_FILE;
    }
    Mix_Music* music = Mix_LoadMUSType_RW(file, MUS_MID, 1);
    if (music == nullptr)
        return MCIERR_INVALID_FILE;
    MCIDEVICEID id = lowestFreeId();
    devices[id] = music;
    open->wDeviceID = id;
    return 0;
}

MCIERROR play(MCIDEVICEID device, DWORD_PTR flags, const MCI_PLAY_PARMS* parms) {
    auto found = devices.find(device);
    if (found == devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    // Waiting, notification, an end point and seeking are not supported: the mixer cannot tell
    // a MIDI file's end on time, nor seek in one.
    if ((flags & ~static_cast<DWORD_PTR>(MCI_FROM)) != 0)
        return MCIERR_UNSUPPORTED_FUNCTION;
    if ((flags & MCI_FROM) != 0) {
        if (parms == nullptr)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (parms->dwFrom != 0)
            return MCIERR_UNSUPPORTED_FUNCTION;
    } else if (playingDevice == device && Mix_PlayingMusic() != 0) {
        return 0; // already playing on from where it is
    }
    // Without MCI_FROM we keep no position: a device that is not playing starts from the top.
    if (Mix_PlayMusic(found->second, 0) != 0)
        return MCIERR_HARDWARE;
    playingDevice = device;
    return 0;
}

void release(std::map<MCIDEVICEID, Mix_Music*>::iterator device) {
    if (device->first == playingDevice) {
        Mix_HaltMusic();
        playingDevice = 0;
    }
    Mix_FreeMusic(device->second);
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
