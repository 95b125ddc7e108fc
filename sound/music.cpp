/*
 * Drives one MCI sequencer through the shared `music` record. openMusic fills it in, and playMusic
 * and closeMusic send commands to its deviceId only while isOpen is set, doing nothing otherwise.
 */
#include "sound/sound.h"

BackgroundMusic music;

int openMusic() {
    MCI_OPEN_PARMSA open;
    open.dwCallback = 0;
    open.wDeviceID = 0;
    open.lpstrDeviceType = "sequencer";
    open.lpstrElementName = "bgm.mid";
    open.lpstrAlias = nullptr;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                        reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        music.isOpen = 0; // deviceId keeps the last good value
        return 0;
    }
    music.deviceId = open.wDeviceID;
    music.isOpen = 1;
    return 1;
}

int playMusic() {
    if (music.isOpen == 0)
        return 1;
    MCI_PLAY_PARMS play;
    play.dwCallback = 0;
    play.dwFrom = 0;
    play.dwTo = 0;
    // MCI_FROM makes dwFrom count, so a replay rewinds to 0; dwTo is ignored without MCI_TO.
    if (mciSendCommandA(music.deviceId, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)) !=
        0) {
        closeMusic();
        return 0;
    }
    return 1;
}

void closeMusic() {
    if (music.isOpen == 0)
        return;
    mciSendCommandA(music.deviceId, MCI_CLOSE, 0, 0);
    music.isOpen = 0;
}

void resetMusic() {
    music.deviceId = 0;
    music.isOpen = 0;
}
