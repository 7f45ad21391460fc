/*
 * Sets up the sort-order tables for fuzz targets and checks conversions made with them.
 * StartTables comes first, as it sets the code page and builds the tables; LoadSampleUnits can
 * then add sort units, and CheckKeysLength works with whatever tables and units are in place.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz/support/FuzzCheck.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/messages/Message.h"
#include "qdeck/sortorders/SortOrders.h"

namespace quill::qdeck::fuzz {

void StartTables(uint16_t code_page) {
  static bool started = false;
  // The suite name and the message sink are set once per process, the tables anew on each call.
  if (!started) {
    setenv("QUILLARET_SUITE", ("qdeck-fuzz-" + std::to_string(getpid())).c_str(), 1);
    msg::SetMessageSink([](const msg::Message&) { return msg::TModalResult::OK; });
    started = true;
  }
  lexpool_access::SetTextCodePage(code_page);
  lexpool_access::SetTextLanguage(kLanguageEnglish);
  InitCharTables();
  InitSpecialSort();
}

void LoadSampleUnits() {
  TLangLine line;
  uint8_t f = lexpool_access::TextCodePageFamily();
  // A line that does not parse for the current family leaves the units as they were.
  if (ParseLangInfoLine("[Czech 1250] A (B) C CH D DZ DZS {X=YZ} H I S Z", f, CollationStrings[f], 1250, line)) {
    CommitLangLine(line);
    BuildSortKeyTable();
  }
}

uint16_t CodePageOf(uint8_t b) {
  static constexpr uint16_t kPages[] = {0, 437, 737, 771, 850, 852, 860, 863, 865, 866, 8, 1250, 1251, 1252, 1253, 1254, 1257, 999};
  // Every byte gives an entry: with 18 of them, 29 leads to number 11, which is 1250.
  return kPages[b % (sizeof kPages / sizeof kPages[0])];
}

void CheckKeysLength(const char* text, std::size_t len) {
  // Both conversions overwrite this copy in place. The text must hold no NUL, since strlen would
  // stop there and the check would fail.
  std::string keys(text, len);
  TextToSortKeys(keys.data(), KeyTables[lexpool_access::TextCodePageFamily() % 6], SortUnits);
  QUILL_FUZZ_CHECK_THAT(std::strlen(keys.c_str()) == len, "the sort keys are as long as the text");
  SortKeysToText(keys.data(), CollationStrings[lexpool_access::TextCodePageFamily() % 6], SortUnits);
  QUILL_FUZZ_CHECK_THAT(std::strlen(keys.c_str()) == len, "the text from the sort keys is as long as they are");
}

}  // namespace quill::qdeck::fuzz
