// Storing chosen texts: selected rows, a folder with its sub-folders in walk
// order, OK and its notices, Clear Previous, favourites files and view.tmp.
#include <unistd.h>

#include "ChooseTextsTestEnv.h"
#include "testsupport/Program.h"
#include "testsupport/Unprivileged.h"
#include "qdeck/choosetexts/AtomicFile.h"
#include "platform/qt/MessagePump.h"
#include "qdeck/controller/ToolProtocol.h"

namespace quill::qdeck::test {
namespace {

class StoringTest : public ChooseTextsTest {
 protected:
  void SetUp() override {
    ChooseTextsTest::SetUp();
    qt::InstallMessagePump();
    OwnMainWnd = controller_.hwnd;
  }
  void TearDown() override {
    OwnMainWnd = 0;
    AutomatedMode = false;
    ChooseTextsTest::TearDown();
  }

  // The collection as full names, in order.
  static std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (int16_t i = 1; i <= GETTEXTCOLLCOUNT(); ++i) {
      const char* n = GETTEXTCOLLFULLFILENAME(i);
      out.push_back(n ? n : "<none>");
    }
    return out;
  }

  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> out;
    for (const msg::DialogRecord& r : msg::RecordedDialogs()) out.push_back(r.text);
    return out;
  }

  RecordingWindow controller_;
};

TEST_F(StoringTest, StoreTakesTheSelectedRowsOnce) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) MakeFile(texts_ + "/" + n, 10);
  Open();
  dlg_->SelectRows({0, 2});
  dlg_->StoreSelection();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"c:\\texts\\a.txt", "c:\\texts\\c.txt"}));
  EXPECT_STREQ(GETDEFAULTTEXTDIR(), "c:\\texts");  // the store drops the "\\"
  EXPECT_TRUE(dlg_->SelectionStored);
  EXPECT_EQ(dlg_->Text(dlg_->PreviousLabel), "2 files in 1 directory");
  EXPECT_FALSE(dlg_->PreviousLabel->isHidden());
  dlg_->StoreSelection();  // the same selection again adds nothing
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 2);
  GETTEXTCOLLFILEDETAILS(1);
  EXPECT_EQ(GETTEXTCOLLFILESIZE(1), 10);
}

TEST_F(StoringTest, AllWithSubFoldersStoresInWalkOrderRootLast) {
  MakeFile(texts_ + "/r.txt", 1);
  MakeFile(texts_ + "/b/b.txt", 1);
  MakeFile(texts_ + "/a/a.txt", 1);
  MakeFile(texts_ + "/a/deep/d.txt", 1);
  MakeFile(texts_ + "/.hidden/h.txt", 1);
  MakeFile(texts_ + "/a/deep/.inner/i.txt", 1);
  // A link back up: the walk must not follow it round.
  ASSERT_EQ(symlink(texts_.c_str(), (texts_ + "/a/loop").c_str()), 0);
  Open();
  dlg_->SubDirsTooCheckBox->setChecked(true);
  dlg_->SelectAllBitBtnClick();
  const std::vector<std::string> walk{"c:\\texts\\a\\a.txt", "c:\\texts\\a\\deep\\d.txt", "c:\\texts\\b\\b.txt",
                                      "c:\\texts\\r.txt"};
  EXPECT_EQ(Stored(), walk);
  EXPECT_EQ(GETTEXTDIRCOUNT(), 4);
  EXPECT_EQ(dlg_->SelectedRows(), (std::vector<int32_t>{0}));  // the root's files, selected
  EXPECT_EQ(Selected(), "1 file: 1 bytes selected");
  EXPECT_FALSE(dlg_->SubDirectories);
  // Walking the same folder again stores its files again: no duplicate test.
  dlg_->SelectAllBitBtnClick();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 8);
  // Without the box, All only selects.
  CLEARTEXTCOLLECTIONS();
  INITTEXTCOLLECTIONS();
  dlg_->SubDirsTooCheckBox->setChecked(false);
  dlg_->FillLB();
  dlg_->SelectAllBitBtnClick();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
  EXPECT_EQ(dlg_->SelectedRows().size(), 1u);
}

