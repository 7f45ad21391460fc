// The notebook's pages Matching, Linescan, Salienta, Tallyrex and Indexing,
// their fixed lists and their handlers.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/Markers.h"
#include "lexpool.h"
#include "qdeck/accents/SymbolDrag.h"
#include "qdeck/settings/NotebookValues.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/settings/Setting.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

using namespace notebook;

namespace {

// The template box: takes a symbol dragged from the symbols palette, and no
// other drop (a line edit would take any text).
class TMatchEdit : public QLineEdit {
 public:
  // The dialog is kept because the box only decides whether a drop is taken; MatchEditDragDrop of
  // the dialog carries it out.
  TMatchEdit(TMultPageDlg* dialog, QWidget* parent) : QLineEdit(parent), dialog_(dialog) { setAcceptDrops(true); }

 protected:
  // Qt asks again while the drag moves over the box, so both stages need the same answer. Left to
  // the base class, the move could accept what the enter refused.
  void dragEnterEvent(QDragEnterEvent* e) override { Accept(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { Accept(e); }
  void dropEvent(QDropEvent* e) override {
    // The data is tested once more at the drop itself. The base class's dropEvent is not called in
    // either case, so the text goes in once, through the dialog, or not at all.
    if (!TMultPageDlg::MatchEditDragOver(e->mimeData())) {
      e->ignore();
      return;
    }
    // Set before the event is accepted, so the drag's source is told of a copy even when a move
    // was proposed.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    dialog_->MatchEditDragDrop(this, e->mimeData());
  }

 private:
  template <class E>
  void Accept(E* e) {
    if (TMultPageDlg::MatchEditDragOver(e->mimeData())) {
      e->setDropAction(Qt::CopyAction);
      e->accept();
    } else {
      e->ignore();
    }
  }
  // Not owned; the dialog has to outlive the box.
  TMultPageDlg* dialog_;
};

}  // namespace

// ---- page 6 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildMatchingPage() {
  // The page is made without a parent, so the caller has to give it one or delete it. The controls
  // belong to the page through their Qt parents, and the dialog's members just point at them. They
  // get their values later, from LoadSettingsIntoControls.
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* match = Group(page, "Match List");
  auto* ml = new QVBoxLayout(match);
  // Basis and action have a group box each because Qt makes radio buttons with the same parent
  // exclusive. In one box, choosing an action would clear the basis.
  auto* basis = Group(match, "Basis");
  auto* bg = new QGridLayout(basis);
  MatchFileRadio = Radio(basis, "MatchFileRadio", "Text File", "use a text file for matching");
  // The hint begins with the bar, so its short part is empty: the button gets no tooltip, only the
  // text for the hint panel.
  ChangeMatchFileBtn = Button(basis, "ChangeMatchFileBtn", "Browse", "| browse your system for the match list file");
  MatchListFileLabel = Named(Label(basis, ""), "MatchListFileLabel", "current match list text file");
  TemplateRadio = Radio(basis, "TemplateRadio", "Template", "use the template for matching");
  MatchEdit = Named(static_cast<QLineEdit*>(new TMatchEdit(this, basis)), "MatchEdit", "type a template, eg. *ing");
  // Limits what the user types to 50 characters. SetTextOf raises the limit when a stored template
  // is longer, so this is not a bound on the text later read from the box.
  MatchEdit->setMaxLength(50);
  SymbolstBtn = Button(basis, "SymbolstBtn", "Symbols", "accents| insert accents && other symbols");
  bg->addWidget(MatchFileRadio, 0, 0);
  bg->addWidget(ChangeMatchFileBtn, 0, 1);
  bg->addWidget(MatchListFileLabel, 0, 2, 1, 2);
  bg->addWidget(TemplateRadio, 1, 0);
  bg->addWidget(MatchEdit, 1, 1, 1, 2);
  bg->addWidget(SymbolstBtn, 1, 3);
  // The spare width goes to the column where the file label starts and the template box ends, so
  // both grow with the window while the buttons keep their size.
  bg->setColumnStretch(2, 1);
  ml->addWidget(basis);

