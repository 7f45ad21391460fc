// Random texts and random settings through the buffer-ful function (read
// buffer-ful by buffer-ful in memory) and, for some inputs, through the
// whole reader on a real file: every read ends, moves on, and delivers the
// file from its start position to its end once, nothing skipped.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "lexpool.h"
#include "lexpool/reader/Bufferful.h"
#include "tests/lexpool/reader/ReadLoop.h"

namespace {

using namespace quill::lexpool;
using quill::fuzz::FuzzInput;

// Texts and markers from one small alphabet, so that they meet.
const char kAlphabet[] = {'<', '>', '/', 'a', 'b', '&', ';', '\r', '\n', ' ', '[', ']', '|', 'x', '\0', 23, 24, 25, '*', 'b'};

// A text of at most max characters, shorter when the input runs out. Each byte picks a letter by
// its remainder: with 20 entries, 3 and 23 both give 'a'. The result can hold NULs.
std::string Word(FuzzInput& in, std::size_t max) {
  std::size_t n = in.InRange<std::size_t>(0, max);
  std::string s;
  for (std::size_t i = 0; i < n && in.Remaining() > 0; ++i)
    s.push_back(kAlphabet[in.Byte() % sizeof kAlphabet]);
  return s;
}

// The two fixed sizes have cases of their own, so that they come up far more often than a draw
// from the whole range would give them.
std::size_t Size(FuzzInput& in) {
  switch (in.InRange<int>(0, 3)) {
    case 0: return kMaxBufferful;
    case 1: return kSmallBufferful;
    default: return in.InRange<std::size_t>(1, kMaxBufferful);
  }
}

// Made on the first call and removed at exit. The string is never destroyed, because the exit
// handler still asks for it.
const std::string& Folder() {
  static const std::string* dir = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* d = new std::string(base + "/reader-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(*d);
    // Drive C is this folder, so the C:\t.txt that WholeReader opens is the t.txt it has written
    // here.
    std::ofstream(*d + "/drives.ini") << "[drives]\nC = " << *d << "\n";
    ::setenv("QUILLARET_DRIVES", (*d + "/drives.ini").c_str(), 1);
    ::setenv("QUILLARET_SUITE", ("reader-fuzz-" + std::to_string(getpid())).c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return d;
  }();
  return *dir;
}

// The same settings through the library's exports, the file through
// FILEREADOK and GOTABUFFERFUL.
void WholeReader(const ReaderSettings& s, const std::string& file, bool big, int32_t start) {
  // The library holds these settings between calls, so each run sets them all again; one left out
  // would carry over from an earlier input.
  SETTEXTSELECTINGATALL(0);
  SETTEXTSELECTINGWITHIN(s.SelectWithin);
  for (int k = 0; k < 2; ++k) {
    // The exports number the pairs from 1, the arrays from 0.
    SETTEXTSELECTWITHINSTARTSTRING(static_cast<int16_t>(k + 1), s.WithinStart[k].c_str());
    SETTEXTSELECTWITHINENDSTRING(static_cast<int16_t>(k + 1), s.WithinEnd[k].c_str());
    SETSECTIONCUTSTART(static_cast<int16_t>(k + 1), s.CutStart[k].c_str());
    SETSECTIONCUTEND(static_cast<int16_t>(k + 1), s.CutEnd[k].c_str());
  }
  SETCUTTING_SECTION(s.Cutting);
  SETCUTSTARTOFTEXTLINE(s.LineStartBlanks);
  TTextSettings* ts = GETTEXTSETTINGS();
  ts->IgnoreTags = s.IgnoreTags;
  // Clearing first removes what a longer list from an earlier run left behind the new one.
  std::memset(ts->TagsToIgnore, 0, sizeof ts->TagsToIgnore);
  std::memcpy(ts->TagsToIgnore, s.TagsToIgnore.data(), std::min<std::size_t>(s.TagsToIgnore.size(), 20));

  const std::string path = Folder() + "/t.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
  QUILL_FUZZ_CHECK_THAT(FILEREADOK(big, "C:\\t.txt", start) == 0, "the file opens");
  const TTextFileData* d = TEXTFILEDATA();
  // A start outside the file means its beginning: in a file of 100 bytes, 40 stays 40, while 100
  // becomes 0.
  const int32_t first = (start > 0 && start < static_cast<int32_t>(file.size())) ? start : 0;
  int32_t expect = first;
  for (int n = 0;; ++n) {
    QUILL_FUZZ_CHECK_THAT(d->LastReadOK, "reads succeed");
    // The limit turns a reader that never reaches the end into a failure instead of a hang.
    QUILL_FUZZ_CHECK_THAT(n < 1000000, "the read ends");
    if (d->BytesRead == 0) {
      QUILL_FUZZ_CHECK_THAT(file.empty() || first == static_cast<int32_t>(file.size()), "only an empty rest reads nothing");
      break;
    }
    QUILL_FUZZ_CHECK_THAT(d->BufferfulPos == expect, "each buffer-ful starts where the last one's delivery ended");
    if (d->AtEndOfFile) {
      QUILL_FUZZ_CHECK_THAT(d->NextPos == static_cast<int32_t>(file.size()), "the last buffer-ful ends the file");
      break;
    }
    QUILL_FUZZ_CHECK_THAT(d->NextPos > d->BufferfulPos, "NextPos grows");
    QUILL_FUZZ_CHECK_THAT(d->NextPos - d->BufferfulPos <= d->UsableLength, "delivered bytes are in the text");
    // What is delivered ends at NextPos, which may lie before the end of the text read. With a
    // buffer-ful at 0, a usable length of 10000 and a NextPos of 9990, the next one must start at
    // 9990, so that the last 10 bytes are read again and none is skipped.
    expect = d->NextPos;
    GOTABUFFERFUL(big ? 31745 : 10000);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The order of the draws below is the layout of the input. Moving or adding one changes what
  // every saved input means.
  FuzzInput in(data, size);
  ReaderSettings s;
  s.SelectWithin = in.Bool();
  s.Cutting = in.Bool();
  s.IgnoreTags = in.Bool();
  s.Translate = in.Bool();
  for (int k = 0; k < 2; ++k) {
    s.WithinStart[k] = Word(in, 6);
    s.WithinEnd[k] = Word(in, 6);
    // Half of the inputs get the start-of-file value here, which random words could not be relied
    // on to produce.
    s.CutStart[k] = in.Bool() ? std::string(kStartOfFile) : Word(in, 6);
    s.CutEnd[k] = Word(in, 6);
  }
  s.LineStartBlanks = in.Bool() ? 0 : in.InRange<uint16_t>(0, 40);
  s.TagsToIgnore = Word(in, 12);
  // The set drops duplicates and keeps the texts sorted; empty texts and those with a NUL are left
  // out.
  std::set<std::string> table;
  for (int n = in.InRange<int>(0, 12); n > 0; --n) {
    std::string t = Word(in, 8);
    if (!t.empty() && t.find('\0') == std::string::npos) table.insert(t);
  }
  s.TagTexts.assign(table.begin(), table.end());  // unsigned byte order
  for (int n = in.InRange<int>(0, 4); n > 0; --n) s.Translations.push_back({Word(in, 6), Word(in, 6)});
  s.TranslateLead = static_cast<unsigned char>(kAlphabet[in.Byte() % sizeof kAlphabet]);
  const std::size_t first = Size(in), next = Size(in);
  // One value in eight also goes through a real file, which costs far more than the reading in
  // memory.
  const bool whole = in.InRange<int>(0, 7) == 0;
  const std::size_t repeat = in.InRange<std::size_t>(1, 64);
  std::size_t start = in.InRange<std::size_t>(0, 70000);
  std::string unit = Word(in, 4096);
  std::string file;
  // Repeating the unit makes files longer than the input itself: up to 64 times 4096, or 262,144
  // bytes.
  for (std::size_t i = 0; i < repeat; ++i) file += unit;
  // Keeps the start inside the file, and at 0 for an empty one, so the subtraction in the check
  // below cannot wrap.
  if (start >= file.size() || in.Bool()) start = 0;
  s.Prepare();

  // In memory: ReadThrough checks every buffer-ful; the deliveries tile the
  // file from the start position to its end.
  test::ReadResult r = test::ReadThrough(file, s, first, next, start);
  QUILL_FUZZ_CHECK_THAT(r.error.empty(), r.error);
  // A file of 5000 bytes read from 1200 must deliver 3800.
  QUILL_FUZZ_CHECK_THAT(r.delivered.size() == file.size() - start, "deliveries tile the file");

  if (whole) {
    // WholeReader calls the library before it asks for the folder, so the drive and suite
    // variables have to be set by this earlier call.
    Folder();
    WholeReader(s, file, first == kMaxBufferful, static_cast<int32_t>(start));
  }
  return 0;
}
