// A second program for the support tests. Usage:
//   dialog_probe messages [gui]  shows three messages and prints the answer
//                                of each (0 OK, 1 Cancel, 2 Yes, 3 No);
//                                "gui" shows them in real widgets
//   dialog_probe mkpath PATH     prints 1 when MakeSurePathExists(PATH) holds
// The dialog hook's file script answers its messages.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedUI.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "mkpath") == 0 && argc == 3) {
    std::printf("%d\n", MakeSurePathExists(argv[2]) ? 1 : 0);
    return 0;
  }
  if (std::strcmp(argv[1], "messages") != 0) return 2;
  std::unique_ptr<QApplication> app;
  if (argc > 2 && std::strcmp(argv[2], "gui") == 0) app = std::make_unique<QApplication>(argc, argv);
  std::printf("%d\n", static_cast<int>(ShowCouldntFind("C:\\A.TXT")));
  std::printf("%d\n", static_cast<int>(msg::MessageDlg("Sure?", msg::TMsgDlgType::Confirmation,
                                                       msg::mbYes | msg::mbNo | msg::mbHelp, 464)));
  std::printf("%d\n", static_cast<int>(ShowCouldntFind("C:\\B.TXT")));
  return 0;
}
