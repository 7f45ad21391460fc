// setup: installs the suite from the folder it runs from.
#include <QApplication>
#include <QScreen>
#include <string>

#include "platform/dosfs/DosFs.h"
#include "platform/qt/ModalStack.h"
#include "platform/sysinfo/SysInfo.h"
#include "setup/InstallCopy.h"
#include "setup/Setup1.h"
#include "setup/Setup2.h"

int main(int argc, char** argv) {
  quill::setup::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    quill::sysinfo::SetScreenSize(screen->geometry().width(), screen->geometry().height());
  QApplication::setApplicationName("Quillaret Installation");
  quill::qt::TrackModalWindows();
  // Setup's own folder, in DOS form ("" when no drive holds it).
  std::string program = quill::dosfs::ProgramFileName();
  std::size_t cut = program.rfind('\\');
  std::string folder = cut == std::string::npos ? std::string() : program.substr(0, cut);
  quill::setup::TForm1 form1(folder);
  quill::setup::TForm2 form2(folder);
  form1.SetReadme(&form2);
  quill::qt::SetMainWindow(&form1);
  form1.show();
  return app.exec();
}