  auto* action = Group(match, "Action");
  auto* al = new QGridLayout(action);
  al->setVerticalSpacing(0);
  MatchNowRadio = Radio(action, "MatchNowRadio", "Find matches && mark them", "match words in file/template with current list");
  DelMatchesRadio = Radio(action, "DelMatchesRadio", "Delete entries which match", "delete (not zap) words which match");
  DelNonMatchesRadio = Radio(action, "DelNonMatchesRadio", "Delete UNmatched entries", "delete (not zap) entries NOT matching");
  RemoveMatchRadio = Radio(action, "RemoveMatchRadio", "Remove match marking", "remove the ~ mark beside matched words");
  IgnoreMatchingRadio = Radio(action, "IgnoreMatchingRadio", "None", "no action");
  al->addWidget(MatchNowRadio, 0, 0);
  al->addWidget(DelMatchesRadio, 1, 0);
  al->addWidget(DelNonMatchesRadio, 2, 0);
  al->addWidget(RemoveMatchRadio, 0, 1);
  al->addWidget(IgnoreMatchingRadio, 1, 1);
  ml->addWidget(action);
  outer->addWidget(match);

  auto* lemma = Group(page, "Lemma Match with text file");
  auto* ll = new QHBoxLayout(lemma);
  ChangeLemmaFileBtn = Button(lemma, "ChangeLemmaFileBtn", "Browse", "enables you to choose a Lemma Match file");
  // An edit and not a label as for the match list, so the file name can also be typed.
  LemmaMatchEdit = Edit(lemma, "LemmaMatchEdit");
  ll->addWidget(ChangeLemmaFileBtn);
  ll->addWidget(LemmaMatchEdit, 1);
  outer->addWidget(lemma);
  outer->addStretch(1);

  // A choice within a group toggles two buttons, one off and one on. Only the one that goes on is
  // passed on, so the handler runs once for each choice. The toggled signal is also sent when code
  // checks a button, which is how the loader reaches the handler.
  for (QRadioButton* r : {MatchFileRadio, TemplateRadio, MatchNowRadio, DelMatchesRadio, DelNonMatchesRadio,
                          RemoveMatchRadio, IgnoreMatchingRadio})
    connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
      if (on) MatchRadioClick(r);
    });
  // The dialog is the context object of these connections, so they end with it and no lambda runs
  // on a deleted dialog.
  connect(ChangeMatchFileBtn, &QPushButton::clicked, this, [this] { MatchFileClick(); });
  connect(ChangeLemmaFileBtn, &QPushButton::clicked, this, [this] { LemmaMatchClick(); });
  connect(SymbolstBtn, &QPushButton::clicked, this, [this] { SymbolstBtnClick(); });
  return page;
}

// Keeps the two basis buttons opposite and enables just the control that belongs to the chosen
// one: Browse for the text file, the template box for the template. The action buttons pass both
// tests and only set the flag at the end.
void TMultPageDlg::MatchRadioClick(QRadioButton* sender) {
  if (!sender) return;
  if (sender == TemplateRadio) {
    // The other button's toggled(false) is dropped by the connection in BuildMatchingPage, so
    // clearing it does not lead back into this method.
    SetRadio(MatchFileRadio, false);
    ChangeMatchFileBtn->setEnabled(false);
    MatchEdit->setEnabled(true);
  } else if (sender == MatchFileRadio) {
    SetRadio(TemplateRadio, false);
    ChangeMatchFileBtn->setEnabled(true);
    MatchEdit->setEnabled(false);
  }
  // Reached for each of the seven buttons, the actions included, and also when the loader checks
  // one of them.
  ListLoaded[lfMatch] = true;
}

bool TMultPageDlg::MatchEditDragOver(const QMimeData* data) { return HoldsSymbol(data); }

void TMultPageDlg::MatchEditDragDrop(QLineEdit* target, const QMimeData* data) {
  // Tested here too, so a caller other than the template box may pass a null target or data
  // without a symbol; nothing changes then.
  if (!target || !HoldsSymbol(data)) return;
  // The symbol's bytes read in the box's own code page.
  target->insert(msg::ToWidgetText(target, SymbolOf(data)));  // replaces the selection, or goes in at the caret
  // The insertion changes the template without touching a radio button, so MatchRadioClick does
  // not run and the flag has to be set here.
  ListLoaded[lfMatch] = true;
}

