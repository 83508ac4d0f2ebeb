// gh_stagebot: plays stages headless, each with several seeds, several plays at a time (one
// process per play), and reports cleared or not, moves left, score and stars. Usage in
// content/stages/README.md; scripts/stagebot runs the full sweep.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Resources.h"
#include "tools/stagebot/Bot.h"
#include "tools/stagebot/Report.h"

namespace fs = std::filesystem;

namespace {

// Goes to stdout when ParseArgs stops for --help, and to stderr after the message when an argument
// is wrong.
const char kUsage[] =
    "gh_stagebot: plays stages headless through the turn loop and reports how they end.\n"
    "  --src DIR         stage sources (default: content/stages of this tree)\n"
    "  --assets DIR      built assets, for the messages (default: this build's)\n"
    "  --stages LIST     stage numbers, e.g. 1-20,38 (default: every stage of the list)\n"
    "  --seeds N         seeds 1..N for each stage (default 10)\n"
    "  --seed S          one seed only\n"
    "  --jobs J          plays at a time (default: the cores)\n"
    "  --shard K/N       only the stages at positions K, K+N, K+2N, ... of the list\n"
    "  --out DIR         write bot-results.tsv, bot-table.md and bot-plot.png there\n"
    "  --check           exit 1 when a stage is cleared with none of its seeds, or a play ends\n"
    "                    in a fault (a board that never rests, a crash, an error logged)\n"
    "  --more-seeds N    a stage that no seed cleared is played again with the seeds after\n"
    "                    them, up to seed N, before it counts as never cleared\n"
    "  --until-goals     end each play when its goals are met (no finale: no stars, the\n"
    "                    score without the finale's); enough for --check, and faster\n"
    "  --quiet           no line per play\n"
    "  --timeout S       a play that runs longer is stopped and reported (default 120)\n";

// The command line as ParseArgs leaves it. The three paths start from values fixed at build time,
// so the tool runs without arguments. An empty stages list means every stage of the compiled
// content; main resolves that, because the list is known only after compiling.
struct Options {
  fs::path src = GH_STAGE_SOURCES;
  fs::path chapters = GH_CHAPTER_TABLE;
  fs::path assets = GH_ASSETS_DIR;
  std::vector<int> stages;
  std::vector<uint64_t> seeds;
  // 0 means not given; ParseArgs then puts in the number of cores, so PlayAll gets at least 1.
  int jobs = 0;
  // Shards count from 0. The default 0 of 1 keeps the whole list, since any position modulo 1 is
  // 0.
  int shardK = 0, shardN = 1;
  fs::path out;
  bool check = false;
  bool quiet = false;
  double timeout = 120;
  int moreSeeds = 0;
  bool untilGoals = false;
};

// Reads a list such as "1-20,38" into 1, 2, ... 20, 38, in the order written; a number given twice
// is kept twice. Appends to out as it goes, so after a false return out may already hold the parts
// before the bad one.
bool ParseList(const std::string& text, std::vector<int>& out) {
  size_t pos = 0;
  // The <= lets an empty last part through to std::stoi, which throws on it: "1,2," and an empty
  // text are refused instead of quietly accepted.
  while (pos <= text.size()) {
    const size_t comma = text.find(',', pos);
    const std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    const size_t dash = part.find('-');
    try {
      size_t used = 0;
      const int a = std::stoi(part.substr(0, dash), &used);
      // std::stoi stops at the first character that is no digit, so the count of characters used
      // must reach the dash or the end. "3x-5" uses 1 character where the dash is at 2, and is
      // refused.
      if (used != (dash == std::string::npos ? part.size() : dash)) return false;
      int b = a;
      if (dash != std::string::npos) {
        const std::string tail = part.substr(dash + 1);
        b = std::stoi(tail, &used);
        if (used != tail.size()) return false;
      }
      // Refuses backward ranges and stage numbers below 1. "1--3" ends here too, as its tail reads
      // as -3.
      if (b < a || a < 1) return false;
      for (int i = a; i <= b; ++i) out.push_back(i);
    } catch (...) {
      return false;
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return !out.empty();
}

// Fills o from the arguments. False with an empty error means that help was asked for; false with
// a text means a wrong argument, and main picks the exit code by that difference.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
  int seeds = 10;
  // -1 stands for not given; --seed itself takes nothing below 1.
  long long oneSeed = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read the value
    // as an option of its own.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    // Reads a whole number of at least min. The throw joins the exceptions of std::stoll (no
    // digits, out of range) in one catch, so "abc", "12x" and a too small number give the same
    // message.
    auto number = [&](long long& n, long long min) {
      std::string v;
      if (!value(v)) return false;
      try {
        size_t used = 0;
        n = std::stoll(v, &used);
        if (used != v.size() || n < min) throw 0;
      } catch (...) {
        error = a + " needs a number of at least " + std::to_string(min) + ", not \"" + v + "\"";
        return false;
      }
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--src") {
      if (!value(v)) return false;
      o.src = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assets = v;
    } else if (a == "--chapters") {
      if (!value(v)) return false;
      o.chapters = v;
    } else if (a == "--stages") {
      if (!value(v)) return false;
      if (!ParseList(v, o.stages)) {
        error = "--stages needs a list like 1-20,38, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--seeds") {
      if (!number(n, 1)) return false;
      seeds = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!number(n, 1)) return false;
      oneSeed = n;
    } else if (a == "--jobs") {
      if (!number(n, 1)) return false;
      o.jobs = static_cast<int>(n);
    } else if (a == "--more-seeds") {
      if (!number(n, 1)) return false;
      o.moreSeeds = static_cast<int>(n);
    } else if (a == "--timeout") {
      if (!number(n, 1)) return false;
      o.timeout = static_cast<double>(n);
    } else if (a == "--shard") {
      if (!value(v)) return false;
      if (std::sscanf(v.c_str(), "%d/%d", &o.shardK, &o.shardN) != 2 || o.shardN < 1 || o.shardK < 0 ||
          o.shardK >= o.shardN) {
        error = "--shard needs K/N with 0 <= K < N, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--out") {
      if (!value(v)) return false;
      o.out = v;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--until-goals") {
      o.untilGoals = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--help" || a == "-h") {
      error = "";
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // --seed wins over --seeds whichever comes first on the command line, because the seed list is
  // built only after all arguments are read.
  if (oneSeed > 0) o.seeds = {static_cast<uint64_t>(oneSeed)};
  else
    for (int s = 1; s <= seeds; ++s) o.seeds.push_back(static_cast<uint64_t>(s));
  // hardware_concurrency may return 0 when the number of cores is unknown; at least one play must
  // run or PlayAll would never start a job.
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return true;
}

struct Job {
  int stage = 0;
  uint64_t seed = 0;
};

// A play under way in a child process. fd is the read end of the child's pipe and out gathers what
// has come through it so far. PlayAll closes fd and waits for pid before it drops the entry.
struct Running {
  Job job;
  pid_t pid = -1;
  int fd = -1;
  std::string out;
  std::chrono::steady_clock::time_point started;
};

// Plays every job, `jobs` at a time, each in a child process of its own (the game manager is a
// single instance, and a play that crashes takes only itself down).
std::vector<stagebot::Result> PlayAll(stagebot::Session& session, const std::vector<Job>& all, const Options& o) {
  // Filled in the order in which plays finish, which with several at a time need not be the order
  // of the jobs.
  std::vector<stagebot::Result> results;
  std::deque<Job> todo(all.begin(), all.end());
  std::vector<Running> running;
  auto report = [&](const stagebot::Result& r) {
    results.push_back(r);
    if (o.quiet) return;
    std::printf("stage %3d seed %2llu: %-5s %2d of %2d moves left, %6d points, %d stars, %3d turns, %.2f s%s%s\n",
                r.stage, static_cast<unsigned long long>(r.seed), r.end.c_str(), r.movesLeft, r.movesGiven, r.score,
                r.stars, r.turns, r.seconds, r.firstError.empty() ? "" : "; error: ", r.firstError.c_str());
    std::fflush(stdout);
  };
  while (!todo.empty() || !running.empty()) {
    // Tops up the free places before waiting, so a finished play is replaced on the next turn of
    // the outer loop.
    while (!todo.empty() && static_cast<int>(running.size()) < o.jobs) {
      const Job j = todo.front();
      todo.pop_front();
      int p[2];
      if (pipe(p) != 0) {
        std::perror("pipe");
        std::exit(2);
      }
      // Empties the stdio buffer before the fork. The child would otherwise inherit unwritten text
      // and could print it a second time.
      std::fflush(stdout);
      const pid_t pid = fork();
      // The child plays one job, sends its result as a single line through the pipe and ends. It
      // never returns into the loop, which belongs to the parent.
      if (pid == 0) {
        close(p[0]);
        const stagebot::Result r = session.Play(j.stage, j.seed, o.untilGoals);
        const std::string line = stagebot::ToLine(r) + "\n";
        size_t done = 0;
        // write may take only part of the line, so it goes on from where the last call stopped. On
        // an error it gives up and the parent judges what arrived.
        while (done < line.size()) {
          const ssize_t w = write(p[1], line.data() + done, line.size() - done);
          if (w <= 0) break;
          done += static_cast<size_t>(w);
        }
        // _exit skips the exit handlers, static destructors and stdio flush that the child copied
        // from the parent.
        _exit(0);
      }
      // The parent must give up its copy of the write end, or read would never report the end of
      // the data. Doing it before the next fork also keeps later children from inheriting it,
      // which would hold the pipe open just the same.
      close(p[1]);
      running.push_back({j, pid, p[0], {}, std::chrono::steady_clock::now()});
    }
    // Built anew each round with the same order as running, so fds[i] belongs to running[i]; the
    // loop below relies on that.
    std::vector<pollfd> fds;
    for (const auto& r : running) fds.push_back({r.fd, POLLIN, 0});
    // Waits at most 200 ms, so the time limit is checked even while no child writes or ends.
    poll(fds.data(), fds.size(), 200);
    for (size_t i = 0; i < running.size();) {
      Running& r = running[i];
      bool finished = false;
      // A hang-up does not yet mean finished: bytes may still lie in the pipe. Only a read that
      // returns nothing ends the play, so a long result is gathered over several rounds.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        const ssize_t n = read(r.fd, buf, sizeof buf);
        if (n > 0) r.out.append(buf, static_cast<size_t>(n));
        else finished = true;
      }
      const double age = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.started).count();
      stagebot::Result res;
      res.stage = r.job.stage;
      res.seed = r.job.seed;
      // Setting the end here marks the result as complete, so the output of a stopped play is not
      // parsed below. With the default limit, a play still running after 120 s is killed and
      // reported as "timed out" with its age as its seconds.
      if (!finished && age > o.timeout) {
        kill(r.pid, SIGKILL);
        finished = true;
        res.end = "timed out";
        res.seconds = age;
      }
      if (!finished) {
        ++i;
        continue;
      }
      close(r.fd);
      int status = 0;
      // Collects the child so that it does not stay behind as a zombie, and gets the status that
      // tells a signal from a plain exit. The wait is short: the child was killed or its end of
      // the pipe is closed.
      waitpid(r.pid, &status, 0);
      if (res.end.empty()) {
        // Only the text before the first line end counts. If it does not parse, the child ended
        // before sending its result: res is cleared of anything the attempt filled in, then named
        // again from the job. A child ended by signal 11 gives "crashed (signal 11)".
        if (!stagebot::FromLine(r.out.substr(0, r.out.find('\n')), res)) {
          res = {};
          res.stage = r.job.stage;
          res.seed = r.job.seed;
          res.end = WIFSIGNALED(status) ? "crashed (signal " + std::to_string(WTERMSIG(status)) + ")" : "crashed";
          res.seconds = age;
        }
      }
      report(res);
      // Both lists lose the same position so that they stay in step. i stays put, because the next
      // play has moved into this place.
      fds.erase(fds.begin() + static_cast<long>(i));
      running.erase(running.begin() + static_cast<long>(i));
    }
  }
  return results;
}

}  // namespace

// Compiles the stages, plays them, then reports. Returns 2 for wrong arguments or stages that do
// not compile, 1 when --check is set and something was counted as bad, and 0 otherwise.
int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, o, error)) {
    if (error.empty()) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "gh_stagebot: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Set once before any play, so the children forked in PlayAll start with it.
  eng::Resources::SetRoot(o.assets);
  const stagemap::StageContent content = stagemap::CompileStageFolder(o.src.string());
  if (!content.errors.empty()) {
    for (const auto& e : content.errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "gh_stagebot: the stages under %s do not compile\n", o.src.string().c_str());
    return 2;
  }
  std::vector<int> list;
  if (o.stages.empty())
    for (const auto& s : content.stages) list.push_back(s.miIndex);
  else
    list = o.stages;
  std::vector<Job> jobs;
  for (size_t i = 0; i < list.size(); ++i) {
    // Positions count from 0: with 1/3 the stages at positions 1, 4, 7 and so on are played.
    // Running the shards 0 to N-1 covers the list exactly once.
    if (static_cast<int>(i % static_cast<size_t>(o.shardN)) != o.shardK) continue;
    for (uint64_t seed : o.seeds) jobs.push_back({list[i], seed});
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<stagebot::Result> results;
  {
    // One session serves both rounds of plays and ends with this block, before the wall time is
    // taken and the reports are made.
    stagebot::Session session(content);
    results = PlayAll(session, jobs, o);
    // Stages that no seed cleared get the seeds after theirs: one unlucky draw of seeds does not
    // make a stage broken, a stage that none of them clears is.
    if (o.moreSeeds > 0) {
      std::map<int, int> clears;
      // Adding 0 still creates the entry, which is how a stage without a clear gets into the map
      // and is found below.
      for (const auto& r : results) clears[r.stage] += r.cleared ? 1 : 0;
      // The second round starts after the highest seed already used, so no play is repeated. With
      // --seeds 10 and --more-seeds 30, a stage without a clear gets seeds 11 to 30; with
      // --more-seeds 10 it gets none.
      uint64_t last = 0;
      for (uint64_t s : o.seeds) last = std::max(last, s);
      std::vector<Job> again;
      for (const auto& [stage, n] : clears)
        if (n == 0)
          for (uint64_t seed = last + 1; seed <= static_cast<uint64_t>(o.moreSeeds); ++seed) again.push_back({stage, seed});
      if (!again.empty()) {
        const auto more = PlayAll(session, again, o);
        // Both rounds go into one list, so the summary and the check at the end count a clear from
        // either.
        results.insert(results.end(), more.begin(), more.end());
      }
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const auto chapters = stagebot::ReadChapters(o.chapters);
  const auto summary = stagebot::Summarise(results, content, chapters);
  // Adds up the time of the single plays, not the time that passed: with 8 plays at a time the sum
  // can come near 8 times wall.
  double cpu = 0;
  for (const auto& r : results) cpu += r.seconds;
  std::printf("%zu plays of %zu stages in %.1f s (%d at a time); %.2f s per play on average\n", results.size(),
              summary.size(), wall, o.jobs, results.empty() ? 0.0 : cpu / static_cast<double>(results.size()));

  if (!o.out.empty()) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    std::ofstream tsv(o.out / "bot-results.tsv");
    // The column names must keep to the order in which stagebot::ToLine writes its fields; PlayAll
    // reads the same format back with FromLine.
    tsv << "stage\tseed\tcleared\tend\tmoves\tmoves left\tscore\tstars\tturns\tframes\tseconds\terror\n";
    for (const auto& r : results) tsv << stagebot::ToLine(r) << "\n";
    std::ofstream md(o.out / "bot-table.md");
    // The seed count passed here and to the plot is that of the first round; seeds added by
    // --more-seeds are not in it.
    md << stagebot::TableMarkdown(summary, chapters, static_cast<int>(o.seeds.size()));
    if (!stagebot::DrawPlot(summary, chapters, o.out / "bot-plot.png", static_cast<int>(o.seeds.size())))
      std::fprintf(stderr, "gh_stagebot: the plot could not be drawn\n");
    std::printf("wrote %s\n", (o.out / "bot-table.md").string().c_str());
  }

  // Counts findings, not stages: a stage without a clear and with two faults adds 3. They are
  // printed with or without --check, which only decides whether they change the exit code.
  int bad = 0;
  for (const auto& s : summary) {
    if (s.clears == 0) {
      std::printf("stage %d: cleared with none of its %d seeds\n", s.stage, s.plays);
      ++bad;
    }
    for (const auto& f : s.faults) {
      std::printf("stage %d: %s\n", s.stage, f.c_str());
      ++bad;
    }
  }
  return o.check && bad > 0 ? 1 : 0;
}
