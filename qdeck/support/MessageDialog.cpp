/*
 * Shows message boxes, and runs other dialogs modally, for a user or for a script that names the
 * buttons to press. MessageDlg fills a DialogRecord and passes it to RunDialog, or to
 * AnswerWithoutWidgets when no QApplication exists. Both take one answer per dialog from
 * NextAnswer while a script is active, and both end in Finish, which logs the record and keeps it
 * for RecordedDialogs. Script, records and reading position live in the one Hook, so answers must
 * be set before the dialog they are meant for. The text converters turn bytes into widget text and
 * back, by a widget's own code page or the common one.
 */
#include "qdeck/support/MessageDialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/codepage/CodePage.h"
#include "platform/help/Help.h"
#include "platform/qt/ModalStack.h"

namespace quill::qdeck::msg {

namespace {

std::string& HelpFileStore() {
  static std::string file = "qdeck.hlp";
  return file;
}
// Used for texts without a widget and for widgets that carry no code page of their own.
uint16_t g_widget_code_page = 1252;

// RunDialog finds a button to press by object_name, so a dialog other than the standard one must
// give its buttons these names to be scriptable.
struct Button {
  TMsgDlgButton bit;
  const char* name;         // in scripts and the log
  const char* object_name;  // of the widget
  const char* caption;
};
// In the order the standard dialog lays them out.
constexpr Button kButtons[] = {
    {mbYes, "Yes", "YesBtn", "&Yes"},
    {mbNo, "No", "NoBtn", "&No"},
    {mbOK, "OK", "OKBtn", "OK"},
    {mbCancel, "Cancel", "CancelBtn", "Cancel"},
    {mbAbort, "Abort", "AbortBtn", "&Abort"},
    {mbHelp, "Help", "HelpBtn", "&Help"},
};

// The match is exact, case included: "ok" finds nothing, and a null result ends the presses of an
// answer.
const Button* FindButton(std::string_view name) {
  for (const Button& b : kButtons)
    if (name == b.name) return &b;
  return nullptr;
}

// nullopt marks a button that doesn't close the dialog, which is how callers tell Help from the
// others.
std::optional<TModalResult> ResultOf(TMsgDlgButton bit) {
  switch (bit) {
    case mbOK: return TModalResult::OK;
    case mbCancel: return TModalResult::Cancel;
    case mbYes: return TModalResult::Yes;
    case mbNo: return TModalResult::No;
    case mbAbort: return TModalResult::Abort;
    default: return std::nullopt;
  }
}

const char* ResultName(TModalResult r) {
  switch (r) {
    case TModalResult::OK: return "OK";
    case TModalResult::Cancel: return "Cancel";
    case TModalResult::Yes: return "Yes";
    case TModalResult::No: return "No";
    case TModalResult::Abort: return "Abort";
  }
  return "OK";
}

const char* KindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Warning: return "warning";
    case DialogKind::Error: return "error";
    case DialogKind::Information: return "information";
    case DialogKind::Confirmation: return "confirmation";
    case DialogKind::List: return "list";
    case DialogKind::Open: return "open";
  }
  return "information";
}

// --- the hook's state (one copy in the program) ---------------------------

struct Hook {
  // Wins over the file script, even after the answers have run out.
  bool in_process = false;
  std::deque<std::string> answers;
  std::vector<DialogRecord> records;
  // The file script, read at the first dialog.
  bool file_loaded = false;
  std::vector<std::string> file_answers;
  // Index of the next unread line; ResetDialogHook leaves it alone, so the file script goes on
  // where it stopped.
  std::size_t file_next = 0;
};

Hook& TheHook() {
  static Hook hook;
  return hook;
}

// A variable that is set but empty counts as no script.
bool FileScriptSet() {
  const char* v = std::getenv(kDialogScriptVariable);
  return v && *v;
}

