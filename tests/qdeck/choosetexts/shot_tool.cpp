// Saves a picture of the Choose Texts dialog over a real folder of sample
// texts, opened from the Controller's main window (scripts/screenshot.sh).
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ShotMain.h"
#include "lexpool.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"

namespace fs = std::filesystem;

namespace {

// Fills the file with size bytes of 'x' and gives it the same access and modification time. The
// unnamed stream closes at the end of its statement, so the write cannot disturb the times set
// after it.
void Sample(const std::string& path, std::size_t size, time_t when) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << std::string(size, 'x');
  struct timeval tv[2] = {{when, 0}, {when, 0}};
  utimes(path.c_str(), tv);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill::qdeck;
  // A drive C: of sample texts; Z: holds the suite folder.
  char tmpl[] = "/tmp/choosetexts-shot-XXXXXX";
  // mkdtemp writes the new name over the X's, so tmpl has to be a writable array.
  if (!mkdtemp(tmpl)) return 1;
  const std::string work = tmpl;
  const std::string c = work + "/c";
  const time_t base = 1262340000;  // 1 January 2010, in the morning
  const char* english[] = {"austen.txt", "bronte.txt", "dickens.txt", "eliot.txt", "hardy.txt",
                           "james.txt",  "joyce.txt",  "melville.txt", "twain.txt", "wilde.txt"};
  // Sizes and times differ for each text: i = 1 gives 131357 bytes, 37 days and 3917 seconds after
  // base.
  for (int i = 0; i < 10; ++i)
    Sample(c + "/corpora/english/" + english[i], 40000u + 91357u * static_cast<unsigned>(i),
           base + 86400L * 37 * i + 3917L * i);
  Sample(c + "/corpora/english/notes.asc", 2210, base + 86400L * 400);
  Sample(c + "/corpora/english/readme", 512, base);
  for (const char* d : {"corpora/english/drama", "corpora/english/poetry", "corpora/french", "corpora/german", "letters"})
    fs::create_directories(c + "/" + d);
  std::ofstream(work + "/drives.ini") << "[drives]\nC = " << c << "\nZ = /\n";
  // The 1 replaces an inherited value; this must come before the table is reloaded.
  setenv("QUILLARET_DRIVES", (work + "/drives.ini").c_str(), 1);
  quill::dosfs::ReloadDriveTable();

  int status = shot::RunShot(argc, argv, [](TForm1&) -> QWidget* {
    TChoosTxtDlg* dlg = ChoosTxtDlg();
    if (!dlg) return nullptr;
    dlg->MyDirectoryOutline1->SetDirectory("C:\\CORPORA\\ENGLISH");
    dlg->FormShow();
    dlg->show();
    // Two rows are stored first, then three others selected, so stored texts and a fresh selection
    // appear together.
    dlg->SelectRows({0, 1});
    dlg->StoreSelection();
    dlg->SelectRows({3, 5, 6});
    dlg->StateSelected();
    dlg->FormActivate();
    dlg->PanelBottom->setText(dlg->SelectAllBitBtn->statusTip());
    return dlg;
  });
  std::error_code ec;
  // With ec a failed removal does not throw, and the shot's status is still returned.
  fs::remove_all(work, ec);
  return status;
}
