// Saves a picture of the Controller's main window.
#include "ShotMain.h"

int main(int argc, char** argv) {
  return quill::qdeck::shot::RunShot(argc, argv, [](quill::qdeck::TForm1& form) -> QWidget* { return &form; });
}
