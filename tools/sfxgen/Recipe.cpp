/*
 * Turns JSON sound recipes into finished 16-bit clips. Loading stores each clip in the book with
 * its template, speaker, contour and instruments already filled in, so rendering needs nothing but
 * the book and a key. Rendering expands the layer objects into LayerSpecs, takes a buffer from the
 * music or voice renderer if the clip has such a part, mixes in the layers, applies the echo and
 * converts to samples. The field helpers in detail also serve the music renderer; they report a
 * bad field by throwing a RecipeError whose text names the place, which callers make longer as
 * they go deeper.
 */
#include "Recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "RecipeParse.h"

namespace gh::sfx {
namespace detail {

void fail(const std::string& where, const std::string& what) { throw RecipeError(where + ": " + what); }

void checkKeys(const json& obj, std::initializer_list<const char*> allowed, const std::string& where) {
    if (!obj.is_object()) fail(where, "expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        if (k == "about" || (!k.empty() && k[0] == '_')) continue;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
            fail(where, "unknown field \"" + k + "\"");
    }
}

// A missing key gives the fallback, but a key holding another type fails, even null, so a wrong
// value is never quietly replaced by the default.
double number(const json& obj, const char* key, double fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

std::string text(const json& obj, const char* key, const std::string& fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

// Reads letter, optional accidental, optional minus and octave digits from left to right, and
// writes midi only on success. Letters must be upper case, and the shortest name is a letter and a
// digit.
bool parseNoteName(const std::string& s, double& midi) {
    // Semitones above C, indexed from 'A'. A and B come out as 9 and 11 because octaves start at
    // C, so A4 lies above C4.
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return false;
    int semi = kSemis[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#') { ++semi; ++i; }
    else if (s[i] == 'b') { --semi; ++i; }
    if (i >= s.size()) return false;
    bool neg = false;
    if (s[i] == '-') { neg = true; ++i; }
    if (i >= s.size()) return false;
    int oct = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        oct = oct * 10 + (s[i] - '0');
    }
    if (neg) oct = -oct;
    // A4 gives 12 * 5 + 9 = 69 and Bb3 gives 12 * 4 + 11 - 1 = 58. C-1 is 0, and Cb4 gives 59, the
    // same key as B3.
    midi = 12.0 * (oct + 1) + semi;
    return true;
}

double frequency(const json& v, const std::string& where) {
    if (v.is_number()) return v.get<double>();
    double midi = 0;
    if (v.is_string() && parseNoteName(v.get<std::string>(), midi)) return noteToHz(midi);
    fail(where, "a frequency must be a number of Hz or a note name such as \"A4\"");
}

// 32-bit FNV-1a over the bytes. It depends on the text alone, so a clip gets the same seed on each
// run. A hash of 0 becomes 1, so the result is never zero.
uint32_t hashSeed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h ? h : 1u;
}

namespace {

Wave parseWave(const std::string& w, const std::string& where) {
    if (w == "sine") return Wave::Sine;
    if (w == "triangle") return Wave::Triangle;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "pulse") return Wave::Pulse;
    if (w == "noise") return Wave::Noise;
    fail(where, "unknown wave \"" + w + "\" (sine, triangle, square, saw, pulse, noise)");
}

Envelope parseEnv(const json& e, const std::string& where) {
    Envelope env;
    if (e.is_array()) {
        if (e.size() != 4 || !std::all_of(e.begin(), e.end(), [](const json& x) { return x.is_number(); }))
            fail(where, "\"env\" as a list is [attack, decay, sustain, release]");
        env.attack = e[0].get<double>();
        env.decay = e[1].get<double>();
        env.sustain = e[2].get<double>();
        env.release = e[3].get<double>();
    } else {
        checkKeys(e, {"a", "d", "s", "r"}, where + " env");
        env.attack = number(e, "a", env.attack, where);
        env.decay = number(e, "d", env.decay, where);
        env.sustain = number(e, "s", env.sustain, where);
        env.release = number(e, "r", env.release, where);
    }
    if (env.attack < 0 || env.decay < 0 || env.release < 0 || env.sustain < 0 || env.sustain > 1)
        fail(where, "envelope times must be >= 0 and sustain within 0..1");
    return env;
}

FilterSpec parseFilter(const json& f, const std::string& where) {
    checkKeys(f, {"type", "cutoff", "cutoff_end", "q", "time"}, where + " filter");
    FilterSpec s;
    const std::string type = text(f, "type", "lowpass", where);
    if (type == "lowpass") s.type = FilterType::Lowpass;
    else if (type == "highpass") s.type = FilterType::Highpass;
    else if (type == "bandpass") s.type = FilterType::Bandpass;
    else fail(where, "unknown filter type \"" + type + "\" (lowpass, highpass, bandpass)");
    if (f.contains("cutoff")) s.cutoff = frequency(f["cutoff"], where);
    if (f.contains("cutoff_end")) s.cutoffEnd = frequency(f["cutoff_end"], where);
    s.q = number(f, "q", s.q, where);
    s.time = number(f, "time", s.time, where);
    if (s.cutoff <= 0 || s.q <= 0) fail(where, "filter cutoff and q must be positive");
    return s;
}

}  // namespace

// Fills one base LayerSpec from the object, checks it, and then copies it once per repeat and arp
// note with shifted pitch, start, gain and seed. The results are appended, so out keeps what
// earlier calls put there.
void parseLayer(const json& obj, const LayerContext& ctx, const std::string& where,
                std::vector<LayerSpec>& out) {
    checkKeys(obj, {"wave", "freq", "freq_end", "ratio", "ratio_end", "sweep", "sweep_time", "start",
                    "dur", "env", "gain", "gain_db", "duty", "vibrato", "fm", "filter", "seed",
                    "repeat", "arp"},
              where);
    LayerSpec base;
    base.wave = parseWave(text(obj, "wave", "sine", where), where);
    // An instrument note sets the pitch first: with C4 at 261.63 Hz, a ratio of 2 gives 523.25 Hz.
    // A "freq" read below replaces it, so such a layer ignores the note but is still transposed.
    if (ctx.baseFreq > 0) {
        base.freq = ctx.baseFreq * number(obj, "ratio", 1.0, where);
        if (obj.contains("ratio_end")) base.freqEnd = ctx.baseFreq * number(obj, "ratio_end", 1.0, where);
    }
    // Frequency 0 makes renderLayer draw a new random value for each sample. Inside an instrument,
    // noise keeps the note's frequency and holds its values at that rate.
    if (obj.contains("freq")) base.freq = frequency(obj["freq"], where);
    else if (ctx.baseFreq <= 0 && base.wave == Wave::Noise) base.freq = 0;  // plain white noise
    if (obj.contains("freq_end")) base.freqEnd = frequency(obj["freq_end"], where);
    const std::string sw = text(obj, "sweep", "exp", where);
    if (sw != "exp" && sw != "lin") fail(where, "\"sweep\" is \"exp\" or \"lin\"");
    base.expSweep = sw == "exp";
    base.sweepTime = number(obj, "sweep_time", -1, where);
    base.start = ctx.offset + number(obj, "start", 0, where);
    // The layer's own "dur" wins, then the gate of the note; 0.1 s applies when neither is given.
    base.dur = obj.contains("dur") || ctx.gate < 0 ? number(obj, "dur", 0.1, where) : ctx.gate;
    if (obj.contains("env")) base.env = parseEnv(obj["env"], where);
    base.gain = number(obj, "gain", 1.0, where);
    if (obj.contains("gain_db")) base.gain *= std::pow(10.0, number(obj, "gain_db", 0, where) / 20.0);
    base.gain *= ctx.velocity;
    base.duty = number(obj, "duty", 0.5, where);
    if (obj.contains("vibrato")) {
        const json& v = obj["vibrato"];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            fail(where, "\"vibrato\" is [rate Hz, depth semitones]");
        base.vibRate = v[0].get<double>();
        base.vibDepth = v[1].get<double>();
    }
    if (obj.contains("fm")) {
        const json& fm = obj["fm"];
        checkKeys(fm, {"ratio", "index", "index_end"}, where + " fm");
        base.fmRatio = number(fm, "ratio", 1.0, where);
        base.fmIndex = number(fm, "index", 1.0, where);
        // A negative end index means the index stays constant, as sweep() then returns its start
        // value.
        base.fmIndexEnd = number(fm, "index_end", -1, where);
    }
    if (obj.contains("filter")) base.filter = parseFilter(obj["filter"], where);
    // A "seed" in the recipe replaces the one from the context, so each note of an instrument then
    // repeats the same noise.
    base.seed = obj.contains("seed") ? static_cast<uint32_t>(number(obj, "seed", 1, where)) : ctx.seed;
    if (base.dur < 0 || base.start < 0) fail(where, "\"start\" and \"dur\" must be >= 0");
    if (base.wave != Wave::Noise && base.freq <= 0) fail(where, "an oscillator needs a positive \"freq\"");

    int count = 1;
    double every = 0, stepSemis = 0, stepGain = 1;
    if (obj.contains("repeat")) {
        const json& r = obj["repeat"];
        checkKeys(r, {"count", "every", "transpose", "gain"}, where + " repeat");
        count = static_cast<int>(number(r, "count", 1, where));
        every = number(r, "every", 0.1, where);
        stepSemis = number(r, "transpose", 0, where);
        stepGain = number(r, "gain", 1, where);
        if (count < 1 || count > 64 || every < 0) fail(where, "\"repeat\" needs 1..64 copies and every >= 0");
    }
    // A single 0 stands for no arp, so the loop below runs once per repeat.
    std::vector<double> arpNotes{0.0};
    double arpStep = 0, arpGate = 1;
    if (obj.contains("arp")) {
        const json& a = obj["arp"];
        checkKeys(a, {"notes", "step", "gate"}, where + " arp");
        if (!a.contains("notes") || !a["notes"].is_array() || a["notes"].empty())
            fail(where, "\"arp\" needs a list of \"notes\" in semitones");
        arpNotes.clear();
        for (const json& n : a["notes"]) {
            if (!n.is_number()) fail(where, "arp notes are semitone numbers");
            arpNotes.push_back(n.get<double>());
        }
        arpStep = number(a, "step", 0.08, where);
        arpGate = number(a, "gate", 1.0, where);
        if (arpStep <= 0 || arpGate <= 0) fail(where, "arp step and gate must be positive");
    }

    // Each repeat plays the whole arp, so 2 repeats of 3 notes give 6 layers. With every 0.5,
    // transpose 12, arp notes 0, 4, 7 and step 0.08, the last copy starts 0.5 + 2 * 0.08 = 0.66 s
    // later and 12 + 7 = 19 semitones higher.
    for (int k = 0; k < count; ++k) {
        for (size_t j = 0; j < arpNotes.size(); ++j) {
            LayerSpec L = base;
            const double semis = ctx.transpose + k * stepSemis + arpNotes[j];
            const double mul = std::pow(2.0, semis / 12.0);
            L.freq *= mul;
            // The end pitch moves by the same factor, which keeps the interval of the sweep. A
            // value that is not positive is left alone, so a negative no-sweep mark survives.
            if (L.freqEnd > 0) L.freqEnd *= mul;
            L.start += k * every + j * arpStep;
            // Arp notes take their length from the arp step, not from "dur" or the note's gate.
            if (obj.contains("arp")) L.dur = arpStep * arpGate;
            L.gain *= std::pow(stepGain, k);
            L.seed = base.seed + static_cast<uint32_t>(k * 131 + j * 7);
            out.push_back(L);
        }
    }
}

}  // namespace detail

using detail::json;

namespace {

// Resolves the template first, by recursion, and lays the clip's own fields over it. The depth
// limit is what ends a circle of templates; a straight chain that still needs a base at depth 9
// fails in the same way.
json resolveBase(const json& clip, const json& templates, const std::string& where, int depth = 0) {
    if (!clip.contains("base")) return clip;
    if (depth > 8) detail::fail(where, "templates refer to each other in a circle");
    if (!clip["base"].is_string()) detail::fail(where, "\"base\" names a template");
    const std::string name = clip["base"].get<std::string>();
    if (!templates.is_object() || !templates.contains(name))
        detail::fail(where, "unknown template \"" + name + "\"");
    json merged = resolveBase(templates[name], templates, where + " (template " + name + ")", depth + 1);
    json patch = clip;
    patch.erase("base");
    // Transpositions add up, so a family can be built as a template plus a pitch step per key.
    if (merged.contains("transpose") && patch.contains("transpose") && merged["transpose"].is_number() &&
        patch["transpose"].is_number())
        patch["transpose"] = merged["transpose"].get<double>() + patch["transpose"].get<double>();
    // merge_patch merges nested objects field by field, replaces lists whole, and removes a field
    // the clip sets to null. The transpositions must be summed before it, or the clip's value
    // would simply overwrite the template's.
    merged.merge_patch(patch);
    merged.erase("base");
    return merged;
}

}  // namespace

// Templates, speakers, contours and instruments are looked up within the same file, so files do
// not share them, while clip keys must be unique across the whole book.
void addRecipeText(RecipeBook& book, const std::string& textIn, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(textIn);
    } catch (const json::parse_error& e) {
        throw RecipeError(fileName + ": not valid JSON: " + e.what());
    }
    detail::checkKeys(doc, {"templates", "speakers", "contours", "instruments", "clips"}, fileName);
    if (!doc.contains("clips") || !doc["clips"].is_object()) detail::fail(fileName, "needs a \"clips\" object");
    const json templates = doc.value("templates", json::object());
    const json speakers = doc.value("speakers", json::object());
    const json contours = doc.value("contours", json::object());
    const json instruments = doc.value("instruments", json::object());

