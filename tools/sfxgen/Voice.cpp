// Voice-like babble: a glottal buzz shaped by moving formant filters, with noise for the
// consonants and a pitch contour for the feeling of the line. It speaks no language; it only
// sounds like a character saying something.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "RecipeParse.h"

namespace gh::sfx::detail {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Centre frequencies in Hz, lowest first. The index matters: renderVoice pairs f[k] with filter k
// and with its bandwidth and gain.
struct Formants {
    double f[4];
};

// Rough adult formant centres; the speaker's formant scale moves them.
const Formants kA{{800, 1200, 2500, 3500}};
const Formants kE{{500, 1900, 2550, 3500}};
const Formants kI{{300, 2300, 3000, 3700}};
const Formants kO{{500, 850, 2450, 3500}};
const Formants kU{{330, 950, 2300, 3400}};
const Formants kM{{280, 1000, 2200, 3300}};
const Formants kN{{280, 1600, 2600, 3400}};
const Formants kL{{360, 1300, 2700, 3500}};
const Formants kR{{400, 1150, 1600, 3300}};

// Callers pass letters that isVowel accepted, so the default case stands for 'u'.
const Formants& vowelFormants(char v) {
    switch (v) {
        case 'a': return kA;
        case 'e': return kE;
        case 'i': return kI;
        case 'o': return kO;
        default: return kU;
    }
}

bool isVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// After parseText a syllable has either a vowel or a hum, not both, and the renderer picks its
// formants by that.
struct Syllable {
    std::vector<std::string> onset;  // consonants in order ("sh" and "ch" as one)
    std::string vowel;               // one or two vowel letters
    bool codaN = false;
    char hum = 0;                    // 'm' or 'n' for a syllable without a vowel
    bool emph = false, question = false, longer = false;
    double pause = 0;                // in syllable lengths, after this syllable
};

// Reads greedily from left to right: consonants, up to two vowels, then a closing n and marks.
// "banana" becomes ba, na, na, because an n before a vowel is left for the next syllable. A word
// such as "bad" fails, since the final d finds no vowel of its own.
std::vector<Syllable> parseText(const std::string& raw, const std::string& where) {
    std::vector<Syllable> out;
    std::string s;
    for (char c : raw) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    size_t i = 0;
    auto atBoundary = [&](size_t k) { return k >= s.size() || s[k] == ' ' || s[k] == '-'; };
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '-') {
            // A space belongs to the syllable before it, so leading spaces have no effect. Taking
            // the maximum keeps the 0.9 of a comma and stops repeated spaces from adding up. A
            // hyphen only separates syllables.
            if (s[i] == ' ' && !out.empty()) out.back().pause = std::max(out.back().pause, 0.45);
            ++i;
            continue;
        }
        Syllable syl;
        // Any consonant letter is accepted here. Letters without a sound, such as x or q, are
        // rejected later, when paintConsonant returns -1.
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && !isVowel(s[i])) {
            if ((s[i] == 's' || s[i] == 'c') && i + 1 < s.size() && s[i + 1] == 'h') {
                syl.onset.push_back(s.substr(i, 2));
                i += 2;
            } else {
                syl.onset.emplace_back(1, s[i]);
                ++i;
            }
        }
        while (i < s.size() && isVowel(s[i]) && syl.vowel.size() < 2) syl.vowel.push_back(s[i++]);
        if (syl.vowel.empty()) {
            // A hummed syllable ("n", "hm"): only nasals, optionally breathed in with h.
            const bool hum = !syl.onset.empty() && (syl.onset.back() == "m" || syl.onset.back() == "n") &&
                             std::all_of(syl.onset.begin(), syl.onset.end(),
                                         [](const std::string& c) { return c == "h" || c == "m" || c == "n"; });
            // Parsing must stop here: the lines below call back() on the onset, which may be empty
            // in this case.
            if (!hum) fail(where, "voice text: syllable without a vowel near \"" + s.substr(0, i + 1) + "\"");
            // The last nasal becomes the held sound and the rest stay as onset: "hm" gives onset h
            // and hum m, "n" gives hum n alone.
            syl.hum = syl.onset.back()[0];
            syl.onset.pop_back();
        }
        while (i < s.size()) {
            // An n closes the syllable only before the end, a space, a hyphen or a mark. In "an!"
            // it is the coda, in "ana" it opens the second syllable.
            const bool nextIsEnd = i + 1 >= s.size() || atBoundary(i + 1) ||
                                   std::ispunct(static_cast<unsigned char>(s[i + 1]));
            if (s[i] == 'n' && !syl.vowel.empty() && !syl.codaN && nextIsEnd) {
                syl.codaN = true;
            } else if (std::ispunct(static_cast<unsigned char>(s[i])) && s[i] != '-') {
                // Marks combine, so "no?!" is both a question and emphasised. A hyphen never gets
                // here, as it has to stay unread for the outer loop.
                switch (s[i]) {
                    case '!': syl.emph = true; break;
                    case '?': syl.question = true; break;
                    case '~': syl.longer = true; break;
                    case ',': case '.': syl.pause = std::max(syl.pause, 0.9); break;
                    default: fail(where, std::string("voice text: unknown mark '") + s[i] + "'");
                }
            } else {
                break;
            }
            ++i;
        }
        // Letters may follow directly: a third vowel starts a new syllable, so "aio" is read as
        // "ai" and "o". A digit, as in "ba7", is refused.
        if (i < s.size() && !atBoundary(i) && !isVowel(s[i]) && !std::isalpha(static_cast<unsigned char>(s[i])))
            fail(where, "voice text: unexpected character");
        out.push_back(std::move(syl));
    }
    // Text of nothing but spaces and hyphens ends here too. renderVoice relies on at least one
    // syllable when it reads the first and last.
    if (out.empty()) fail(where, "voice text is empty");
    return out;
}

