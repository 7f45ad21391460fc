// The messages that the Controller's units report: a text, a dialog type, a
// set of buttons and a help context, shown through one sink that answers the
// button pressed. The message dialog (qdeck/support/MessageDialog.h)
// implements the sink and the Controller installs it at start-up; a test may
// install a recording one. Without a sink the text goes to stderr and the
// answer is the default button. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quill::qdeck::msg {

enum class TMsgDlgType : uint8_t { Warning, Error, Information, Confirmation };

// Button sets, as bits.
enum TMsgDlgButton : uint8_t { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8, mbHelp = 16, mbAbort = 32 };

// The button that closed the dialog.
enum class TModalResult : uint8_t { OK, Cancel, Yes, No, Abort };

// Message texts are length-prefixed texts: a longer one is cut at 255.
inline constexpr std::size_t kMaxMessageLength = 255;

struct Message {
  TMsgDlgType Type = TMsgDlgType::Information;
  std::string Text;     // CR starts a new line
  uint8_t Buttons = 0;  // TMsgDlgButton bits
  int16_t HelpContext = 0;
  std::string Caption = {};  // the title; empty: the type's own
};

using MessageSink = std::function<TModalResult(const Message&)>;

// Installs the sink (an empty one restores the default); answers the sink it
// replaces.
MessageSink SetMessageSink(MessageSink sink);

// Shows a message through the sink and answers the button pressed.
TModalResult ShowMessage(const Message& message);

// The default button of a set: the first of OK, Yes, Cancel, No, Abort that
// it holds (OK for an empty set).
TModalResult DefaultResult(uint8_t buttons);

}  // namespace quill::qdeck::msg