void TMultPageDlg::MatchFileClick() {
  std::string name = BrowseForFile(
      "Match List files (*.TXT)|*.TXT|Text files (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  // An empty name leaves the label and the list as they were. A chosen name is shown with its case
  // kept, while the loader shows the stored one in lower case.
  if (name.empty()) return;
  SetTextOf(MatchListFileLabel, name);
  LoadMatchList();
}

void TMultPageDlg::LemmaMatchClick() {
  std::string name = BrowseForFile(
      "Lemma List files (*.TXT)|*.TXT|Text files (*.TXT)|*.TXT|Shortcuts (*.LNK)|*.LNK|All files (*.*)|*.*");
  // As with the match list, an empty name changes nothing and no list is read.
  if (name.empty()) return;
  SetTextOf(LemmaMatchEdit, name);
  LoadLemmaList();
}

// Gives the template box the stored font at a limited size, with the character set and code page
// of the text language. It has to run before the template text is set, and again when the language
// or font changes, or the box would read its bytes in the wrong code page.
void TMultPageDlg::LoadTemplateFont() {
  TLogFont16 lf{};
  GETLOGFONT(&lf, 0);
  const TTextSettings* ts = GETTEXTSETTINGS();
  // The character set and the code page at the end are both derived from the same language family;
  // changing one alone would make the font and the text conversion disagree. Without text settings
  // the language counts as 0.
  lf.lfCharSet = SortFamilyToCharset(LanguageToFamily(ts ? ts->Language : 0));
  // Ten points is the most the one-line box gets: a stored 14 becomes 10, while 8 stays 8. This
  // affects the template box alone, not the font sample.
  lf.lfHeight = FontHeightFromPoints(std::min<uint16_t>(FontSizeFromSetting(), 10));
  MatchEditFont.reset();  // the old font goes before the new one is kept
  auto font = std::make_unique<QFont>(
      QString::fromLatin1(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
  // A Windows font height is negative when it gives the character height, but Qt wants a positive
  // pixel size: -13 becomes 13. A height of 0 asks Windows for a default, which Qt has no such
  // value for, so 12 is used.
  font->setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight : 12));
  // The record keeps the character set and the limited height. The QFont receives only the face
  // name and the size, so the character set can be read from here but not from the font.
  MatchEditLogFont = lf;
  MatchEditFont = std::move(font);
  // The widget takes its own copy of the font, so a later reset of MatchEditFont does not affect
  // what it draws with.
  MatchEdit->setFont(*MatchEditFont);
  // The template's bytes read in the Windows code page of the font's
  // character set, as the palette's symbols do.
  msg::SetWidgetCodePage(MatchEdit, FamilyToCodePage(LanguageToFamily(ts ? ts->Language : 0)));
}

// ---- page 7 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildLinescanPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = Group(page, "Linescan");
  auto* grid = new QGridLayout(top);

  auto* entries = Group(top, "Entries wanted");
  auto* el = new QGridLayout(entries);
  // The range also binds the loader, since a spin box moves a value outside its range to the
  // nearest limit: 20000 from the store would be shown as 16368.
  MaxConcEntriesSpinEdit = Spin(entries, "MaxConcEntriesSpinEdit", 1, 16368, 100, "from 1 to 16,368 maximum");
  ConcRandomiseCheckBox = Check(entries, "ConcRandomiseCheckBox", "at random", "if checked, seeks entries at random");
  // A stored 0 or 1 is shown as 2, the lowest choice. That correction can change the value too,
  // and is one more reason for the loading_ test in the connection below.
  RandomInSpinEdit = Spin(entries, "RandomInSpinEdit", 2, 1000, 1);
  el->addWidget(MaxConcEntriesSpinEdit, 0, 0, 1, 2);
  el->addWidget(ConcRandomiseCheckBox, 1, 0, 1, 2);
  el->addWidget(Label(entries, "1 in :"), 2, 0);
  el->addWidget(RandomInSpinEdit, 2, 1);

  auto* save = Group(top, "Characters in 'save as text'");
  auto* svl = new QVBoxLayout(save);
  ConcSaveAsTextSpinEdit = Spin(save, "ConcSaveAsTextSpinEdit", 20, 8000, 10,
                                "only affects 'save as text' (min. 20, max. 8,000)");
  svl->addWidget(ConcSaveAsTextSpinEdit);

  auto* sort = Group(top, "Sort");
  auto* sl = new QGridLayout(sort);
  // Both sort lists stay empty here and get the same rows in FillFixedLists, so a row number means
  // the same key in either.
  MainSortLB = List(sort, "MainSortLB", "primary sort when concordance is computed");
  SecondSortLB = List(sort, "SecondSortLB", "secondary sort when concordance is first computed");
  sl->addWidget(Label(sort, "first"), 0, 0);
  sl->addWidget(Label(sort, "then"), 0, 1);
  sl->addWidget(MainSortLB, 1, 0);
  sl->addWidget(SecondSortLB, 1, 1);

  auto* colloc = Group(top, "Collocates");
  auto* cl = new QGridLayout(colloc);
  CollocCheckBox = Check(colloc, "CollocCheckBox", "include them", "it's quicker and uses less disk space without collocates");
  CollocSpanLLB = List(colloc, "CollocSpanLLB", "max. 25 to left of search word");
  CollocSpanRLB = List(colloc, "CollocSpanRLB", "max. 25 to right of search word");
  // The upper limit is the largest int, the type a spin box works with, so in practice only the
  // lower limit of 1 matters.
  CollMinFreqSpinEdit = Spin(colloc, "CollMinFreqSpinEdit", 1, 2147483647, 1, "use this to restrict low-frequency collocates");
  CollMinLenSpinEdit = Spin(colloc, "CollMinLenSpinEdit", 1, 50, 1, "minimum length of collocates");
  cl->addWidget(CollocCheckBox, 0, 0, 1, 3);
  cl->addWidget(Label(colloc, "Horizons"), 1, 0);
  cl->addWidget(CollocSpanLLB, 1, 1);
  cl->addWidget(Label(colloc, "to"), 1, 2);
  cl->addWidget(CollocSpanRLB, 1, 3);
  cl->addWidget(Label(colloc, "Min. Frequency &&  Length"), 2, 0, 1, 4);
  cl->addWidget(CollMinFreqSpinEdit, 3, 0, 1, 2);
  cl->addWidget(CollMinLenSpinEdit, 3, 2, 1, 2);
  // At this size only a few of the 26 rows are visible, which is why the loader scrolls the
  // selected horizon to the top.
  for (QListWidget* l : {CollocSpanLLB, CollocSpanRLB}) l->setFixedSize(50, 60);

  grid->addWidget(entries, 0, 0);
  grid->addWidget(save, 1, 0);
  // Spans both rows on the left, so the sort lists are as tall as the two small groups beside
  // them.
  grid->addWidget(sort, 0, 1, 2, 1);
  grid->addWidget(colloc, 2, 0, 1, 2);
  outer->addWidget(top);

  // The signal comes from setValue as well as from the user. When the user goes from 1 in 5 to 1
  // in 6, the random box is ticked; during a load it must keep the state from the store.
  connect(RandomInSpinEdit, &QSpinBox::valueChanged, this, [this] {
    if (!loading_) RandomInSpinEditChange();
  });
  return page;
}

