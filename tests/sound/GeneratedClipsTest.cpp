// Checks on the clips the build generated into the assets folder: every key the game plays is
// there, audible, not clipped, of sensible length, and exactly what its recipe renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Recipe.h"
#include "Wav.h"

namespace fs = std::filesystem;
using namespace gh::sfx;

namespace {

const fs::path kRecipes = GH_SOUND_RECIPES_DIR;
const fs::path kAssets = GH_SOUND_ASSETS_DIR;

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

double rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double acc = 0;
    for (size_t i = from; i < to; ++i) acc += double(s[i]) * s[i];
    return std::sqrt(acc / double(to - from)) / 32768.0;
}

// Strongest autocorrelation period between 70 and 700 Hz, over the loudest stretch of a clip.
double roughPitch(const WavData& w) {
    const size_t win = w.sampleRate / 25;  // 40 ms
    size_t best = 0;
    double bestRms = 0;
    for (size_t at = 0; at + win < w.samples.size(); at += win / 2) {
        const double r = rms(w.samples, at, at + win);
        if (r > bestRms) bestRms = r, best = at;
    }
    double bestCorr = -1;
    int bestLag = 0;
    for (int lag = w.sampleRate / 700; lag <= w.sampleRate / 70; ++lag) {
        double c = 0;
        for (size_t i = best; i + lag < best + win; ++i) c += double(w.samples[i]) * w.samples[i + lag];
        if (c > bestCorr) bestCorr = c, bestLag = lag;
    }
    return bestLag ? double(w.sampleRate) / bestLag : 0;
}

// Pitch of each voiced 30 ms frame (10 ms apart), by normalised autocorrelation of the signal
// low-passed below the formants; quiet or not clearly periodic frames are left out. A lag whose
// half correlates nearly as well is taken as twice the period.
std::vector<double> pitchTrack(const WavData& w) {
    std::vector<double> x(w.samples.size());
    const double a = 1.0 - std::exp(-2.0 * 3.141592653589793 * 500.0 / w.sampleRate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        s1 += (w.samples[i] - s1) * a;
        s2 += (s1 - s2) * a;
        x[i] = s2;
    }
    const size_t win = w.sampleRate * 3 / 100, hop = w.sampleRate / 100;
    const int minLag = w.sampleRate / 700, maxLag = w.sampleRate / 70;
    auto energy = [&](size_t at) {
        double e = 0;
        for (size_t i = at; i < at + win; ++i) e += x[i] * x[i];
        return e;
    };
    double loudest = 0;
    for (size_t at = 0; at + win + maxLag < x.size(); at += hop) loudest = std::max(loudest, energy(at));
    std::vector<double> track;
    for (size_t at = 0; at + win + maxLag < x.size(); at += hop) {
        if (energy(at) < 0.1 * loudest) continue;
        std::vector<double> corr(maxLag + 1, 0.0);
        int bestLag = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double c = 0, e0 = 0, e1 = 0;
            for (size_t i = at; i < at + win; ++i) {
                c += x[i] * x[i + lag], e0 += x[i] * x[i], e1 += x[i + lag] * x[i + lag];
            }
            corr[lag] = c / std::sqrt(e0 * e1 + 1e-9);
            if (!bestLag || corr[lag] > corr[bestLag]) bestLag = lag;
        }
        if (corr[bestLag] < 0.7) continue;
        while (bestLag / 2 >= minLag && corr[bestLag / 2] > 0.95 * corr[bestLag]) bestLag /= 2;
        track.push_back(double(w.sampleRate) / bestLag);
    }
    return track;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

class GeneratedClips : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        keys_ = readKeyList(kRecipes / "keys.txt");
        book_ = loadRecipes(kRecipes);
    }
    static std::vector<std::string> keys_;
    static RecipeBook book_;

    static WavData load(const std::string& key) {
        WavData w;
        std::string why;
        const fs::path p = kAssets / (key + ".wav");
        EXPECT_TRUE(decodeWav(readFile(p), w, &why)) << p << ": " << why;
        return w;
    }
};
std::vector<std::string> GeneratedClips::keys_;
RecipeBook GeneratedClips::book_;

}  // namespace

TEST_F(GeneratedClips, KeyListIsSortedUniqueAndEveryKeyHasARecipe) {
    ASSERT_FALSE(keys_.empty());
    EXPECT_TRUE(std::is_sorted(keys_.begin(), keys_.end()));
    EXPECT_EQ(std::adjacent_find(keys_.begin(), keys_.end()), keys_.end());
    for (const auto& k : keys_) {
        EXPECT_TRUE(startsWith(k, "Effect_") || startsWith(k, "Voice_") || startsWith(k, "BGM_")) << k;
        EXPECT_TRUE(book_.clips.count(k)) << "no recipe for " << k;
    }
    // The numbered voices the lobby draws from.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(std::binary_search(keys_.begin(), keys_.end(), "Voice_Silver_Touch_" + std::to_string(i)));
}

