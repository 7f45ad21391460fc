// The Choose Texts dialog's listing over real folders: status texts,
// specifications, the four orders and their click rules, the size rule
// over 500 files and the limit of 16,368 entries.
#include <QStatusTipEvent>
#include <algorithm>
#include <QTimer>

#include "ChooseTextsTestEnv.h"

namespace quill::qdeck::test {
namespace {

// The text under the list depends on the number of files, their total size and the selection.
// Total sizes are in whole Kb without a selection and in exact bytes with one.
TEST_F(ChooseTextsTest, StatusTexts) {
  MakeFile(texts_ + "/one/a.txt", 500);
  MakeFile(texts_ + "/two/a.txt", 1500);
  // Together with the 1500 bytes before, this makes 2,100: "2Kb" while nothing is selected, "2,100
  // bytes" when both are.
  MakeFile(texts_ + "/two/b.txt", 600);
  MakeFile(texts_ + "/sized/a.txt", 1234);
  // Three files of no bytes: even with all of them selected the total is 0, so the text stays at
  // "Ready to select" and nothing can be stored or viewed.
  for (const char* n : {"x", "y", "z"}) MakeFile(texts_ + "/empty/" + n + ".txt", 0);
  fs::create_directories(texts_ + "/none");
  Open();
  const struct {
    const char* folder;
    std::vector<int32_t> select;
    const char* text;
    bool store_shown;
  } cases[] = {
      {"C:\\TEXTS\\ONE", {}, "1 file. 0Kb. Ready to select", false},
      {"C:\\TEXTS\\TWO", {}, "2 files. 2Kb. Ready to select", false},
      {"C:\\TEXTS\\SIZED", {0}, "1 file: 1,234 bytes selected", true},
      {"C:\\TEXTS\\TWO", {0, 1}, "2 files: 2,100 bytes selected", true},
      {"C:\\TEXTS\\EMPTY", {0, 1, 2}, "3 files. 0Kb. Ready to select", false},
      {"C:\\TEXTS\\NONE", {}, "no files", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // Changing the folder refills the list, so the rows to select exist only after this.
    ASSERT_TRUE(dlg_->MyDirectoryOutline1->SetDirectory(c.folder));
    dlg_->SelectRows(c.select);
    dlg_->StateSelected();
    EXPECT_EQ(Selected(), c.text);
    // isHidden asks for the button's own state, independent of whether the windows around it are
    // visible.
    EXPECT_EQ(!dlg_->StoreBitBtn->isHidden(), c.store_shown);
    EXPECT_EQ(dlg_->ViewBitBtn->isEnabled(), c.store_shown);
  }
  // The loop ended in the empty folder; the label joins its lower-case path and the specification.
  EXPECT_EQ(dlg_->Text(dlg_->CurrentDirLabel), "c:\\texts\\none\\*.*");
  EXPECT_TRUE(dlg_->PreviousLabel->isHidden());
  EXPECT_TRUE(dlg_->ClearPreviousBitBtn->isHidden());
}

TEST_F(ChooseTextsTest, Specifications) {
  for (const char* n : {"b.txt", "a.txt", "c.asc", "d.doc", "E.TXT"}) MakeFile(texts_ + "/" + n, 10);
  Open();
  // Each specification is searched separately and the results are put together. That is why
  // "*.txt;*.TXT" lists every text file twice, while a trailing semicolon or spaces around a part
  // add nothing.
  const struct {
    const char* specs;
    std::vector<std::string> names;  // in the order found (sorted by name after)
  } cases[] = {
      {"*.txt;*.asc", {"a.txt", "b.txt", "c.asc", "e.txt"}},
      {"*.txt;", {"a.txt", "b.txt", "e.txt"}},
      {" *.asc ; *.doc ", {"c.asc", "d.doc"}},
      {"", {}},
      {"*.txt;*.TXT", {"a.txt", "a.txt", "b.txt", "b.txt", "e.txt", "e.txt"}},
      {"C:\\TEXTS\\*.doc", {"d.doc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.specs);
    // Setting the text is enough; the list refills without a further call.
    SetSpecs(c.specs);
    EXPECT_EQ(Names(), c.names);
  }
  EXPECT_EQ(dlg_->Text(dlg_->CurrentDirLabel), "C:\\TEXTS\\*.doc");  // a file specification with a folder names it
  // The listing in the order the searches found it: *.txt first, then *.asc.
  SetSpecs("*.asc;*.txt");
  dlg_->Entries->SetSortSetting({skName, true});
  // Two lower-case text files, E.TXT and c.asc; d.doc matches neither part.
  ASSERT_EQ(dlg_->Entries->Count(), 4);
}

TEST_F(ChooseTextsTest, TheComboOffersTypedSpecificationsAgain) {
  Open("C:\\TEXTS", "*.txt");
  auto items = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < dlg_->ComboBox1->count(); ++i) out.push_back(dlg_->ComboBox1->itemText(i).toStdString());
    return out;
  };
  // Opened with "*.txt", the box offers that specification twice from the start.
  EXPECT_EQ(items(), (std::vector<std::string>{"*.*", "*.txt", "*.txt"}));
  SetSpecs("*.asc");
  dlg_->UpdateCombo();
  SetSpecs("");
  // The empty text is added by the first of these calls; the second finds it there and adds
  // nothing.
  dlg_->UpdateCombo();
  dlg_->UpdateCombo();
  EXPECT_EQ(items(), (std::vector<std::string>{"*.*", "*.txt", "*.txt", "*.asc", ""}));
}

// Five files whose orders by size, date, name and type all differ, so that sorting by a wrong key
// cannot pass unnoticed.
TEST_F(ChooseTextsTest, Orders) {
  MakeFile(texts_ + "/a1.txt", 30, 2000, 1, 1, 0, 0, 0);
  MakeFile(texts_ + "/a.txt", 0, 1999, 12, 31, 23, 59, 0);
  // The year is packed as (2045 - 1980) << 25, or 65 << 25, which is above 2^31. Compared as
  // signed numbers this file would come first by date, not last.
  MakeFile(texts_ + "/ab.txt", 100, 2045, 6, 1, 12, 0, 0);  // after 2044: the packed date's top bit
  // The same day as a.txt but an earlier hour, so the time must count too for this one to come
  // first.
  MakeFile(texts_ + "/ab", 20, 1999, 12, 31, 8, 0, 0);
  MakeFile(texts_ + "/b.doc", 5000000, 2010, 5, 5, 5, 5, 6);
  Open();
  struct Case {
    TSortRadio* button;
    std::vector<std::string> names;
  };
  // Each click on another button sorts by its key, opposite to the last.
  const Case cases[] = {
      {dlg_->SizeButton, {"b.doc", "ab.txt", "a1.txt", "ab", "a.txt"}},   // descending
      {dlg_->DateButton, {"ab", "a.txt", "a1.txt", "b.doc", "ab.txt"}},   // ascending
      {dlg_->NameButton, {"b.doc", "ab.txt", "ab", "a1.txt", "a.txt"}},   // descending
      {dlg_->ExtensionRadio, {"ab", "b.doc", "a.txt", "a1.txt", "ab.txt"}},  // ascending: no type first
  };
  // The dialog opens by name, ascending. From there the directions alternate with each click,
  // which is why the later click on the name button sorts descending.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "a1.txt", "ab", "ab.txt", "b.doc"}));
  EXPECT_TRUE(dlg_->NameButton->isChecked());
  for (const Case& c : cases) {
    c.button->click();
    EXPECT_TRUE(c.button->isChecked());
    std::vector<std::string> names = Names();
    if (c.button == dlg_->ExtensionRadio) {
      // The ".txt" files come in any order after the others.
      std::sort(names.begin() + 2, names.end());
    }
    EXPECT_EQ(names, c.names) << c.button->objectName().toStdString();
  }
}

TEST_F(ChooseTextsTest, ClickRules) {
  MakeFile(texts_ + "/small.txt", 1);
  MakeFile(texts_ + "/big.txt", 100);
  Open();
  EXPECT_EQ(Names(), (std::vector<std::string>{"big.txt", "small.txt"}));
  dlg_->NameButton->click();  // the checked button: nothing
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skName, true}));
  dlg_->SizeButton->click();
  // The name sort was ascending, so the first click on another button gives descending.
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skSize, false}));
  // The names stand as before because the larger file also comes first by name; the chosen sort
  // above is what shows the change.
  EXPECT_EQ(Names(), (std::vector<std::string>{"big.txt", "small.txt"}));
  DoubleClick(dlg_->SizeButton);  // a double click on the checked button reverses
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skSize, true}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"small.txt", "big.txt"}));
  // A double click on another button: its click sorts, the second click sorts again.
  dlg_->NameButton->click();
  DoubleClick(dlg_->NameButton);
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skName, true}));
  // A refill only marks the button of the key: no sort is chosen.
  ChosenSort = {skDate, false};
  dlg_->FillLB();
  EXPECT_TRUE(dlg_->DateButton->isChecked());
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skDate, false}));
  // Showing again starts ascending with the last key.
  dlg_->FormShow();
  // The key survives, but the direction does not: it was descending just before.
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skDate, true}));
}