// Only ever ticks the box; turning random choice off again is left to the user. A box that is
// already ticked sends no signal, so stepping through several numbers causes no further work.
void TMultPageDlg::RandomInSpinEditChange() { ConcRandomiseCheckBox->setChecked(true); }

// ---- page 8 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildSalientaPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = Group(page, "Salienta");
  auto* grid = new QGridLayout(top);
  // The two buttons share a parent, so Qt keeps them exclusive without a handler. The loader shows
  // chi-square for a stored 0 and log likelihood for any other value.
  ChiSqRadioB = Radio(top, "ChiSqRadioB", "chi-square", "procedure when computing");
  LogLikeRadioB = Radio(top, "LogLikeRadioB", "log likelihood", "procedure when computing");
  // Editable, so the loader can show a p value that is not among the fixed items. What the user
  // types is not added to the list.
  PValueCombo = NumberCombo(top, "PValueCombo", "see Help for details");
  KWMaxSpinEd = Spin(top, "KWMaxSpinEd", 1, 16000, 10, "useful when doing a batch");
  KWMinFreqSpinEd = Spin(top, "KWMinFreqSpinEd", 1, 2147483647, 1, "set to 2 if using v. short texts, otherwise 3 or more");
  grid->addWidget(ChiSqRadioB, 0, 0);
  grid->addWidget(LogLikeRadioB, 1, 0);
  grid->addWidget(Label(top, "max. p value"), 2, 0);
  grid->addWidget(PValueCombo, 2, 1);
  grid->addWidget(Label(top, "max. wanted"), 3, 0);
  grid->addWidget(KWMaxSpinEd, 3, 1);
  grid->addWidget(Label(top, "min. frequency"), 4, 0);
  grid->addWidget(KWMinFreqSpinEd, 4, 1);
  auto* db = Group(top, "Database");
  auto* dl = new QGridLayout(db);
  // These two start at 1 as well, so a stored 0 is shown as 1.
  KWDBMinFreqSpinEd = Spin(db, "KWDBMinFreqSpinEd", 1, 2147483647, 1, "for key key words; affects associates && clumping");
  AssocMinSpinEd = Spin(db, "AssocMinSpinEd", 1, 2147483647, 1, "affects what is shown");
  dl->addWidget(Label(db, "min. frequency"), 0, 0);
  dl->addWidget(KWDBMinFreqSpinEd, 0, 1);
  dl->addWidget(Label(db, "associate min. frequency"), 1, 0);
  dl->addWidget(AssocMinSpinEd, 1, 1);
  grid->addWidget(db, 5, 0, 1, 2);
  outer->addWidget(top);
  outer->addStretch(1);
  return page;
}