TEST_F(GeneratedClips, EveryClipIsAudibleUnclippedAndOfSensibleLength) {
    for (const auto& key : keys_) {
        SCOPED_TRACE(key);
        const WavData w = load(key);
        ASSERT_EQ(w.channels, 1);
        const bool music = startsWith(key, "BGM_");
        EXPECT_EQ(w.sampleRate, music ? 22050 : 44100);
        const double secs = double(w.samples.size()) / w.sampleRate;
        const bool loop = book_.clips.at(key).value("loop", music);
        if (music && loop) {
            EXPECT_GE(secs, 20.0);
            EXPECT_LE(secs, 40.0);
        } else {
            EXPECT_GE(secs, 0.03);
            EXPECT_LE(secs, music ? 10.0 : 3.0);
        }
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LE(peak, int(32767 * 0.75)) << "peaks above about -2.5 dBFS";
        EXPECT_GE(peak, int(32767 * 0.4)) << "peaks below about -8 dBFS";
        EXPECT_GT(rms(w.samples), 0.02) << "too quiet: RMS under -34 dBFS";
        // Music must not fall silent for long anywhere (a second-long window at a time).
        if (music) {
            for (size_t at = 0; at + w.sampleRate <= w.samples.size() - (loop ? 0 : w.sampleRate); at += w.sampleRate)
                EXPECT_GT(rms(w.samples, at, at + w.sampleRate), 0.01) << "quiet second at " << at / w.sampleRate;
        }
    }
}

TEST_F(GeneratedClips, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const auto& key : keys_) {
        if (!book_.clips.at(key).value("loop", startsWith(key, "BGM_"))) continue;
        SCOPED_TRACE(key);
        ++loops;
        const WavData w = load(key);
        const auto& s = w.samples;
        ASSERT_GT(s.size(), 4000u);
        // The step across the seam must look like the steps near it: within the 99th percentile
        // of the sample-to-sample steps of the 1000 samples on either side.
        std::vector<int> steps;
        for (size_t i = s.size() - 1000; i + 1 < s.size(); ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
        for (size_t i = 0; i + 1 < 1000; ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
        std::sort(steps.begin(), steps.end());
        const int local = steps[steps.size() * 99 / 100];
        const int seam = std::abs(int(s.front()) - int(s.back()));
        EXPECT_LE(seam, local) << "seam step " << seam << ", 99th percentile of steps near it " << local;
        // And the sound carries over: no fade to silence before the restart (a short breath
        // between phrases is fine, so the floor is low: -50 dBFS over 50 ms).
        const size_t edge = w.sampleRate / 20;
        EXPECT_GT(rms(s, s.size() - edge), 0.003);
        EXPECT_GT(rms(s, 0, edge), 0.003);
    }
    EXPECT_GE(loops, 5);  // four music loops and the colour-bomb loop
}

TEST_F(GeneratedClips, FilesAreExactlyWhatTheRecipesRender) {
    // The generator ran in its own process at build time; rendering again here must give the
    // same bytes (deterministic, and the files are up to date with the recipes).
    for (const auto& key : keys_) {
        SCOPED_TRACE(key);
        const Clip c = renderClip(book_, key);
        EXPECT_TRUE(encodeWav(c.samples, c.sampleRate) == readFile(kAssets / (key + ".wav")));
    }
}

TEST_F(GeneratedClips, AllClipsTogetherStaySmall) {
    uintmax_t total = 0;
    for (const auto& key : keys_) total += fs::file_size(kAssets / (key + ".wav"));
    EXPECT_LT(total, 25u * 1024 * 1024);
}

TEST_F(GeneratedClips, CorwinSpeaksLowerThanSilver) {
    const double corwin = roughPitch(load("Voice_Corwin_Touch_1"));
    const double silver = roughPitch(load("Voice_Silver_Touch_1"));
    EXPECT_GT(corwin, 80);
    EXPECT_LT(corwin, 200);
    EXPECT_GT(silver, 1.6 * corwin);
}

TEST_F(GeneratedClips, VoiceLinesFollowTheirContour) {
    struct Line {
        const char* key;
        bool rises;  // false: falls
    };
    const Line lines[] = {
        {"Voice_Btn_Lock_CommingSoon", false},  // help: a kind "not yet", falling
        {"Voice_Silver_Touch_1", true},         // touch: a curious "hm?", rising
        {"Voice_Silver_UseBomb", true},         // cheer
        {"Voice_Silver_Touch_3", false},        // grumble
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.key);
        const std::vector<double> track = pitchTrack(load(l.key));
        ASSERT_GE(track.size(), 9u);
        const size_t third = track.size() / 3;
        const double first = median({track.begin(), track.begin() + third});
        const double last = median({track.end() - third, track.end()});
        if (l.rises) EXPECT_GT(last, first * 1.1) << first << " Hz -> " << last << " Hz";
        else EXPECT_LT(last, first / 1.1) << first << " Hz -> " << last << " Hz";
    }
}
