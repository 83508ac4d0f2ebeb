/*
 * Builds recipe books from short inline JSON and checks what renderClip makes of them: clip
 * length, peak level, loop seam, music timing, repeatability and voice lines. The path is the same
 * throughout: addRecipeText fills a book, then renderClip turns one key of it into samples. Some
 * mistakes have to surface in the first step, before any clip is rendered. Mistakes are thrown as
 * RecipeError, and its message is checked for both the source name and the cause.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Recipe.h"

using gh::sfx::addRecipeText;
using gh::sfx::Clip;
using gh::sfx::RecipeBook;
using gh::sfx::RecipeError;
using gh::sfx::renderClip;

namespace {

// A RecipeError from loading passes straight through to the caller. The mistakes test relies on
// that, and on the source name given here.
RecipeBook book(const std::string& text) {
    RecipeBook b;
    addRecipeText(b, text, "test.json");
    return b;
}

// Gives 0 for an empty clip. The magnitude is taken as int because that of -32768 does not fit in
// int16_t.
int peakOf(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

}  // namespace

TEST(Recipe, LayerClipHasItsLengthAndPeakLevel) {
    const RecipeBook b = book(R"({ "clips": { "Tone": {
        "peak_db": -6,
        "layers": [ { "wave": "sine", "freq": "A4", "dur": 0.1, "env": [0.01, 0.1, 0.5, 0.05] } ] } } })");
    const Clip c = renderClip(b, "Tone");
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_FALSE(c.loop);
    // The release comes after "dur" instead of being cut out of it: 0.1 s + 0.05 s = 0.15 s, which
    // is 6615 samples.
    EXPECT_EQ(c.samples.size(), size_t(std::lround(0.15 * 44100)));
    // -6 dB is a factor of 10^(-6/20) = 0.5012, so the loudest sample should lie near 16423.
    EXPECT_NEAR(peakOf(c.samples), 0.5012 * 32767, 40);
    EXPECT_EQ(c.samples.front(), 0);  // one-shots start and end silent: no click
    EXPECT_EQ(c.samples.back(), 0);
}

TEST(Recipe, FamiliesAddTranspositionsAndOverrideFields) {
    const RecipeBook b = book(R"({
        "templates": { "ping": { "transpose": 2, "peak_db": -4,
            "layers": [ { "wave": "sine", "freq": 440, "dur": 0.05 } ] } },
        "clips": { "Low": { "base": "ping" }, "High": { "base": "ping", "transpose": 3, "peak_db": -5 } } })");
    // "transpose" adds up along the base while other fields replace the template's: Low keeps 2,
    // High gets 2 + 3 = 5, and its peak_db is -5, not -9.
    EXPECT_EQ(b.clips.at("Low")["transpose"].get<double>(), 2);
    EXPECT_EQ(b.clips.at("High")["transpose"].get<double>(), 5);
    EXPECT_EQ(b.clips.at("High")["peak_db"].get<double>(), -5);
    EXPECT_TRUE(b.clips.at("High").contains("layers"));
    // The book holds clips already merged with their template, so "base" is gone once loading is
    // done.
    EXPECT_FALSE(b.clips.at("High").contains("base"));
}

TEST(Recipe, LoopCarriesTheTailAcrossTheSeam) {
    // The note starts half-way and rings past the end; in a loop its tail continues at the start.
    const RecipeBook b = book(R"({ "clips": { "Loop": { "loop": true, "length": 0.2,
        "layers": [ { "wave": "sine", "freq": 300, "start": 0.1, "dur": 0.1, "env": [0.01, 1.0, 1.0, 0.08] } ] } } })");
    const Clip c = renderClip(b, "Loop");
    ASSERT_TRUE(c.loop);
    // "length" fixes the size at 8820 samples although the note rings until 0.1 + 0.1 + 0.08 =
    // 0.28 s. The 0.08 s beyond the end has to be mixed in at the start.
    ASSERT_EQ(c.samples.size(), size_t(0.2 * 44100));
    // Sample 200 is about 4.5 ms in, long before the note itself starts at sample 4410, so only
    // the wrapped tail can make it loud.
    EXPECT_GT(std::abs(int(c.samples[200])), 1000);  // the wrapped release
    // A full-scale 300 Hz sine moves by up to about 1400 between neighbouring samples, so the
    // limit allows an ordinary step but not a jump.
    EXPECT_LT(std::abs(int(c.samples.back()) - int(c.samples.front())), 1500);
}

TEST(Recipe, MusicLengthFollowsTempoMeterAndBars) {
    const RecipeBook b = book(R"({
        "instruments": { "beep": { "layers": [ { "wave": "triangle", "env": [0.005, 0.2, 0.5, 0.05] } ] } },
        "clips": { "BGM_Test": { "music": { "tempo": 120, "meter": 4, "bars": 2,
            "tracks": [ { "inst": "beep", "step": 1, "notes": "C4 E4 G4 - | C5+E5 . x ." } ] } } } })");
    const Clip c = renderClip(b, "BGM_Test");
    EXPECT_EQ(c.sampleRate, 22050);
    // The recipe sets neither "loop" nor a sample rate; music defaults to looping at 22050 Hz.
    EXPECT_TRUE(c.loop);
    // 2 bars of 4 beats at 120 beats a minute last 8 * 0.5 = 4 s.
    EXPECT_EQ(c.samples.size(), size_t(4.0 * 22050));
}

TEST(Recipe, SameRecipeRendersTheSameSamples) {
    const std::string text = R"({ "clips": { "Noise": {
        "layers": [ { "wave": "noise", "dur": 0.05, "filter": { "type": "bandpass", "cutoff": 2000 } },
                    { "wave": "noise", "freq": 900, "dur": 0.05 } ] } } })";
    // Each side loads its own book and renders in the same process, so noise that carried
    // generator state from one render to the next would differ here.
    EXPECT_EQ(renderClip(book(text), "Noise").samples, renderClip(book(text), "Noise").samples);
}

TEST(Recipe, VoiceLinesRenderIncludingHummedSyllables) {
    const RecipeBook b = book(R"({
        "speakers": { "Low": { "pitch": 120 } },
        "contours": { "up": [[0, 0], [1, 5]] },
        "clips": { "Voice_Test": { "voice": { "speaker": "Low", "text": "hm-mu? shi-ka-n, yo~!", "contour": "up" } } } })");
    const Clip c = renderClip(b, "Voice_Test");
    EXPECT_GT(c.samples.size(), 44100u / 2);
    // No peak_db is given, so this pins the default level: 0.7079 is -3 dB.
    EXPECT_NEAR(peakOf(c.samples), 0.7079 * 32767, 40);
}

TEST(Recipe, MistakesAreReportedWithTheClipAndTheCause) {
    struct Case {
        const char* text;
        const char* key;       // clip to render; empty: loading itself fails
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {R"({ "clips": { "A": { "layers": [ { "wave": "sine", "frq": 440 } ] } } })", "A", "unknown field \"frq\""},
        {R"({ "clips": { "A": { "layers": [ { "wave": "sinus" } ] } } })", "A", "unknown wave"},
        {R"({ "clips": { "A": { "base": "nothing" } } })", "", "unknown template \"nothing\""},
        {R"({ "clips": { "A": { "layers": [ { "freq": "H4" } ] } } })", "A", "note name"},
        {R"({ "clips": { "A": { "loop": true, "layers": [ { "freq": 440 } ] } } })", "A", "needs a \"length\""},
        {R"({ "clips": { "A": { "layers": [ { "freq": 440, "env": [0.1, 0.1] } ] } } })", "A", "[attack, decay, sustain, release]"},
        {R"({ "clips": { "A": { "voice": { "speaker": "Nobody", "text": "a" } } } })", "", "unknown speaker"},
        {R"({ "speakers": { "S": {} }, "clips": { "A": { "voice": { "speaker": "S", "text": "ka-kt" } } } })", "A",
         "syllable without a vowel"},
        {R"({ "instruments": { "i": { "layers": [ {} ] } }, "clips": { "A": { "music": { "meter": 4, "bars": 1,
            "tracks": [ { "inst": "i", "step": 1, "notes": "C4 D4 E4" } ] } } } })", "A", "does not divide"},
        {R"({ "instruments": { "i": { "layers": [ {} ] } }, "clips": { "A": { "music": { "meter": 4, "bars": 1,
            "tracks": [ { "inst": "i", "step": 1, "notes": "C4 D4 Q4 E4" } ] } } } })", "A", "cannot read the note \"Q4\""},
        {R"({ "clips": { "A": { } )", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string message;
        try {
            RecipeBook b = book(c.text);
            // An empty key skips rendering, so loading must throw by itself. With a key, either
            // step may throw.
            if (*c.key) renderClip(b, c.key);
        } catch (const RecipeError& e) {
            message = e.what();
        }
        // If nothing was thrown, message is still empty and both checks fail.
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << "\n  gave: " << message;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(message.rfind("test.json", 0), 0u) << message;
    }
}

TEST(Recipe, AKeyDefinedInTwoFilesIsRefused) {
    RecipeBook b;
    addRecipeText(b, R"({ "clips": { "A": { "layers": [ { "freq": 440 } ] } } })", "one.json");
    try {
        addRecipeText(b, R"({ "clips": { "A": { "layers": [ { "freq": 220 } ] } } })", "two.json");
        FAIL() << "duplicate accepted";
    } catch (const RecipeError& e) {
        // The message must name the file that defined the key first, so the book has to remember
        // where each clip came from.
        EXPECT_NE(std::string(e.what()).find("already defined in one.json"), std::string::npos) << e.what();
    }
}
