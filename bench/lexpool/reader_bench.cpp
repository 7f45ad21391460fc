// The text reader beside a plain read of the same files: about 200 MB of
// generated HTML-like text (tags, entities, paragraphs) in a temporary
// folder, in the page cache, read through FILEREADOK/GOTABUFFERFUL with big
// buffer-fuls, and through read() into a 32 KB buffer. Prints MB/s of both
// and the reader's share of the plain read's throughput (also against a
// plain read timed in turn with each case); also with a
// 1006-entry tag table and with two select-within pairs; and over 10,000
// small files eight folders deep.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/OwnRuntimeFolder.h"
#include "lexpool.h"

namespace {

// Generates two corpora on first use, times the reader and a plain read over them, and prints the
// rates side by side. Each case goes through Measure, which leaves its best rates in two maps
// keyed by case name; main turns the maps into the report once the benchmarks have run. Both
// corpora share one temporary folder, which is also drive C, so the Linux and DOS name lists lead
// to the same files. TheCorpus sets the environment for the library and so has to run before the
// first settings call. Library settings persist from one case to the next, so the reader cases
// begin with DefaultSettings.
constexpr int kFiles = 100;
constexpr std::size_t kFileSize = 2 << 20;  // 2 MiB each, 200 MiB in all

struct Corpus {
  std::string dir;
  std::vector<std::string> linux_names, dos_names;
  std::size_t bytes = 0;
};

std::string Paragraph(std::mt19937& rng) {
  static const char* words[] = {"the", "language", "of", "texts", "corpus", "word", "reader", "and", "study",
                                "analysis", "is", "a", "in", "concordance", "with", "tools", "for", "to"};
  static const char* tags[] = {"<b>", "</b>", "<i>", "</i>", "<a href=\"page.htm\">", "</a>", "<br>", "<span class=\"x\">",
                               "</span>"};
  static const char* entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;"};
  std::string p = "<p>";
  int n = 40 + static_cast<int>(rng() % 80);
  for (int i = 0; i < n; ++i) {
    unsigned r = rng() % 100;
    // Of 100 draws, 0 to 7 put a tag before the word, 8 to 10 an entity, and the rest leave the
    // word bare.
    if (r < 8) p += tags[rng() % 9];
    else if (r < 11) p += entities[rng() % 5];
    p += words[rng() % 18];
    p += (rng() % 12 == 0) ? ". " : " ";
  }
  p += "</p>\r\n";
  return p;
}

Corpus& TheCorpus() {
  // Built once, on the first call, and never deleted, so the exit handler registered below can
  // still read dir from it.
  static Corpus* c = [] {
    auto* c = new Corpus;
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, so dir is
    // copied from the pattern only after that call.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/reader-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    c->dir = pattern;
    // The temporary stream is closed at the end of this statement, so the drive table is complete
    // on disk before its path goes into the environment.
    std::ofstream(c->dir + "/drives.ini") << "[drives]\nC = " << c->dir << "\n";
    ::setenv("QUILLARET_DRIVES", (c->dir + "/drives.ini").c_str(), 1);
    ::setenv("QUILLARET_SUITE", ("reader-bench-" + std::to_string(getpid())).c_str(), 1);
    // The fixed seed gives the same text on each run, which keeps results comparable between runs.
    std::mt19937 rng(12345);
    for (int f = 0; f < kFiles; ++f) {
      std::string text = "<html><head><title>Text " + std::to_string(f) + "</title></head>\r\n<body>\r\n";
      // The last paragraph may carry a file somewhat past or short of kFileSize, so the byte total
      // adds up the real text sizes instead of kFiles * kFileSize.
      while (text.size() < kFileSize - 200) {
        if (rng() % 40 == 0) text += "<h2>Section " + std::to_string(rng() % 1000) + "</h2>\r\n";
        text += Paragraph(rng);
      }
      text += "</body></html>\r\n";
      std::string name = "t" + std::to_string(f) + ".htm";
      std::ofstream(c->dir + "/" + name, std::ios::binary) << text;
      c->linux_names.push_back(c->dir + "/" + name);
      // Drive C is the corpus folder, so C:\t0.htm and dir/t0.htm are the same file. Both lists
      // must stay in step for the two reads to cover the same bytes.
      c->dos_names.push_back("C:\\" + name);
      c->bytes += text.size();
    }
    // Removes the small corpus as well, since it lives under the same folder. The error_code
    // overload keeps a failed removal from throwing during exit.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TheCorpus().dir, ec);
    });
    return c;
  }();
  return *c;
}

// Many small files, as a corpus of documentation pages is: 10,000 files of
// 4 to 40 KB, eight folders deep, cut from generated text.
constexpr int kSmallFiles = 10000;

