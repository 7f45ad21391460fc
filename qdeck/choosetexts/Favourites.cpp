// Favourites files (one full path a line, CR LF) written by Save and read by
// Get, and view.tmp, the list of up to nine files View hands to Glancer.
#include <QApplication>
#include <cerrno>
#include <cstdio>

#include "base/Genutils.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/shell/Shell.h"
#include "platform/user/Messages.h"
#include "qdeck/choosetexts/AtomicFile.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/ToolProtocol.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

namespace {

// A line of exactly 255 characters still passes; the 256th sets too_long, and the whole line is
// skipped.
constexpr std::size_t kMaxLine = 255;
constexpr int kShowNormal = 1;

// A path that cannot be looked up and a path that is a folder both give false, so a list that
// names moved or deleted files simply loses those lines.
bool IsFile(const std::string& dos_path) {
  std::optional<uint8_t> attr = dosfs::GetAttributes(dos_path);
  return attr && !(*attr & dosfs::kAttrDirectory);
}

}  // namespace

// The size of a listed file, read without opening it (so read-only files
// count too); -1 when it cannot be read.
int32_t FileSizeOf(const std::string& path) {
  std::optional<int64_t> size = dosfs::GetFileSize(path);
  return size ? RecordedSize(*size) : -1;
}

// Adds the files of a chosen list to the text collection. ClearPreviousSelection returns at once
// while the dialog is busy, so it has to run before the busy scope is made. Cancelling the file
// dialog therefore leaves an already confirmed clear in place.
void TChoosTxtDlg::RestoreFavouritesBitBtnClick() {
  if (Busy()) return;
  ClearPreviousSelection();
  SelectionStored = false;
  OpenDialog1.InitialDir = ProgramFolder();
  if (!OpenDialog1.Execute()) return;
  const std::string file = OpenDialog1.FileName;
  std::FILE* f = dosfs::OpenStream(file, dosfs::OpenMode::kRead);
  if (!f) return ShowIOError(errno, "reading", file);
  TBusyScope busy(*this);
  int count = 0;
  std::string line;
  bool too_long = false;
  // Handles one line of the list: it is trimmed, checked against the disk, split into folder and
  // name, and stored. "C:\TEXTS\A.TXT" gives dir "C:\TEXTS\" and name "A.TXT". Lines that fail a
  // check are dropped without a message and are not counted.
  auto take = [&](std::string text) {
    text = TrimBlanks(text);
    if (text.empty() || !IsFile(text)) return;
    TFileDetails details{};
    details.FileSize = FileSizeOf(text);
    std::size_t at = text.find_last_of("\\:");
    std::string name = at == std::string::npos ? text : text.substr(at + 1);
    std::string dir = at == std::string::npos ? std::string() : text.substr(0, at + 1);
    if (RightChars(dir, 1) != "\\") dir += "\\";
    // ShortName points into the local string, so name must stay alive and unchanged while details
    // is in use.
    details.ShortName = name.data();
    // Empty files (size 0) and unreadable ones (-1) are passed over.
    if (details.FileSize > 0) {
      int16_t n = GETTEXTDIRNUM(dir.c_str());
      // A negative number means the folder is not in the folder collection yet; it is added and
      // the number asked for again. If it is still negative, the n > 0 test below keeps the file
      // out.
      if (n < 0) {
        ADDTOTEXTDIRCOLLECTION(dir.c_str());
        n = GETTEXTDIRNUM(dir.c_str());
      }
      details.DirNum = static_cast<uint16_t>(n);
      // The tests run from left to right, so the add is tried only when there is room and the file
      // is not stored already. Restoring the same list twice counts 0 the second time if nothing
      // was cleared.
      if (n > 0 && GETTEXTCOLLCOUNT() < kMaxEntries && !ALREADYINTEXTNAMECOLLECTION(&details) &&
          ADDTOTEXTNAMECOLLECTION(&details))
        ++count;
    }
    Pump();
  };
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n' || c == '\r') {
      // A line too long for a path is passed over whole: cut, it would
      // name another file.
      if (!too_long) take(line);
      line.clear();
      too_long = false;
      if (c == '\r') {
        // CR, LF and CR LF each end a line. The character after a CR is read ahead: an LF is
        // swallowed, and anything else is put back as the start of the next line.
        int next = std::fgetc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
      }
      continue;
    }
    if (line.size() >= kMaxLine) too_long = true;
    else line.push_back(static_cast<char>(c));
  }
  // The last line may lack a line end; it is taken here.
  if (!too_long && !line.empty()) take(line);
  const bool failed = std::ferror(f) != 0;
  // errno is saved at once because fclose and the message box may change it. The error itself is
  // shown last, after the names read before it have been stored and counted.
  const int error = errno;
  std::fclose(f);
  msg::MessageDlg(std::to_string(count) + " filenames stored", msg::TMsgDlgType::Information, msg::mbOK, 0);
  StateSelected();
  // Marks the selection as stored, so that CloseFormOK does not call StoreSelection on top of it.
  SelectionStored = true;
  if (failed) ShowIOError(error, "reading", file);
}

