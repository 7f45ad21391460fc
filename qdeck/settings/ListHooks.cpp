// The notebook's list loading: each loader reads a list file named on a
// page, reports what it found and marks its list loaded until the controls
// are filled again; LoadEditedLists loads at deactivation what was edited.
// The lemma and match lists are the notebook's own, built in the shared
// store, and LEXPOOL holds their addresses for the analysis programs.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "base/Genutils.h"
#include "base/Markers.h"
#include "lexpool.h"
#include "lexpool_lists.h"
#include "qdeck/accents/Accents.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/selbetw/Selbetw.h"
#include "qdeck/selwithn/Selwithn.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/sortorders/LexpoolAccess.h"
#include "qdeck/sortorders/LineReader.h"
#include "qdeck/sortorders/ListFiles.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Memcombo.h"
#include "qdeck/support/MessageDialog.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/Qmessage.h"

namespace quill::qdeck {

namespace {

constexpr int16_t kStopListHelp = 3060;
constexpr int16_t kTagListHelp = 3098;
constexpr int16_t kLemmaListHelp = 460;
constexpr int16_t kMatchListHelp = 440;
// Matching switched off.
constexpr uint8_t kNoMatching = 4;

// The hour-glass while a list is read.
struct BusyCursor {
  BusyCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyCursor() { Restore(); }
  void Restore() {
    if (done_) return;
    done_ = true;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
  }
  bool done_ = false;
};

TQMessageDialogue& Report(QWidget* owner) {
  if (TQMessageDialogue* d = QMessageDialogue()) return *d;
  return CreateQMessageDialogue(owner);
}

uint8_t TextFamily() {
  uint8_t family = 0;
  const TTextSettings* ts = GETTEXTSETTINGS();
  GetCodePageFamily(family, ts ? ts->CodePage : 1252);
  return family < kFamilyCount ? family : 0;
}

// A lemma or match list read anew from its file by read(fresh), beside the
// list LEXPOOL keeps offering: the list and its count n, or nullptr and
// n = 0 when the file could not be read (reported, after the hour-glass)
// or gave no list.
template <class List, class Read>
List* ReadNewList(const std::string& name, BusyCursor& busy, int32_t& n, Read read) {
  List* fresh = nullptr;
  bool ok = true;
  try {
    n = read(fresh);
  } catch (const EInOutError&) {
    ok = false;
  }
  if (ok && fresh) return fresh;
  if (fresh) fresh->Free();
  busy.Restore();
  if (!ok) ShowFailedToRead(name);
  n = 0;
  return nullptr;
}

// Sort keys turned back into letters of the family.
std::string KeysToText(const char* keys, uint8_t family) {
  std::string s = keys ? keys : "";
  SortKeysToText(s.data(), CollationStrings[family], SortUnits);
  return std::string(s.c_str());
}

bool NamesAFile(const std::string& name) { return !name.empty() && FileExists(name); }

// The label of a report that shows only part of its list.
std::string PartShown(int32_t n, const char* what, int shown) {
  return FormatThousands(n) + " " + what + " (but only " + FormatThousands(static_cast<int32_t>(shown)) +
         "shown here)";
}

}  // namespace

void TMultPageDlg::LoadEditedLists() {
  dialogs::Heard("LoadEditedLists");
  if (!ListLoaded[lfLinescanStop] && LinescanStopFileEdit->isModified()) LoadStopList(1);
  if (!ListLoaded[lfTallyrexStop] && TallyrexStopFileEdit->isModified()) LoadStopList(0);
  if (!ListLoaded[lfSalientaStop] && SalientaStopFileEdit->isModified()) LoadStopList(2);
  if (!ListLoaded[lfMatch] && GETMATCHBASIS() == 0) LoadMatchList();
  if (!ListLoaded[lfLemma] && LemmaMatchEdit->isModified()) LoadLemmaList();
  if (!ListLoaded[lfTagTranslate] && TagTranslateCombo->Modified()) LoadTagTranslateList();
  if (!ListLoaded[lfTag] && TagIncludeCombo->Modified()) LoadTagList();
}

void TMultPageDlg::LoadStopList(int list) {
  dialogs::Heard("LoadStopList", list);
  if (list < 0 || list > 2) return;
  const auto l = static_cast<uint8_t>(list);
  // The flags stand in the order of the lists' numbers.
  ListLoaded[lfTallyrexStop + list] = true;
  QCoreApplication::processEvents();
  const std::string name = msg::FromWidgetText(StopFileEdits[l]->text());
  SETSTOPFILENAME(l, name.c_str());
  const int16_t n = N_STOPWORDS(l);
  SetActiveAndClick(StopFileCheckBoxes[l], n > 0);
  msg::MessageDlg(std::to_string(n) + " words found", msg::TMsgDlgType::Information, msg::mbOK | msg::mbHelp,
                  kStopListHelp);
}

void TMultPageDlg::LoadTagList() {
  dialogs::Heard("LoadTagList");
  ListLoaded[lfTag] = true;
  TagIncludeCombo->SetModified(false);
  ReportTagList(N_TAGWORDS(), " tags to retain found", GETTAGCOLLECTIONWORD, TagActiveChkB);
}

void TMultPageDlg::LoadTagTranslateList() {
  dialogs::Heard("LoadTagTranslateList");
  ListLoaded[lfTagTranslate] = true;
  TagTranslateCombo->SetModified(false);
  ReportTagList(N_TAGTRANSLATEWORDS(), " entity references to translate found", GETTAGTRANSLATECOLLECTIONWORD,
                TagTranslateActiveCheckBox);
}

// The numbered entries of a tag list, at most n, then its box ticked when
// it holds any.
void TMultPageDlg::ReportTagList(int16_t n, const char* found, char* (*entry)(int16_t), QCheckBox* active) {
  TQMessageDialogue& d = Report(this);
  d.SetHelpAndList(kTagListHelp, true);
  d.SetMessage(std::to_string(n) + found);
  for (int i = 1; i <= n; ++i) {
    const char* e = entry(static_cast<int16_t>(i - 1));
    if (!e) break;
    d.AddLine(std::to_string(i) + ": " + MarkerToDisplay(e));
  }
  d.Execute();
  SetActiveAndClick(active, n > 0);
}

void TMultPageDlg::LoadLemmaList() {
  dialogs::Heard("LoadLemmaList");
  ListLoaded[lfLemma] = true;
  const std::string name = msg::FromWidgetText(LemmaMatchEdit->text());
  int32_t n = 0;
  if (NamesAFile(name)) {
    BusyCursor busy;
    auto* old = static_cast<TLemmaStringList*>(GETLEMMACOLLPTR());
    SETLEMMAFILENAME(name.c_str());
    const uint8_t family = TextFamily();
    lexpool_access::UseStoreForLists(nullptr);
    TLemmaStringList* fresh = ReadNewList<TLemmaStringList>(
        name, busy, n, [&](TLemmaStringList*& list) { return LoadLemmaFile(name, list, family); });
    if (fresh) {
      SETLEMMACOLLPTR(fresh);
      LemmaList = fresh;
      if (old) old->Free();
      TQMessageDialogue& d = Report(this);
      d.SetHelpAndList(kLemmaListHelp, true);
      const int32_t shown = std::min<int32_t>(fresh->Count, kListReportCapacity);
      for (int32_t i = 0; i < shown; ++i) {
        const TLemmaEntry& e = fresh->Items[i];
        d.AddLine(std::to_string(i + 1) + ": " + KeysToText(e.Text, family) + " (" +
                  std::to_string(e.Forms ? e.Forms->Count : 0) + ")");
      }
      busy.Restore();
      d.SetMessage(shown < n ? PartShown(n, "lemma strings", shown) : FormatThousands(n) + " lemma strings found");
      d.Execute();
    }
  } else if (name.find_first_of(":.") != std::string::npos) {
    ShowCouldntFind(name);
  }
  if (n == 0) SETLEMMAMATCHACTIONWANTED(kNoMatching);
}

void TMultPageDlg::LoadMatchList() {
  dialogs::Heard("LoadMatchList");
  ListLoaded[lfMatch] = true;
  const std::string name = msg::FromWidgetText(MatchListFileLabel->text());
  int32_t n = 0;
  if (NamesAFile(name)) {
    BusyCursor busy;
    SETMATCHLISTFILENAME(name.c_str());
    const uint8_t family = TextFamily();
    auto* old = static_cast<TMatchStringList*>(GETMATCHCOLLPTR());
    lexpool_access::UseStoreForLists(nullptr);
    TMatchStringList* fresh = ReadNewList<TMatchStringList>(
        name, busy, n, [&](TMatchStringList*& list) { return LoadMatchListFile(name, list, family); });
    if (fresh) {
      SETMATCHCOLLPTR(fresh);
      MatchList = fresh;
      if (old) old->Free();
      TQMessageDialogue& d = Report(this);
      d.SetHelpAndList(kMatchListHelp, true);
      const int32_t shown = std::min<int32_t>(fresh->Count, kListReportCapacity);
      for (int32_t i = 0; i < shown; ++i)
        d.AddLine(std::to_string(i + 1) + ": " + KeysToText(fresh->Items[i], family));
      busy.Restore();
      d.SetMessage(shown < n ? PartShown(n, "match list items", shown)
                             : FormatThousands(n) + " match list items found");
      d.Execute();
    }
  } else {
    ShowCouldntFind(name);
  }
  if (n == 0) SETMATCHACTIONWANTED(kNoMatching);
}

void TMultPageDlg::ReleaseLists() {
  SETLEMMACOLLPTR(nullptr);
  SETMATCHCOLLPTR(nullptr);
  if (LemmaList) LemmaList->Free();
  if (MatchList) MatchList->Free();
  LemmaList = nullptr;
  MatchList = nullptr;
}

// A list's activation box set by the program, then its click handler run.
void TMultPageDlg::SetActiveAndClick(QCheckBox* box, bool on) {
  {
    const QSignalBlocker block(box);
    box->setChecked(on);
  }
  FileActiveCheckBoxClick(box);
}

bool TMultPageDlg::SymbolsPaletteExists() const { return AccentsDlg != nullptr; }
void TMultPageDlg::SymbolstBtnClick() {
  dialogs::Heard("SymbolstBtnClick");
  ShowAccentsDlg(this);  // a child of the notebook: the modal notebook lets it have the mouse
}

void TMultPageDlg::SelectBetweenBtnClick() {
  dialogs::Heard("SelectBetweenBtnClick");
  ShowSelectBetweenDlg(this);
}
void TMultPageDlg::SelectWithinBtnClick() {
  dialogs::Heard("SelectWithinBtnClick");
  ShowSelectWithinDlg(this);
}

}  // namespace quill::qdeck
