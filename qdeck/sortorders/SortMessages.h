// The messages that the sort orders and the list readers show. Each is a
// text with a dialog type, buttons and a help context; the Controller
// installs the sink that shows them (its message dialog), tests install a
// recording one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quill::qdeck {

enum class TMsgDlgType : uint8_t { Warning, Error, Information, Confirmation };

// Button set, as bits.
enum TMsgDlgButton : uint8_t { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8, mbHelp = 16 };

// The button pressed.
enum class TModalResult : uint8_t { OK, Cancel, Yes, No };

struct SortMessage {
  TMsgDlgType Type;
  std::string Text;  // at most 255 characters; CR starts a new line
  uint8_t Buttons;   // TMsgDlgButton bits
  int16_t HelpContext;
};

using SortMessageSink = std::function<TModalResult(const SortMessage&)>;

// Installs the sink (an empty one restores the default, which writes the
// text to stderr and answers OK). Returns the sink it replaces.
SortMessageSink SetSortMessageSink(SortMessageSink sink);

// Shows a message through the sink and answers the button pressed.
TModalResult ShowSortMessage(const SortMessage& message);

// The messages, texts exactly as the Controller shows them.
SortMessage CodepageResetMessage(uint8_t language, uint16_t code_page);  // help 471
SortMessage CouldntFindMessage(const std::string& name);                 // help 465
SortMessage LanguageInfoNotFoundMessage(uint8_t language);               // help 491
SortMessage WrongFormatMessage();                                        // help 422
SortMessage FailedToReadMessage(const std::string& name);                // help 401
SortMessage NotEnoughMemoryMessage();                                    // help 385

}  // namespace quill::qdeck