TEST_F(StoringTest, OkStoresWhatIsUnstoredAndTellsTheTools) {
  MakeFile(texts_ + "/a.txt", 10);
  MakeFile(texts_ + "/b.txt", 20);
  RecordingWindow tallyrex, linescan, glancer;
  SETWND(0, tallyrex.hwnd);
  SETWND(1, linescan.hwnd);
  SETWND(9, glancer.hwnd);
  SETWND(3, controller_.hwnd);
  Open();
  dlg_->SelectRows({1});
  dlg_->CloseFormOK();
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"c:\\texts\\b.txt"}));
  EXPECT_FALSE(dlg_->SelectionStored);
  ASSERT_TRUE(PumpUntil([&] { return tallyrex.Codes().size() == 1 && linescan.Codes().size() == 1 && glancer.Codes().size() == 1; }));
  EXPECT_EQ(tallyrex.Codes(), (std::vector<uint16_t>{cmdChooseTexts}));
  EXPECT_TRUE(controller_.Codes().empty());  // never to itself
  // A double click on a row selects it, stores and closes the same way; in
  // automated mode Tallyrex is told to process the texts.
  AutomatedMode = true;
  dlg_->SelectRows({0});
  dlg_->FilenamesListBoxDblClick();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"c:\\texts\\b.txt", "c:\\texts\\a.txt"}));
  ASSERT_TRUE(PumpUntil([&] { return tallyrex.Codes().size() == 2 && linescan.Codes().size() == 2; }));
  EXPECT_EQ(tallyrex.Codes()[1], cmdAutoProcessTexts);
  EXPECT_EQ(linescan.Codes()[1], cmdChooseTexts);
}

TEST_F(StoringTest, ClearPreviousAsksOnlyWhenTextsAreStored) {
  MakeFile(texts_ + "/a.txt", 10);
  Open();
  dlg_->SelectRows({0});
  dlg_->ClearPreviousSelection();
  EXPECT_TRUE(msg::RecordedDialogs().empty());
  EXPECT_TRUE(dlg_->SelectedRows().empty());
  dlg_->SelectRows({0});
  dlg_->StoreSelection();
  msg::ScriptDialogAnswers({"Cancel", "Help,OK"});
  dlg_->ClearPreviousSelection();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 1);
  dlg_->ClearPreviousSelection();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
  ASSERT_EQ(msg::RecordedDialogs().size(), 2u);
  const msg::DialogRecord& r = msg::RecordedDialogs()[1];
  EXPECT_EQ(r.text, "Clear Previous Selection?");
  EXPECT_EQ(r.kind, msg::DialogKind::Confirmation);
  EXPECT_EQ(r.buttons, msg::mbOK | msg::mbCancel | msg::mbHelp);
  EXPECT_EQ(r.help_context, 258);
  EXPECT_EQ(HelpContexts(), (std::vector<int>{258}));
  EXPECT_TRUE(dlg_->PreviousLabel->isHidden());
}

