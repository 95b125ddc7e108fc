// An AudioContext for node whose clock the test moves: it keeps every source it made, and
// "decodes" a rendering whose bytes are one float64, its length in seconds.
class FakeSource {
  constructor(context) {
    this.context = context;
    this.buffer = null;
    this.loop = false;
    this.startedAt = null;
    this.stopped = false;
  }
  connect() {}
  disconnect() {}
  start() {
    this.startedAt = this.context.currentTime;
  }
  stop() {
    this.stopped = true;
  }
}

class FakeAudioContext {
  constructor() {
    this.currentTime = 0;
    this.state = 'running';
    this.destination = {};
    this.sources = [];
  }
  // The limits every browser keeps to.
  createBuffer(channels, length, rate) {
    if (channels < 1 || channels > 32 || length < 1 || rate < 8000 || rate > 96000)
      throw new Error('NotSupportedError');
    const channelData = [];
    return {
      numberOfChannels: channels,
      length,
      sampleRate: rate,
      duration: length / rate,
      channelData,
      copyToChannel(samples, channel) {
        channelData[channel] = samples;
      },
    };
  }
  createBufferSource() {
    const source = new FakeSource(this);
    this.sources.push(source);
    return source;
  }
  decodeAudioData(bytes) {
    if (bytes.byteLength !== 8) return Promise.reject(new Error('EncodingError'));
    return Promise.resolve({ duration: new Float64Array(bytes)[0] });
  }
}

// The bytes a rendering of that many seconds "decodes" from.
function renderingOf(seconds) {
  return new Float64Array([seconds]).buffer;
}

// Puts a fake context where the page puts its own, and a fetch that answers with a rendering of
// `seconds` and keeps the addresses asked for in `module.fetched`.
function installInto(module, seconds) {
  module.audioContext = new FakeAudioContext();
  module.fetched = [];
  globalThis.fetch = (url) => {
    module.fetched.push(url);
    return Promise.resolve({ ok: true, arrayBuffer: () => renderingOf(seconds) });
  };
}

module.exports = { FakeAudioContext, renderingOf, installInto };