TEST_F(ChooseTextsTest, OverFiveHundredFilesTheListIsSortedBySize) {
  // One file more than the 500 up to which the chosen order is kept. The sizes repeat from 0 to 6.
  for (int i = 0; i < 501; ++i) MakeFile(texts_ + "/big/f" + std::to_string(i) + ".txt", static_cast<std::size_t>(i % 7));
  MakeFile(texts_ + "/a.txt", 5);
  Open();
  // The direction is turned round before the large folder is entered, to show that the rule
  // replaces the key and keeps the direction.
  ChosenSort.Ascending = false;
  ASSERT_TRUE(dlg_->MyDirectoryOutline1->SetDirectory("C:\\TEXTS\\BIG"));
  EXPECT_TRUE(dlg_->SizeButton->isChecked());
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skSize, false}));
  ASSERT_EQ(dlg_->Entries->Count(), 501);
  // Many files share a size, so neighbours may be equal.
  for (int32_t i = 1; i < 501; ++i) ASSERT_GE(dlg_->Entries->At(i - 1).Size(), dlg_->Entries->At(i).Size()) << i;
  // The sizes add up to 71 rounds of 21 and then 0 + 1 + 2 + 3, which is 1,497 bytes and shows as
  // 1Kb.
  EXPECT_EQ(Selected(), "501 files. 1Kb. Ready to select");
}

