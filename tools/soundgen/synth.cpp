/*
 * Makes and shapes sound as vectors of float samples. Oscillators, noise and filters carry state
 * from call to call, so each object serves one voice and is called once a frame, in order. The
 * functions that take a whole Signal mostly change it in place; toPcm16 comes last and clips
 * whatever still exceeds full scale.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {
constexpr double pi = 3.14159265358979323846;

// Smooths the jump of a naive waveform over one frame either side (polyBLEP).
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

size_t frameCount(double seconds) {
    return static_cast<size_t>(std::lround(seconds * sampleRate));
}

double keyHz(int midiKey) {
    return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0);
}

double Oscillator::step(double hz) {
    // Returns the phase from before the advance, so a new oscillator starts at 0; the floor keeps
    // the phase within one cycle.
    double current = phase;
    phase += hz / sampleRate;
    phase -= std::floor(phase);
    return current;
}

float Oscillator::sine(double hz) {
    return static_cast<float>(std::sin(2.0 * pi * step(hz)));
}

float Oscillator::pulse(double hz, double duty) {
    double dt = hz / sampleRate;
    double t = step(hz);
    double value = t < duty ? 1.0 : -1.0;
    value += blep(t, dt);
    // The falling edge lies at phase duty, and the shift moves it to 0, where blep expects a jump:
    // with duty 0.25, t = 0.25 becomes 1.0 and wraps to 0.
    value -= blep(std::fmod(t + 1.0 - duty, 1.0), dt);
    // A pulse averages 2 * duty - 1, for example -0.5 at duty 0.25; subtracting that centres it on
    // zero.
    return static_cast<float>(value - (2.0 * duty - 1.0));
}

float Oscillator::saw(double hz) {
    double dt = hz / sampleRate;
    double t = step(hz);
    return static_cast<float>(2.0 * t - 1.0 - blep(t, dt));
}

float Noise::white() {
    // The seed must not be 0, because xorshift would stay there and every sample would be -1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state / 2147483648.0 - 1.0);
}

float Noise::brown() {
    // The leak bounds the sum at 0.06 / 0.005 = 12; without it the value could drift without
    // limit.
    brownState = 0.995f * brownState + 0.06f * white();
    return brownState;
}

float OnePoleLowpass::process(float input, double cutoffHz) {
    float k = static_cast<float>(1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate));
    state += k * (input - state);
    return state;
}

float StateVariableLowpass::process(float input, double cutoffHz, double damping) {
    // Capping the cutoff at a sixth of the sample rate keeps f at or below 2 * sin(pi / 6) = 1,
    // since this filter becomes unstable when f grows too large.
    float f =
        static_cast<float>(2.0 * std::sin(pi * std::min(cutoffHz, sampleRate / 6.0) / sampleRate));
    float q = static_cast<float>(damping);
    low += f * band;
    float high = input - low - q * band;
    band += f * high;
    return low;
}

float pluck(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0f;
    if (t < attack)
        return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

void mixInto(Signal& target, const Signal& source, size_t offset, float gain) {
    if (target.size() < offset + source.size())
        target.resize(offset + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[offset + i] += gain * source[i];
}

void addEcho(Signal& signal, double delaySeconds, float feedback, float mix) {
    size_t delay = frameCount(delaySeconds);
    Signal wet(signal.size(), 0.0f);
    // Reading wet as well as signal makes the echo repeat: with feedback 0.3 the repeats have
    // levels 1, 0.3 and 0.09 before mix. Feedback must stay below 1 for them to die away, and the
    // tail is cut at the signal's end.
    for (size_t i = delay; i < signal.size(); ++i)
        wet[i] = signal[i - delay] + feedback * wet[i - delay];
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += mix * wet[i];
}

void fadeIn(Signal& signal, double seconds) {
    size_t n = std::min(frameCount(seconds), signal.size());
    for (size_t i = 0; i < n; ++i)
        signal[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Signal& signal, double seconds) {
    size_t n = std::min(frameCount(seconds), signal.size());
    // One frame would make the divisor n - 1 zero.
    if (n < 2)
        return;
    size_t start = signal.size() - n;
    for (size_t i = 0; i < n; ++i) {
        double x = static_cast<double>(n - 1 - i) / static_cast<double>(n - 1);
        signal[start + i] *= static_cast<float>(x * x); // ends on an exact zero, no click
    }
}

void removeDc(Signal& signal) {
    const float pole = static_cast<float>(std::exp(-2.0 * pi * 15.0 / sampleRate));
    float previousIn = 0.0f;
    float previousOut = 0.0f;
    for (float& sample : signal) {
        float out = sample - previousIn + pole * previousOut;
        previousIn = sample;
        previousOut = out;
        sample = out;
    }
}

void saturate(Signal& signal, float drive) {
    // Dividing by tanh(drive) maps an input of 1 back to 1; drive must not be 0.
    float scale = std::tanh(drive);
    for (float& sample : signal)
        sample = std::tanh(drive * sample) / scale;
}

double peakDbfs(const Signal& signal) {
    float peak = 0.0f;
    for (float sample : signal)
        peak = std::max(peak, std::fabs(sample));
    return peak > 0.0f ? 20.0 * std::log10(peak) : -200.0;
}

void normalise(Signal& signal, double peakDb) {
    double current = peakDbfs(signal);
    // Silence has no level to scale from, so it is left alone.
    if (current <= -200.0)
        return;
    // A peak of 0.5 is about -6.02 dB; reaching -2 dB takes 4.02 dB, a gain of about 1.59.
    auto gain = static_cast<float>(std::pow(10.0, (peakDb - current) / 20.0));
    for (float& sample : signal)
        sample *= gain;
}

std::vector<int16_t> toPcm16(const Signal& signal) {
    std::vector<int16_t> pcm(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        long value = std::lround(std::clamp(signal[i], -1.0f, 1.0f) * 32767.0f);
        pcm[i] = static_cast<int16_t>(value);
    }
    return pcm;
}

} // namespace soundgen
