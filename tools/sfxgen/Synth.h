// Signal building blocks of the sound generator: oscillators, envelopes, filters, echo and the
// final conversion to 16-bit samples. Everything is deterministic: noise comes from a seeded
// generator, never from the clock.
#pragma once

#include <cstdint>
#include <vector>

namespace gh::sfx {

enum class Wave { Sine, Triangle, Square, Saw, Pulse, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// xorshift32: small, fast and the same on every machine.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t nextU32() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Uniform in [-1, 1).
    float bipolar() { return static_cast<float>(nextU32() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

private:
    uint32_t s_;
};

// ADSR. Decay and release are exponential: `decay` is the time to fall 60 dB toward `sustain`,
// `release` the time to fall 60 dB to silence after the gate closes.
struct Envelope {
    double attack = 0.003;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
    double level(double t, double gate) const;
};

struct FilterSpec {
    FilterType type = FilterType::None;
    double cutoff = 1000.0;
    double cutoffEnd = -1.0;  // < 0: fixed cutoff
    double q = 0.707;
    double time = -1.0;       // sweep time; < 0: the layer's gate length
};

// Topology-preserving state-variable filter (stable for any cutoff below Nyquist).
class Svf {
public:
    float process(float x, FilterType type, double cutoff, double q, int sampleRate);

private:
    double ic1_ = 0, ic2_ = 0;
    double lastCutoff_ = -1, lastQ_ = -1;
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
};

// One sounding voice of a clip: an oscillator with pitch sweep, vibrato, FM, envelope and filter.
struct LayerSpec {
    Wave wave = Wave::Sine;
    double freq = 440.0;       // Hz; for noise: > 0 holds each random value for 1/freq s
    double freqEnd = -1.0;     // < 0: no sweep
    bool expSweep = true;
    double sweepTime = -1.0;   // < 0: the gate length
    double start = 0.0;        // s
    double dur = 0.1;          // gate length, s
    Envelope env;
    double gain = 1.0;
    double duty = 0.5;         // pulse width
    double vibRate = 0.0, vibDepth = 0.0;                 // Hz, semitones
    double fmRatio = 0.0, fmIndex = 0.0, fmIndexEnd = -1.0;
    FilterSpec filter;
    uint32_t seed = 1;

    double end() const { return start + dur + env.release; }
};

// Mixes one layer into `buf` (time 0 = index 0). With `wrap`, samples past the end continue at
// the start, which is how loops stay seamless.
void renderLayer(const LayerSpec& layer, std::vector<float>& buf, int sampleRate, bool wrap);

// Feedback echo. With `wrap` the buffer is treated as one turn of a loop.
void applyEcho(std::vector<float>& buf, int sampleRate, double delay, double feedback, double mix,
               bool wrap);

// Seconds until an echo with this feedback has died away (-60 dB).
double echoTail(double delay, double feedback);

// Scales to the peak level (dBFS), ramps the edges of one-shot clips and rounds to 16 bits.
std::vector<int16_t> toPcm(std::vector<float> buf, double peakDb, bool fadeEdges, int sampleRate);

double noteToHz(double midiNote);

}  // namespace gh::sfx