TEST_F(ChooseTextsTest, AListingStopsAtTheLimit) {
  const std::string many = texts_ + "/many";
  fs::create_directories(many);
  // Two files more than the limit, so reaching it is not the same as having listed the whole
  // folder.
  for (int i = 0; i < 16370; ++i) WriteText(many + "/f" + std::to_string(i), "");
  // Scripted before Open, because the warning already comes up while the dialog is filling its
  // list.
  msg::ScriptDialogAnswers({"OK"});
  Open("C:\\TEXTS\\MANY");
  EXPECT_EQ(dlg_->Entries->Count(), 16368);
  ASSERT_EQ(msg::RecordedDialogs().size(), 1u);
  const msg::DialogRecord& r = msg::RecordedDialogs()[0];
  EXPECT_EQ(r.text, "c:\\texts\\many\\ has 16,368 or more files");
  EXPECT_EQ(r.kind, msg::DialogKind::Warning);
  EXPECT_EQ(r.buttons, msg::mbOK | msg::mbHelp);
  EXPECT_EQ(r.help_context, 474);
}

TEST_F(ChooseTextsTest, RowTexts) {
  MakeFile(texts_ + "/a.txt", 1234567, 2001, 3, 4, 13, 5, 8);
  MakeFile(texts_ + "/b.txt", 0, 2002, 12, 31, 0, 0, 0);  // midnight: no time
  // A year past 2043 sets the top bit of the packed date, which must not spoil the text. The
  // seconds in this table are even because the packed form counts them in twos.
  MakeFile(texts_ + "/c.txt", 3, 2050, 7, 8, 9, 10, 12);
  Open();
  const struct {
    std::string name, size, date;
  } rows[] = {{"a.txt", "1,234,567", "04.03.2001 13:05:08"}, {"b.txt", "0", "31.12.2002"},
              {"c.txt", "3", "08.07.2050 09:10:12"}};
  for (int i = 0; i < 3; ++i) {
    TChoosTxtDlg::RowTexts t = dlg_->RowTextsOf(i);
    EXPECT_EQ(t.name, rows[i].name);
    EXPECT_EQ(t.size, rows[i].size);
    EXPECT_EQ(t.date, rows[i].date);
  }
}

