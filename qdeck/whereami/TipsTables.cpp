/*
 * Supplies the fixed data behind a window that offers ideas, draws a tree of the tools and lists
 * the toolbar buttons, with the lookups that lead from one to another. The tool number links the
 * tables: IdeaToTool gives the tool of an idea, and ToolToNode finds that tool's row in the tree.
 * The data kind does the same for whatever data is in use, through DataKindToNode. Both of these
 * reverse lookups hold node numbers as literals, so inserting or moving a row of MapNodes means
 * renumbering them by hand.
 */
#include "qdeck/whereami/TipsTables.h"

namespace quill::qdeck::tips {

// A row's position is the idea number that IdeaToTool and IdeaHelp take. Each text names a task,
// then a colon, then the advice. kIdeaCount must change with the rows: one row too many does not
// compile, but one too few does and leaves a last idea with a null text.
const std::array<TIdea, kIdeaCount> Ideas = {{
    {"find all instances of a word: Linescan is designed to find all instances of a word or phrase in any number of "
     "text files and show them in a concordance.",
     1, 7101},
    {"plot where the word comes: Linescan also plots where your search-word crops up in each text file in a "
     "'dispersion plot'.",
     1, 2402},
    {"list the words nearby: Linescan can list the words near your search-word. These are the 'collocates'.", 1, 2105},
    {"find common phrases: Linescan does this in its 'cluster' function; Tallyrex can make word lists based on up to "
     "8 word-clusters too.",
     1, 2450},
    {"split a large text file up into sub-texts: Cleavon is intended for splitting up large text files into small "
     "ones.",
     4, 7104},
    {"analyse only certain parts of a text: You can 'select with' or 'select between' texts if they have tags. See "
     "Adjust Settings | Tags. ",
     3, 391},
    {"insert sentence numbers in a text: Glancer can be used to read in a text and then insert sentence numbers in "
     "it, then re-save it eg. with <S> codes in it.",
     9, 432},
    {"insert paragraph numbers in a text: Glancer can be used to read in a text and then insert paragraph numbers in "
     "it, then re-save it eg. with <P> codes in it.",
     9, 432},
    {"change symbols or words: Recaster can be used to search-and-replace lots of words in lots of files at once.", 5,
     7105},
    {"find the key words in a text: This is the main purpose of the Salienta tool. It can also find the key words in "
     "a sub-corpus of texts.",
     2, 7103},
    {"make an alphabetical word list: Tallyrex makes a word list and shows the words in both alphabetical and "
     "frequency order.",
     0, 7102},
    {"make a frequency word list: Tallyrex makes a word list and shows the words in both alphabetical and frequency "
     "order. ",
     0, 7102},
    {"list words by their endings: Tallyrex can also show the words ordered by the ending, eg. all the -ing forms "
     "together.",
     0, 422},
    {"sort in correct order for Spanish: Tallyrex can sort in various different ways and handles most European "
     "languages. ",
     0, 422},
    {"group related words like is/are/am/was: This is the joining function. You can join by dragging, or by using a "
     "'lemma match file'.",
     0, 909},
    {"see statistics on texts or corpora of texts: Tallyrex calculates average sentence length, type/token ratios, "
     "etc. ",
     0, 907},
    {"compare 2 texts: Tallyrex and Salienta can both compare two word lists, showing how they're different. If "
     "they're roughly the same size, use Tallyrex.",
     0, 586},
    {"find words common to various texts: Tallyrex can do 'detailed consistency analysis' which finds the words in "
     "common in up to 50 texts.",
     0, 2102},
    {"examine a text file: Glancer shows you a text file (or you can use your word processor).", 9, 7108},
    {"intersperse 2 texts: Glancer's aligning function reads in 2 texts and then produces a joint version with "
     "sentences or paragraphs of both texts interspersed.",
     9, 878},
    {"find words associated with a keyword: Salienta can find words which are key in the same text files as a given "
     "key word. These are called 'associates'.",
     2, 375},
    {"find all the metaphors in a text: This computer is only a piece of plastic and this software can't do that. "
     "It'd be nice if it could, wouldn't it?",
     6, 468},
}};

// The tree is flattened in display order, and the level alone gives the nesting: a row belongs to
// the nearest row above it with a lower level. Node 16 "file-names" (level 5) thus hangs under
// node 15 "associates" (4), which hangs under node 13 "keywords database" (3) and node 8
// "Salienta" (2). Row 0 carries the same tool, kind and help that the lookups answer for a bad
// node number.
const std::array<TMapNode, kNodeCount + 1> MapNodes = {{
    {0, "", 3, kNoDataInUse, 469, false},
    {1, "Quillaret Tools", 3, 25, 469, true},
    {2, "Linescan", 1, 25, 420, true},
    {3, "concordance", 1, 11, 4000, false},
    {4, "clusters", 1, 14, 2450, false},
    {4, "collocates", 1, 6, 2105, false},
    {5, "patterns", 1, 15, 2220, false},
    {4, "dispersion plot", 1, 13, 2402, false},
    {2, "Salienta", 2, 25, 421, true},
    {3, "keywords list", 2, 2, 489, false},
    {4, "file-names", 2, 18, 576, false},
    {4, "plot", 2, 12, 441, false},
    {5, "links", 2, 19, 638, false},
    {3, "keywords database", 2, 3, 654, false},
    {4, "file-names", 2, 18, 576, false},
    {4, "associates", 2, 16, 375, false},
    {5, "file-names", 2, 18, 576, false},
    {5, "clumps", 2, 17, 376, false},
    {6, "file-names", 2, 18, 576, false},
    {2, "Tallyrex", 0, 25, 419, true},
    {3, "word list", 0, 0, 7102, false},
    {4, "file-names", 0, 18, 576, false},
    {4, "statistics", 0, 20, 907, false},
    {4, "ratio statistics", 0, 21, 754, false},
    {3, "comparison list", 0, 2, 489, false},
    {3, "simple consistency", 0, 4, 2103, false},
    {3, "detailed consistency", 0, 5, 2102, false},
    {2, "Cleavon", 4, 25, 7104, true},
    {2, "Recaster", 5, 25, 7105, true},
    {2, "Glancer/Twinliner", 9, 25, 7108, true},
    {3, "viewing", 9, 23, 490, true},
    {3, "aligning", 9, 22, 878, false},
}};

// The order follows the labels, not the slots, so entry and slot are different numbers: "print" is
// entry 27 but slot 1. Because the entry number also identifies a button option, moving a row
// changes which option it stands for. No slot from 0 up occurs twice.
const std::array<TButtonEntry, kButtonEntryCount> ButtonEntries = {{
    {"associates of key words", 30},
    {"auto-joining", 18},
    {"auto-size the row heights", 6},
    {"change case", 12},
    {"clumps (of key words)", 31},
    {"clumps (regroup)", 32},
    {"clusters", 27},
    {"collocates", 23},
    {"collocates (re-compute)", -1},
    {"compute extra column", 9},
    {"concordance this word", 40},
    {"copy to clipboard, file etc.", 2},
    {"double columns", 11},
    {"edit entries", 20},
    {"filenames", 24},
    {"grow each line of display", 3},
    {"help", 4},
    {"join entries", 16},
    {"keep notes", 37},
    {"layout & typeface etc.", 8},
    {"links between key words", 29},
    {"mark entry for joining", 14},
    {"match lemmas with a list", 15},
    {"match with a list", 13},
    {"patterns", 28},
    {"plot ruler", 26},
    {"plotting", 25},
    {"print", 1},
    {"refresh display", 39},
    {"replace (search &)", 22},
    {"re-sort", 7},
    {"save results on disk", 0},
    {"search", 21},
    {"shrink each line", 5},
    {"skim the display", 38},
    {"statistics", 34},
    {"summary statistics", 33},
    {"swap columns for rows", 35},
    {"unjoin entries", 17},
    {"view source text", 36},
    {"wordlist", 41},
    {"zap deleted entries", 19},
}};

// The fallback 3 is the tool of the top node. Idea 21 has tool 6, which ToolToNode has no case
// for, so that idea also leads to node 1.
TToolNumber IdeaToTool(int idea) { return idea >= 0 && idea < kIdeaCount ? Ideas[idea].tool : 3; }

// Numbering starts at 1 here, unlike the ideas, because row 0 is a filler. Going back through
// ToolToNode gives the tool's own row, not the same node: node 16 gives tool 2, and tool 2 gives
// node 8.
TToolNumber NodeToTool(int node) { return node >= 1 && node <= kNodeCount ? MapNodes[node].tool : 3; }

// The answer 25 is ambiguous: it comes for a bad number and also for rows that stand for a whole
// tool, such as node 8.
TDataKind NodeToDataKind(int node) { return node >= 1 && node <= kNodeCount ? MapNodes[node].kind : kNoDataInUse; }

// Each result is the tool's level 2 row in MapNodes. Tool 3 has no such row and gets the top node
// through the default.
int ToolToNode(TToolNumber tool) {
  switch (tool) {
    case 0: return 19;
    case 1: return 2;
    case 2: return 8;
    case 4: return 27;
    case 5: return 28;
    case 9: return 29;
    default: return 1;
  }
}

int DataKindToNode(TDataKind kind, TToolNumber calling_tool) {
  switch (kind) {
    // Only kind 0 appears in MapNodes; the others share its "word list" row. A trip through
    // NodeToDataKind therefore loses the difference: kind 8 gives node 20, which gives kind 0.
    case 0: case 1: case 7: case 8: case 9: case 10: return 20;
    // Kind 2 stands in two rows, 9 under Salienta and 24 under Tallyrex; this picks 9 whatever the
    // calling tool is.
    case 2: return 9;
    case 3: return 13;
    case 4: return 25;
    case 5: return 26;
    case 6: return 5;
    case 11: return 3;
    case 12: return 11;
    case 13: return 7;
    case 14: return 4;
    case 15: return 6;
    case 16: return 15;
    case 17: return 17;
    // Four rows under Salienta have kind 18 (10, 14, 16 and 18). Any caller but tool 0 gets the
    // first of them.
    case 18: return calling_tool == 0 ? 21 : 10;
    case 19: return 12;
    case 20: return 22;
    case 21: return 23;
    case 22: return 31;
    case 23: return 30;
    // Kind 25, no data in use, ends here too.
    default: return 1;
  }
}

// A linear search is enough for a list this short. Slot 0 gives entry 31, "save results on disk";
// slot 10 belongs to no entry and gives -1.
int BitmapToButtonEntry(int slot) {
  for (int e = 0; e < kButtonEntryCount; ++e)
    if (ButtonEntries[e].slot == slot) return e;
  return -1;
}

// 469 is the help number of the top node, so idea 22, one past the end, opens the same topic as
// that node.
int16_t IdeaHelp(int idea) { return idea >= 0 && idea < kIdeaCount ? Ideas[idea].help : 469; }

// Node 0 fails the range test, but its row holds 469 as well.
int16_t NodeHelp(int node) { return node >= 1 && node <= kNodeCount ? MapNodes[node].help : 469; }

}  // namespace quill::qdeck::tips
