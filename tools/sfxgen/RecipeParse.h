// Shared by the recipe readers of effects, voices and music; not part of the tool's interface.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Recipe.h"
#include "Synth.h"

namespace gh::sfx::detail {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what);

// Rejects fields outside `allowed` (a typo in a hand-edited recipe should not pass silently).
// Fields named "about" or starting with '_' are notes for people and always allowed.
void checkKeys(const json& obj, std::initializer_list<const char*> allowed, const std::string& where);

double number(const json& obj, const char* key, double fallback, const std::string& where);
std::string text(const json& obj, const char* key, const std::string& fallback, const std::string& where);

// "A4" = MIDI 69; accepts C..B, an optional '#' or 'b', and an octave. Returns false if malformed.
bool parseNoteName(const std::string& s, double& midi);
// A frequency given as Hz or as a note name.
double frequency(const json& v, const std::string& where);

uint32_t hashSeed(const std::string& s);

// How a layer object is placed: as part of an effect, or as one note of an instrument.
struct LayerContext {
    double transpose = 0;     // semitones added to every pitch
    double baseFreq = 0;      // > 0: instrument note; the layer's "ratio" multiplies it
    double gate = -1;         // >= 0: the note's gate length, used unless the layer sets "dur"
    double offset = 0;        // s added to the layer's start
    double velocity = 1;      // gain factor
    uint32_t seed = 1;
};

// Expands one layer object (with its "repeat" and "arp") into sounding layers.
void parseLayer(const json& obj, const LayerContext& ctx, const std::string& where,
                std::vector<LayerSpec>& out);

std::vector<float> renderVoice(const json& voice, int sampleRate, uint32_t seed, const std::string& where);

// Renders a whole piece; its length follows from tempo, meter and bars. With `loop` the tails
// of the last notes continue at the start, so the end joins the start without a seam.
std::vector<float> renderMusic(const json& music, int sampleRate, bool loop, uint32_t seed,
                               const std::string& where);

}  // namespace gh::sfx::detail