// Per-sample control tracks that the synthesis follows (smoothed there).
struct Tracks {
    std::vector<float> voiced, fric, asp, semis;
    std::vector<float> f[4];
    std::vector<uint8_t> fricType;  // 0 none, 1 highpass, 2 bandpass, 3 lowpass
    std::vector<float> fricCut;
    // Zero levels mean silence, so painters only touch what sounds. The cutoff needs a usable
    // value everywhere, because the smoothed noise level is still fading after a painted span has
    // ended.
    void resize(size_t n) {
        voiced.assign(n, 0);
        fric.assign(n, 0);
        asp.assign(n, 0);
        semis.assign(n, 0);
        for (auto& v : f) v.assign(n, -1.0f);  // -1: not painted
        fricType.assign(n, 0);
        fricCut.assign(n, 4000);
    }
};

// Each method fills the half-open span from a to b, in seconds, and a later call overwrites an
// earlier one. The order of calls in renderVoice therefore matters.
struct Painter {
    Tracks& tr;
    int sr;
    // Clamping to the track length keeps every painter in bounds. Two spans that share an edge
    // time get the same index, so they meet without gap or overlap: 0.03 s at 44100 Hz is sample
    // 1323.
    size_t idx(double t) const {
        return std::min(tr.voiced.size(), static_cast<size_t>(std::max(0.0, std::round(t * sr))));
    }
    void voiced(double a, double b, float v) {
        for (size_t i = idx(a); i < idx(b); ++i) tr.voiced[i] = v;
    }
    void formants(double a, double b, const Formants& F) {
        for (size_t i = idx(a); i < idx(b); ++i)
            for (int k = 0; k < 4; ++k) tr.f[k][i] = static_cast<float>(F.f[k]);
    }
    // The fraction stops just short of 1; over four samples it is 0, 0.25, 0.5, 0.75. The
    // following span is expected to carry on from F1.
    void glide(double a, double b, const Formants& F0, const Formants& F1) {
        const size_t i0 = idx(a), i1 = idx(b);
        for (size_t i = i0; i < i1; ++i) {
            const double x = i1 > i0 ? double(i - i0) / double(i1 - i0) : 0;
            for (int k = 0; k < 4; ++k) tr.f[k][i] = static_cast<float>(F0.f[k] + (F1.f[k] - F0.f[k]) * x);
        }
    }
    void noise(double a, double b, float amp, uint8_t type, float cutoff) {
        for (size_t i = idx(a); i < idx(b); ++i) {
            tr.fric[i] = amp;
            tr.fricType[i] = type;
            tr.fricCut[i] = cutoff;
        }
    }
    void aspirate(double a, double b) {
        for (size_t i = idx(a); i < idx(b); ++i) tr.asp[i] = 1;
    }
};