// ---- page 9 -------------------------------------------------------------

QWidget* TMultPageDlg::BuildTallyrexPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = Group(page, "Tallyrex");
  auto* grid = new QGridLayout(top);
  // Unlike most of the page, this box is loaded from the text settings record, together with the
  // hyphen setting.
  NumbersIncludedChb = Check(top, "NumbersIncludedChb", "numbers included");
  grid->addWidget(NumbersIncludedChb, 0, 0, 1, 2);

  auto* length = Group(top, "Word Length");
  auto* ll = new QGridLayout(length);
  // The number boxes on this page take any text, and the limits in their hints are not enforced by
  // the control. Whoever reads them has to check the text, for example with IntegerInRange, before
  // using it as a number.
  WordLengthMinCB = NumberCombo(length, "WordLengthMinCB", "minimum = 1");
  WordLengthMaxCB = NumberCombo(length, "WordLengthMaxCB", "maximum = 50. default = 14");
  ExactWLCheckBox = Check(length, "ExactWLCheckBox", "Abbreviate with +",
                          "if checked, shortens words longer than max. length, otherwise omits");
  ll->addWidget(WordLengthMinCB, 0, 0);
  ll->addWidget(Label(length, "to"), 0, 1);
  ll->addWidget(WordLengthMaxCB, 0, 2);
  ll->addWidget(ExactWLCheckBox, 1, 0, 1, 3);
  grid->addWidget(length, 1, 0);

  auto* freq = Group(top, "Word Frequency");
  auto* fl = new QGridLayout(freq);
  FreqMinCB = NumberCombo(freq, "FreqMinCB", "minimum = 1");
  // The list ends at 2000, far below the limit in the hint; larger values are typed, or added to
  // the list by the loader.
  FreqMaxCB = NumberCombo(freq, "FreqMaxCB", "maximum = 2,147,483,647 ");
  fl->addWidget(FreqMinCB, 0, 0);
  fl->addWidget(Label(freq, "to"), 0, 1);
  fl->addWidget(FreqMaxCB, 0, 2);
  grid->addWidget(freq, 1, 1);

  auto* token = Group(top, "Type/Token basis");
  auto* tl = new QVBoxLayout(token);
  TypeTokenCB = NumberCombo(token, "TypeTokenCB", "default = 500; see Help for more");
  tl->addWidget(TypeTokenCB);
  grid->addWidget(token, 2, 0);

  auto* clusters = Group(top, "Clusters");
  auto* cl = new QGridLayout(clusters);
  ClusterCombo = NumberCombo(clusters, "ClusterCombo", "max. = 8. Note: this is expensive in RAM!");
  // The size box stays enabled whether or not this is ticked, so a size can be kept while clusters
  // are off.
  ClustersActivatedChkb = Check(clusters, "ClustersActivatedChkb", "Activated", "cluster size is only active if this is checked");
  cl->addWidget(Label(clusters, "Size"), 0, 0);
  cl->addWidget(ClusterCombo, 0, 1);
  cl->addWidget(ClustersActivatedChkb, 1, 0, 1, 2);
  grid->addWidget(clusters, 2, 1);

  auto* cases = Group(top, "Case Sensitivity");
  auto* csl = new QVBoxLayout(cases);
  TallyrexSensitiveCheckBox = Check(cases, "TallyrexSensitiveCheckBox", "Activated",
                                    "only makes case-sensitive list if langinfo.txt allows");
  csl->addWidget(TallyrexSensitiveCheckBox);
  grid->addWidget(cases, 3, 0);
  outer->addWidget(top);
  outer->addStretch(1);
  return page;
}

