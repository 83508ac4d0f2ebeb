// Music: a small step sequencer. Each track plays a note pattern on an instrument (a list of
// layers, pitched by the note) and repeats the pattern to fill the piece.
#include <cmath>
#include <sstream>

#include "RecipeParse.h"

namespace gh::sfx::detail {
namespace {

struct NoteEvent {
    std::vector<double> hz;
    double start = 0, length = 0, velocity = 0.8;
};

// Splits a pattern at white space. Lines of a list are joined with a space in front, so the last
// token of one line never fuses with the first of the next. A bar line "|" is dropped only when it
// stands alone; in "C4|" it stays part of the token, which then cannot be read as a note.
std::vector<std::string> tokens(const json& notes, const std::string& where) {
    std::string all;
    if (notes.is_string()) {
        all = notes.get<std::string>();
    } else if (notes.is_array()) {
        for (const json& line : notes) {
            if (!line.is_string()) fail(where, "\"notes\" lines must be texts");
            all += ' ' + line.get<std::string>();
        }
    } else {
        fail(where, "\"notes\" is a text or a list of texts");
    }
    std::vector<std::string> out;
    std::istringstream ss(all);
    std::string tok;
    while (ss >> tok)
        if (tok != "|") out.push_back(tok);
    return out;
}

}  // namespace

// Works track by track: the tokens become NoteEvents first, because a later "-" can still lengthen
// an earlier note, and then each pitch goes through parseLayer and renderLayer, which adds into
// buf.
std::vector<float> renderMusic(const json& m, int sr, bool loop, uint32_t seed, const std::string& whereIn) {
    const std::string where = whereIn + " music";
    checkKeys(m, {"tempo", "meter", "bars", "instruments", "tracks", "tail"}, where);
    const double tempo = number(m, "tempo", 120, where);
    const double meter = number(m, "meter", 4, where);
    const double bars = number(m, "bars", 8, where);
    if (tempo <= 20 || tempo > 400 || meter < 1 || bars < 1) fail(where, "tempo, meter or bars out of range");
    const double beats = meter * bars;
    const double spb = 60.0 / tempo;
    const double length = beats * spb;
    // A loop gets no tail, so the buffer is exactly as long as the piece and renderLayer wraps
    // late releases to its start. With the defaults a piece has 32 beats of 0.5 s, so 16 s, plus 1
    // s of tail when it does not loop.
    const double tail = loop ? 0.0 : number(m, "tail", 1.0, where);
    std::vector<float> buf(static_cast<size_t>(std::lround((length + tail) * sr)), 0.0f);

    const json& instruments = m.contains("instruments") ? m["instruments"] : json::object();
    if (!m.contains("tracks") || !m["tracks"].is_array()) fail(where, "needs a list of \"tracks\"");
    std::vector<LayerSpec> layers;
    for (size_t ti = 0; ti < m["tracks"].size(); ++ti) {
        const json& tr = m["tracks"][ti];
        const std::string tw = where + " track " + std::to_string(ti + 1);
        checkKeys(tr, {"inst", "step", "notes", "gain", "transpose"}, tw);
        const std::string instName = text(tr, "inst", "", tw);
        if (!instruments.contains(instName)) fail(tw, "unknown instrument \"" + instName + "\"");
        const json& inst = instruments[instName];
        const std::string iw = where + " instrument " + instName;
        checkKeys(inst, {"layers", "gate", "gain", "transpose"}, iw);
        if (!inst.contains("layers") || !inst["layers"].is_array() || inst["layers"].empty())
            fail(iw, "needs a list of \"layers\"");
        const double gateFrac = number(inst, "gate", 0.9, iw);
        const double gain = number(inst, "gain", 1.0, iw) * number(tr, "gain", 1.0, tw);
        const double transpose = number(inst, "transpose", 0, iw) + number(tr, "transpose", 0, tw);
        const double step = number(tr, "step", 1.0, tw);
        if (step <= 0) fail(tw, "\"step\" (beats per token) must be positive");
        if (!tr.contains("notes")) fail(tw, "needs \"notes\"");
        const std::vector<std::string> toks = tokens(tr["notes"], tw);
        if (toks.empty()) fail(tw, "\"notes\" is empty");
        const double patternBeats = toks.size() * step;
        // The pattern must fit a whole number of times: 16 tokens with step 0.5 last 8 beats and
        // go 4 times into 32. The tolerance absorbs floating-point rounding in fractional steps.
        const double reps = beats / patternBeats;
        if (std::fabs(reps - std::round(reps)) > 1e-6 || std::round(reps) < 1)
            fail(tw, "the pattern lasts " + std::to_string(patternBeats) + " beats, which does not divide the piece's " +
                         std::to_string(beats) + " beats");

        std::vector<NoteEvent> events;
        const long total = std::lround(beats / step);
        bool lastWasNote = false;
        for (long s = 0; s < total; ++s) {
            std::string tok = toks[static_cast<size_t>(s) % toks.size()];
            if (tok == ".") {
                lastWasNote = false;
                continue;
            }
            if (tok == "-") {
                // A hold lengthens the latest note by one step, and several in a row add up. After
                // a rest it stays silent. As s runs on over the repeats, a pattern that begins
                // with "-" prolongs a note that ended the previous pass.
                if (lastWasNote) events.back().length += step * spb;
                continue;
            }
            NoteEvent ev;
            ev.start = s * step * spb;
            ev.length = step * spb;
            if (tok[0] == '^') { ev.velocity = 1.0; tok.erase(0, 1); }
            else if (tok[0] == '_') { ev.velocity = 0.55; tok.erase(0, 1); }
            std::string part;
            std::istringstream ps(tok);
            while (std::getline(ps, part, '+')) {
                double midi = 0;
                if (part == "x") ev.hz.push_back(261.6255653);
                else if (parseNoteName(part, midi)) ev.hz.push_back(noteToHz(midi));
                else fail(tw, "cannot read the note \"" + part + "\" (use C4, F#5, Bb3, x, '.', '-')");
            }
            events.push_back(ev);
            lastWasNote = true;
        }
        for (size_t e = 0; e < events.size(); ++e) {
            for (double hz : events[e].hz) {
                LayerContext ctx;
                ctx.transpose = transpose;
                ctx.baseFreq = hz;
                // The gate is the part before the release: a 0.5 s note at the default 0.9 is held
                // for 0.45 s.
                ctx.gate = events[e].length * gateFrac;
                ctx.offset = events[e].start;
                ctx.velocity = events[e].velocity * gain;
                for (size_t li = 0; li < inst["layers"].size(); ++li) {
                    // Track, event and layer shift the seed to vary the noise, while the notes of
                    // one chord share it.
                    ctx.seed = seed + static_cast<uint32_t>(ti * 100003 + e * 101 + li * 7);
                    layers.clear();
                    parseLayer(inst["layers"][li], ctx, iw + " layer " + std::to_string(li + 1), layers);
                    for (const auto& L : layers) renderLayer(L, buf, sr, loop);
                }
            }
        }
    }
    return buf;
}

}  // namespace gh::sfx::detail
