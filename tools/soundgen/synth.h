// Building blocks for the effects: band-limited oscillators, noise, filters, envelopes and the
// finishing steps (echo, fades, level).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int sampleRate = 44100;

// Mono samples, full scale at +-1.
using Signal = std::vector<float>;

size_t frameCount(double seconds);
double keyHz(int midiKey);

// A phase in cycles that one oscillator advances by one frame per call.
class Oscillator {
  public:
    float sine(double hz);
    // duty is the high part of the cycle; band-limited, no DC offset.
    float pulse(double hz, double duty);
    float saw(double hz);

  private:
    double step(double hz);
    double phase = 0.0;
};

// Deterministic white noise: the files come out the same on every build.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state(seed) {}
    float white();
    // Integrated, leaky: a deep rumble.
    float brown();

  private:
    uint32_t state;
    float brownState = 0.0f;
};

class OnePoleLowpass {
  public:
    float process(float input, double cutoffHz);

  private:
    float state = 0.0f;
};

// Resonant low-pass whose cutoff may move every frame.
class StateVariableLowpass {
  public:
    float process(float input, double cutoffHz, double damping);

  private:
    float low = 0.0f;
    float band = 0.0f;
};

// A linear rise of attack seconds, then an exponential fall with time constant decay.
float pluck(double t, double attack, double decay);

void mixInto(Signal& target, const Signal& source, size_t offset, float gain);
void addEcho(Signal& signal, double delaySeconds, float feedback, float mix);
void fadeIn(Signal& signal, double seconds);
void fadeOut(Signal& signal, double seconds);
// A high-pass far below hearing: the brown noise wanders off zero.
void removeDc(Signal& signal);
// Gentle saturation that keeps small signals linear.
void saturate(Signal& signal, float drive);
double peakDbfs(const Signal& signal);
void normalise(Signal& signal, double peakDb);

std::vector<int16_t> toPcm16(const Signal& signal);

} // namespace soundgen
