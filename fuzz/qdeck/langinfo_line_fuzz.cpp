// The langinfo.txt line parser: any line either loads or is refused, and
// the tables it leaves key every text to a key string of its length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fuzz/support/FuzzCheck.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/SortOrders.h"

using namespace quill::qdeck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::StartTables(fuzz::CodePageOf(data[0]));
  uint8_t family = data[1] % kFamilyCount;
  std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
  LineNamesLanguage(line, "Other 1");
  LineNamesLanguage(line, "Serbian (1250)");
  TLangLine parsed;
  if (ParseLangInfoLine(line, family, CollationStrings[family], LangInfoCodePage, parsed)) {
    QUILL_FUZZ_CHECK(parsed.UnitCount >= 0 && parsed.UnitCount <= kMaxSortUnits && parsed.ExpansionCount <= kMaxExpansions);
    CommitLangLine(parsed);
    SetCodePage(lexpool_access::TextCodePage());
  }
  std::string text = line.substr(0, line.find('\0'));
  UpCaseText(text.data());
  fuzz::CheckKeysLength(text.c_str(), text.size());
  return 0;
}