// What a click or a tool could start while a listing keeps the queue moving
// does nothing: the list in use stays, nothing is stored, nothing re-sorts.
TEST_F(ChooseTextsTest, WorkStartedDuringAListingIsShutOut) {
  // Enough files that the listing lets the event queue run while it is still working.
  for (int i = 0; i < 2000; ++i) WriteText(texts_ + "/f" + std::to_string(i) + ".txt", "x");
  Open();
  const TDiskSortList* list = dlg_->Entries.get();
  bool tried = false;
  // Queued now, this runs when the listing next handles events. Should the dialog not be busy
  // then, the ASSERT leaves the lambda early, the flag stays false and the check after the listing
  // fails.
  QTimer::singleShot(0, dlg_.get(), [&] {
    ASSERT_TRUE(dlg_->Busy());
    // Taken inside the callback, because by the end the refill has replaced the list held before
    // it.
    const TDiskSortList* in_use = dlg_->Entries.get();
    dlg_->SelectRows({0});
    dlg_->FilenamesListBoxDblClick();
    dlg_->StoreSelection();
    dlg_->SelectAllBitBtnClick();
    dlg_->ChangeSort(dlg_->DateButton);
    dlg_->FilterChanged();
    dlg_->ClearPreviousSelection();
    dlg_->reject();  // Escape or the close box
    // Refused with false, so a caller learns that nothing was stored.
    EXPECT_FALSE(dlg_->StoreAllFilesOfDirectory("C:\\TEXTS\\"));
    EXPECT_EQ(dlg_->Entries.get(), in_use);
    tried = true;
  });
  dlg_->FillLB();
  EXPECT_TRUE(tried);
  EXPECT_NE(dlg_->Entries.get(), list);
  EXPECT_EQ(dlg_->Entries->Count(), 2000);
  EXPECT_EQ(GETTEXTCOLLCOUNT(), 0);
  // 2,000 files are above 500, so the key is size. The direction is still the ascending one from
  // the opening, so the attempt to sort by date left no trace.
  EXPECT_EQ(ChosenSort, (TDiskSortSetting{skSize, true}));  // the size rule; no sort chosen meanwhile
  EXPECT_TRUE(msg::RecordedDialogs().empty());
  EXPECT_EQ(dlg_->result(), 0);  // not closed
}

