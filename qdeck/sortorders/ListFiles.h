// Lemma list files and match list files, read into lists of sort keys in
// the current language.
//
// Lemma list file: one lemma a line, "headword -> form,form"; lines
// beginning with "[" are comments. Match list file: match items separated
// by blanks or commas; lines beginning with "[" are comments.
//
// The lists are plain data built in the arena the caller names (the shared
// store, so the analysis programs can read them by address).
#pragma once

#include <cstdint>
#include <string>

#include "base/Arena.h"
#include "base/LemmaStringList.h"
#include "qdeck/sortorders/LineReader.h"
#include "qdeck/sortorders/MatchStringList.h"

namespace quill::qdeck {

// Frees the list List holds, makes a new one in Arena and reads FileName (a
// DOS path, opened through the DOS view of the files) into it, keyed with
// KeyTables[Family] and the units in force. Answers the
// number of headwords. EInOutError when the file cannot be opened (List is
// then the new, empty list). A line that fails to read is skipped and
// reported once ("Failed to read"); when the arena is full, loading stops
// with "Not enough memory" (List may then be nullptr when not even the
// empty list fitted).
int32_t LoadLemmaFile(const std::string& file_name, TLemmaStringList*& list, uint8_t family,
                      ArenaId arena = ArenaId::Store);

// The same for a match list; answers the number of distinct items.
int32_t LoadMatchListFile(const std::string& file_name, TMatchStringList*& list, uint8_t family,
                          ArenaId arena = ArenaId::Store);

// The readers over any line source (Name is used in messages). List must
// hold a list already.
int32_t ReadLemmaLines(TTextLineReader& reader, const std::string& name, TLemmaStringList& list, uint8_t family);
int32_t ReadMatchLines(TTextLineReader& reader, const std::string& name, TMatchStringList& list, uint8_t family);

}  // namespace quill::qdeck