// The answer for the next dialog; nullopt when none is left.
std::optional<std::string> NextAnswer() {
  Hook& h = TheHook();
  if (h.in_process) {
    // An exhausted list doesn't fall back to the file; the dialog then gets its default result.
    if (h.answers.empty()) return std::nullopt;
    std::string a = std::move(h.answers.front());
    h.answers.pop_front();
    return a;
  }
  if (!h.file_loaded) {
    // Set before the reading, so a file that can't be opened is tried once and then yields no
    // answers.
    h.file_loaded = true;
    // getenv can't give null here: callers ask DialogHookActive first, and without in_process that
    // means the variable is set.
    std::ifstream in(std::getenv(kDialogScriptVariable), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Binary mode keeps the CR of a CR LF line end, which would otherwise become part of the
      // last button name. Empty lines stay in the list: each answers one dialog with no presses,
      // that is, with its default.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      h.file_answers.push_back(line);
    }
  }
  if (h.file_next >= h.file_answers.size()) return std::nullopt;
  return h.file_answers[h.file_next++];
}

// Splits at commas and trims blanks: "Help, Yes" gives "Help" and "Yes". Empty parts are dropped,
// so callers may read the first character of each part.
std::vector<std::string> SplitPresses(const std::string& answer) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= answer.size()) {
    std::size_t comma = answer.find(',', start);
    if (comma == std::string::npos) comma = answer.size();
    std::string part = answer.substr(start, comma - start);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) out.push_back(part);
    start = comma + 1;
  }
  return out;
}

std::string ButtonList(uint8_t buttons) {
  std::string out;
  for (const Button& b : kButtons) {
    if (!(buttons & b.bit)) continue;
    if (!out.empty()) out += ",";
    out += b.name;
  }
  return out;
}

// Writes one line per dialog with tabs between the fields: process id, kind, buttons offered, help
// context, presses, text, then the extra lines. Free text is escaped, so a tab or line feed in it
// can't split a field or a line.
void AppendToLog(const DialogRecord& r) {
  const char* log = std::getenv(kDialogLogVariable);
  if (!log || !*log) return;
  std::string line = std::to_string(getpid()) + "\t" + KindName(r.kind) + "\t" + ButtonList(r.buttons) + "\t" +
                     std::to_string(r.help_context) + "\t";
  for (std::size_t i = 0; i < r.presses.size(); ++i) line += (i ? "," : "") + detail::EscapeForLog(r.presses[i]);
  line += "\t" + detail::EscapeForLog(r.text);
  for (const std::string& l : r.lines) line += "\t" + detail::EscapeForLog(l);
  line += "\n";
  // O_APPEND puts each write at the current end of the file, so several processes can share one
  // log. A log that can't be opened is skipped without disturbing the dialog.
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t n = write(fd, line.data(), line.size());
  (void)n;
  close(fd);
}

// Logging comes first because the record is moved away afterwards. The log doesn't depend on a
// script, but records are kept only while one is active, so they don't pile up in normal use.
void Finish(DialogRecord record) {
  AppendToLog(record);
  if (DialogHookActive()) TheHook().records.push_back(std::move(record));
}

// --- the standard dialog ----------------------------------------------------

const char* Title(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return "Warning";
    case TMsgDlgType::Error: return "Error";
    case TMsgDlgType::Information: return "Information";
    case TMsgDlgType::Confirmation: return "Confirm";
  }
  return "Information";
}

QStyle::StandardPixmap IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::Error: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::Confirmation: return QStyle::SP_MessageBoxQuestion;
  }
  return QStyle::SP_MessageBoxInformation;
}

