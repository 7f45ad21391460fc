// The installer's main and readme windows: their texts, the installation
// with its messages, the .old rules, the program group.
#include <gmock/gmock.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTimer>
#include <cmath>

#include "SetupWindowEnv.h"
#include "platform/qt/Gauge.h"
#include "platform/sysinfo/SysInfo.h"
#include "setup/DesktopGroup.h"

namespace quill::setup::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using quill::testing::ReadText;
using quill::testing::WriteText;

// Files the installation asks for and the set lacks: 27 less these 7 gives the 20 installed. They
// stand in the order their boxes appear, because the boxes are compared in sequence.
const char* const kNotBuilt[] = {"QDECK.HLP", "TALLYREX.EXE", "LINESCAN.EXE", "SALIENTA.EXE",
                                 "CLEAVON.EXE", "RECASTR.EXE", "GLANCER.EXE"};

// Dialogs() records a box as its kind, a tab and its text; this builds such records for missing
// files.
std::vector<std::string> NotFoundBoxes(std::vector<std::string> files) {
  std::vector<std::string> out;
  for (const std::string& f : files) out.push_back("error\t" + f + " not found");
  return out;
}

TEST_F(SetupWindowTest, ControlsCaptionsAndHints) {
  Open();
  EXPECT_EQ(form->windowTitle(), "Quillaret Tools Setup");
  EXPECT_EQ(Find<QLabel>("InstallToLabel")->text(), "Install to");
  EXPECT_EQ(Find<QLineEdit>("TargetDriveEd")->text(), "c:\\qlaret");
  EXPECT_EQ(Find<QGroupBox>("GroupBox1")->title(), "Tools");
  EXPECT_EQ(Find<QLabel>("IconGroupLabel")->text(), "Group Name:");
  EXPECT_EQ(Find<QLineEdit>("IconEdit")->text(), "Quillaret Tools");
  EXPECT_FALSE(Find<qt::Gauge>("Gauge1")->isVisible());
  EXPECT_TRUE(Find<QPushButton>("IconButton")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("InfoButton")->isEnabled());
  const struct {
    const char* name;
    const char* caption;  // "" for none
    const char* hint;
  } controls[] = {
      {"TargetDriveEd", "", "enter the drive && directory for Quillaret Tools"},
      {"Gauge1", "", "progress bar"},
      {"ControllerCheck", "Controller", "qdeck.exe"},
      {"LinescanCheck", "Linescan", "program + help file"},
      {"SalientaCheck", "Salienta", "program + help file"},
      {"TallyrexCheck", "Tallyrex", "program + help file"},
      {"IniCheck", "Defaults", "qdeck.ini file"},
      {"UtilitiesCheck", "Utilities", "Twinliner, Relabeller, Cleavon, Recaster, Glancer"},
      {"SampleCheck", "Samples", "small sample stop list, tag files, etc."},
      {"DocCheck", "Docs", "manual, etc."},
      {"CopyButton1", "Install Files", "starts the file installation"},
      {"IconEdit", "", "name for the program group"},
      {"IconButton", "Install Icon", "installs the icon"},
      {"Image1", "", "this is it!"},
      {"InfoButton", "Readme", "shows readme.txt file"},
      {"CancelButton", "Quit", ""},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    // Looked up as a plain QWidget because the table mixes control types. The casts below then
    // pick the caption check; the edits, the gauge and the image are tested for their hint only.
    QWidget* w = form->findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->statusTip(), c.hint);
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      EXPECT_EQ(box->text(), c.caption);
      EXPECT_TRUE(box->isChecked());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_EQ(button->text(), c.caption);
    }
  }
  // The hint of the control under the mouse shows in the status panel.
  QEvent enter(QEvent::Enter);
  // sendEvent runs the handler before it returns, so the panel can be read at once. The hint is
  // stored with "&&" and the panel is expected to show a single "&".
  QApplication::sendEvent(Find<QLineEdit>("TargetDriveEd"), &enter);
  EXPECT_EQ(Find<QLabel>("HintPanel")->text(), "enter the drive & directory for Quillaret Tools");
  QApplication::sendEvent(Find<QWidget>("Image1"), &enter);
  EXPECT_EQ(Find<QLabel>("HintPanel")->text(), "this is it!");
  // What is typed into the target becomes lower case.
  auto* target = Find<QLineEdit>("TargetDriveEd");
  target->clear();
  target->setFocus();
  target->insert("D:\\Suite");
  EXPECT_EQ(target->text(), "d:\\suite");
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SetupWindowTest, InstallsTheRealInstallationSet) {
  // The set the build made, reached through a drive of its own.
  WriteText(drives.Root() + "/drives.ini",
            "[drives]\nC = " + drives.C() + "\nS = " + std::string(QUILL_INSTALL_SET_DIR) + "\n");
  // S: was only just added to drives.ini, so the table must be read again before Open("S:") looks
  // for the folder.
  dosfs::ReloadDriveTable();
  Open("S:");
  form->CopyButton1Click();
  // The braces hold a begin and end pointer, not two names: a pointer to const char* does not
  // convert to std::string, so the vector's range constructor is chosen.
  std::vector<std::string> expected = NotFoundBoxes({kNotBuilt, std::end(kNotBuilt)});
  expected.push_back("information\t20 files out of 27 installed to c:\\qlaret");
  EXPECT_THAT(Dialogs(), ElementsAreArray(expected));
  EXPECT_EQ(form->Count(), 20);
  const std::string suite = QUILL_SUITE_DIR, src = QUILL_SOURCE_DIR;
  // The names are looked up through Linux paths, where case counts, so this also fixes the case
  // each file is installed with. A file missing from the target reads as "" and so differs from a
  // non-empty original.
  const std::pair<const char*, std::string> originals[] = {
      {"qdeck", suite + "/qdeck"},
      {"liblexpool.so", suite + "/liblexpool.so"},
      {"libquill_user.so", suite + "/libquill_user.so"},
      {"qdeck.ini", src + "/qdeck/data/qdeck.ini"},
      {"langinfo.txt", src + "/qdeck/data/langinfo.txt"},
      {"SAYINGS.TXT", src + "/qdeck/data/SAYINGS.TXT"},
      {"README.TXT", src + "/setup/data/README.TXT"},
      {"PELDORA.TAG", src + "/setup/data/PELDORA.TAG"},
  };
  for (const auto& [name, original] : originals) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadText(C("qlaret/") + name) == ReadText(original));
  }
  struct stat st;
  ASSERT_EQ(stat(C("qlaret/qdeck").c_str(), &st), 0);
  // The mask drops the file type bits; what remains shows that the program was installed
  // executable.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(TargetNames("qlaret").size(), 20u);
  EXPECT_TRUE(Find<qt::Gauge>("Gauge1")->isVisible());
  // 20 of 27 files is 74.07 percent, shown as 74.
  EXPECT_EQ(Find<qt::Gauge>("Gauge1")->Progress(), 74);
  // The label holds the running count and the last file's name in lower case, while the file on
  // disk keeps its own case.
  EXPECT_EQ(Find<QLabel>("InstallToLabel")->text(), "20: peldora.tag");
  EXPECT_TRUE(Find<QPushButton>("IconButton")->isEnabled());
}

