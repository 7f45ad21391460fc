// The tables of the "Where am I?" window: the ideas, the map of the tools
// and their kinds of data, and the list of the toolbar buttons.
#pragma once

#include <array>
#include <cstdint>

namespace quill::qdeck::tips {

using TToolNumber = uint8_t;
using TDataKind = uint8_t;

inline constexpr TDataKind kNoDataInUse = 25;

struct TIdea {
  const char* text;  // bytes of the code page
  TToolNumber tool;  // what Run starts (6 stands for the Controller)
  int16_t help;
};
inline constexpr int kIdeaCount = 22;
extern const std::array<TIdea, kIdeaCount> Ideas;

// Map nodes 1..31 in display order.
struct TMapNode {
  int level;  // 1 the top node, 2 the tools, ...
  const char* text;
  TToolNumber tool;
  TDataKind kind;
  int16_t help;
  bool picture;  // shows its tool's picture after the text
};
inline constexpr int kNodeCount = 31;
// Index 0 is unused, so that the node number is the index.
extern const std::array<TMapNode, kNodeCount + 1> MapNodes;

// Button entries 0..41 in the list's order (the member number of the
// button options); slot is LEXPOOL's button picture, -1 for none.
struct TButtonEntry {
  const char* text;
  int slot;
};
inline constexpr int kButtonEntryCount = 42;
inline constexpr int kButtonSlotCount = 43;
extern const std::array<TButtonEntry, kButtonEntryCount> ButtonEntries;

// The lookups; an argument out of its table gives node 1, tool 3, kind 25,
// entry -1.
TToolNumber IdeaToTool(int idea);
TToolNumber NodeToTool(int node);
TDataKind NodeToDataKind(int node);
int ToolToNode(TToolNumber tool);
// 18 (filenames) is Tallyrex's node when the caller is Tallyrex.
int DataKindToNode(TDataKind kind, TToolNumber calling_tool);
int BitmapToButtonEntry(int slot);

// Help contexts: of an idea, of a map node (by its kind, or by its tool for
// nodes without one).
int16_t IdeaHelp(int idea);
int16_t NodeHelp(int node);

}  // namespace quill::qdeck::tips