TEST_F(StoringTest, FavouritesSavedAndReadBack) {
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) MakeFile(texts_ + "/" + n, 10);
  MakeFile(c_ + "/other/o.txt", 5);
  MakeFile(c_ + "/other/empty.txt", 0);
  Open();
  // Nothing selected, nothing stored.
  dlg_->SaveFavouritesBitBtnClick();
  ASSERT_EQ(DialogTexts(), (std::vector<std::string>{"No files selected"}));
  msg::ResetDialogHook();
  dlg_->SelectRows({1});
  dlg_->StoreSelection();
  dlg_->SelectRows({0, 1, 2});  // b.txt is stored already: only a and c are written first
  dlg_->StateSelected();
  msg::ScriptDialogAnswers({"=C:\\FAV.TXT,OK", "OK"});
  dlg_->SaveFavouritesBitBtnClick();
  EXPECT_EQ(ReadText(c_ + "/fav.txt"), "c:\\texts\\a.txt\r\nc:\\texts\\c.txt\r\nc:\\texts\\b.txt\r\n");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Save Selected as Favourites", "3 filenames saved"}));
  EXPECT_EQ(msg::RecordedDialogs()[0].kind, msg::DialogKind::Open);

  // Saving over it asks first; No keeps the old file.
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"=C:\\FAV.TXT,OK", "No"});
  dlg_->SaveFavouritesBitBtnClick();
  EXPECT_EQ(ReadText(c_ + "/fav.txt"), "c:\\texts\\a.txt\r\nc:\\texts\\c.txt\r\nc:\\texts\\b.txt\r\n");
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"c:\\fav.txt already exists.\rDo you want to replace it?",
                                                     "Save Selected as Favourites"}));

  // Get: blanks trimmed, empty lines, missing and empty files and a line
  // too long for a path passed over, a file added once.
  WriteText(c_ + "/GET.TXT", "  C:\\OTHER\\O.TXT  \r\n\r\nc:\\other\\missing.txt\r\nc:\\other\\empty.txt\r\n" +
                                 std::string("c:\\texts\\") + std::string(260, 'x') + "\r\nc:\\texts\\a.txt\r\n"
                                 "c:\\other\\o.txt\nc:\\texts\\c.txt");
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"OK", "=C:\\GET.TXT,OK", "OK"});  // Clear Previous first
  dlg_->RestoreFavouritesBitBtnClick();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"C:\\OTHER\\O.TXT", "c:\\texts\\a.txt", "c:\\texts\\c.txt"}));
  EXPECT_EQ(DialogTexts().back(), "3 filenames stored");
  EXPECT_TRUE(dlg_->SelectionStored);
  EXPECT_EQ(dlg_->Text(dlg_->PreviousLabel), "3 files in 2 directories");

  // Saving the stored texts and reading them back adds nothing.
  msg::ResetDialogHook();
  dlg_->SelectRows({});
  dlg_->StateSelected();
  msg::ScriptDialogAnswers({"=C:\\FAV2.TXT,OK", "OK", "Cancel", "=C:\\FAV2.TXT,OK", "OK"});
  dlg_->SaveFavouritesBitBtnClick();
  EXPECT_EQ(ReadText(c_ + "/fav2.txt"), "C:\\OTHER\\O.TXT\r\nc:\\texts\\a.txt\r\nc:\\texts\\c.txt\r\n");
  dlg_->RestoreFavouritesBitBtnClick();
  EXPECT_EQ(DialogTexts().back(), "0 filenames stored");
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 3);
}

TEST_F(StoringTest, SaveLeavesOutNamesTheCollectionCannotGiveWhole) {
  const std::string longdir = std::string(140, 'd');
  MakeFile(c_ + "/" + longdir + "/long-name.txt", 7);
  MakeFile(texts_ + "/a.txt", 7);
  Open();
  ASSERT_TRUE(dlg_->MyDirectoryOutline1->SetDirectory("C:\\" + longdir));
  dlg_->SelectRows({0});
  dlg_->StoreSelection();
  ASSERT_TRUE(dlg_->MyDirectoryOutline1->SetDirectory("C:\\TEXTS"));
  dlg_->SelectRows({0});
  dlg_->StoreSelection();
  ASSERT_EQ(GETTEXTCOLLCOUNT(), 2);
  EXPECT_EQ(GETTEXTCOLLFULLFILENAME(1), nullptr);
  dlg_->SelectRows({});
  dlg_->StateSelected();
  msg::ScriptDialogAnswers({"=C:\\FAV.TXT,OK", "OK"});
  dlg_->SaveFavouritesBitBtnClick();
  EXPECT_EQ(ReadText(c_ + "/fav.txt"), "c:\\texts\\a.txt\r\n");
  EXPECT_EQ(DialogTexts().back(), "1 filenames saved");
}

TEST_F(StoringTest, ViewWritesNineLinesAndTellsGlancer) {
  for (int i = 0; i < 12; ++i) MakeFile(texts_ + "/f" + std::to_string(i + 10) + ".txt", 3);
  fs::create_directories(c_ + "/defaults");
  SETDEFAULTDIR(9, "C:\\DEFAULTS");
  RecordingWindow glancer;
  SETWND(9, glancer.hwnd);
  Open();
  std::vector<int32_t> all;
  for (int32_t i = 0; i < 12; ++i) all.push_back(i);
  dlg_->SelectRows(all);
  dlg_->ShowSelectedText();
  std::string expected;
  for (int i = 0; i < 9; ++i) expected += "c:\\texts\\f" + std::to_string(i + 10) + ".txt\r\n";
  EXPECT_EQ(ReadText(c_ + "/defaults/view.tmp"), expected);
  ASSERT_TRUE(PumpUntil([&] { return glancer.Codes().size() == 1; }));
  EXPECT_EQ(glancer.Codes()[0], cmdViewListedFiles);
  EXPECT_EQ(glancer.raised, 1);
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);  // View stores nothing
  // A folder that cannot take the file: the error, and nobody told.
  SETDEFAULTDIR(9, "C:\\MISSING");
  dlg_->ShowSelectedText();
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  EXPECT_EQ(msg::RecordedDialogs()[0].kind, msg::DialogKind::Error);
  EXPECT_EQ(msg::RecordedDialogs()[0].text, "I/O error 3 writing C:\\MISSING\\view.tmp");
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(glancer.Codes().size(), 1u);
}