// Writes the selected rows that are not in the collection yet, followed by the whole collection,
// and leaves the collection's files unchanged. With three rows selected, one of them stored
// already, and five files in the collection, the list gets 2 + 5 = 7 lines.
void TChoosTxtDlg::SaveFavouritesBitBtnClick() {
  if (Busy()) return;
  if (SelectedBytes == 0 && GETTEXTCOLLCOUNT() <= 0) {
    msg::MessageDlg("No files selected", msg::TMsgDlgType::Information, msg::mbOK, 0);
    return;
  }
  SaveDialog1.InitialDir = ProgramFolder();
  if (!SaveDialog1.Execute()) return;
  const std::string file = SaveDialog1.FileName;
  TBusyScope busy(*this);
  int count = 0;
  std::string content;
  const std::string dir = TreeFolder();
  // TFileDetails names a folder by number, so the folder needs one before the duplicate test below
  // can compare anything.
  int16_t n = GETTEXTDIRNUM(dir.c_str());
  if (n < 0) {
    ADDTOTEXTDIRCOLLECTION(dir.c_str());
    n = GETTEXTDIRNUM(dir.c_str());
  }
  for (int32_t r : SelectedRows()) {
    const TSearchRecHolder& h = Entries->At(r);
    std::string name = h.Name();
    TFileDetails details{};
    details.FileSize = RecordedSize(h.Size());
    details.DirNum = static_cast<uint16_t>(n);
    details.ShortName = name.data();
    // A selected row that is stored already is left to the second loop; otherwise it would be
    // listed twice.
    if (GETTEXTCOLLCOUNT() < kMaxEntries && !ALREADYINTEXTNAMECOLLECTION(&details)) {
      content += dir + name + "\r\n";
      ++count;
    }
  }
  const int16_t stored = GETTEXTCOLLCOUNT();
  // The collection is numbered from 1, unlike the rows of Entries.
  for (int16_t i = 1; i <= stored; ++i) {
    // A name the collection cannot give whole is left out, never cut.
    const char* full = GETTEXTCOLLFULLFILENAME(i);
    if (!full) continue;
    content += std::string(full) + "\r\n";
    ++count;
  }
  int error = 0;
  if (!WriteFileWhole(file, content, &error)) return ShowIOError(error, "writing", file);
  msg::MessageDlg(std::to_string(count) + " filenames saved", msg::TMsgDlgType::Information, msg::mbOK, 0);
  StateSelected();
}

// Hands the selected rows to Glancer through view.tmp. The file is written first, then Glancer is
// raised or started, and the command to view the list goes last, so the list is complete by the
// time Glancer is told of it. A failed write ends the call before Glancer is touched.
void TChoosTxtDlg::ShowSelectedText() {
  if (Busy()) return;
  const char* defaults = GETDEFAULTDIR(9);
  std::string folder = defaults ? defaults : "";
  AddBackslash(folder);
  const std::string path = folder + "view.tmp";
  const std::string dir = TreeFolder();
  std::string content;
  int lines = 0;
  for (int32_t r : SelectedRows()) {
    if (lines == 9) break;
    content += dir + Entries->At(r).Name() + "\r\n";
    ++lines;
  }
  int error = 0;
  if (!WriteFileWhole(path, content, &error)) return ShowIOError(error, "writing", path);
  if (user::Hwnd wnd = LiveToolWindow(kGlancerTool)) {
    user::BringWindowToTop(wnd);
  } else {
    const char* program = GETFULLTOOLNAME(kGlancerTool);
    ReportStartError(shell::ShellExecute(OwnMainWnd, nullptr, program ? program : "", nullptr, nullptr, kShowNormal));
  }
  // Sent whether Glancer was already running or has just been started.
  NotifyTool(kGlancerTool, cmdViewListedFiles);
}

}  // namespace quill::qdeck
