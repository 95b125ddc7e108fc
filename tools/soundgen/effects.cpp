#include "tools/soundgen/effects.h"

#include <cmath>

namespace soundgen {

namespace {

double secondsAt(size_t frame) {
    return static_cast<double>(frame) / sampleRate;
}

// A chip-like voice: a narrow pulse over a sine an octave down, softened by a low-pass.
Signal chipNote(double hz, double seconds, double attack, double decay, double duty) {
    Signal out(frameCount(seconds));
    Oscillator top;
    Oscillator sub;
    OnePoleLowpass tone;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = secondsAt(i);
        double vibrato = 1.0 + 0.004 * std::sin(2.0 * 3.14159265 * 5.5 * t) * std::min(1.0, t * 4);
        float raw = 0.55f * top.pulse(hz * vibrato, duty) + 0.35f * sub.sine(hz * 0.5 * vibrato);
        out[i] = tone.process(raw, 5200.0) * pluck(t, attack, decay);
    }
    return out;
}

// Start of play: a quick rising minor arpeggio that lands on a bright major chord.
Signal startJingle() {
    Signal out(frameCount(1.0), 0.0f);
    const int run[] = {64, 67, 71, 76}; // E4 G4 B4 E5
    for (int i = 0; i < 4; ++i)
        mixInto(out, chipNote(keyHz(run[i] + 12), 0.16, 0.003, 0.06, 0.25), frameCount(0.065 * i),
                0.8f);
    const int chord[] = {76, 80, 83, 88}; // E5 G#5 B5 E6
    for (int key : chord)
        mixInto(out, chipNote(keyHz(key), 0.74, 0.004, 0.28, 0.3), frameCount(0.26), 0.32f);
    out.resize(frameCount(1.0));
    addEcho(out, 0.105, 0.3f, 0.22f);
    fadeOut(out, 0.12);
    return out;
}

// A bell-like partial pair: the fundamental and a quieter, faster-dying fifth above the octave.
Signal bell(double hz, double seconds, double decay) {
    Signal out(frameCount(seconds));
    Oscillator fundamental;
    Oscillator overtone;
    Oscillator edge;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = secondsAt(i);
        float body = fundamental.sine(hz) * pluck(t, 0.002, decay);
        float shimmer = 0.3f * overtone.sine(hz * 3.0) * pluck(t, 0.002, decay * 0.35);
        float bite = 0.18f * edge.pulse(hz, 0.5) * pluck(t, 0.001, 0.025);
        out[i] = body + shimmer + bite;
    }
    return out;
}

// Confirmation: two notes a fourth apart, the second left to ring.
Signal goConfirm() {
    Signal out(frameCount(0.5), 0.0f);
    mixInto(out, bell(keyHz(83), 0.12, 0.05), 0, 0.7f);                // B5
    mixInto(out, bell(keyHz(88), 0.43, 0.12), frameCount(0.07), 0.8f); // E6
    out.resize(frameCount(0.5));
    addEcho(out, 0.085, 0.25f, 0.18f);
    fadeOut(out, 0.06);
    return out;
}

// A catch: a short, bright upward step, over before the next catch can come.
Signal catchBlip() {
    Signal out(frameCount(0.14));
    Oscillator square;
    Oscillator sine;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = secondsAt(i);
        // The step keeps the phase and swells from the level it reached: no click.
        const double step = 0.032;
        const float reached = pluck(step, 0.001, 0.2);
        bool high = t >= step;
        double hz = high ? keyHz(100) : keyHz(93); // E7 after A6
        float envelope = pluck(t, 0.001, 0.2);
        if (high) {
            double since = t - step;
            envelope = since < 0.002
                           ? reached + (1.0f - reached) * static_cast<float>(since / 0.002)
                           : pluck(since - 0.002, 0.0, 0.035);
        }
        out[i] = (0.45f * square.pulse(hz, 0.5) + 0.55f * sine.sine(hz)) * envelope;
    }
    fadeOut(out, 0.01);
    return out;
}

// The explosion: a noise crack, a falling filtered roar, a sinking thump and a long rumble.
Signal bombBlast() {
    Signal out(frameCount(1.8));
    Noise crackNoise(0x2545F491u);
    Noise roarNoise(0x9E3779B9u);
    Noise rumbleNoise(0x85EBCA6Bu);
    OnePoleLowpass crackBody;
    StateVariableLowpass roarFilter;
    OnePoleLowpass rumbleFilter;
    Oscillator thump;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = secondsAt(i);
        float white = crackNoise.white();
        float crack = (white - crackBody.process(white, 1800.0)) * pluck(t, 0.0005, 0.018);
        float roar =
            roarFilter.process(roarNoise.white(), 160.0 + 3200.0 * std::exp(-t / 0.22), 0.9) *
            pluck(t, 0.004, 0.42);
        float sink = thump.sine(32.0 + 80.0 * std::exp(-t / 0.11)) * pluck(t, 0.002, 0.32);
        float rumble = rumbleFilter.process(rumbleNoise.brown(), 110.0) * pluck(t, 0.04, 0.75);
        out[i] = 0.5f * crack + 0.9f * roar + 0.85f * sink + 3.0f * rumble;
    }
    saturate(out, 1.6f);
    removeDc(out);
    fadeIn(out, 0.0005);
    fadeOut(out, 0.35);
    return out;
}

} // namespace

const std::vector<EffectDesign>& effectDesigns() {
    static const std::vector<EffectDesign> designs{
        {"start.wav", startJingle, -2.0},
        {"go.wav", goConfirm, -2.0},
        {"cap.wav", catchBlip, -2.5},
        {"bomb.wav", bombBlast, -1.0},
    };
    return designs;
}

Signal render(const EffectDesign& design) {
    Signal signal = design.make();
    normalise(signal, design.peakDb);
    return signal;
}

} // namespace soundgen