// The total in the summary stays 27, the whole set, even when one group is chosen.
TEST_F(SetupWindowTest, DocsOnlyInstallsTheManual) {
  Open();
  OnlyGroups({kGroupDocs});
  form->CopyButton1Click();
  EXPECT_THAT(Dialogs(), ElementsAre("information\t1 files out of 27 installed to c:\\qlaret"));
  EXPECT_THAT(TargetNames("qlaret"), ElementsAre("TORVIK.DOC"));
  EXPECT_EQ(ReadText(C("qlaret/TORVIK.DOC")), "The manual.\r\n");
  EXPECT_EQ(Find<QLabel>("InstallToLabel")->text(), "1: torvik.doc");
  // One file of 27 is 3.7 percent and shows as 4, so the percentage is rounded, not cut off.
  EXPECT_EQ(Find<qt::Gauge>("Gauge1")->Progress(), 4);
}

// The defaults file kept as qdeck.old: only when a fresh copy replaces it,
// and back in place when that copy fails.
enum class Source { kPlain, kMissing, kDamaged, kEarlierFailure };

// Each case starts with the user's "mine" in qdeck.ini. A successful copy moves it to qdeck.old,
// unless a .old exists: then "older" stays and "mine" is overwritten. When no fresh copy arrives,
// "mine" must still be in qdeck.ini and no .old may be left.
TEST_F(SetupWindowTest, TheOldDefaultsFile) {
  const std::string fresh = "[GENERAL SETTINGS]\r\nfresh=1\r\n";
  const struct {
    const char* what;
    bool old_present;
    Source source;
    std::string ini, old;  // afterwards; "-" for absent
  } cases[] = {
      {"kept as .old, a fresh copy", false, Source::kPlain, fresh, "mine"},
      {"a .old already there: overwritten", true, Source::kPlain, fresh, "older"},
      {"the source missing", false, Source::kMissing, "mine", "-"},
      {"the copy failing", false, Source::kDamaged, "mine", "-"},
      {"an earlier copy failed", false, Source::kEarlierFailure, "mine", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the boxes of the case before, so that Dialogs() below holds this case's only.
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    std::filesystem::remove_all(C("qlaret"));
    // The set is built anew as well, because some cases remove or cut files in it.
    std::filesystem::remove_all(Set());
    MakeSet();
    WriteText(C("qlaret/qdeck.ini"), "mine");
    if (c.old_present) WriteText(C("qlaret/qdeck.old"), "older");
    if (c.source == Source::kMissing) std::filesystem::remove(Set() + "/qdeck.ini");
    if (c.source == Source::kDamaged) {
      // Cutting three bytes off the end leaves the header whole, still promising 5000 bytes, so
      // the file is found and the failure comes only while it is being expanded.
      std::string packed = SzddCompress(std::string(5000, 'x'), 'i');
      WriteText(Set() + "/qdeck.ini", packed.substr(0, packed.size() - 3));
    }
    // Sixteen bytes keep the header but not all of the data, so this library fails to expand
    // before qdeck.ini has its turn.
    if (c.source == Source::kEarlierFailure) WriteText(Set() + "/liblexpool.so", SzddCompress("lib", 'o').substr(0, 16));
    Open();
    form->CopyButton1Click();
    EXPECT_EQ(ReadText(C("qlaret/qdeck.ini")), c.ini);
    // ReadText gives "" for a missing file as well as for an empty one, so absence is tested
    // separately and written as "-".
    EXPECT_EQ(std::filesystem::exists(C("qlaret/qdeck.old")) ? ReadText(C("qlaret/qdeck.old")) : "-", c.old);
    std::vector<std::string> d = Dialogs();
    if (c.source == Source::kDamaged) {
      EXPECT_THAT(d, ::testing::Contains("error\tc:\\qlaret\\qdeck.ini not copied"));
    }
    if (c.source == Source::kMissing) {
      EXPECT_THAT(d, ::testing::Contains("error\tQDECK.INI not found"));
    }
    if (c.source == Source::kEarlierFailure) {
      EXPECT_EQ(d.front(), "error\tc:\\qlaret\\liblexpool.so not copied");
      // libquill_user.so was copied before the failure. After it nothing more is installed, the
      // broken library is not left behind, and the qdeck.ini listed is the user's own.
      EXPECT_THAT(TargetNames("qlaret"), ElementsAre("libquill_user.so", "qdeck.ini"));
      EXPECT_FALSE(Find<QPushButton>("IconButton")->isEnabled());
    }
  }
}

// Tests the limit from both sides: one byte less than kRoomNeeded is refused, exactly kRoomNeeded
// is accepted. A drive that does not exist has no figure for free space and counts as too small.
TEST_F(SetupWindowTest, NotEnoughRoom) {
  Open();
  const struct {
    const char* target;
    std::optional<uint64_t> free;
    const char* box;
  } cases[] = {
      {"c:\\qlaret", kRoomNeeded - 1, "error\tNot enough room on C:"},
      {"x:\\suite", std::nullopt, "error\tNot enough room on X:"},  // no such drive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    msg::ResetDialogHook();
    // x:\suite cannot be made: the directory dialog opens; OK keeps the
    // folder, No declines to make it.
    msg::ScriptDialogAnswers({"OK", "No"});
    SetFreeSpace(c.free);
    SetTarget(c.target);
    form->CopyButton1Click();
    std::vector<std::string> d = Dialogs();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), c.box);
    // Lack of room leaves the icon button usable, unlike a failed copy, which disables it.
    EXPECT_TRUE(Find<QPushButton>("IconButton")->isEnabled());
  }
  // A box is recorded when it closes: the prompt inside the dialog first.
  EXPECT_THAT(Dialogs(), ElementsAre("confirmation\tx:\\suite does not exist. Create it?", "open\tSelect Directory",
                                     "error\tNot enough room on X:"));
  // Room is checked before the first file is copied, so a refusal leaves nothing in the target.
  EXPECT_TRUE(TargetNames("qlaret").empty());
  // Exactly the room needed is enough.
  SetFreeSpace(kRoomNeeded);
  SetTarget("c:\\qlaret");
  OnlyGroups({kGroupDocs});
  form->CopyButton1Click();
  EXPECT_THAT(TargetNames("qlaret"), ElementsAre("TORVIK.DOC"));
}

