/*
 * Fills a DefaultsPeers with small forwarding functions and hands it to SetDefaultsPeers. The
 * functions capture nothing, so they depend on no object staying alive.
 */
#include "qdeck/controller/ConnectPeers.h"

#include "qdeck/defaults/DefaultsPeers.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

void ConnectDefaultsPeers() {
  DefaultsPeers p;
  p.ShowNotANumber = [](const std::string& text) { ShowNotANumber(text); };
  p.TextToIntPair = [](const std::string& s, int32_t& pair) { return TextToIntPair(s, pair); };
  p.IntPairToText = [](int32_t pair) { return IntPairToText(pair); };
  p.TextToSortColumns = [](const std::string& s) { return TextToSortColumns(s.c_str()); };
  p.SortColumnsToText = [](uint16_t sort) { return SortColumnsToText(sort); };
  p.MakeSurePathExists = [](const std::string& path) { return MakeSurePathExists(path); };
  p.IsOnNetworkDrive = [] { return IsOnNetworkDrive(); };
  // The name is turned into a std::string, so the receiver holds its own copy.
  p.LanguageName = [](uint8_t language) { return std::string(LanguageName(language)); };
  // All three values go through by reference, so changes made by the reconciliation reach the
  // caller's variables.
  p.SetLanguageAndCodePage = [](uint8_t& family, uint8_t& language, uint16_t& code_page) {
    SetLanguageAndCodePage(family, language, code_page);
  };
  SetDefaultsPeers(std::move(p));
}

}  // namespace quill::qdeck