    for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it) {
        const std::string& key = it.key();
        const std::string where = fileName + ": " + key;
        if (book.clips.count(key))
            detail::fail(where, "already defined in " + book.fileOf[key]);
        // Templates come first, so a speaker, contour or music block inherited from one is
        // resolved by the steps below as well.
        json clip = resolveBase(it.value(), templates, where);
        if (clip.contains("voice")) {
            json& v = clip["voice"];
            if (v.contains("speaker") && v["speaker"].is_string()) {
                const std::string name = v["speaker"].get<std::string>();
                if (!speakers.contains(name)) detail::fail(where, "unknown speaker \"" + name + "\"");
                v["speaker"] = speakers[name];
            }
            if (v.contains("contour") && v["contour"].is_string()) {
                const std::string name = v["contour"].get<std::string>();
                if (!contours.contains(name)) detail::fail(where, "unknown contour \"" + name + "\"");
                v["contour"] = contours[name];
            }
        }
        if (clip.contains("music")) {
            // The file's instruments are the base and the piece's own go over them, so a piece can
            // change single fields of a shared instrument under the same name.
            json inst = instruments;
            if (clip["music"].contains("instruments")) inst.merge_patch(clip["music"]["instruments"]);
            clip["music"]["instruments"] = inst;
        }
        book.clips[key] = clip;
        book.fileOf[key] = fileName;
    }
}