TEST_F(SetupWindowTest, TheDirectoryDialogChoosesAnotherTarget) {
  // A plain file named "blocked" makes c:\blocked\suite impossible to create, which is what brings
  // up the directory dialog.
  WriteText(C("blocked"), "a file where the folder should be");
  Open();
  OnlyGroups({kGroupDocs});
  SetTarget("c:\\blocked\\suite");
  // An answer starting with '=' enters that path in the dialog before the button after the comma
  // is pressed.
  msg::ScriptDialogAnswers({"=C:\\OTHER\\SUITE,OK", "Yes"});
  form->CopyButton1Click();
  EXPECT_THAT(Dialogs(), ElementsAre("confirmation\tC:\\OTHER\\SUITE does not exist. Create it?", "open\tSelect Directory",
                                     "information\t1 files out of 27 installed to c:\\other\\suite"));
  // The folder is made with the case typed in the dialog, although the edit field and the summary
  // show it in lower case.
  EXPECT_THAT(TargetNames("OTHER/SUITE"), ElementsAre("TORVIK.DOC"));
  EXPECT_EQ(Find<QLineEdit>("TargetDriveEd")->text(), "c:\\other\\suite");
  // Yes for a folder that cannot be made: said so, and the dialog stays open
  // (here until the script ends and cancels it).
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"=C:\\BLOCKED\\X,OK", "Yes"});
  SetTarget("c:\\blocked\\suite");
  form->CopyButton1Click();
  EXPECT_THAT(Dialogs(), ElementsAre("confirmation\tC:\\BLOCKED\\X does not exist. Create it?",
                                     "error\tCan't make C:\\BLOCKED\\X", "open\tSelect Directory"));
  // A choice that came to nothing leaves the target field as it was.
  EXPECT_EQ(Find<QLineEdit>("TargetDriveEd")->text(), "c:\\blocked\\suite");
  // Cancel stops.
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({"Cancel"});
  SetTarget("c:\\blocked\\suite");
  form->CopyButton1Click();
  // No summary follows, since nothing was installed.
  EXPECT_THAT(Dialogs(), ElementsAre("open\tSelect Directory"));
}

