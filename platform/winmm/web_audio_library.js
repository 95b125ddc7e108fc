// The functions of web_audio_calls.h: each hands its arguments, decoded, to the WebSound of
// web_sound.js on the page's AudioContext.
mergeInto(LibraryManager.library, {
  winmm_audio_open: function () {
    if (!Module.audioContext) return 0;
    Module.winmmSound = new WebSound(
      Module.audioContext,
      (url) =>
        fetch(url).then((response) => {
          if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
          return response.arrayBuffer();
        }),
      (text) => err(`polmekia: ${text}`)
    );
    return 1;
  },

  winmm_effect_start: function (samples, frames, channels, rate, loop) {
    const planes = [];
    for (let channel = 0; channel < channels; ++channel) {
      const start = (samples >> 2) + channel * frames;
      planes.push(HEAPF32.slice(start, start + frames));
    }
    try {
      Module.winmmSound.startEffect(planes, rate, loop !== 0);
      return 1;
    } catch (error) {
      return 0;
    }
  },

  winmm_effect_seconds_left: function () {
    return Module.winmmSound.effectSecondsLeft();
  },

  winmm_effect_stop: function () {
    Module.winmmSound.stopEffect();
  },

  winmm_song_load: function (url) {
    return Module.winmmSound.loadSong(UTF8ToString(url));
  },

  winmm_song_play: function (song) {
    Module.winmmSound.playSong(song);
  },

  winmm_song_playing: function (song) {
    return Module.winmmSound.songPlaying(song) ? 1 : 0;
  },

  winmm_song_failed: function (song) {
    return Module.winmmSound.songFailed(song) ? 1 : 0;
  },

  winmm_song_stop: function (song) {
    Module.winmmSound.stopSong(song);
  },

  winmm_song_release: function (song) {
    Module.winmmSound.releaseSong(song);
  },
});