RecipeBook loadRecipes(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw RecipeError(dir.string() + ": no such recipe folder");
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting fixes the order of loading, and with it which of two
    // files is named as the first to define a key.
    std::sort(files.begin(), files.end());
    RecipeBook book;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) throw RecipeError(f.string() + ": cannot be read");
        std::ostringstream ss;
        ss << in.rdbuf();
        addRecipeText(book, ss.str(), f.filename().string());
    }
    return book;
}

Clip renderClip(const RecipeBook& book, const std::string& key) {
    auto it = book.clips.find(key);
    if (it == book.clips.end()) throw RecipeError(key + ": no recipe");
    const json& c = it->second;
    const std::string where = book.fileOf.at(key) + ": " + key;
    detail::checkKeys(c, {"rate", "length", "peak_db", "transpose", "layers", "echo", "loop", "voice", "music"},
                      where);
    Clip clip;
    const bool isMusic = c.contains("music");
    clip.sampleRate = static_cast<int>(detail::number(c, "rate", isMusic ? 22050 : 44100, where));
    if (clip.sampleRate < 8000 || clip.sampleRate > 96000) detail::fail(where, "\"rate\" out of range");
    if (c.contains("loop") && !c["loop"].is_boolean()) detail::fail(where, "\"loop\" is true or false");
    clip.loop = c.value("loop", isMusic);
    const int sr = clip.sampleRate;
    // The seed comes from the key, so rendering is repeatable, but renaming a clip can change its
    // noise.
    const uint32_t seed = detail::hashSeed(key);

    double echoDelay = 0, echoFb = 0, echoMix = 0;
    if (c.contains("echo")) {
        const json& e = c["echo"];
        detail::checkKeys(e, {"delay", "feedback", "mix"}, where + " echo");
        echoDelay = detail::number(e, "delay", 0.15, where);
        echoFb = detail::number(e, "feedback", 0.3, where);
        echoMix = detail::number(e, "mix", 0.3, where);
        if (echoDelay <= 0) detail::fail(where, "echo delay must be positive");
    }

    std::vector<LayerSpec> layers;
    if (c.contains("layers")) {
        if (!c["layers"].is_array()) detail::fail(where, "\"layers\" is a list");
        detail::LayerContext ctx;
        ctx.transpose = detail::number(c, "transpose", 0, where);
        for (size_t i = 0; i < c["layers"].size(); ++i) {
            ctx.seed = seed + static_cast<uint32_t>(i * 7919);
            detail::parseLayer(c["layers"][i], ctx, where + " layer " + std::to_string(i + 1), layers);
        }
    }

    std::vector<float> buf;
    if (isMusic) {
        buf = detail::renderMusic(c["music"], sr, clip.loop, seed, where);
    } else if (c.contains("voice")) {
        buf = detail::renderVoice(c["voice"], sr, seed, where);
    }
    // The length reaches to the last end among the buffer and the layers, plus the echo tail. A
    // layer ending at 0.5 s with the default echo delay 0.15 and feedback 0.3 gives 0.5 + 6 * 0.15
    // = 1.4 s. A loop adds no tail because its echo wraps round.
    double end = buf.size() / double(sr);
    for (const auto& L : layers) end = std::max(end, L.end());
    if (echoMix > 0 && !clip.loop) end += echoTail(echoDelay, echoFb);
    if (c.contains("length")) end = detail::number(c, "length", end, where);
    else if (clip.loop && !isMusic) detail::fail(where, "a looping clip needs a \"length\"");
    if (end <= 0 || end > 120) detail::fail(where, "the clip has no length (or more than 120 s)");
    // Music keeps the size renderMusic chose, so a loop still ends on its last beat; other clips
    // are padded with silence or cut to the length.
    if (!isMusic) buf.resize(static_cast<size_t>(std::lround(end * sr)), 0.0f);
    if (buf.empty()) detail::fail(where, "nothing to render");

    for (const auto& L : layers) renderLayer(L, buf, sr, clip.loop);
    // The echo has to follow the layers in order to repeat them, and the conversion comes last
    // because it scales to the final peak. Loops are not faded at the edges, since that would
    // leave a dip at the joint.
    if (echoMix > 0) applyEcho(buf, sr, echoDelay, echoFb, echoMix, clip.loop);
    clip.samples = toPcm(std::move(buf), detail::number(c, "peak_db", -3.0, where), !clip.loop, sr);
    return clip;
}

// Trims blanks and tabs at both ends, and the '\r' of files with Windows line ends. '#' starts a
// comment only as the first visible character, so "key # note" is kept whole.
std::vector<std::string> readKeyList(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw RecipeError(file.string() + ": cannot be read");
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        keys.push_back(line.substr(b));
    }
    return keys;
}

}  // namespace gh::sfx
