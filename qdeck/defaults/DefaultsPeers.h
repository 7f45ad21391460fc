// What the reading and the saving of the defaults file call in other units
// of the Controller: the number-pair and sort-column texts, the folder maker
// and the network test of its support units, and the language table and the
// code-page reconciliation of its sort orders. ConnectDefaultsPeers
// (qdeck/controller/ConnectPeers.h) connects the Controller's own; a test
// may replace one. Messages go through the units' message sink
// (qdeck/messages/Message.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quill::qdeck {

struct DefaultsPeers {
  // Text + " isn't a valid number".
  std::function<void(const std::string&)> ShowNotANumber;
  // Two numbers around a comma (first in the low word); False after its own
  // message when the text is not such a pair.
  std::function<bool(const std::string&, int32_t&)> TextToIntPair;
  std::function<std::string(int32_t)> IntPairToText;
  // Main key in the low byte, second key in the high byte.
  std::function<uint16_t(const std::string&)> TextToSortColumns;
  std::function<std::string(uint16_t)> SortColumnsToText;
  // Makes a folder level by level; False after its own message.
  std::function<bool(const std::string&)> MakeSurePathExists;
  // The Controller's program file lies on a remote drive.
  std::function<bool()> IsOnNetworkDrive;
  // The name of language 0..52 (an index past the table: "language unknown").
  std::function<std::string(uint8_t)> LanguageName;
  // Reconciles code page and language (family, language, code page).
  std::function<void(uint8_t&, uint8_t&, uint16_t&)> SetLanguageAndCodePage;
};

// Replaces the peers; answers the ones replaced.
DefaultsPeers SetDefaultsPeers(DefaultsPeers peers);
const DefaultsPeers& Peers();
// True when every peer is connected.
bool PeersConnected();

}  // namespace quill::qdeck
