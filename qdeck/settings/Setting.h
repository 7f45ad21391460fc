// TMultPageDlg: the settings notebook. Eleven pages switched by a tab set,
// with OK, Cancel, Help, Save and Notepad beside them. It keeps no settings
// of its own: each time it becomes the active window it shows the store's
// values again (LoadSettingsIntoControls), and OK writes every page back in
// a fixed order (ApplySettings), saves qdeck.ini when Save is ticked and
// tells the running tools.
//
// Every control's objectName is its design name, so tests find them.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lexpool.h"
#include "qdeck/support/Myopendg.h"

class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QWidget;

namespace quill {
struct TLemmaStringList;
}

namespace quill::qdeck {

class TRememberCombo;
struct TMatchStringList;

inline constexpr int kNotebookPageCount = 11;
inline constexpr int kNotebookFirstNameId = 200;

// The help context of a page (-1 outside 0..10).
int NotebookPageHelpContext(int page);

// Which list each ListLoaded flag stands for.
enum TListFlag : int { lfTallyrexStop, lfLinescanStop, lfSalientaStop, lfTag, lfTagTranslate, lfLemma, lfMatch };
inline constexpr int kListFlagCount = 7;
// The most lines a list report shows; a longer list is shown in part, and
// its label says how much.
inline constexpr int kListReportCapacity = 5000;

class TMultPageDlg : public QDialog {
 public:
  explicit TMultPageDlg(QWidget* parent = nullptr);
  ~TMultPageDlg() override;  // FormDestroy

  // Shows the dialog modally (on the modal-window stack); its result.
  int ShowModal();

  // Life cycle.
  void FormCreate();
  void FormActivate();
  void FormDeactivate();
  void FormDestroy();

  // The frame's handlers.
  void TabSetClick();
  void HelpBtnClick();
  void RestorePreviousSettings();
  void NotepadBtnClick();
  void ShowHintInPanel(const QString& hint);

  bool ApplySettings();
  void LoadSettingsIntoControls();
  void SelectCurrentCodePage();
  static void AddNumberToList(QComboBox* items, int32_t value);
  // True while ApplySettings runs (activations then do not reload).
  bool Applying() const { return applying_; }

  // Colours page.
  void ResetDefaultColours();
  void SetOfColourListBoxClick();
  // Text page.
  void PlainTextRadioClick(QRadioButton* sender);
  void FillDefaultMarkers(bool enable, int format);
  // General page.
  void FontListBoxClick();
  void PointsSpinEditChange();
  void PrinterSetupButtonClick();
  void InternetBrowseBitBtnClick();
  // Tags and Stop Lists pages.
  void FileActiveCheckBoxClick(QCheckBox* sender);
  void TagChooseFileBitBtnClick(int tag);
  void StopListChooseBitBtnClick(int list);
  void SelectBetweenBtnClick();
  void SelectWithinBtnClick();
  // Matching page.
  void MatchRadioClick(QRadioButton* sender);
  void MatchFileClick();
  void LemmaMatchClick();
  void SymbolstBtnClick();
  // MatchEdit takes a symbol dragged from the palette, and nothing else.
  static bool MatchEditDragOver(const QMimeData* data);
  // The dropped symbol replaces target's selection, or goes in at its caret.
  void MatchEditDragDrop(QLineEdit* target, const QMimeData* data);
  // Linescan page.
  void RandomInSpinEditChange();

  // The list loading: a chosen or edited list file reaches the store.
  void LoadEditedLists();
  void LoadStopList(int list);
  void LoadTagList();
  void LoadTagTranslateList();
  void LoadLemmaList();
  void LoadMatchList();
  // LEXPOOL lets go of the lemma and match lists, then they are freed.
  void ReleaseLists();
  // True once the symbols palette exists (activations then keep the controls).
  bool SymbolsPaletteExists() const;

  // --- the frame ---
  QStackedWidget* Notebook = nullptr;
  QTabBar* TabSet = nullptr;
  QLabel* PanelBottom = nullptr;
  QWidget* ButtonPanel = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QCheckBox* SaveDefaultsCheckBox = nullptr;
  QPushButton* BitBtn1 = nullptr;
  TMyOpenDialog FileOpenDialog1;

  // The template box's font (the dialog owns it) and what it was made from.
  std::unique_ptr<QFont> MatchEditFont;
  TLogFont16 MatchEditLogFont{};
  uint16_t CodePageChoice = 0;
  std::array<bool, kListFlagCount> ListLoaded{};
  // The lists the notebook loaded last, whose addresses LEXPOOL offers.
  TLemmaStringList* LemmaList = nullptr;
  TMatchStringList* MatchList = nullptr;