// A read-only text has its size for the favourites: it is never opened for
// writing (run as the unprivileged user, since root may write anything).
TEST_F(StoringTest, FavouritesTakeTheSizeOfReadOnlyTexts) {
  MakeFile(texts_ + "/ro.txt", 1234);
  chmod((texts_ + "/ro.txt").c_str(), 0444);
  for (const std::string& d : {dir_, c_, texts_}) chmod(d.c_str(), 0755);
  if (!quill::testing::CanRunUnprivileged()) GTEST_SKIP() << "needs root and setpriv";
  char folder[] = "/tmp/choosetexts-probe-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string copy = quill::testing::MakeRunnableCopy(SIZE_PROBE, folder, "probe");
  quill::testing::RunOptions options;
  options.env = quill::testing::UnprivilegedEnv(folder);
  quill::testing::ProgramResult r =
      quill::testing::RunProgram(quill::testing::AsUnprivileged({copy, "C:\\TEXTS\\RO.TXT"}), options);
  fs::remove_all(folder);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1234\n");
  EXPECT_EQ(FileSizeOf("C:\\TEXTS\\MISSING.TXT"), -1);
}

TEST_F(StoringTest, AFullCollectionShowsTheLimitOnce) {
  MakeFile(texts_ + "/a.txt", 1);
  MakeFile(texts_ + "/b.txt", 1);
  MakeFile(texts_ + "/sub/c.txt", 1);
  ADDTOTEXTDIRCOLLECTION("C:\\FULL\\");
  std::string name;
  for (int i = 0; i < 16367; ++i) {
    name = "f" + std::to_string(i);
    TFileDetails d{1, 0, 1, name.data()};
    ASSERT_TRUE(ADDTOTEXTNAMECOLLECTION(&d));
  }
  Open();
  msg::ScriptDialogAnswers({"OK", "OK"});
  dlg_->SelectRows({0, 1});
  dlg_->StoreSelection();  // the first row fills it: the message, and the second row is not tried
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 16368);
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& r = msg::RecordedDialogs()[0];
  EXPECT_EQ(r.text, "Limit of 16,368 files reached while processing c:\\texts");
  EXPECT_EQ(r.kind, msg::DialogKind::Warning);
  EXPECT_EQ(r.buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(r.help_context, 474);
  // A walk over a full collection stores nothing and says nothing more.
  dlg_->SubDirsTooCheckBox->setChecked(true);
  dlg_->SelectAllBitBtnClick();
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 16368);
  EXPECT_EQ(msg::RecordedDialogs().size(), 1u);
}

TEST_F(StoringTest, FilesAreReplacedWholeOrNotAtAll) {
  WriteText(c_ + "/old.txt", "old");
  chmod((c_ + "/old.txt").c_str(), 0640);
  int error = 0;
  ASSERT_TRUE(WriteFileWhole("C:\\OLD.TXT", "new\r\n", &error));
  EXPECT_EQ(ReadText(c_ + "/old.txt"), "new\r\n");
  struct stat st {};
  ASSERT_EQ(stat((c_ + "/old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions stay
  fs::create_directories(c_ + "/folder");
  EXPECT_FALSE(WriteFileWhole("C:\\FOLDER", "x", &error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(WriteFileWhole("C:\\NOWHERE\\X.TXT", "x", &error));
  EXPECT_EQ(error, ENOTDIR);
  // No temporary file is left behind.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(c_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder", "old.txt", "texts"}));
}

}  // namespace
}  // namespace quill::qdeck::test
