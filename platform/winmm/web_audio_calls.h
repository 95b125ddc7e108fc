// What the page does for the browser's sound output (web_audio_library.js over web_sound.js),
// on the AudioContext the page made in its start click. Songs are named by a number.
#pragma once

extern "C" {

// Whether the page made an AudioContext; the calls below need one.
int winmm_audio_open();

// Plays `frames` frames of `channels` channels at `rate`, a run of floats a channel, from the
// start, cutting the effect before. 0 when the context takes no such buffer.
int winmm_effect_start(const float* samples, int frames, int channels, int rate, int loop);
// Seconds until the effect ends: infinite while it loops, 0 once it has ended.
double winmm_effect_seconds_left();
void winmm_effect_stop();

// A song of the rendering at `url`, relative to the page, fetched and decoded from now on.
int winmm_song_load(const char* url);
// From the top; once it is decoded, when it is not yet. Stops the song playing before.
void winmm_song_play(int song);
// From its play until its end, decoded or not, unless it failed.
int winmm_song_playing(int song);
// Its rendering could not be fetched or decoded.
int winmm_song_failed(int song);
void winmm_song_stop(int song);
void winmm_song_release(int song);
}
