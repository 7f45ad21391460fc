/*
 * Builds and runs one reusable message box with a text, an optional list and OK and Help buttons.
 * Texts arrive as bytes, are converted for the widgets and are also kept unconverted, so that
 * Execute can describe the box in a DialogRecord before RunDialog takes over. SetHelpAndList has
 * to come before AddLine, because it empties the list.
 */
#include "qdeck/support/Qmessage.h"

#include <QFont>
#include <QPointer>

#include "qdeck/support/MessageDialog.h"
#include "platform/qt/ScreenCentre.h"

namespace quill::qdeck {

namespace {
// A QPointer turns null by itself when the dialog is destroyed, for example by its parent, so
// CreateQMessageDialogue then builds a new one instead of returning a dangling reference.
QPointer<TQMessageDialogue>& Instance() {
  static QPointer<TQMessageDialogue> instance;
  return instance;
}
}  // namespace

TQMessageDialogue::TQMessageDialogue(QWidget* parent) : QDialog(parent) {
  setObjectName("QMessageDialogue");
  setWindowTitle("Quillaret Tools");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  font.setBold(true);
  setFont(font);
  setFixedSize(388, 179);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 9, 353, 41);
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(16, 64, 241, 105);
  ListBox1->setUniformItemSizes(true);
  ListBox1->hide();

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setGeometry(300, 144, 77, 27);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(msg::detail::ResultCode(msg::TModalResult::OK)); });

  HelpBtn = new QPushButton("&Help", this);
  HelpBtn->setObjectName("HelpBtn");
  HelpBtn->setGeometry(300, 104, 77, 27);
  connect(HelpBtn, &QPushButton::clicked, this, &TQMessageDialogue::HelpBtnClick);
}

void TQMessageDialogue::SetHelpAndList(int16_t help_ctx, bool show_list) {
  MessageHelpContext = help_ctx;
  ListShown = show_list;
  ListBox1->clear();
  ListBox1->setVisible(show_list);
}

void TQMessageDialogue::AddLine(std::string_view s) {
  auto* item = new QListWidgetItem(msg::ToWidgetText(s), ListBox1);
  item->setSizeHint(QSize(0, 13));
  // The raw bytes travel with the item, because the displayed text has been converted; Lines reads
  // them back from this role.
  item->setData(Qt::UserRole, QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

void TQMessageDialogue::SetMessage(std::string_view text) {
  // The cut comes before both uses, so the label and the record made by Execute hold the same
  // text.
  if (text.size() > msg::kMaxMessageLength) text = text.substr(0, msg::kMaxMessageLength);
  message_ = std::string(text);
  Label1->setText(msg::ToWidgetText(message_));
}

std::vector<std::string> TQMessageDialogue::Lines() const {
  std::vector<std::string> out;
  for (int i = 0; i < ListBox1->count(); ++i) out.push_back(ListBox1->item(i)->data(Qt::UserRole).toByteArray().toStdString());
  return out;
}

void TQMessageDialogue::Execute() {
  qt::CentreOnScreen(*this);
  msg::DialogRecord record;
  record.kind = msg::DialogKind::List;
  record.text = message_;
  record.buttons = msg::mbOK | msg::mbHelp;
  record.help_context = MessageHelpContext;
  // Lines added while the list is hidden stay in ListBox1 but are left out of the record.
  if (ListShown) record.lines = Lines();
  msg::detail::RunDialog(*this, std::move(record));
}

// Ends with the same result code as the OK button, so callers have no cancel case to handle.
void TQMessageDialogue::reject() { done(msg::detail::ResultCode(msg::TModalResult::OK)); }

void TQMessageDialogue::HelpBtnClick() { msg::ShowHelpContext(MessageHelpContext); }

TQMessageDialogue* QMessageDialogue() { return Instance().data(); }

TQMessageDialogue& CreateQMessageDialogue(QWidget* parent) {
  if (!Instance()) Instance() = new TQMessageDialogue(parent);
  return *Instance();
}

}  // namespace quill::qdeck