// Paints one consonant from `t`; returns its length.
double paintConsonant(Painter& p, const std::string& c, double t, const Formants& next) {
    // Plosives: a closure, a short noise, then for voiceless ones a breathy 20 ms lead into the
    // vowel. For p the noise runs from 0.03 to 0.05 s and the breath to 0.07 s, the length
    // returned. For b the closure hums faintly for 0.02 s and the vowel follows at 0.032 s.
    auto burst = [&](double closure, float amp, uint8_t type, float cut, bool voicedStop) {
        if (voicedStop) {
            p.voiced(t, t + closure, 0.12f);
            p.formants(t, t + closure, Formants{{200, 900, 2300, 3300}});
        }
        p.noise(t + closure, t + closure + (voicedStop ? 0.012 : 0.02), amp, type, cut);
        if (!voicedStop) {
            p.aspirate(t + closure + 0.02, t + closure + 0.04);
            p.voiced(t + closure + 0.02, t + closure + 0.04, 0.45f);
            p.formants(t + closure, t + closure + 0.04, next);
            return closure + 0.04;
        }
        return closure + 0.012;
    };
    // The noise bypasses the formant filters, yet the formants are already set to the coming
    // vowel, so the tract is in place when the voice starts. The other hissing consonants do the
    // same.
    if (c == "s" || c == "z") {
        p.noise(t, t + 0.075, 0.5f, 2, 6500);
        if (c == "z") p.voiced(t, t + 0.075, 0.3f);
        p.formants(t, t + 0.075, next);
        return 0.075;
    }
    if (c == "sh" || c == "j") {
        p.noise(t, t + 0.08, 0.5f, 2, 2700);
        if (c == "j") p.voiced(t, t + 0.08, 0.3f);
        p.formants(t, t + 0.08, next);
        return 0.08;
    }
    // The first 25 ms carry no noise; this gap before the hiss sets it apart from "sh".
    if (c == "ch") {
        p.noise(t + 0.025, t + 0.075, 0.55f, 2, 2900);
        p.formants(t, t + 0.075, next);
        return 0.075;
    }
    if (c == "f" || c == "v") {
        p.noise(t, t + 0.06, 0.22f, 1, 2500);
        if (c == "v") p.voiced(t, t + 0.06, 0.35f);
        p.formants(t, t + 0.06, next);
        return 0.06;
    }
    // There is no separate noise here. Aspiration swaps the glottal pulse for noise inside the
    // formant filters, and the voiced level has to be above zero for that path to be heard.
    if (c == "h") {
        p.aspirate(t, t + 0.055);
        p.voiced(t, t + 0.055, 0.55f);
        p.formants(t, t + 0.055, next);
        return 0.055;
    }
    if (c == "p") return burst(0.03, 0.35f, 3, 1500, false);
    if (c == "t") return burst(0.03, 0.4f, 2, 4000, false);
    if (c == "k") return burst(0.032, 0.5f, 2, 2000, false);
    if (c == "b") return burst(0.02, 0.25f, 3, 1500, true);
    if (c == "d") return burst(0.02, 0.25f, 2, 3800, true);
    if (c == "g") return burst(0.022, 0.3f, 2, 2000, true);
    if (c == "m" || c == "n") {
        p.voiced(t, t + 0.065, 0.5f);
        p.formants(t, t + 0.065, c == "m" ? kM : kN);
        return 0.065;
    }
    if (c == "l" || c == "r") {
        p.voiced(t, t + 0.04, 0.75f);
        p.formants(t, t + 0.04, c == "l" ? kL : kR);
        return 0.04;
    }
    if (c == "y" || c == "w") {
        p.voiced(t, t + 0.045, 0.8f);
        p.glide(t, t + 0.045, c == "y" ? kI : kU, next);
        return 0.045;
    }
    // Every known consonant returns a positive length, so a negative one can only mean an unknown
    // letter.
    return -1;
}