  // --- page 0, Colours ---
  QListWidget* ColourListbox = nullptr;
  QListWidget* SetOfColourListBox = nullptr;
  QRadioButton* ForeRadioButton = nullptr;
  QRadioButton* BackRadioButton = nullptr;
  QPushButton* ColourResetBitBtn = nullptr;
  // --- page 1, Directories ---
  TRememberCombo* TextsCombo = nullptr;
  TRememberCombo* LinescanCombo = nullptr;
  TRememberCombo* KWCombo = nullptr;
  TRememberCombo* WLCombo = nullptr;
  // --- page 2, Text ---
  QListWidget* LanguageListBox = nullptr;
  QListWidget* codepageLB = nullptr;
  TRememberCombo* TextSpecCombo = nullptr;
  QCheckBox* HyphensChB = nullptr;
  QLineEdit* CharsWithinWordEdit = nullptr;
  QRadioButton* PlainTextRadio = nullptr;
  QRadioButton* HTMLRadio = nullptr;
  QRadioButton* SGMLRadio = nullptr;
  QLineEdit* StartOfSentenceEdit = nullptr;
  QLineEdit* EndOfSentenceEdit = nullptr;
  QLineEdit* StartOfParaEdit = nullptr;
  QLineEdit* EndOfParaEdit = nullptr;
  QLineEdit* StartOfHeadingEdit = nullptr;
  QLineEdit* EndOfHeadingEdit = nullptr;
  // --- page 3, General ---
  QCheckBox* RetainLastFileCB = nullptr;
  QCheckBox* ShowHelpCheckBox = nullptr;
  QRadioButton* ColourPrintRadioButton = nullptr;
  QRadioButton* MonoPrintRadioButton = nullptr;
  QPushButton* PrinterSetupButton = nullptr;
  QListWidget* FontListBox = nullptr;
  QLabel* FontNameLabel = nullptr;
  QLabel* FontSampleLabel = nullptr;
  QSpinBox* PointsSpinEdit = nullptr;
  QPushButton* InternetBrowseBitBtn = nullptr;
  TRememberCombo* InternetBrowserCombo = nullptr;
  // --- page 4, Tags ---
  QCheckBox* IgnoreTagsActivatedChkB = nullptr;
  TRememberCombo* TagsIgnoreCombo = nullptr;
  QPushButton* ChooseTagFileBitBtn = nullptr;
  TRememberCombo* TagIncludeCombo = nullptr;
  QCheckBox* TagActiveChkB = nullptr;
  QPushButton* ChooseTagTranslationFileBitBtn = nullptr;
  TRememberCombo* TagTranslateCombo = nullptr;
  QCheckBox* TagTranslateActiveCheckBox = nullptr;
  QPushButton* SelectBetweenBtn = nullptr;
  QPushButton* SelectWithinBtn = nullptr;
  // --- page 5, Stop Lists (index = list number) ---
  std::array<QPushButton*, 3> StopListChooseBtns{};
  std::array<QLineEdit*, 3> StopFileEdits{};
  std::array<QCheckBox*, 3> StopFileCheckBoxes{};
  QPushButton* TallyrexChooseStopListBitBtn = nullptr;
  QPushButton* SalientaStopListChooseBitBtn = nullptr;
  QPushButton* LinescanStopListChooseBitBtn = nullptr;
  QLineEdit* TallyrexStopFileEdit = nullptr;
  QLineEdit* SalientaStopFileEdit = nullptr;
  QLineEdit* LinescanStopFileEdit = nullptr;
  QCheckBox* TallyrexStopFileCheckBox = nullptr;
  QCheckBox* SalientaStopFileCheckBox = nullptr;
  QCheckBox* LinescanStopFileCheckBox = nullptr;
  // --- page 6, Matching ---
  QRadioButton* MatchFileRadio = nullptr;
  QPushButton* ChangeMatchFileBtn = nullptr;
  QLabel* MatchListFileLabel = nullptr;
  QRadioButton* TemplateRadio = nullptr;
  QLineEdit* MatchEdit = nullptr;
  QPushButton* SymbolstBtn = nullptr;
  QRadioButton* MatchNowRadio = nullptr;
  QRadioButton* DelMatchesRadio = nullptr;
  QRadioButton* DelNonMatchesRadio = nullptr;
  QRadioButton* RemoveMatchRadio = nullptr;
  QRadioButton* IgnoreMatchingRadio = nullptr;
  QPushButton* ChangeLemmaFileBtn = nullptr;
  QLineEdit* LemmaMatchEdit = nullptr;
  // --- page 7, Linescan ---
  QSpinBox* MaxConcEntriesSpinEdit = nullptr;
  QCheckBox* ConcRandomiseCheckBox = nullptr;
  QSpinBox* RandomInSpinEdit = nullptr;
  QSpinBox* ConcSaveAsTextSpinEdit = nullptr;
  QListWidget* MainSortLB = nullptr;
  QListWidget* SecondSortLB = nullptr;
  QCheckBox* CollocCheckBox = nullptr;
  QListWidget* CollocSpanLLB = nullptr;
  QListWidget* CollocSpanRLB = nullptr;
  QSpinBox* CollMinFreqSpinEdit = nullptr;
  QSpinBox* CollMinLenSpinEdit = nullptr;
  // --- page 8, Salienta ---
  QRadioButton* ChiSqRadioB = nullptr;
  QRadioButton* LogLikeRadioB = nullptr;
  QComboBox* PValueCombo = nullptr;
  QSpinBox* KWMaxSpinEd = nullptr;
  QSpinBox* KWMinFreqSpinEd = nullptr;
  QSpinBox* KWDBMinFreqSpinEd = nullptr;
  QSpinBox* AssocMinSpinEd = nullptr;
  // --- page 9, Tallyrex ---
  QCheckBox* NumbersIncludedChb = nullptr;
  QComboBox* WordLengthMinCB = nullptr;
  QComboBox* WordLengthMaxCB = nullptr;
  QCheckBox* ExactWLCheckBox = nullptr;
  QComboBox* FreqMinCB = nullptr;
  QComboBox* FreqMaxCB = nullptr;
  QComboBox* TypeTokenCB = nullptr;
  QComboBox* ClusterCombo = nullptr;
  QCheckBox* ClustersActivatedChkb = nullptr;
  QCheckBox* TallyrexSensitiveCheckBox = nullptr;
  // --- page 10, Indexing ---
  TRememberCombo* SaveTallyrexIndexFNComboBox = nullptr;
  QCheckBox* SaveTallyrexIndexCheckBox = nullptr;
  QCheckBox* IndexFileOrderCheckBox = nullptr;
  QSpinBox* IndexHighFreqSpinEdit = nullptr;
  QListWidget* MIListBox = nullptr;
  QCheckBox* MILogCheckBox = nullptr;
  QCheckBox* MISentParaHeadIgnoreCheckBox = nullptr;
  TRememberCombo* MIMaxPercentCombo = nullptr;
  TRememberCombo* MIMinMutualCombo = nullptr;
  QSpinBox* MIMinFreqSpinEdit = nullptr;
  QListWidget* MILeftHorzListBox = nullptr;
  QListWidget* MIRightHorzListBox = nullptr;

