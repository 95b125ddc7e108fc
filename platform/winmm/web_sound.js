// WINMM's sound in the page: one effect channel and the music, played as audio buffers on the
// page's AudioContext. What plays is timed by the context's own clock, so an effect's or a song's
// end is known as soon as it is reached, without waiting for the page's events.
class WebSound {
  // `fetchBytes(url)` gives a promise of an ArrayBuffer; `say(text)` reports once a problem.
  constructor(context, fetchBytes, say) {
    this.context = context;
    this.fetchBytes = fetchBytes;
    this.say = say;
    this.effect = null; // { source, end }
    this.songs = new Map(); // id -> { url, buffer, failed, source, end, wanted }
    this.nextSong = 1;
    this.current = null; // the song that plays or waits for its buffer
    this.decoded = new Map(); // url -> promise of its AudioBuffer, until that fails
    this.said = new Set();
  }

  // A stalled context plays nothing: nothing it holds is under way.
  secondsLeft(end) {
    if (this.context.state !== 'running') return 0;
    return Math.max(0, end - this.context.currentTime);
  }

  // `channels` holds a Float32Array of the samples a channel. Cuts the effect before; throws
  // when the context takes no such buffer.
  startEffect(channels, rate, loop) {
    this.stopEffect();
    const buffer = this.context.createBuffer(channels.length, channels[0].length, rate);
    channels.forEach((samples, channel) => buffer.copyToChannel(samples, channel));
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(this.context.destination);
    source.start();
    this.effect = { source, end: loop ? Infinity : this.context.currentTime + buffer.duration };
  }

  // Seconds until the effect ends: Infinity while it loops, 0 when it has ended or there is none.
  effectSecondsLeft() {
    return this.effect === null ? 0 : this.secondsLeft(this.effect.end);
  }

  stopEffect() {
    if (this.effect === null) return;
    this.effect.source.stop();
    this.effect.source.disconnect();
    this.effect = null;
  }

  // A song of the rendering at `url`, fetched and decoded now, or taken from an earlier song's.
  loadSong(url) {
    const id = this.nextSong++;
    const song = { url, buffer: null, failed: false, source: null, end: 0, wanted: false };
    this.songs.set(id, song);
    if (!this.decoded.has(url)) {
      // A fetch that throws at once fails as one that fails later.
      const decoding = new Promise((resolve) => resolve(this.fetchBytes(url))).then((bytes) =>
        this.context.decodeAudioData(bytes)
      );
      this.decoded.set(url, decoding);
      // A song opened later tries again.
      decoding.catch(() => this.decoded.delete(url));
    }
    this.decoded.get(url).then(
      (buffer) => {
        song.buffer = buffer;
        if (song.wanted) this.startSong(song);
      },
      (error) => {
        song.failed = true;
        song.wanted = false;
        this.sayOnce(`no music (${url}: ${error})`);
      }
    );
    return id;
  }

  // From the top, once through; a song not yet decoded starts when it is. Another song stops.
  playSong(id) {
    const song = this.songs.get(id);
    if (this.current !== null && this.current !== song) this.stop(this.current);
    this.current = song;
    this.halt(song);
    if (song.failed) return;
    song.wanted = true;
    if (song.buffer !== null) this.startSong(song);
  }

  // Waiting for its buffer counts as playing, as a song counts from its play on the desktop.
  songPlaying(id) {
    const song = this.songs.get(id);
    if (song !== this.current || !song.wanted) return false;
    return song.source === null || this.secondsLeft(song.end) > 0;
  }

  songFailed(id) {
    return this.songs.get(id).failed;
  }

  stopSong(id) {
    this.stop(this.songs.get(id));
  }

  releaseSong(id) {
    this.stopSong(id);
    this.songs.delete(id);
  }

  stop(song) {
    this.halt(song);
    song.wanted = false;
    if (this.current === song) this.current = null;
  }

  // A context that has been closed plays nothing more: the song fails.
  startSong(song) {
    try {
      const source = this.context.createBufferSource();
      source.buffer = song.buffer;
      source.connect(this.context.destination);
      source.start();
      song.source = source;
      song.end = this.context.currentTime + song.buffer.duration;
    } catch (error) {
      song.failed = true;
      song.wanted = false;
      this.sayOnce(`no music (${song.url}: ${error})`);
    }
  }

  halt(song) {
    if (song.source === null) return;
    song.source.stop();
    song.source.disconnect();
    song.source = null;
  }

  sayOnce(text) {
    if (this.said.has(text)) return;
    this.said.add(text);
    this.say(text);
  }
}

// For the tests under node; in the page this file is part of the program's script.
if (typeof module === 'object' && module.exports) module.exports = { WebSound };
