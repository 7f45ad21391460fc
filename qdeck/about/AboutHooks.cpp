// The main window's calls into the About box.
#include "qdeck/about/About.h"
#include "qdeck/controller/LaterDialogs.h"
#include "platform/qt/ModalStack.h"

namespace quill::qdeck::dialogs {

void ShowAboutBox() {
  Heard("ShowAboutBox");
  FreeAboutBox();  // a new request replaces the open box
  AboutBox = new TAboutBox(qt::MainWindow());
  AboutBox->show();
}

void FreeAboutBox() {
  if (!AboutBox) return;
  TAboutBox* box = AboutBox;
  AboutBox = nullptr;
  delete box;
}

}  // namespace quill::qdeck::dialogs
