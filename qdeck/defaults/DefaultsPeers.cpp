/*
 * Keeps the one set of functions the defaults code calls in other units; replacing it hands back
 * the old set, so a caller can restore it.
 */
#include "qdeck/defaults/DefaultsPeers.h"

#include <utility>

namespace quill::qdeck {

namespace {
DefaultsPeers g_peers;
}

DefaultsPeers SetDefaultsPeers(DefaultsPeers peers) { return std::exchange(g_peers, std::move(peers)); }

const DefaultsPeers& Peers() { return g_peers; }

// Calling an empty std::function throws, so ReadDefaults checks this first.
bool PeersConnected() {
  const DefaultsPeers& p = g_peers;
  return p.ShowNotANumber && p.TextToIntPair && p.IntPairToText && p.TextToSortColumns &&
         p.SortColumnsToText && p.MakeSurePathExists && p.IsOnNetworkDrive && p.LanguageName &&
         p.SetLanguageAndCodePage;
}

}  // namespace quill::qdeck