// The standard dialog, with one button for each bit set in the mask. Result buttons close it
// through done with their ResultCode, which Conclude later maps back; Help leaves it open.
class TStdMessageDialog : public QDialog {
 public:
  TStdMessageDialog(std::string_view text, TMsgDlgType type, uint8_t buttons, int16_t help, std::string_view caption)
      : QDialog(qt::ActiveWindow()) {
    setObjectName("MessageDlg");
    setWindowTitle(caption.empty() ? QString::fromLatin1(Title(type)) : ToWidgetText(caption));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    image->setPixmap(style()->standardIcon(IconOf(type), nullptr, this).pixmap(size, size));
    image->setAlignment(Qt::AlignTop);
    top->addWidget(image);
    auto* message = new QLabel(ToWidgetText(text), this);
    message->setObjectName("Message");
    // Without this the label would guess the format and render text that looks like HTML as
    // markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    top->addWidget(message, 1);
    outer->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    TModalResult def = detail::DefaultResult(buttons);
    for (const Button& b : kButtons) {
      if (!(buttons & b.bit)) continue;
      auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
      button->setObjectName(b.object_name);
      // Push buttons in a QDialog are auto-default, so Enter would press the one with the focus;
      // with this off, Enter goes to the default button.
      button->setAutoDefault(false);
      std::optional<TModalResult> r = ResultOf(b.bit);
      if (r) {
        if (*r == def) button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, r] { done(detail::ResultCode(*r)); });
      } else {
        connect(button, &QPushButton::clicked, this, [help] { ShowHelpContext(help); });
      }
      row->addWidget(button);
    }
    row->addStretch(1);
    outer->addLayout(row);
    // What Escape answers: Cancel if offered, else No, else the default. With Yes and No alone,
    // Escape means No.
    escape_ = (buttons & mbCancel) ? TModalResult::Cancel : (buttons & mbNo) ? TModalResult::No : def;
  }

  // QDialog calls this for Escape and for closing the window; its own version would end with a
  // code that isn't taken from ResultCode.
  void reject() override { done(detail::ResultCode(escape_)); }

 private:
  TModalResult escape_ = TModalResult::Cancel;
};

}  // namespace

// --- settings -----------------------------------------------------------------

void SetHelpFile(std::string help_file) { HelpFileStore() = std::move(help_file); }
const std::string& HelpFile() { return HelpFileStore(); }

std::function<void()>& HelpHook() {
  static std::function<void()> hook;
  return hook;
}

void SetHelpHook(std::function<void()> hook) { HelpHook() = std::move(hook); }

// The hook, if set, runs before the help call. The cast keeps a negative context from being
// sign-extended: -1 is passed as 65535.
void ShowHelpContext(int16_t help_context) {
  if (HelpHook()) HelpHook()();
  help::WinHelp(0, HelpFile().c_str(), help::HELP_CONTEXT, static_cast<uint16_t>(help_context));
}

void SetWidgetCodePage(uint16_t code_page) { g_widget_code_page = code_page; }
uint16_t WidgetCodePage() { return g_widget_code_page; }

namespace {

// The dynamic property that holds a widget's own code page.
constexpr char kCodePageProperty[] = "quillCodePage";

// CR LF and a lone CR each become one line feed, and a lone line feed stays: "a\r\nb\rc" shows as
// three lines. Line ends are changed on the bytes, before decoding.
QString BytesToWidgetText(uint16_t code_page, std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      lines += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      lines += bytes[i];
    }
  }
  return QString::fromStdString(codepage::ToUtf8(code_page, lines));
}

// Line feeds come back as CR alone, so text that held CR LF doesn't return byte for byte: "a\r\nb"
// comes back as "a\rb".
std::string WidgetTextToBytes(uint16_t code_page, const QString& text) {
  std::string bytes = codepage::FromUtf8(code_page, text.toStdString());
  for (char& c : bytes)
    if (c == '\n') c = '\r';
  return bytes;
}

}  // namespace

QString ToWidgetText(std::string_view bytes) { return BytesToWidgetText(g_widget_code_page, bytes); }

std::string FromWidgetText(const QString& text) { return WidgetTextToBytes(g_widget_code_page, text); }

void SetWidgetCodePage(QWidget* widget, uint16_t code_page) {
  if (!widget) return;
  widget->setProperty(kCodePageProperty, QVariant(static_cast<uint>(code_page)));
}