Corpus& TheSmallCorpus() {
  static Corpus* c = [] {
    // The big corpus is built first even if only small-file cases are run: it supplies the folder,
    // the environment and the text to cut from.
    Corpus& big = TheCorpus();
    auto* c = new Corpus;
    c->dir = big.dir;
    std::string text;
    {
      std::ifstream in(big.linux_names[0], std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::mt19937 rng(777);
    const std::string folders = "share/doc/packages/manual/html";
    for (int f = 0; f < kSmallFiles; ++f) {
      // Puts 100 files in each last folder: file 1234 becomes part1/sect2/page1234.htm.
      const std::string rel = folders + "/part" + std::to_string(f / 1000) + "/sect" + std::to_string(f / 100 % 10);
      std::filesystem::create_directories(c->dir + "/" + rel);
      const std::size_t size = 4096 + rng() % (36 * 1024 + 1);
      // Sizes run from 4096 to 40960 bytes. The start stays below text.size() - size, so substr
      // returns the full size and the byte count is exact. A cut can fall inside a tag.
      const std::size_t from = rng() % (text.size() - size);
      const std::string name = rel + "/page" + std::to_string(f) + ".htm";
      std::ofstream(c->dir + "/" + name, std::ios::binary) << text.substr(from, size);
      c->linux_names.push_back(c->dir + "/" + name);
      std::string dos = "C:\\" + name;
      for (char& ch : dos)
        if (ch == '/') ch = '\\';
      c->dos_names.push_back(dos);
      c->bytes += size;
    }
    return c;
  }();
  return *c;
}

// Best rate in MB/s by case name. A case left out by a benchmark filter has no entry, which main
// tests before printing.
std::map<std::string, double> g_mbs;
// The plain read timed in turn with each case (on a shared machine the load
// changes between the cases): the best of each, and the case's share of it.
std::map<std::string, double> g_plain_beside;

void PlainRead(Corpus& c);

// Each pass times the case and then a plain read of the same corpus, and the fastest of each is
// kept, since other load only slows a pass down. The names given here are the keys that main looks
// up.
template <typename F>
void Measure(benchmark::State& state, const std::string& name, F read_all, Corpus& c = TheCorpus()) {
  read_all(c);  // warm the page cache
  double best = 0, best_plain = 0;
  auto mbs = [&c](auto&& read) {
    auto t0 = std::chrono::steady_clock::now();
    read(c);
    // Decimal megabytes per second: 210,000,000 bytes in 0.1 s give 2100.
    return c.bytes / 1e6 / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    best = std::max(best, mbs(read_all));
    // The plain read is kept out of the time the benchmark library reports; its rate comes from
    // the clock in mbs.
    state.PauseTiming();
    best_plain = std::max(best_plain, mbs(PlainRead));
    state.ResumeTiming();
  }
  // Gives the library's own bytes-per-second figure, which covers all passes, unlike the best pass
  // stored below.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  g_mbs[name] = best;
  g_plain_beside[name] = best_plain;
}

void PlainRead(Corpus& c) {
  static char buf[32768];
  for (const std::string& n : c.linux_names) {
    int fd = ::open(n.c_str(), O_RDONLY);
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0) benchmark::DoNotOptimize(buf[0]);
    ::close(fd);
  }
}

void ReaderRead(Corpus& c) {
  for (const std::string& n : c.dos_names) {
    // A file that fails to open ends the program, because its bytes would still be counted in
    // c.bytes and raise the rate.
    if (FILEREADOK(1, n.c_str(), 0) != 0) std::abort();
    const TTextFileData* d = TEXTFILEDATA();
    while (!d->AtEndOfFile) GOTABUFFERFUL(31745);
    benchmark::DoNotOptimize(d->BufferStart[0]);
  }
}

// Undoes what an earlier case may have left switched on. The select-within strings stay set, but
// selecting itself is turned off.
void DefaultSettings() {
  SETTEXTSELECTINGWITHIN(0);
  SETTAGWANTED(0);
  GETTEXTSETTINGS()->IgnoreTags = 1;
  std::strcpy(GETTEXTSETTINGS()->TagsToIgnore, "<*>");
}

void BM_PlainRead(benchmark::State& state) { Measure(state, "plain", PlainRead); }

void BM_Reader(benchmark::State& state) {
  // Called for its side effect: left to Measure's default argument, the drive table and suite
  // would be set only after DefaultSettings had called the library.
  TheCorpus();
  DefaultSettings();
  Measure(state, "reader", ReaderRead);
}

// 1005 entries from the tag file and one marker added by the library.
void TagTable1006() {
  // Three tags here and 1002 numbered ones, <t1000> to <t2001>, make the 1005 entries checked
  // below.
  std::string tags = "<p>\r\n</p>\r\n<b>\r\n";
  for (int i = 0; tags.size() < 1 || i < 1002; ++i) tags += "<t" + std::to_string(1000 + i) + ">\r\n";
  std::ofstream(TheCorpus().dir + "/tags.lst", std::ios::binary | std::ios::trunc) << tags;
  SETTAGFILENAME("C:\\tags.lst");
  if (N_TAGWORDS() != 1005) std::abort();
  // The marker has to be in the settings before CHECKADDITIONSTOTAGCOLL is called. Counting from
  // 0, the file's entries end at 1004, so a word at index 1005 shows that one was added.
  std::strcpy(GETTEXTSETTINGS()->StartOfHeading, "<h2>");
  CHECKADDITIONSTOTAGCOLL();
  SETTAGWANTED(1);
  if (GETTAGCOLLECTIONWORD(1005) == nullptr) std::abort();
}

void BM_ReaderTagTable1006(benchmark::State& state) {
  TheCorpus();
  DefaultSettings();
  TagTable1006();
  Measure(state, "tags1006", ReaderRead);
  SETTAGWANTED(0);
}

void BM_ReaderTwoSelectPairs(benchmark::State& state) {
  TheCorpus();
  DefaultSettings();
  // Each big file has one title and one body, so both pairs find a match in every file of this
  // corpus.
  SETTEXTSELECTWITHINSTARTSTRING(1, "<body>");
  SETTEXTSELECTWITHINENDSTRING(1, "</body>");
  SETTEXTSELECTWITHINSTARTSTRING(2, "<title>");
  SETTEXTSELECTWITHINENDSTRING(2, "</title>");
  SETTEXTSELECTINGWITHIN(1);
  Measure(state, "twopairs", ReaderRead);
  SETTEXTSELECTINGWITHIN(0);
}

void BM_PlainReadSmallFiles(benchmark::State& state) { Measure(state, "plain-small", PlainRead, TheSmallCorpus()); }

void BM_ReaderSmallFiles(benchmark::State& state) {
  Corpus& c = TheSmallCorpus();
  DefaultSettings();
  Measure(state, "reader-small", ReaderRead, c);
}

void BM_ReaderSmallFilesTagTable1006(benchmark::State& state) {
  Corpus& c = TheSmallCorpus();
  DefaultSettings();
  TagTable1006();
  Measure(state, "tags1006-small", ReaderRead, c);
  SETTAGWANTED(0);
}

// A fixed count makes each function run its loop once with five passes. With a count chosen by the
// library, trial calls would also run and each would overwrite the rates in the maps.
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReaderTagTable1006)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReaderTwoSelectPairs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainReadSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReaderSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReaderSmallFilesTagTable1006)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  quill::bench::OwnRuntimeFolder runtime;
  if (!runtime.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Indexing adds a zero entry when the plain case did not run, and the whole big-file section is
  // then skipped.
  const double plain = g_mbs["plain"];
  if (plain > 0) {
    std::printf("\ncorpus: %.1f MB in %d files\n", TheCorpus().bytes / 1e6, kFiles);
    std::printf("plain read (32 KB):          %8.1f MB/s\n", plain);
    const char* names[][2] = {{"reader", "reader, <*> ignored:"}, {"tags1006", "reader, 1006-entry tag table:"},
                              {"twopairs", "reader, two select pairs:"}};
    for (auto& n : names)
      if (g_mbs.count(n[0]))
        std::printf("%-29s %8.1f MB/s  (%.0f %% of plain read; %.0f %% of the plain read timed in turn with it, %.1f MB/s)\n",
                    n[1], g_mbs[n[0]], 100 * g_mbs[n[0]] / plain, 100 * g_mbs[n[0]] / g_plain_beside[n[0]],
                    g_plain_beside[n[0]]);
  }
  const double plain_small = g_mbs["plain-small"];
  if (plain_small > 0 && g_mbs.count("reader-small")) {
    const Corpus& s = TheSmallCorpus();
    std::printf("\nsmall files: %.1f MB in %d files, 8 folders deep\n", s.bytes / 1e6, kSmallFiles);
    // Bytes over rate gives seconds for the corpus, then microseconds a file: 220 MB at 2200 MB/s
    // take 0.1 s, or 10 us for each of 10,000 files.
    std::printf("plain read (32 KB):          %8.1f MB/s  (%.1f us a file)\n", plain_small,
                s.bytes / 1e6 / plain_small / kSmallFiles * 1e6);
    std::printf("reader, <*> ignored:         %8.1f MB/s  (%.1f us a file, %.0f %% of plain read; %.0f %% of the plain read timed in turn with it, %.1f MB/s)\n",
                g_mbs["reader-small"], s.bytes / 1e6 / g_mbs["reader-small"] / kSmallFiles * 1e6,
                100 * g_mbs["reader-small"] / plain_small, 100 * g_mbs["reader-small"] / g_plain_beside["reader-small"],
                g_plain_beside["reader-small"]);
    // Printed only inside this block, so a filter must also keep the plain and default small-file
    // cases for this line to appear.
    if (g_mbs.count("tags1006-small"))
      std::printf("reader, 1006-entry tag table: %8.1f MB/s  (%.1f us a file, %.0f %% of the plain read timed in turn with it, %.1f MB/s)\n",
                  g_mbs["tags1006-small"], s.bytes / 1e6 / g_mbs["tags1006-small"] / kSmallFiles * 1e6,
                  100 * g_mbs["tags1006-small"] / g_plain_beside["tags1006-small"], g_plain_beside["tags1006-small"]);
  }
  return 0;
}