TEST_F(SetupWindowTest, ASetupFolderOnNoDriveIsAnIoError) {
  // Q: is not in the drive table. The first box comes from building the readme window during Open,
  // the second from the installation, which ends before it makes the target folder.
  Open("Q:\\SET");
  form->CopyButton1Click();
  EXPECT_THAT(Dialogs(), ElementsAre("error\tCannot open file q:\\set\\readme.txt", "error\tI/O error 3"));
  EXPECT_FALSE(std::filesystem::exists(C("qlaret")));
}

TEST_F(SetupWindowTest, TheTargetMayNotBeTheSetupFolder) {
  Open();
  // Three spellings of one folder: "." and ".." have to be resolved and case ignored, so comparing
  // the typed text would not do.
  for (const char* target : {"c:\\set", "c:\\set\\.", "C:\\SET\\..\\set"}) {
    msg::ResetDialogHook();
    msg::ScriptDialogAnswers({});
    SetTarget(target);
    form->CopyButton1Click();
    // The text is read back from the field because the field lower-cases what is put into it.
    EXPECT_THAT(Dialogs(), ElementsAre("error\tCan't install into the folder setup runs from: " +
                                       Find<QLineEdit>("TargetDriveEd")->text().toStdString()));
  }
  for (const auto& [name, content] : SetFiles())
    if (name != "README.TXT") {
      // The set must still hold its packed files; installing onto itself would replace them with
      // expanded ones. The character stored in each header is the last of the file's name.
      EXPECT_EQ(ReadText(Set() + "/" + name), SzddCompress(content, name.back())) << name;
    }
}

