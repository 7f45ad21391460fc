// Saves a picture of the About box.
#include "ShotMain.h"
#include "qdeck/about/About.h"
#include "qdeck/controller/Deckmain.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1&) -> QWidget* {
    AboutClick();
    return AboutBox;
  });
}
