// The browser's sound player under node, on an AudioContext whose clock the test moves: what
// plays when, what cuts what, and how long sndPlaySoundA and the sequencer see it playing.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const require = createRequire(import.meta.url);
const { WebSound } = require('../../platform/winmm/web_sound.js');
const { FakeAudioContext, renderingOf } = require('./fake_audio_context.cjs');

// Each fetch waits until the test answers it.
function player() {
  const context = new FakeAudioContext();
  const fetches = [];
  const said = [];
  const fetchBytes = (url) =>
    new Promise((resolve, reject) => fetches.push({ url, resolve, reject }));
  const sound = new WebSound(context, fetchBytes, (text) => said.push(text));
  return { context, fetches, said, sound };
}

// The promises the answer settles run before the page's next event.
const settled = () => new Promise((resolve) => setImmediate(resolve));

const samples = (frames) => [new Float32Array(frames)];

test('a new effect cuts the one before and ends when its own length has played', () => {
  const { context, sound } = player();
  sound.startEffect(samples(4410), 44100, false);
  context.currentTime = 0.05;
  sound.startEffect([new Float32Array(8820), new Float32Array(8820)], 44100, false);
  assert.equal(context.sources[0].stopped, true);
  assert.equal(context.sources[1].startedAt, 0.05);
  assert.equal(sound.effectSecondsLeft(), 0.2);
  context.currentTime = 0.2;
  assert.ok(Math.abs(sound.effectSecondsLeft() - 0.05) < 1e-9);
  context.currentTime = 0.25;
  assert.equal(sound.effectSecondsLeft(), 0);
});

test('a looping effect plays until it is stopped', () => {
  const { context, sound } = player();
  sound.startEffect(samples(100), 8000, true);
  assert.equal(context.sources[0].loop, true);
  context.currentTime = 1000;
  assert.equal(sound.effectSecondsLeft(), Infinity);
  sound.stopEffect();
  assert.equal(context.sources[0].stopped, true);
  assert.equal(sound.effectSecondsLeft(), 0);
});

test('an effect the context refuses throws, and the one before is cut all the same', () => {
  for (const [frames, rate] of [
    [0, 44100],
    [100, 1000],
  ]) {
    const { context, sound } = player();
    sound.startEffect(samples(100), 8000, true);
    assert.throws(() => sound.startEffect(samples(frames), rate, false));
    assert.equal(context.sources[0].stopped, true);
    assert.equal(sound.effectSecondsLeft(), 0);
  }
});

test('nothing plays on a stalled context, so a wait for an effect ends', () => {
  const { context, sound } = player();
  sound.startEffect(samples(44100), 44100, false);
  context.state = 'suspended';
  assert.equal(sound.effectSecondsLeft(), 0);
});

test('a song plays once decoded, for its length, and again from the top', async () => {
  const { context, fetches, sound } = player();
  const song = sound.loadSong('music/bgm.mp3');
  assert.equal(fetches[0].url, 'music/bgm.mp3');
  sound.playSong(song);
  // Played before its rendering has come, it counts as playing, as a song whose synthesiser is
  // not ready yet does on the desktop.
  assert.equal(sound.songPlaying(song), true);
  context.currentTime = 0.3;
  fetches[0].resolve(renderingOf(87.5));
  await settled();
  assert.equal(context.sources[0].startedAt, 0.3);
  context.currentTime = 87.7;
  assert.equal(sound.songPlaying(song), true);
  context.currentTime = 87.8;
  assert.equal(sound.songPlaying(song), false);
  sound.playSong(song);
  assert.equal(context.sources[1].startedAt, 87.8);
  assert.equal(sound.songPlaying(song), true);
});

test('songs of one rendering fetch it once, and playing one stops the other', async () => {
  const { context, fetches, sound } = player();
  const first = sound.loadSong('music/bgm.mp3');
  const second = sound.loadSong('music/bgm.mp3');
  fetches[0].resolve(renderingOf(10));
  await settled();
  assert.equal(fetches.length, 1);
  sound.playSong(first);
  sound.playSong(second);
  assert.equal(context.sources[0].stopped, true);
  assert.equal(sound.songPlaying(first), false);
  assert.equal(sound.songPlaying(second), true);
  sound.releaseSong(second);
  assert.equal(context.sources[1].stopped, true);
});

test('a rendering that cannot be fetched or decoded is silent, said once, and fetched again by a later song', async () => {
  for (const answer of [(f) => f.reject(new Error('404 Not Found')), (f) => f.resolve(new ArrayBuffer(3))]) {
    const { context, fetches, said, sound } = player();
    const first = sound.loadSong('music/bgm.mp3');
    const second = sound.loadSong('music/bgm.mp3');
    sound.playSong(first);
    answer(fetches[0]);
    await settled();
    assert.equal(sound.songPlaying(first), false);
    assert.equal(sound.songFailed(second), true);
    assert.equal(said.length, 1);
    assert.match(said[0], /music\/bgm\.mp3/);
    const later = sound.loadSong('music/bgm.mp3');
    assert.equal(fetches.length, 2);
    fetches[1].resolve(renderingOf(10));
    await settled();
    sound.playSong(later);
    assert.equal(sound.songPlaying(later), true);
    assert.equal(context.sources.length, 1);
  }
});