// Looks only at the widget itself, not at its parents, before falling back to the common code
// page.
uint16_t WidgetCodePage(const QWidget* widget) {
  if (widget) {
    QVariant v = widget->property(kCodePageProperty);
    if (v.isValid()) return static_cast<uint16_t>(v.toUInt());
  }
  return g_widget_code_page;
}

QString ToWidgetText(const QWidget* widget, std::string_view bytes) {
  return BytesToWidgetText(WidgetCodePage(widget), bytes);
}

std::string FromWidgetText(const QWidget* widget, const QString& text) {
  return WidgetTextToBytes(WidgetCodePage(widget), text);
}

// --- hook -------------------------------------------------------------------

void ScriptDialogAnswers(std::vector<std::string> answers) {
  // Replaces answers still waiting but keeps the records. An empty list also switches the script
  // on: every dialog then takes its default.
  Hook& h = TheHook();
  h.in_process = true;
  h.answers.assign(answers.begin(), answers.end());
}

// Ends the in-process script only; if the environment names a file script, that one is in force
// again.
void ResetDialogHook() {
  Hook& h = TheHook();
  h.in_process = false;
  h.answers.clear();
  h.records.clear();
}

bool DialogHookActive() { return TheHook().in_process || FileScriptSet(); }

// Refers to the live list: later dialogs add to it and ResetDialogHook empties it.
const std::vector<DialogRecord>& RecordedDialogs() { return TheHook().records; }

DialogKind KindOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::Warning: return DialogKind::Warning;
    case TMsgDlgType::Error: return DialogKind::Error;
    case TMsgDlgType::Information: return DialogKind::Information;
    case TMsgDlgType::Confirmation: return DialogKind::Confirmation;
  }
  return DialogKind::Information;
}