// Every control by its name with its caption and its hint (short | long).
TEST_F(ChooseTextsTest, ControlsCaptionsAndHints) {
  Open();
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "Choose Text(s)");
  EXPECT_EQ(dlg_->size(), QSize(495, 427));
  const struct {
    const char* name;
    const char* caption;  // nullptr: none to check
    const char* tip;      // the pop-up
    const char* hint;     // the long part, for the bottom panel
  } controls[] = {
      {"MyDirectoryOutline1", nullptr, "", " double-click to open a directory"},
      {"DriveComboBox1", nullptr, "change drive here", "change drive here"},
      {"ComboBox1", nullptr, "", " file type: *.* = any file. Separate with ; eg. *.txt;*.asc;*.ctx"},
      {"FavouritesGroupBox", nullptr,
       "the idea of favourites is to save time if choosing texts from various different directories",
       "the idea of favourites is to save time if choosing texts from various different directories"},
      {"RestoreFavouritesBitBtn", "Get", "load previously-saved list of favourite text files",
       "load previously-saved list of favourite text files"},
      {"SaveFavouritesBitBtn", "Save", "save the currently-selected filenames to disk",
       "save the currently-selected filenames to disk"},
      {"NameButton", "N", "name", " sorts in name order; double-click to reverse sort"},
      {"ExtensionRadio", "T", "type", " sorts by type of file; double-click to reverse sort"},
      {"SizeButton", "S", "size", " sorts by size of file; double-click to reverse sort"},
      {"DateButton", "D", "date", " sort by date & time; double-click to reverse sort"},
      {"Header3", nullptr, "use the mouse to adjust width of each section", "use the mouse to adjust width of each section"},
      {"FilenamesListBox", nullptr, "files available in current directory", "files available in current directory"},
      {"SelectedLabel", nullptr, "files selected so far ", "files selected so far "},
      {"PreviousLabel", nullptr, "any filenames stored previously", "any filenames stored previously"},
      {"SelectAllBitBtn", "All", "select all in this directory", "select all in this directory"},
      {"SubDirsTooCheckBox", "include sub-directories", "", " operates if All button is pressed"},
      {"ViewBitBtn", "View", "click to view up to 10 selected files", "click to view up to 10 selected files"},
      {"ClearPreviousBitBtn", "Clear Previous", "clear any previously stored filenames",
       "clear any previously stored filenames"},
      {"StoreBitBtn", "Store", "saves filenames, after which you can choose more from another directory",
       "saves filenames, after which you can choose more from another directory"},
      {"CancelB", "Cancel", "", ""},
      {"HelpBtn", "&Help", "", ""},
      {"OKBtn", "OK", "adds any selected now to any previously stored filenames",
       "adds any selected now to any previously stored filenames"},
  };
  // A hint with two parts gives a short pop-up and a longer text for the panel; one without a
  // division shows the same words in both places.
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* w = dlg_->findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr);
    if (c.caption) {
      // Buttons and labels carry their caption in the text property, group boxes in title.
      QString text = w->property("text").isValid() ? w->property("text").toString() : w->property("title").toString();
      EXPECT_EQ(text.toStdString(), c.caption);
    }
    EXPECT_EQ(w->toolTip().toStdString(), c.tip);
    EXPECT_EQ(w->statusTip().toStdString(), c.hint);
  }
  EXPECT_EQ(dlg_->FavouritesGroupBox->title().toStdString(), "Favourites");
  EXPECT_EQ(dlg_->SortGroupBox->title().toStdString(), "Sort");
  EXPECT_TRUE(dlg_->OKBtn->isDefault());
  const QFontMetrics m(dlg_->font());
  // The widths come from sample texts measured in the dialog's font, so the test measures too and
  // needs no fixed pixel numbers.
  EXPECT_EQ(dlg_->Header3->sectionSize(0), m.horizontalAdvance("FFFFFFFF.FFF"));
  EXPECT_EQ(dlg_->Header3->sectionSize(1), m.horizontalAdvance("10,000,000"));
  EXPECT_EQ(dlg_->Header3->sectionSize(2) >= 42, true);
  EXPECT_EQ(dlg_->Header3->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Date");
  // The save and open dialogs.
  EXPECT_EQ(dlg_->SaveDialog1.Title, "Save Selected as Favourites");
  EXPECT_EQ(dlg_->SaveDialog1.Filter, "Text files (*.TXT)|*.TXT|All files (*.*)|*.*");
  EXPECT_TRUE(dlg_->SaveDialog1.Options & ofOverwritePrompt);
  EXPECT_EQ(dlg_->OpenDialog1.Filter, "Text files (*.txt)|*.TXT|All files (*.*)|*.*");
  EXPECT_EQ(dlg_->OpenDialog1.DefaultExt, "txt");
  // Help: topic 258.
  dlg_->HelpBtn->click();
  EXPECT_EQ(HelpContexts(), (std::vector<int>{258}));
  // Hints of the dialog's controls go to its bottom panel while it is active.
  dlg_->FormActivate();
  QStatusTipEvent tip(dlg_->NameButton->statusTip());
  // Sends the event Qt uses for status tips straight to the dialog, so no mouse has to move.
  QApplication::sendEvent(dlg_.get(), &tip);
  EXPECT_EQ(dlg_->Text(dlg_->PanelBottom), " sorts in name order; double-click to reverse sort");
}

