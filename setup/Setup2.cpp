/*
 * Shows setup's readme in a read-only memo. The constructor builds the memo and then sizes,
 * captions and loads the window, so a missing readme is reported while the window is being made,
 * before it is first shown.
 */
#include "setup/Setup2.h"

#include <unistd.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/dosfs/DosFs.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/support/MessageDialog.h"

namespace quill::setup {

namespace msg = qdeck::msg;

namespace {
std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

TForm2::TForm2(std::string setup_folder, QWidget* parent) : QWidget(parent), setup_folder_(std::move(setup_folder)) {
  setObjectName("Form2");
  setWindowTitle("Setup");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setStatusTip("scroll down to read");
  layout->addWidget(Memo1);
  FormCreate();
}

void TForm2::FormCreate() {
  // Integer division comes first: a height of 1050 gives 262 * 3 = 786.
  resize(sysinfo::GetSystemMetrics(sysinfo::SM_CXSCREEN) / 2, sysinfo::GetSystemMetrics(sysinfo::SM_CYSCREEN) / 4 * 3);
  // Lower case is for the caption and message only; the open below uses the path as given.
  const std::string name = LowerCase(setup_folder_ + "\\readme.txt");
  setWindowTitle(msg::ToWidgetText(name));
  std::string text;
  int fd = dosfs::Open(setup_folder_ + "\\readme.txt", dosfs::OpenMode::kRead);
  if (fd < 0) {
    msg::MessageDlg("Cannot open file " + name, msg::TMsgDlgType::Error, msg::mbOK, 0);
    return;
  }
  char buf[8192];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  // Converted in one piece, so a character split between two reads stays whole.
  Memo1->setPlainText(msg::ToWidgetText(text));
}

}  // namespace quill::setup
