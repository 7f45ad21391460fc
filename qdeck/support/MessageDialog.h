// The Controller's standard message dialog: a text, a type, a set of buttons
// and a help context. Help opens the help file at the context and leaves the
// dialog open. It implements the units' message sink (qdeck/messages/Message.h).
//
// This unit and its test hook form a library of their own
// (quill_message_dialog) that links no LEXPOOL, so the installer shows its
// message boxes through the same dialog and is scripted and recorded by the
// same hook as the Controller.
//
// Test hook: while a script is active (ScriptDialogAnswers in this process,
// or the file named by QUILLARET_DIALOG_SCRIPT), every message dialog of the
// program is recorded and answered from the script, never waiting for a
// user. The record goes to memory (RecordedDialogs) and, when
// QUILLARET_DIALOG_LOG names a file, one line per dialog is appended to it
// (one write to a file opened for appending, so programs never mix lines):
//   <pid> TAB <kind> TAB <buttons> TAB <help context> TAB <presses> TAB <text> [TAB <list line>]... LF
// kind is warning, error, information, confirmation, list (the message
// box with a list) or open (the open dialog, its title as the text); buttons are the names of the buttons shown, joined by
// ","; presses the buttons pressed (and names typed), in order, joined by
// ","; bytes below 32, 127 and '\' in texts and presses are written as \xHH
// (a CR is \x0D).
//
// A script answer is a list of button names (OK, Cancel, Yes, No, Abort, Help)
// pressed in order, separated by ","; "Help,OK" presses Help (the dialog
// stays open) and then OK. The script file is read at the program's first
// dialog, so every program started with it takes its answers from line 1
// on. In the open dialog "=NAME" types NAME (which
// cannot hold a ",") as the file name: "=C:\TEXTS\A.TXT,OK"; its default
// answer is Cancel. The script file holds one answer a line; the
// program's n-th dialog takes line n. A dialog whose answer is missing, is
// used up while the dialog is still open or names a button the dialog has
// not got is closed with its default button (the first of OK, Yes, Cancel,
// No that it has) and recorded with the presses made ("!" marks the default
// press). With a QApplication the script presses the dialog's real buttons;
// without one the dialog is recorded from its parts and answered alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "qdeck/messages/Message.h"

class QDialog;
class QWidget;

namespace quill::qdeck::msg {

inline constexpr const char* kDialogScriptVariable = "QUILLARET_DIALOG_SCRIPT";
inline constexpr const char* kDialogLogVariable = "QUILLARET_DIALOG_LOG";

// Shows the dialog modally (through the Qt adapter's modal stack) and
// answers the button pressed. The dialog (objectName "MessageDlg") holds
// Image, Message and the buttons YesBtn, NoBtn, OKBtn, CancelBtn, AbortBtn and HelpBtn
// of the set, in that order; its title is Warning, Error, Information or
// Confirm; Escape answers Cancel, else No, else the default button. help 0: no help context. Without a
// QApplication and without a script the text goes to stderr and the answer
// is the default button.
// A caption, when given, is the title in place of the type's.
TModalResult MessageDlg(std::string_view text, TMsgDlgType type, uint8_t buttons, int16_t help_context,
                        std::string_view caption = {});

// The message sink of the Controller: shows the message with MessageDlg.
TModalResult MessageDialogSink(const Message& message);
// Installs MessageDialogSink as the units' sink.
void UseMessageDialogSink();

// The help file the dialogs open ("qdeck.hlp" until set).
void SetHelpFile(std::string help_file);
const std::string& HelpFile();
// Opens the help file at a context (through the platform's help); the Help
// buttons of every dialog of the Controller call it. The hook, when set,
// runs before every request (the application's help hook).
void ShowHelpContext(int16_t help_context);
void SetHelpHook(std::function<void()> hook);

// The code page of the bytes shown in the Controller's widgets (1252 until set).
void SetWidgetCodePage(uint16_t code_page);
uint16_t WidgetCodePage();
// Bytes <-> widget text through the code page. ToWidgetText turns CR LF and
// a lone CR into a line break; FromWidgetText gives a line break back as CR.
QString ToWidgetText(std::string_view bytes);
std::string FromWidgetText(const QString& text);

// A widget whose texts are bytes of a code page of its own (the symbols
// palette, the match template); 0 counts as 1252.
void SetWidgetCodePage(QWidget* widget, uint16_t code_page);
// The widget's own code page, else the Controller's.
uint16_t WidgetCodePage(const QWidget* widget);
// The same conversions through the widget's code page.
QString ToWidgetText(const QWidget* widget, std::string_view bytes);
std::string FromWidgetText(const QWidget* widget, const QString& text);

// --- the hook ------------------------------------------------------------

// Open: the open dialog (TMyOpenDialog); its text is its title.
enum class DialogKind : uint8_t { Warning, Error, Information, Confirmation, List, Open };
DialogKind KindOf(TMsgDlgType type);

struct DialogRecord {
  DialogKind kind = DialogKind::Information;
  std::string text;                // the bytes shown (CR line breaks kept)
  uint8_t buttons = 0;             // TMsgDlgButton bits shown
  int16_t help_context = 0;
  std::vector<std::string> lines;  // the list of the list box (kind List)
  std::vector<std::string> presses;  // buttons pressed, in order ("!OK": default press)
  std::optional<TModalResult> result;
};

// Makes the script active in this process: each dialog takes the next answer.
void ScriptDialogAnswers(std::vector<std::string> answers);
// Ends an in-process script and forgets the record (the file script, when
// its variable is set, stays active).
void ResetDialogHook();
bool DialogHookActive();
const std::vector<DialogRecord>& RecordedDialogs();

namespace detail {
// Shows a dialog of this library modally. Its buttons are named OKBtn,
// CancelBtn, YesBtn, NoBtn and HelpBtn; a button closes the dialog with
// done(ResultCode(result)). With the hook active the script presses them.
// `record` holds what the dialog shows; the answer is also recorded.
// `fallback` replaces the default button of the record's buttons.
TModalResult RunDialog(QDialog& dialog, DialogRecord record, std::optional<TModalResult> fallback = std::nullopt);
// Without widgets: records and answers from the script alone.
TModalResult AnswerWithoutWidgets(DialogRecord record);
constexpr int ResultCode(TModalResult r) { return 100 + static_cast<int>(r); }
// Default button of a set: the first of OK, Yes, Cancel, No, Abort that it holds.
inline TModalResult DefaultResult(uint8_t buttons) { return msg::DefaultResult(buttons); }
std::string EscapeForLog(std::string_view text);
}  // namespace detail

}  // namespace quill::qdeck::msg