// Derivative of a Rosenberg glottal flow pulse over one period (phase 0..1): the folds open
// smoothly, close quickly and stay shut. The abrupt end of the closure is band-limited with a
// polyBLEP so high voices do not alias. Peak magnitude about 1.
double glottalPulse(double p, double dt) {
    constexpr double kPi = 3.141592653589793;
    constexpr double kOpen = 0.42, kClose = 0.16;
    // The steepest slope is the end of closing, pi / 0.32 = 9.82, and dividing by it makes that
    // point -1. The opening half then peaks near 0.38.
    constexpr double kScale = 1.0 / (kPi / (2 * kClose));
    double v = 0;
    if (p < kOpen) v = 0.5 * kPi / kOpen * std::sin(kPi * p / kOpen);
    else if (p < kOpen + kClose) v = -kPi / (2 * kClose) * std::sin(kPi * (p - kOpen) / (2 * kClose));
    // Phase distance since full closure, wrapped into 0..1, so values just below 1 lie just before
    // the closure. Here closure is at 0.58.
    double q = p - (kOpen + kClose);
    if (q < 0) q += 1.0;
    double blep = 0;
    // Only the samples within one step dt on either side of the jump are corrected. With the
    // factor 0.5 below, both sides meet at half the jump's height.
    if (q < dt) {
        const double u = q / dt;
        blep = u + u - u * u - 1.0;
    } else if (q > 1.0 - dt) {
        const double u = (q - 1.0) / dt;
        blep = u * u + u + u + 1.0;
    }
    v += 0.5 * (kPi / (2 * kClose)) * blep;  // upward step back to zero at full closure
    return v * kScale;
}

// Linear between points and constant outside them: with (0, 0) and (0.5, 4), x = 0.25 gives 2 and
// x = 0.9 gives 4. The search takes the first point at or after x, so times must ascend. Two
// points at one time make a sudden step.
double contourAt(const std::vector<std::pair<double, double>>& pts, double x) {
    if (pts.empty()) return 0;
    if (x <= pts.front().first) return pts.front().second;
    for (size_t i = 1; i < pts.size(); ++i) {
        if (x <= pts[i].first) {
            const double span = pts[i].first - pts[i - 1].first;
            const double u = span > 0 ? (x - pts[i - 1].first) / span : 1;
            return pts[i - 1].second + (pts[i].second - pts[i - 1].second) * u;
        }
    }
    return pts.back().second;
}

}  // namespace

