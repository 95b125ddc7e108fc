// The game's sound: wave-file effects started by game events, and the background music on the
// MCI sequencer device, played from its beginning at the start of every game.
#pragma once

#include "platform/win32.h"

#include <cstdint>

// The one music device of the process.
struct BackgroundMusic {
    uint32_t deviceId; // from the last successful open; kept when the device is closed
    int32_t isOpen;    // 1 from a successful open until the next close or reset
};

// Zero at start: nothing open.
extern BackgroundMusic music;

// Starts the wave file in the background and returns at once; a newer effect cuts it off.
void playEffect(const char* file);

// Opens "bgm.mid" on a new sequencer device: 1 opened, 0 failed (nothing open then).
int openMusic();
// Plays the open music from its beginning, without waiting: 1 playing or nothing open, 0 the
// play failed and the device was closed.
int playMusic();
// Closes the device if one is open, whatever the close returns.
void closeMusic();
// Forgets the device without a command: callers close first.
void resetMusic();
