#include <QApplication>

#include "qdeck/controller/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return quill::qdeck::RunController(argc, argv);
}