// Works in passes: read the settings, time the syllables, paint the control tracks, then run the
// synthesis sample by sample. The length must be known before painting, as the tracks have a fixed
// size.
std::vector<float> renderVoice(const json& v, int sr, uint32_t seed, const std::string& whereIn) {
    const std::string where = whereIn + " voice";
    checkKeys(v, {"speaker", "text", "syllable", "speed", "contour", "bounce", "transpose", "gain", "seed"},
              where);
    if (!v.contains("speaker") || !v["speaker"].is_object()) fail(where, "needs a \"speaker\"");
    const json& spk = v["speaker"];
    checkKeys(spk, {"pitch", "formant_scale", "tilt", "breath", "vibrato", "syllable", "jitter", "brightness"},
              where + " speaker");
    const double pitch = number(spk, "pitch", 180, where);
    const double fscale = number(spk, "formant_scale", 1.0, where);
    const double tilt = number(spk, "tilt", 2500, where);
    const double breath = number(spk, "breath", 0.05, where);
    const double bright = number(spk, "brightness", 1.0, where);
    const double jitter = number(spk, "jitter", 0.2, where);
    double vibRate = 5.5, vibDepth = 0.15;
    if (spk.contains("vibrato")) {
        const json& vb = spk["vibrato"];
        if (!vb.is_array() || vb.size() != 2 || !vb[0].is_number() || !vb[1].is_number())
            fail(where, "speaker \"vibrato\" is [rate Hz, depth semitones]");
        vibRate = vb[0].get<double>();
        vibDepth = vb[1].get<double>();
    }
    const double speed = number(v, "speed", 1.0, where);
    // The clip's own length takes precedence over the speaker's. The floor on speed prevents a
    // division by zero or a negative length. At speed 1.5, 0.15 s becomes 0.1 s.
    const double sylLen = number(v, "syllable", number(spk, "syllable", 0.15, where), where) / std::max(speed, 0.1);
    const double bounce = number(v, "bounce", 0, where);
    const double transpose = number(v, "transpose", 0, where);
    const double gain = number(v, "gain", 1.0, where);
    if (v.contains("seed")) seed = static_cast<uint32_t>(number(v, "seed", 1, where));
    if (pitch <= 40 || pitch > 1000 || fscale <= 0.3 || fscale > 3) fail(where, "speaker pitch or formant scale out of range");

    std::vector<std::pair<double, double>> contour;
    if (v.contains("contour")) {
        const json& c = v["contour"];
        if (!c.is_array()) fail(where, "\"contour\" is a list of [time 0..1, semitones]");
        for (const json& pt : c) {
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
                fail(where, "\"contour\" is a list of [time 0..1, semitones]");
            contour.emplace_back(pt[0].get<double>(), pt[1].get<double>());
        }
    }

    const std::vector<Syllable> syls = parseText(text(v, "text", "", where), where);

    // Timing first, to know the length.
    std::vector<double> starts, lens;
    double t = 0.03;
    for (const Syllable& s : syls) {
        // Stressed and long syllables stretch; so does the last one before a pause or the end.
        const bool phraseEnd = (&s == &syls.back()) || s.pause >= 0.45;
        // The factors multiply: a last syllable with both ~ and ! at 0.15 s lasts 0.15 * 1.7 * 1.1
        // * 1.2 = 0.337 s.
        double len = sylLen * (s.longer ? 1.7 : 1.0) * (s.emph ? 1.1 : 1.0) * (phraseEnd ? 1.2 : 1.0);
        double cons = 0;
        // A budget per consonant, near the lengths paintConsonant returns but not equal to them.
        // If those change, adjust this as well.
        for (const auto& c : s.onset) cons += (c == "s" || c == "sh" || c == "ch") ? 0.08 : 0.065;
        // Keeps about 70 ms for the vowel however short the syllable: "stra" needs 0.21 s for its
        // onset, so it gets at least 0.28 s.
        len = std::max(len, cons + 0.07);
        starts.push_back(t);
        lens.push_back(len);
        t += len + s.pause * sylLen;
    }
    const double voicedEnd = t;
    // The extra 0.12 s lets the smoothed levels and the ringing filters die away before the buffer
    // ends.
    const size_t n = static_cast<size_t>(std::round((t + 0.12) * sr));
    Tracks tr;
    tr.resize(n);
    Painter p{tr, sr};

    for (size_t k = 0; k < syls.size(); ++k) {
        const Syllable& s = syls[k];
        const double t0 = starts[k], t1 = t0 + lens[k];
        const Formants& v1 = s.hum ? (s.hum == 'm' ? kM : kN) : vowelFormants(s.vowel[0]);
        const Formants& v2 = s.hum ? v1 : vowelFormants(s.vowel.back());
        double tc = t0;
        for (const auto& c : s.onset) {
            const double d = paintConsonant(p, c, tc, v1);
            if (d < 0) fail(where, "voice text: unknown consonant \"" + c + "\"");
            tc += d;
        }
        // The closing n takes the last 30 percent of what the onset left over: of 0.1 s, the vowel
        // keeps 0.07 s.
        const double vowelEnd = s.codaN ? t1 - (t1 - tc) * 0.3 : t1;
        const float amp = (s.emph ? 1.15f : 1.0f) * (s.hum ? 0.6f : 1.0f);
        // Voicing stops 18 ms early, three time constants of its smoothing, so the level can drop
        // to about 5 percent and syllables stay distinct.
        p.voiced(tc, t1 - 0.018, amp);
        if (s.vowel.size() == 2) p.glide(tc, vowelEnd, v1, v2);
        else p.formants(tc, vowelEnd, v1);
        if (s.codaN) {
            p.formants(vowelEnd, t1, kN);
            // Has to follow the call that voiced the whole rest of the syllable, since it lowers
            // the end of that span.
            p.voiced(vowelEnd, t1 - 0.018, 0.55f);
        }
        // Syllable pitch: sing-song bounce, emphasis, question rise and a small fall inside.
        const double sylOffset = bounce * ((k % 2 == 0) ? 0.5 : -0.5);
        // Runs on through the pause with u held at 1, so the pitch stays where the syllable ended
        // instead of gliding back to zero. A question ends 6.0 - 0.8 = 5.2 semitones up, before
        // bounce and accent.
        for (size_t i = p.idx(t0); i < p.idx(t1 + s.pause * sylLen); ++i) {
            const double u = std::clamp((i / double(sr) - t0) / lens[k], 0.0, 1.0);
            const double accent = s.emph ? 1.0 + 2.5 * std::sin(3.141592653589793 * u) : 0.0;
            tr.semis[i] = static_cast<float>(sylOffset + accent - 0.8 * u + (s.question ? 6.0 * u * u : 0.0));
        }
    }
    // Breath runs out a little over the line: the voice softens toward its end.
    for (size_t i = 0; i < n; ++i) tr.voiced[i] *= static_cast<float>(1.0 - 0.2 * std::min(1.0, i / (voicedEnd * sr)));

    // Where nothing was painted (pauses, the tail) the tract holds its last shape.
    for (int k = 0; k < 4; ++k) {
        // The lead-in has no earlier shape to hold, so it borrows one from the first syllable.
        float last = static_cast<float>(syls[0].hum ? kM.f[k] : vowelFormants(syls[0].vowel[0]).f[k]);
        for (size_t i = 0; i < n; ++i) {
            if (tr.f[k][i] < 0) tr.f[k][i] = last;
            last = tr.f[k][i];
        }
    }

    // Synthesis.
    Rng rng(seed);
    // Each filter keeps its own history, so every formant needs a separate one; their outputs are
    // summed.
    Svf formant[4];
    Svf fricFilter, dcBlock;
    static const double kBw[4] = {70, 90, 140, 200};
    const double kGain[4] = {1.0, 0.7, 0.35 * bright, 0.15 * bright};
    // Turns a time constant in seconds into a per-sample step, so that smoothing covers 63 percent
    // of a change in tau at any sample rate.
    auto coef = [&](double tau) { return 1.0 - std::exp(-1.0 / (tau * sr)); };
    const double kv = coef(0.006), kn = coef(0.006), kf = coef(0.015), kp = coef(0.02);
    const double tiltA = 1.0 - std::exp(-kTwoPi * tilt / sr);
    double av = 0, an = 0, asp = 0, semi = 0, glot = 0, phase = 0;
    double F[4];
    // Starting on the first target avoids an audible sweep up from 0 Hz.
    for (int k = 0; k < 4; ++k) F[k] = tr.f[k][0];
    double jitterNow = 0, jitterTarget = 0;
    const size_t jitterStep = static_cast<size_t>(sr * 0.04);
    std::vector<float> out(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const double time = i / double(sr);
        av += (tr.voiced[i] - av) * kv;
        an += (tr.fric[i] - an) * kn;
        asp += (tr.asp[i] - asp) * kv;
        semi += (tr.semis[i] - semi) * kp;
        for (int k = 0; k < 4; ++k) F[k] += (tr.f[k][i] - F[k]) * kf;
        if (i % jitterStep == 0) jitterTarget = rng.bipolar() * jitter;
        // The 0.3 stretches the time constant to about 67 ms, longer than the 40 ms between
        // targets, so the pitch wanders instead of stepping.
        jitterNow += (jitterTarget - jitterNow) * kp * 0.3;

        const double x = std::clamp(time / voicedEnd, 0.0, 1.0);
        // All pitch influences add up in semitones before the conversion, so 12 in total doubles
        // the speaker's pitch.
        const double st = transpose + contourAt(contour, x) + semi + jitterNow +
                          vibDepth * std::sin(kTwoPi * vibRate * time);
        const double f0 = pitch * std::pow(2.0, st / 12.0);
        const double dt = f0 / sr;
        const double pulse = glottalPulse(phase, dt);
        phase += dt;
        phase -= std::floor(phase);
        glot += (pulse - glot) * tiltA;
        const double noise = rng.bipolar();
        const double src = (1.0 - asp) * glot * 2.0 + (asp * 0.8 + breath) * noise;

        double voiced = 0;
        for (int k = 0; k < 4; ++k) {
            const double fc = F[k] * fscale;
            // Q is centre over bandwidth: 500 Hz with 70 Hz gives about 7.1. The floor of 1 keeps
            // low, wide formants from becoming too flat.
            voiced += kGain[k] * formant[k].process(static_cast<float>(src), FilterType::Bandpass, fc,
                                                    std::max(1.0, fc / kBw[k]), sr);
        }
        double fr = 0;
        if (an > 1e-4) {
            const uint8_t ft = tr.fricType[i];
            const FilterType type = ft == 1 ? FilterType::Highpass : ft == 2 ? FilterType::Bandpass : FilterType::Lowpass;
            // Hiss follows only the square root of the formant scale: at 1.44 a 6500 Hz centre
            // moves to 7800 Hz.
            fr = fricFilter.process(static_cast<float>(rng.bipolar()), type, tr.fricCut[i] * std::sqrt(fscale), 1.2, sr);
        }
        const double y = voiced * av + fr * an * 0.3;
        out[i] = dcBlock.process(static_cast<float>(y), FilterType::Highpass, 70, 0.707, sr);
    }
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // After this the loudest sample equals gain, so the levels above matter only relative to each
    // other. A silent buffer is left alone, which avoids dividing by zero.
    if (peak > 0)
        for (float& s : out) s = static_cast<float>(s / peak * gain);
    return out;
}

}  // namespace gh::sfx::detail
