// The Controller's shared utility routines: number pairs and sort columns in
// text form, the sort-column names, texts handed to LEXPOOL, the creation of
// a directory path, the text settings' code page, and the unit start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/user/Messages.h"

namespace quill::qdeck {

// The sixteen concordance sort-column names in key order: the Controller's
// own copies of string resources 6000-6015 (" " for an empty one); all null
// before LoadColumnNames and after FreeColumnNames.
inline constexpr int kSortColumnCount = 16;
extern char* SortColumnNames[kSortColumnCount];
void LoadColumnNames();
void FreeColumnNames();

// Protocol and start-up state that the unit start-up sets.
extern user::Hwnd OwnMainWnd;
extern user::Hwnd LastSenderWnd;
extern uint8_t LastSenderToolId;
extern std::string LastWorkPath;

// "low,high": the two 16-bit halves of pair as signed numbers.
std::string IntPairToText(int32_t pair);
// Reads "first,second" (each an optional sign and decimal digits, leading
// blanks allowed, from -32768 to 65535) into pair (second in the high word).
// Anything else shows "<s> isn't two valid numbers separated by a comma" and
// answers false, leaving pair unchanged.
bool TextToIntPair(std::string_view s, int32_t& pair);

// "Main,Second" -> main + 256 * second; names compared exactly, a later key
// replacing an earlier match; no match gives key 0.
uint16_t TextToSortColumns(const char* s);
// The name of the low byte's key, and (SecondSortWanted) "," and the high
// byte's; keys above 15 give no name.
std::string SortColumnsToText(uint16_t sort);

// Writes the code page into LEXPOOL's live text settings.
void SetTextCodePage(uint16_t code_page);

// s (at most 255 characters: a text of the Pascal string type) copied,
// NUL-terminated, into one cleared 257-byte buffer; valid until the next call.
char* StrToStaticPChar(std::string_view s);

// Makes sure the directory of a full DOS path ("C:\A\B") exists, making each
// missing level; true only when it is a directory at the end. Refused with a
// message: a path that is not a full DOS path, is longer than 80
// characters or holds a name a DOS path cannot hold ("Can't make ..."), a drive that is not in the table
// ("Drive X:\ isn't valid!"), a path that names a file or a level that cannot be made.
// The current drive and folder are current again on every exit.
bool MakeSurePathExists(std::string_view path);
inline constexpr std::size_t kMaxPathLength = 80;

// The unit start-up: the Controller's string table, the column names, the
// heap's error function, the message dialog as the units' message sink,
// and the protocol state.
void InitSharedUI();

}  // namespace quill::qdeck
