/*
 * Starts a wave effect and drops the result, so a missing file stays silent.
 */
#include "sound/sound.h"

void playEffect(const char* file) {
    sndPlaySoundA(file, SND_ASYNC);
}