// ---- page 10 ------------------------------------------------------------

QWidget* TMultPageDlg::BuildIndexingPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* index = Group(page, "Index File");
  auto* il = new QGridLayout(index);
  SaveTallyrexIndexFNComboBox = Remember(index, "SaveTallyrexIndexFNComboBox", "drive, directory and file-name for index file");
  SaveTallyrexIndexCheckBox = Check(index, "SaveTallyrexIndexCheckBox", "Activated", "if checked, enables creation of an index file");
  IndexFileOrderCheckBox = Check(index, "IndexFileOrderCheckBox", "File Order too", "if checked, computes file order index, too");
  // Values are held between 10 and 30000, also those from the store: a stored 5 appears as 10.
  IndexHighFreqSpinEdit = Spin(index, "IndexHighFreqSpinEdit", 10, 30000, 10, "on 1st pass (default=500; maximum = 30,000)");
  il->addWidget(Label(index, "file-name"), 0, 0);
  il->addWidget(SaveTallyrexIndexFNComboBox, 0, 1, 1, 2);
  il->addWidget(SaveTallyrexIndexCheckBox, 1, 1);
  il->addWidget(IndexFileOrderCheckBox, 1, 2);
  il->addWidget(Label(index, "High frequency cut-off"), 2, 0);
  il->addWidget(IndexHighFreqSpinEdit, 2, 1);
  il->setColumnStretch(2, 1);
  outer->addWidget(index);

  auto* mi = Group(page, "Mutual Information Settings");
  auto* ml = new QGridLayout(mi);
  // The one list that is filled where it is built, so FillFixedLists leaves it out. Its height has
  // room for a single row; a second procedure would need more.
  MIListBox = List(mi, "MIListBox");
  MIListBox->addItem(Caption("mutual information"));
  MIListBox->setFixedHeight(22);
  MILogCheckBox = Check(mi, "MILogCheckBox", "Log base 2", "compute log to base 2 of mutual info score");
  MISentParaHeadIgnoreCheckBox = Check(mi, "MISentParaHeadIgnoreCheckBox", "Ignore sentence, para && heading breaks",
                                       "if unchecked, processes from left to right horizon regardless");
  // This box and the next hold text with decimals, which a QSpinBox cannot show; the loader writes
  // them with GeneralText.
  MIMaxPercentCombo = Remember(mi, "MIMaxPercentCombo", "e.g. 1.0 = ignore words whose frequency is above 1.0% of running words");
  MIMinMutualCombo = Remember(mi, "MIMinMutualCombo", "e.g. 6.0 = ignore any Mutual Info score below 6.0");
  MIMinFreqSpinEdit = Spin(mi, "MIMinFreqSpinEdit", 1, 32000, 1, "e.g. 3 = ignore words whose frequency is below 3");
  MILeftHorzListBox = List(mi, "MILeftHorzListBox", "max. 25 to left of word");
  MIRightHorzListBox = List(mi, "MIRightHorzListBox", "max. 25 to right of word");
  for (QListWidget* l : {MILeftHorzListBox, MIRightHorzListBox}) l->setFixedSize(50, 60);
  ml->addWidget(Label(mi, "procedure:"), 0, 0);
  ml->addWidget(MIListBox, 0, 1, 1, 2);
  ml->addWidget(MILogCheckBox, 1, 0, 1, 2);
  ml->addWidget(MISentParaHeadIgnoreCheckBox, 1, 2, 1, 3);
  ml->addWidget(Label(mi, "Max. percent"), 2, 0);
  ml->addWidget(MIMaxPercentCombo, 2, 1);
  ml->addWidget(Label(mi, "Min. mutual info"), 3, 0);
  ml->addWidget(MIMinMutualCombo, 3, 1);
  ml->addWidget(Label(mi, "Min. frequency"), 4, 0);
  ml->addWidget(MIMinFreqSpinEdit, 4, 1);
  ml->addWidget(Label(mi, "Horizons"), 2, 2);
  // The horizon lists cover three rows, so their height does not push the number boxes on the left
  // apart.
  ml->addWidget(MILeftHorzListBox, 2, 3, 3, 1);
  ml->addWidget(Label(mi, "to"), 2, 4);
  ml->addWidget(MIRightHorzListBox, 2, 5, 3, 1);
  outer->addWidget(mi);
  outer->addStretch(1);
  return page;
}