// A starting root or a text folder that cannot be made current does not
// stop the dialog's creation; the tree stays where it was.
TEST_F(ChooseTextsTest, FoldersThatCannotBeMadeCurrentDoNotStopTheCreation) {
  MakeFile(texts_ + "/a.txt", 1);
  // Gives the tree a known current folder to stay in when both folders set below fail.
  ASSERT_TRUE(dosfs::SetCurrentFolder("C:\\TEXTS"));
  LimitedDirectory = "C:\\NOWHERE";
  Open("C:\\GONE");
  EXPECT_EQ(dlg_->MyDirectoryOutline1->Directory(), "c:\\texts");
  EXPECT_EQ(dlg_->MyDirectoryOutline1->StartingRoot(), "");
  // The listing must follow the folder that is really current, not the missing one that was asked
  // for.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt"}));
}

TEST(DiskSortList, ProgressOncePerPartitionStepNeverAbove100) {
  TDiskSortList list({skSize, true});
  for (int i = 0; i < 1000; ++i) {
    TSearchRec r;
    // 7919 shares no factor with 1000, so the sizes are the numbers 0 to 999, each once, in mixed
    // order: 0, 919, 838 and so on.
    r.Size = (i * 7919) % 1000;
    r.Name = "f" + std::to_string(i);
    ASSERT_TRUE(list.Add(std::make_unique<TSearchRecHolder>(r)));
  }
  // The direction is a global that the list reads; it is set by hand because no dialog is there to
  // do it.
  SortAscending[0] = true;
  std::vector<int32_t> seen;
  list.Sort(0, list.Count() - 1, [&](int32_t done, int32_t total) {
    // The total is the count less one, 999 for 1,000 entries.
    EXPECT_EQ(total, 999);
    seen.push_back(ProgressPercent(done, total));
  });
  // Without a single report the two checks that follow would pass without having tested anything.
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_LE(seen[i], 100) << i;
  // Progress may stand still but must not go back.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  for (int32_t i = 1; i < list.Count(); ++i) ASSERT_LE(list.At(i - 1).Size(), list.At(i).Size());
  EXPECT_TRUE(list.Sorted());
  // One entry, or none: nothing moves.
  TDiskSortList one({skName, true});
  // On an empty list Count() - 1 is -1, so an upper bound below the lower one has to be accepted.
  one.Sort(0, -1);
  TSearchRec r;
  r.Name = "only";
  one.Add(std::make_unique<TSearchRecHolder>(r));
  one.Sort(0, 0);
  EXPECT_EQ(one.At(0).Name(), "only");
}

TEST(FileDateText, PackedValues) {
  sysinfo::SetShortDateFormat("M/d/yy");
  sysinfo::SetLongTimeFormat(std::nullopt);
  auto pack = [](int y, int mo, int d, int h, int mi, int s) {
    // Seven bits of years since 1980, then four for the month, five each for day and hour, six for
    // the minute and five for half the seconds. An odd second is therefore lost: 59 would come
    // back as 58.
    return static_cast<uint32_t>(((y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | (s / 2));
  };
  EXPECT_EQ(FileDateText(pack(1999, 12, 31, 23, 59, 58)), "12/31/99 11:59:58 PM");
  // 1980 + 127 = 2107 is the last year that fits in seven bits. At exactly midnight the time is
  // left out.
  EXPECT_EQ(FileDateText(pack(2107, 12, 31, 0, 0, 0)), "12/31/07");
  // Two seconds after midnight is enough for the time to appear, as 12 AM on the twelve-hour
  // clock.
  EXPECT_EQ(FileDateText(pack(2000, 2, 29, 0, 0, 2)), "2/29/00 12:00:02 AM");
  // February 29 in a common year, month 13, day 0, hour 24, and zero, which has neither month nor
  // day: each gives the asterisks instead of a wrong date.
  for (uint32_t bad : {pack(2001, 2, 29, 1, 0, 0), pack(2001, 13, 1, 1, 0, 0), pack(2001, 1, 0, 1, 0, 0),
                       pack(2001, 1, 1, 24, 0, 0), uint32_t{0}})
    EXPECT_EQ(FileDateText(bad), "***") << bad;
  // This test has no fixture, so it puts the global formats back itself.
  sysinfo::ResetToDefaults();
}

}  // namespace
}  // namespace quill::qdeck::test