 protected:
  // FormClose: OK applies the settings and stays open when they are refused.
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* BuildColoursPage();
  QWidget* BuildDirectoriesPage();
  QWidget* BuildTextPage();
  QWidget* BuildGeneralPage();
  QWidget* BuildTagsPage();
  QWidget* BuildStopListsPage();
  QWidget* BuildMatchingPage();
  QWidget* BuildLinescanPage();
  QWidget* BuildSalientaPage();
  QWidget* BuildTallyrexPage();
  QWidget* BuildIndexingPage();
  void FillFixedLists();
  void SizeColourRows();
  void LoadFontList();
  void LoadTemplateFont();
  // The list loaders' shared steps.
  void ReportTagList(int16_t n, const char* found, char* (*entry)(int16_t), QCheckBox* active);
  void SetActiveAndClick(QCheckBox* box, bool on);
  // Runs the file dialog with a filter; the chosen name (lower case,
  // trimmed) or "" when it was cancelled.
  std::string BrowseForFile(const char* filter);

  bool applying_ = false;
  bool loading_ = false;
  bool created_ = false;
  bool code_page_changed_ = false;  // by the user, since the last load
  bool lists_load_posted_ = false;  // a deactivation's list loading waits
  uint16_t loaded_code_page_ = 0;
};

// The one instance, once the Controller's forms are made (null before).
TMultPageDlg* MultPageDlg();
// Creates the instance (once).
TMultPageDlg& CreateMultPageDlg(QWidget* parent = nullptr);
// Ends the instance (the end of the run; tests).
void FreeMultPageDlg();

}  // namespace quill::qdeck