// Needs the pages to be built, as it fills their controls, and has to run before
// LoadSettingsIntoControls, because SelectAtTop ignores a row that does not exist yet. Clearing
// first allows a second run without doubled items, but it also drops selections and numbers added
// by AddNumberToList, so a load has to follow.
void TMultPageDlg::FillFixedLists() {
  for (QListWidget* l : {MainSortLB, SecondSortLB}) {
    l->clear();
    // A missing name becomes a blank row and is not skipped; skipping it would shift the later
    // rows, and the stored sort keys would select the wrong ones.
    for (int k = 0; k < kSortColumnCount; ++k) l->addItem(msg::ToWidgetText(SortColumnNames[k] ? SortColumnNames[k] : ""));
  }
  // Linescan and mutual information share the same 26 texts for each side, from 0 to 25, so a row
  // number is the horizon itself in all four lists.
  for (QListWidget* l : {CollocSpanLLB, MILeftHorzListBox}) {
    l->clear();
    AddItems(l, HorizonItems('L'));
  }
  for (QListWidget* l : {CollocSpanRLB, MIRightHorzListBox}) {
    l->clear();
    AddItems(l, HorizonItems('R'));
  }
  PValueCombo->clear();
  // The first item added to an empty combo box becomes the current one, so this box shows 0.1
  // until the loader writes the stored value over it. The number boxes below behave alike.
  AddItems(PValueCombo, PValueItems());
  ClusterCombo->clear();
  AddItems(ClusterCombo, NumberItems(1, 8));
  WordLengthMinCB->clear();
  AddItems(WordLengthMinCB, NumberItems(1, 20));
  FreqMinCB->clear();
  AddItems(FreqMinCB, NumberItems(1, 20));
  WordLengthMaxCB->clear();
  AddItems(WordLengthMaxCB, NumberItems(1, 50));
  TypeTokenCB->clear();
  // Steps of 50 from 50 to 1000 give 20 items, the upper end included.
  AddItems(TypeTokenCB, NumberItems(50, 1000, 50));
  FreqMaxCB->clear();
  AddItems(FreqMaxCB, NumberItems(100, 2000, 100));
  MIMinMutualCombo->clear();
  AddItems(MIMinMutualCombo, NumberItems(1, 20));
  MIMaxPercentCombo->clear();
  AddItems(MIMaxPercentCombo, PercentItems());
}

}  // namespace quill::qdeck