namespace detail {

// Control characters, DEL and the backslash become \xNN, a tab for instance \x09. Escaping the
// backslash too keeps the result unambiguous; bytes from 0x80 up pass unchanged.
std::string EscapeForLog(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the "< 0x20" test.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// Plays the answer against the record alone. With Yes, No and Help offered, "Help,Yes" shows the
// help, goes on, and ends with Yes.
TModalResult AnswerWithoutWidgets(DialogRecord record) {
  std::optional<TModalResult> result;
  if (DialogHookActive()) {
    std::optional<std::string> answer = NextAnswer();
    for (const std::string& press : answer ? SplitPresses(*answer) : std::vector<std::string>{}) {
      const Button* b = FindButton(press);
      // A name that is unknown or not offered drops the rest of the answer, and the default below
      // applies.
      if (!b || !(record.buttons & b->bit)) break;
      record.presses.push_back(b->name);
      result = ResultOf(b->bit);
      if (result) break;
      ShowHelpContext(record.help_context);
    }
  } else {
    // With neither widgets nor a script nobody can answer, so the text goes to stderr and the
    // default is taken instead of waiting.
    std::fprintf(stderr, "%s\n", record.text.c_str());
  }
  if (!result) {
    result = DefaultResult(record.buttons);
    // "!" marks a result that was taken by default rather than pressed by the script.
    record.presses.push_back(std::string("!") + ResultName(*result));
  }
  record.result = result;
  Finish(std::move(record));
  return *result;
}

namespace {
TModalResult Conclude(int code, const std::shared_ptr<DialogRecord>& record) {
  // Stays in force for any code that matches none of the results below.
  TModalResult result = TModalResult::Cancel;  // also a dialog closed by the window system
  for (TModalResult r : {TModalResult::OK, TModalResult::Cancel, TModalResult::Yes, TModalResult::No, TModalResult::Abort})
    if (code == ResultCode(r)) result = r;
  record->result = result;
  Finish(std::move(*record));
  return result;
}
}  // namespace

TModalResult RunDialog(QDialog& dialog, DialogRecord record, std::optional<TModalResult> fallback) {
  // Shared because the script step adds presses while the dialog runs, and Conclude reads them
  // afterwards.
  auto shared = std::make_shared<DialogRecord>(std::move(record));
  const uint8_t buttons = shared->buttons;
  if (DialogHookActive()) {
    std::optional<std::string> answer = NextAnswer();
    std::vector<std::string> presses = answer ? SplitPresses(*answer) : std::vector<std::string>{};
    // Turns null if the dialog is destroyed, which a click may bring about; hence the repeated
    // checks in the step.
    QPointer<QDialog> guard(&dialog);
    const TModalResult def = fallback.value_or(DefaultResult(buttons));
    // The script acts on the dialog only while it is the innermost modal
    // window; while a dialog opened above it is showing, it waits.
    auto step = std::make_shared<std::function<void()>>();
    // The step must reach itself to be scheduled again; a strong pointer in its own capture would
    // be a cycle that is never freed. RunDialog holds the strong one until the dialog has ended.
    std::weak_ptr<std::function<void()>> weak = step;
    *step = [guard, presses, shared, buttons, def, weak] {
      if (!guard || !guard->isVisible()) return;
      if (qt::ActiveWindow() != guard.data()) {
        // Looks again after 10 ms, for as long as another window is the active one.
        if (auto again = weak.lock()) QTimer::singleShot(10, guard.data(), *again);
        return;
      }
      auto press = [&](const Button& b, bool by_default) {
        auto* w = guard->findChild<QPushButton*>(QString::fromLatin1(b.object_name));
        if (!w || !w->isVisible() || !w->isEnabled()) return false;
        // Recorded before the click, since the click may run further code, such as a dialog of its
        // own, before it returns.
        shared->presses.push_back(std::string(by_default ? "!" : "") + b.name);
        w->click();
        return true;
      };
      for (const std::string& name : presses) {
        if (!guard || !guard->isVisible()) return;
        // "=a.txt" puts a.txt into the box named FileNameCombo and goes on to the next press; a
        // dialog without that box drops the rest of the answer.
        if (name.front() == '=') {  // typed as the file name
          auto* combo = guard->findChild<QComboBox*>("FileNameCombo");
          if (!combo) break;
          combo->setEditText(ToWidgetText(name.substr(1)));
          shared->presses.push_back(name);
          continue;
        }
        const Button* b = FindButton(name);
        // Leaving the loop isn't an error: the default button is tried next.
        if (!b || !(buttons & b->bit) || !press(*b, false)) break;
      }
      if (!guard || !guard->isVisible()) return;
      // Reached when the answer is used up, missing or broken off and the dialog is still open.
      for (const Button& b : kButtons)
        if (ResultOf(b.bit) == def && press(b, true)) return;
      guard->done(ResultCode(def));  // a dialog without its default button still closes
    };
    // Queued before the modal loop starts, so it runs inside that loop, once the dialog can be
    // visible.
    QTimer::singleShot(0, &dialog, *step);
    int code = qt::ExecModal(dialog);
    return Conclude(code, shared);
  }
  return Conclude(qt::ExecModal(dialog), shared);
}

}  // namespace detail

TModalResult MessageDlg(std::string_view text, TMsgDlgType type, uint8_t buttons, int16_t help_context,
                        std::string_view caption) {
  // Cut before the record is filled, so the log and the dialog show the same text.
  if (text.size() > kMaxMessageLength) text = text.substr(0, kMaxMessageLength);
  DialogRecord record;
  record.kind = KindOf(type);
  record.text = std::string(text);
  record.buttons = buttons;
  record.help_context = help_context;
  // Widgets need a QApplication; the cast also gives null for an application object without widget
  // support.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return detail::AnswerWithoutWidgets(std::move(record));
  TStdMessageDialog dialog(text, type, buttons, help_context, caption);
  return detail::RunDialog(dialog, std::move(record));
}

TModalResult MessageDialogSink(const Message& message) {
  return MessageDlg(message.Text, message.Type, message.Buttons, message.HelpContext, message.Caption);
}

void UseMessageDialogSink() { SetMessageSink(MessageDialogSink); }

}  // namespace quill::qdeck::msg
