// Saves a picture of the report of a lemma list loaded in the settings
// notebook.
//   lists_shot --suite DIR --out FILE.png [--delay MS]
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ShotMain.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Qmessage.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "lists-shot-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  const std::string file = folder + "/lemmas.txt";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[a few English verbs]\r\n"
           "be -> am,are,is,was,were,been,being\r\n"
           "go -> goes,went,gone,going\r\n"
           "have -> has,had,having\r\n"
           "make -> makes,made,making\r\n"
           "say -> says,said,saying\r\n"
           "see -> sees,saw,seen,seeing\r\n"
           "take -> takes,took,taken,taking\r\n";
  }
  const std::optional<std::string> dos = quill::dosfs::ToDosPath(file);
  int status = 1;
  if (dos) {
    status = shot::RunShot(argc, argv, [&](TForm1& form) -> QWidget* {
      TMultPageDlg* dialog = MultPageDlg();
      TQMessageDialogue* report = QMessageDialogue();
      if (!dialog || !report) return nullptr;
      dialog->TabSet->setCurrentIndex(6);
      dialog->LoadSettingsIntoControls();
      dialog->show();
      dialog->LemmaMatchEdit->setText(msg::ToWidgetText(*dos));
      // The report is modal: it opens from the event loop and closes once
      // the picture is taken and the main window goes.
      QTimer::singleShot(0, dialog, [dialog] { dialog->LoadLemmaList(); });
      auto* watch = new QTimer(report);
      QObject::connect(watch, &QTimer::timeout, report, [&form, report] {
        if (!form.isVisible() && report->isVisible()) report->accept();
      });
      watch->start(50);
      return report;
    });
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
