/*
 * Renders single layers into a shared float buffer, adds echo, and turns the result into 16-bit
 * samples. renderLayer steps sample by sample through pitch sweep, vibrato, phase modulation,
 * oscillator, filter, envelope and gain, and adds to what the buffer already holds, so repeated
 * calls mix layers. Oscillator phases run from 0 to 1. In looping sounds both the layers and the
 * echo wrap round the end of the buffer, which is what lets the end meet the start.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace gh::sfx {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn1000 = 6.907755278982137;  // 60 dB

// Smooths the jump where a phase wraps. t is the phase in 0..1 and dt its step per sample; the
// correction acts only within one step of the wrap. A saw at phase 0 gives -1 - (-1) = 0, the
// middle of its jump.
double polyBlep(double t, double dt) {
    if (dt <= 0) return 0;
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

// A negative target or a time of 0 means no sweep. The exponential form needs both ends positive
// and otherwise becomes linear. Halfway from 400 to 100 it gives 200, the linear form 250.
double sweep(double from, double to, double t, double time, bool expo) {
    if (to < 0 || time <= 0) return from;
    const double x = std::clamp(t / time, 0.0, 1.0);
    if (expo && from > 0 && to > 0) return from * std::pow(to / from, x);
    return from + (to - from) * x;
}

}  // namespace

double noteToHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// The minimum attack and release prevent division by zero and hard steps. kLn1000 makes a decay
// cover 60 dB, so after the decay time 0.001 of the way down to sustain is left. The release
// starts from held(gate), so a note ended in mid-attack falls from the level it had reached.
double Envelope::level(double t, double gate) const {
    if (t < 0) return 0;
    const double a = std::max(attack, 0.001);
    const double r = std::max(release, 0.002);
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (decay <= 0) return sustain;
        return sustain + (1.0 - sustain) * std::exp(-kLn1000 * (x - a) / decay);
    };
    if (t < gate) return held(t);
    const double x = t - gate;
    if (x >= r) return 0;
    // Exponential fall, bent to reach exactly zero at the end of the release.
    const double e = std::exp(-kLn1000 * x / r);
    return held(gate) * (e - 0.001 * (x / r)) / 0.999;
}

float Svf::process(float x, FilterType type, double cutoff, double q, int sampleRate) {
    if (type == FilterType::None) return x;
    // The coefficients are recomputed only on a change, as tan is costly. The state in ic1_ and
    // ic2_ carries over from sample to sample, so each sound needs its own Svf, fed in order.
    if (cutoff != lastCutoff_ || q != lastQ_) {
        const double fc = std::clamp(cutoff, 10.0, sampleRate * 0.45);
        const double g = std::tan(3.141592653589793 * fc / sampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
        lastCutoff_ = cutoff;
        lastQ_ = q;
    }
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type) {
        case FilterType::Lowpass: return static_cast<float>(v2);
        case FilterType::Highpass: return static_cast<float>(x - k_ * v1 - v2);
        case FilterType::Bandpass: return static_cast<float>(k_ * v1);  // unity gain at the centre
        case FilterType::None: break;
    }
    return x;
}

void renderLayer(const LayerSpec& L, std::vector<float>& buf, int sampleRate, bool wrap) {
    const long n = static_cast<long>(buf.size());
    if (n == 0) return;
    const double sr = sampleRate;
    const long first = std::lround(L.start * sr);
    const long count = std::lround((L.dur + std::max(L.env.release, 0.002)) * sr);
    const double sweepT = L.sweepTime > 0 ? L.sweepTime : L.dur;
    const double filtT = L.filter.time > 0 ? L.filter.time : L.dur;

    Rng rng(L.seed);
    Svf svf;
    // holdPhase starts at 1 so that held noise draws a value on the first sample instead of
    // starting silent.
    double phase = 0, modPhase = 0, holdPhase = 1.0;
    float held = 0;
    for (long i = 0; i < count; ++i) {
        long idx = first + i;
        if (wrap) {
            idx %= n;
            if (idx < 0) idx += n;
        } else if (idx >= n) {
            break;
        }
        const double t = i / sr;
        const double env = L.env.level(t, L.dur);
        double f = sweep(L.freq, L.freqEnd, t, sweepT, L.expSweep);
        if (L.vibDepth != 0 && L.vibRate > 0)
            f *= std::pow(2.0, L.vibDepth * std::sin(kTwoPi * L.vibRate * t) / 12.0);
        const double dt = f / sr;

        double v = 0;
        double p = phase;
        if (L.fmIndex > 0 || L.fmIndexEnd > 0) {
            const double index = sweep(L.fmIndex, L.fmIndexEnd, t, L.dur + L.env.release, false);
            p += index * std::sin(kTwoPi * modPhase) / kTwoPi;
            p -= std::floor(p);
            modPhase += f * L.fmRatio / sr;
            modPhase -= std::floor(modPhase);
        }
        switch (L.wave) {
            case Wave::Sine: v = std::sin(kTwoPi * p); break;
            case Wave::Triangle: v = 4.0 * std::fabs(p - 0.5) - 1.0; break;
            case Wave::Saw: v = 2.0 * p - 1.0 - polyBlep(p, dt); break;
            case Wave::Square:
            case Wave::Pulse: {
                const double duty = L.wave == Wave::Square ? 0.5 : std::clamp(L.duty, 0.05, 0.95);
                // Shifts the phase so the falling edge at duty lands on the wrap, where polyBlep
                // works: duty 0.25 at p 0.25 gives 0.25 + 0.75 = 1, wrapped to 0.
                double q2 = p + (1.0 - duty);
                q2 -= std::floor(q2);
                // Less the pulse's mean, so narrow pulses carry no DC offset.
                v = (p < duty ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(q2, dt) - (2.0 * duty - 1.0);
                break;
            }
            case Wave::Noise:
                if (L.freq > 0) {
                    holdPhase += dt;
                    if (holdPhase >= 1.0) {
                        holdPhase -= std::floor(holdPhase);
                        held = rng.bipolar();
                    }
                    v = held;
                } else {
                    v = rng.bipolar();
                }
                break;
        }
        phase += dt;
        phase -= std::floor(phase);

        if (L.filter.type != FilterType::None) {
            const double fc = sweep(L.filter.cutoff, L.filter.cutoffEnd, t, filtT, true);
            v = svf.process(static_cast<float>(v), L.filter.type, fc, L.filter.q, sampleRate);
        }
        buf[static_cast<size_t>(idx)] += static_cast<float>(v * env * L.gain);
    }
}

// Counts the delays until the feedback has fallen to 0.001: for 0.5 that is ceil(9.97) = 10.
// Without feedback there is a single echo, one delay long.
double echoTail(double delay, double feedback) {
    const double fb = std::clamp(feedback, 0.0, 0.95);
    if (fb <= 0.0) return delay;
    return delay * std::ceil(std::log(0.001) / std::log(fb));
}

void applyEcho(std::vector<float>& buf, int sampleRate, double delay, double feedback, double mix,
               bool wrap) {
    const size_t n = buf.size();
    const size_t d = static_cast<size_t>(std::max(1.0, std::round(delay * sampleRate)));
    if (n == 0 || mix <= 0) return;
    const double fb = std::clamp(feedback, 0.0, 0.95);
    const std::vector<float> dry = buf;
    // wet[i] = dry[i - d] + fb * wet[i - d]; a loop runs enough turns for the tail to settle.
    const size_t turns = wrap ? 1 + static_cast<size_t>(std::ceil(echoTail(delay, fb) * sampleRate / n)) : 1;
    std::vector<float> wet(n, 0.0f);
    for (size_t turn = 0; turn < turns; ++turn) {
        for (size_t i = 0; i < n; ++i) {
            float in = 0, back = 0;
            if (i >= d) {
                in = dry[i - d];
                back = wet[i - d];
            } else if (wrap) {
                // Steps back d samples round the loop. Taking d % n keeps the unsigned result from
                // going below zero: n 100, d 250 and i 10 give (110 - 50) % 100 = 60.
                const size_t j = (i + n - d % n) % n;
                in = dry[j];
                back = wet[j];
            }
            wet[i] = static_cast<float>(in + fb * back);
        }
    }
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<float>(dry[i] + mix * wet[i]);
}

std::vector<int16_t> toPcm(std::vector<float> buf, double peakDb, bool fadeEdges, int sampleRate) {
    const size_t n = buf.size();
    if (fadeEdges && n > 0) {
        // Half the clip is the limit, so the two ramps never overlap in a short clip.
        const size_t ramp = std::min(n / 2, static_cast<size_t>(sampleRate * 0.003));
        for (size_t i = 0; i < ramp; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(ramp);
            buf[i] *= g;
            buf[n - 1 - i] *= g;
        }
    }
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // The loudest sample lands on peakDb, whether that raises or lowers the clip: -3 dB gives
    // about 0.708 * 32767 = 23197. Near silence the scale is 0, which avoids dividing by almost
    // nothing.
    const double scale = peak > 1e-9f ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double v = std::clamp(std::round(buf[i] * scale * 32767.0), -32767.0, 32767.0);
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

}  // namespace gh::sfx
