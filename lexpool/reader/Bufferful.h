// The processing of one buffer-ful: a pure function over the buffer, the
// settings of the open file and the state carried from the buffer-ful
// before. No files and no store: tests and the fuzzer call it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lexpool/tags/TagScanner.h"

namespace quill::lexpool {

inline constexpr std::size_t kReadBufferSize = LEXPOOL_READ_BUFFER_SIZE;
inline constexpr std::size_t kMaxBufferful = LEXPOOL_BIG_BUFFERFUL;
inline constexpr std::size_t kSmallBufferful = LEXPOOL_SMALL_BUFFERFUL;
// Of every buffer-ful not at the end, its last 198 bytes may be held back
// for a marker cut off by its end (31545 in a big buffer-ful).
inline constexpr std::size_t kMarkerHoldBack = 198;
inline constexpr std::size_t kMarkerSetCapacity = 200;
inline constexpr char kStartOfFile[] = "start of file";

struct TranslateEntry {
  std::string Source;
  std::string Replacement;
};

// The settings the reader uses, copied from the store when a file opens.
// An empty string is a string that is not set (and never found).
struct ReaderSettings {
  bool SelectBetween = false;
  std::string Between[12];  // strings 1..12
  bool SelectWithin = false;
  std::string WithinStart[2], WithinEnd[2];
  bool Cutting = false;
  std::string CutStart[2], CutEnd[2];
  uint16_t LineStartBlanks = 0;
  bool Translate = false;
  unsigned char TranslateLead = '&';
  std::vector<TranslateEntry> Translations;
  bool IgnoreTags = false;
  std::string TagsToIgnore;
  // The tag table: texts in ascending byte order (stored form).
  std::vector<std::string> TagTexts;

  // Built from the fields above by Prepare(): the tag table view, the
  // patterns of TagsToIgnore and the marker-character set.
  void Prepare();
  TagTableView TagTable;
  std::vector<TagPatternView> TagViews;
  struct Pattern {
    unsigned char Opener, Closer;
  };
  std::vector<Pattern> Patterns;
  std::string MarkerSet;  // at most 200 distinct characters
  bool InMarkerSet[256] = {};
  // The first tag scan blanks the text's NULs (no step before it tells a
  // NUL from a blank: no marker or string it looks for holds a blank).
  bool ScanBlanksNuls = false;
  // How the tags are scanned (all kinds give the same result; tests read
  // with the scan event by event as the reference).
  ScanKind Scan = ScanKind::Best;
};

// Select between texts over the first buffer-ful: true when the text passes.
bool PassesSelectBetween(const ReaderSettings& s, const unsigned char* text, std::size_t len);

// What one file's reading carries from buffer-ful to buffer-ful.
struct ReaderCarry {
  bool AtStartOfFile = true;       // the first buffer-ful of a file read from 0
  bool InCut[2] = {false, false};  // inside a cut section of pair 1 / 2
  bool InLead = false;             // inside a wanted section of the leading pair
  bool InPair2 = false;            // inside a wanted section of pair 2 (both pairs in use)
  bool AtLineStart = true;         // the next buffer-ful begins a line
};

struct BufferfulResult {
  uint16_t UsableLength = 0;
  uint16_t JumpBack = 0;       // applied second
  uint16_t ExtraJumpBack = 0;  // the tag scanner's, applied first
};

// Processes buf[0, bytes_read), buf[bytes_read] == 0, bytes_read <= 31743,
// in place. Before the end of the file (at_end false) the two jump-backs
// together leave at least one byte, and the bytes they leave are delivered
// once: as the settings say, never cut off. At the end both are 0.
BufferfulResult ProcessBufferful(unsigned char* buf, std::size_t bytes_read, bool at_end, const ReaderSettings& s,
                                 ReaderCarry& carry, TagsFound& tags);

}  // namespace quill::lexpool
