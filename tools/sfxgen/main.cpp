// gh_sfxgen: renders every sound clip of the game from its recipe into <out>/<Key>.wav.
//
//   gh_sfxgen --recipes content/sound --keys content/sound/keys.txt --out build/assets/Sound
//             [--stamp FILE] [--only KEY]
//
// Every key of the key list must have a recipe; a missing or broken recipe stops the build
// with a message naming the file and the clip.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Recipe.h"
#include "Wav.h"

namespace {

// Exit code 2 is kept for a bad command line; a run that starts and then fails returns 1.
int usage() {
    std::fprintf(stderr,
                 "usage: gh_sfxgen --recipes DIR --keys FILE --out DIR [--stamp FILE] [--only KEY]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // An empty string means the option was not given. The first three must be set, while an empty
    // stamp writes no stamp and an empty only renders the whole list.
    std::string recipes, keysFile, outDir, stamp, only;
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the flag and moves i onto it, so the loop does not read the
        // value as a flag. It returns false when the flag is the last argument, which ends in the
        // usage text.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        const std::string a = argv[i];
        bool ok = true;
        if (a == "--recipes") ok = value(recipes);
        else if (a == "--keys") ok = value(keysFile);
        else if (a == "--out") ok = value(outDir);
        else if (a == "--stamp") ok = value(stamp);
        else if (a == "--only") ok = value(only);
        else ok = false;
        if (!ok) return usage();
    }
    if (recipes.empty() || keysFile.empty() || outDir.empty()) return usage();

    const auto t0 = std::chrono::steady_clock::now();
    try {
        const gh::sfx::RecipeBook book = gh::sfx::loadRecipes(recipes);
        const std::vector<std::string> keys = gh::sfx::readKeyList(keysFile);
        // Keys become file names: letters, digits and '_' only (the build lists the outputs the same way).
        for (const auto& k : keys) {
            // The lambda takes unsigned char because std::isalnum is undefined for negative char
            // values. An empty key is refused too, as it would name a file ".wav".
            const bool plain = !k.empty() && std::all_of(k.begin(), k.end(), [](unsigned char c) {
                return std::isalnum(c) || c == '_';
            });
            if (!plain) {
                std::fprintf(stderr, "gh_sfxgen: %s: bad sound key \"%s\" (letters, digits and _ only)\n",
                             keysFile.c_str(), k.c_str());
                return 1;
            }
        }
        // Missing recipes are gathered first, so one run names them all instead of stopping at the
        // first.
        std::vector<std::string> missing;
        for (const auto& k : keys)
            if (!book.clips.count(k)) missing.push_back(k);
        if (!missing.empty()) {
            for (const auto& k : missing) std::fprintf(stderr, "gh_sfxgen: no recipe for sound key %s\n", k.c_str());
            return 1;
        }
        // The reverse case, a recipe without a listed key, only prints a note and the run goes on.
        const std::set<std::string> listed(keys.begin(), keys.end());
        for (const auto& [k, _] : book.clips)
            if (!listed.count(k))
                std::fprintf(stderr, "gh_sfxgen: note: recipe %s (%s) is not in the key list; not written\n",
                             k.c_str(), book.fileOf.at(k).c_str());

        // The checks above cover the whole key list even with --only, so a gap in another clip
        // still stops a single-clip run.
        std::vector<std::string> todo;
        for (const auto& k : keys)
            if (only.empty() || k == only) todo.push_back(k);
        if (todo.empty()) {
            std::fprintf(stderr, "gh_sfxgen: %s is not in the key list\n", only.c_str());
            return 1;
        }
        // Made before the threads start, parents included; a directory that already exists is
        // fine.
        std::filesystem::create_directories(outDir);

        // Clips are independent, so they render side by side; the result does not depend on it.
        std::vector<std::string> errors(todo.size());
        // Both vectors get their full size here and each index belongs to one worker, so the
        // threads write their slots without a lock.
        std::vector<size_t> bytes(todo.size(), 0);
        // hardware_concurrency may return 0 when the count is unknown, hence the lower bound: 0
        // gives 1 worker, 4 gives 4, 16 gives 8.
        const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        for (unsigned w = 0; w < workers; ++w) {
            pool.emplace_back([&, w] {
                // Workers stride through the list: with 20 clips and 8 workers, worker 3 takes 3,
                // 11 and 19. A worker whose number is past the end does nothing.
                for (size_t i = w; i < todo.size(); i += workers) {
                    // Errors are caught per clip, since an exception leaving a thread function
                    // would end the process. The worker then goes on with its next clip.
                    try {
                        const gh::sfx::Clip clip = gh::sfx::renderClip(book, todo[i]);
                        const auto path = std::filesystem::path(outDir) / (todo[i] + ".wav");
                        std::string why;
                        if (!gh::sfx::writeWav(path, clip.samples, clip.sampleRate, &why))
                            errors[i] = path.string() + ": " + why;
                        // Header plus two bytes per sample: 22050 samples make 44144 bytes.
                        bytes[i] = 44 + clip.samples.size() * 2;
                    } catch (const gh::sfx::RecipeError& e) {
                        errors[i] = e.what();
                    } catch (const std::exception& e) {
                        errors[i] = todo[i] + " (" + book.fileOf.at(todo[i]) + "): " + e.what();
                    }
                }
            });
        }
        // The slots may be read only after every worker has been joined.
        for (auto& t : pool) t.join();
        bool failed = false;
        size_t total = 0;
        // Messages come out in key list order, whichever thread finished first.
        for (size_t i = 0; i < todo.size(); ++i) {
            if (!errors[i].empty()) {
                std::fprintf(stderr, "gh_sfxgen: %s\n", errors[i].c_str());
                failed = true;
            }
            total += bytes[i];
        }
        // Returning before the stamp is written means a failed run leaves the stamp untouched,
        // though clips already written stay on disk.
        if (failed) return 1;
        if (!stamp.empty()) {
            std::ofstream s(stamp, std::ios::trunc);
            s << todo.size() << " clips, " << total << " bytes\n";
        }
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("gh_sfxgen: %zu clips, %.1f MB in %.2f s\n", todo.size(), total / 1048576.0, secs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gh_sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