TEST_F(SetupWindowTest, QuitWhileCopyingStopsAfterTheCurrentFile) {
  Open();
  // A zero timer fires only once events are processed, which first happens inside
  // CopyButton1Click. The click therefore arrives during the first file, which is still finished.
  QTimer::singleShot(0, form.get(), [this] { Find<QPushButton>("CancelButton")->click(); });
  form->CopyButton1Click();
  EXPECT_THAT(TargetNames("qlaret"), ElementsAre("libquill_user.so"));
  EXPECT_TRUE(Dialogs().empty());  // no summary
  EXPECT_FALSE(form->isVisible());
}

TEST_F(SetupWindowTest, TheProgramGroup) {
  Open();
  SetTarget("c:\\my suite");
  // A blank name is refused.
  Find<QLineEdit>("IconEdit")->clear();
  form->IconButtonClick();
  EXPECT_THAT(Dialogs(), ElementsAre("error\tGroup name may not be blank."));
  // The name is checked before anything is written, so not even the data folder appears.
  EXPECT_FALSE(std::filesystem::exists(drives.Root() + "/xdg"));
  // A name and a target with blanks.
  msg::ResetDialogHook();
  msg::ScriptDialogAnswers({});
  Find<QLineEdit>("IconEdit")->setText("My Tools");
  form->IconButtonClick();
  EXPECT_TRUE(Dialogs().empty());
  // A second group object of the same name works out where the entry lies, so the test need not
  // repeat the naming rule.
  TProgramGroup expected;
  ASSERT_TRUE(expected.CreateGroup("My Tools"));
  const std::string program = C("my suite/qdeck");
  const std::string entry = ReadText(expected.ItemFile(program));
  // In a desktop entry's Exec line a blank separates arguments, so a path such as ".../my
  // suite/qdeck" must stand in quotes.
  EXPECT_NE(entry.find("Exec=\"" + program + "\"\n"), std::string::npos) << entry;
  EXPECT_EQ(Find<QLineEdit>("TargetDriveEd")->selectedText(), "c:\\my suite");
  // Folders that cannot be written.
  WriteText(drives.Root() + "/xdg/file", "");
  // No folder can be made below a plain file, so creating the group fails. The guard puts the
  // variable back when the test ends.
  quill::testing::EnvGuard data("XDG_DATA_HOME", (drives.Root() + "/xdg/file").c_str());
  form->IconButtonClick();
  EXPECT_THAT(Dialogs(), ElementsAre("information\tUnable to create group."));
}

TEST_F(SetupWindowTest, TheReadmeWindow) {
  // The size must be set before Open, which builds the readme window. Half of 1000 gives the width
  // of 500; the height of 600 agrees with 802 / 4 * 3 in whole numbers, where 802 * 3 / 4 would
  // give 601.
  sysinfo::SetScreenSize(1000, 802);
  Open();
  EXPECT_EQ(readme->windowTitle(), "c:\\set\\readme.txt");
  EXPECT_EQ(readme->width(), 500);
  EXPECT_EQ(readme->height(), 600);
  auto* memo = readme->findChild<QPlainTextEdit*>("Memo1");
  EXPECT_EQ(memo->toPlainText(), "Read me first.\nSecond line.\n");
  EXPECT_EQ(memo->statusTip(), "scroll down to read");
  EXPECT_FALSE(readme->isVisible());
  Find<QPushButton>("InfoButton")->click();
  EXPECT_TRUE(readme->isVisible());
  // Without readme.txt the window says so and setup goes on.
  std::filesystem::remove(Set() + "/README.TXT");
  // The folder is given in upper case and the message shows it in lower case.
  TForm2 empty("C:\\SET");
  EXPECT_THAT(Dialogs(), ElementsAre("error\tCannot open file c:\\set\\readme.txt"));
  EXPECT_EQ(empty.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "");
}

}  // namespace
}  // namespace quill::setup::testing
