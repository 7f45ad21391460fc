// Takes a picture of the "Where am I?" window as Linescan showing a
// concordance sees it (scripts/screenshot.sh).
#include "ShotMain.h"
#include "lexpool.h"
#include "lexpool_registry.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/support/SharedUI.h"
#include "qdeck/whereami/Tips.h"

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  return shot::RunShot(argc, argv, [](TForm1&) -> QWidget* {
    LastSenderToolId = 1;
    SETCURRENTLIST(11);
    TButtonOptions options{};
    for (int b : {6, 7, 10, 11, 16, 26, 27, 30, 31, 32})
      options.Bits[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
    SETBUTTONOPTIONS(&options);
    dialogs::ShowWhereAmI();
    return TipsForm();
  });
}
