// Runs the installer's main window in a program of its own, for the tests
// that need a second process (a file-size limit, another user): it clicks
// "Install Files" (and "Install Icon" with --group) and ends. Its message
// boxes are answered and recorded by the dialog hook's files.
//   setup_run --setup DOSFOLDER --target TEXT [--only CODES] [--free BYTES] [--group NAME]
// CODES: the group codes to tick, as digits ("7" for Docs only).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <cstring>
#include <string>

#include "setup/FreeSpace.h"
#include "setup/InstallCopy.h"
#include "setup/InstallTable.h"
#include "setup/Setup1.h"
#include "setup/Setup2.h"

int main(int argc, char** argv) {
  std::string folder, target, only, group;
  std::optional<uint64_t> free_space;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--setup")) folder = argv[i + 1];
    else if (!std::strcmp(argv[i], "--target")) target = argv[i + 1];
    else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    else if (!std::strcmp(argv[i], "--free")) free_space = std::stoull(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--group")) group = argv[i + 1];
  }
  if (folder.empty() || target.empty()) {
    std::fprintf(stderr, "usage: setup_run --setup DOSFOLDER --target TEXT [--only CODES] [--free BYTES] [--group NAME]\n");
    return 2;
  }
  quill::setup::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  quill::setup::SetFreeSpace(free_space);
  quill::setup::TForm1 form(folder);
  quill::setup::TForm2 readme(folder);
  form.SetReadme(&readme);
  form.findChild<QLineEdit*>("TargetDriveEd")->setText(QString::fromStdString(target));
  if (!only.empty()) {
    for (int g = 0; g < quill::setup::kGroupCount; ++g) {
      const auto& check = quill::setup::kGroupChecks[static_cast<std::size_t>(g)];
      form.findChild<QCheckBox*>(QString::fromLatin1(check.object_name.data(), check.object_name.size()))
          ->setChecked(only.find(static_cast<char>('0' + g)) != std::string::npos);
    }
  }
  form.show();
  form.CopyButton1Click();
  if (!group.empty()) {
    form.findChild<QLineEdit*>("IconEdit")->setText(QString::fromStdString(group));
    form.IconButtonClick();
  }
  std::printf("count=%d icon=%d\n", form.Count(), form.findChild<QWidget*>("IconButton")->isEnabled() ? 1 : 0);
  return 0;
}
