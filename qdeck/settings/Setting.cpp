#include "qdeck/settings/Setting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "base/Genutils.h"
#include "platform/qt/ModalStack.h"
#include "platform/shell/Shell.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/defaults/DefaultsFile.h"
#include "qdeck/settings/NotebookStrings.h"
#include "qdeck/settings/NotebookValues.h"
#include "qdeck/settings/NotebookWidgets.h"
#include "qdeck/sortorders/Languages.h"
#include "qdeck/support/Memcombo.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/SharedDialogs.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

using namespace notebook;

namespace {

QPointer<TMultPageDlg> g_dialog;

constexpr int kHelpContexts[kNotebookPageCount] = {251, 252, 261, 2709, 276, 266, 440, 406, 407, 408, 478};
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// Loads the edited lists once the window that deactivated the dialog runs.
QEvent::Type LoadEditedListsEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

int NotebookPageHelpContext(int page) {
  if (page < 0 || page >= kNotebookPageCount) return -1;
  return kHelpContexts[page];
}

TMultPageDlg::TMultPageDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("MultPageDlg");
  setWindowTitle(Caption("Quillaret Tools Settings"));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setFixedSize(539, 395);

  // Left: the notebook over its tab set; right: the button panel; along
  // the bottom: the hint panel.
  Notebook = Named(new QStackedWidget(this), "Notebook", "most settings can be done here - some in specific Tools");
  Notebook->setGeometry(0, 0, 456, 355);
  TabSet = Named(new QTabBar(this), "TabSet");
  QFont tab_font(QStringLiteral("MS Sans Serif"));
  tab_font.setPixelSize(10);
  TabSet->setFont(tab_font);
  TabSet->setGeometry(0, 355, 539, 25);
  TabSet->setStyleSheet(QStringLiteral(
      "QTabBar::tab { padding: 1px 3px 2px 3px; border: 1px solid palette(mid); border-top: none;"
      " background: palette(button); }"
      "QTabBar::tab:selected { background: palette(base); }"));
  TabSet->setExpanding(false);
  TabSet->setUsesScrollButtons(true);
  TabSet->setDrawBase(false);
  TabSet->setShape(QTabBar::RoundedSouth);

  ButtonPanel = new QWidget(this);
  ButtonPanel->setObjectName("ButtonPanel");
  ButtonPanel->setGeometry(456, 0, 83, 355);
  OKBtn = Button(ButtonPanel, "OKBtn", "OK", "session | accepts && remembers settings for this session only");
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  CancelBtn = Button(ButtonPanel, "CancelBtn", "Cancel", "quits without effecting changes");
  HelpBtn = Button(ButtonPanel, "HelpBtn", "&Help");
  SaveDefaultsCheckBox = Check(ButtonPanel, "SaveDefaultsCheckBox", "Save", "permanent| saves permanently in qdeck.ini if checked");
  BitBtn1 = Button(ButtonPanel, "BitBtn1", "Notepad", "calls Windows notepad");
  int y = 12;
  for (QWidget* w : {static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(HelpBtn)}) {
    w->setGeometry(6, y, 71, 27);
    y += 36;
  }
  SaveDefaultsCheckBox->setGeometry(10, y + 4, 67, 22);
  BitBtn1->setGeometry(6, 355 - 8 - 27, 71, 27);

  PanelBottom = new QLabel(this);
  PanelBottom->setObjectName("PanelBottom");
  PanelBottom->setGeometry(0, 380, 539, 15);
  PanelBottom->setAutoFillBackground(true);
  QPalette panel = PanelBottom->palette();
  panel.setColor(QPalette::Window, panel.color(QPalette::Base));
  PanelBottom->setPalette(panel);
  PanelBottom->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PanelBottom->setTextFormat(Qt::PlainText);

  connect(TabSet, &QTabBar::currentChanged, this, [this] { TabSetClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { RestorePreviousSettings(); });
  connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { NotepadBtnClick(); });

  Notebook->addWidget(BuildColoursPage());
  Notebook->addWidget(BuildDirectoriesPage());
  Notebook->addWidget(BuildTextPage());
  Notebook->addWidget(BuildGeneralPage());
  Notebook->addWidget(BuildTagsPage());
  Notebook->addWidget(BuildStopListsPage());
  Notebook->addWidget(BuildMatchingPage());
  Notebook->addWidget(BuildLinescanPage());
  Notebook->addWidget(BuildSalientaPage());
  Notebook->addWidget(BuildTallyrexPage());
  Notebook->addWidget(BuildIndexingPage());

  // Each time the dialog becomes the active window (it opens, or a message
  // or dialog over it closes) and each time it stops being it.
  qt::OnActivationChange(this, [this](bool active) {
    if (active) FormActivate();
    else FormDeactivate();
  });
}

TMultPageDlg::~TMultPageDlg() { FormDestroy(); }

void TMultPageDlg::FormCreate() {
  // 1. The template box keeps a font of its own.
  MatchEditFont.reset();
  MatchEdit->setAttribute(Qt::WA_SetFont, true);
  // 2. The languages.
  LanguageListBox->clear();
  for (const char* name : LanguageNames) LanguageListBox->addItem(msg::ToWidgetText(name));
  // 3.
  SaveDefaultsCheckBox->setChecked(false);
  // 4. The pages' names and the tab set.
  {
    const QSignalBlocker block(TabSet);
    while (TabSet->count() > 0) TabSet->removeTab(0);
    for (int i = 0; i < kNotebookPageCount; ++i) {
      QString name = msg::ToWidgetText(LoadResourceText(static_cast<uint16_t>(kNotebookFirstNameId + i)));
      Notebook->widget(i)->setObjectName(name);
      TabSet->addTab(name);
    }
    TabSet->setCurrentIndex(0);
  }
  Notebook->setCurrentIndex(TabSet->currentIndex());
  // 5. The palette and the working colours; the list loading starts empty.
  SetOfColourListBox->clear();
  for (int i = 0; i < kPaletteSize; ++i) SetOfColourListBox->addItem(QString());
  ResetDefaultColours();
  ColourListbox->setCurrentRow(0);
  SizeColourRows();
  // 6. The fixed lists.
  FillFixedLists();
  // 7. The open dialog for text files of Glancer, one at a time.
  ConfigureOpenDialog(FileOpenDialog1, 23, 9, 1);
  FileOpenDialog1.Title = "Open";
  // 8.
  created_ = true;
  LoadSettingsIntoControls();
}

int TMultPageDlg::ShowModal() {
  OKBtn->setFocus();
  return qt::ExecModal(*this);
}

void TMultPageDlg::FormActivate() {
  if (!created_) return;
  // Messages shown while OK applies the settings give the dialog back its
  // activation: the controls must not be reloaded in the middle of it.
  if (applying_) return;
  if (!SymbolsPaletteExists()) LoadSettingsIntoControls();
}

void TMultPageDlg::FormDeactivate() {
  // A window opening over the dialog: the lists are loaded once it runs, so
  // it first finishes opening and their reports come over it. Closing (or a
  // direct call) loads them at once.
  QWidget* top = qt::ActiveWindow();
  if (isVisible() && top && top != this) {
    if (!lists_load_posted_) {
      lists_load_posted_ = true;
      QCoreApplication::postEvent(this, new QEvent(LoadEditedListsEvent()), Qt::HighEventPriority);
    }
    return;
  }
  LoadEditedLists();
}

void TMultPageDlg::FormDestroy() {
  ReleaseLists();
  MatchEditFont.reset();
}

void TMultPageDlg::TabSetClick() { Notebook->setCurrentIndex(TabSet->currentIndex()); }

void TMultPageDlg::HelpBtnClick() {
  int context = NotebookPageHelpContext(Notebook->currentIndex());
  if (context >= 0) msg::ShowHelpContext(static_cast<int16_t>(context));
}

void TMultPageDlg::RestorePreviousSettings() {
  ResetDefaultColours();
  reject();
}

void TMultPageDlg::NotepadBtnClick() {
  ReportStartError(shell::ShellExecute(OwnMainWnd, nullptr, "notepad.exe", "", "", kShowNormal));
}

void TMultPageDlg::ShowHintInPanel(const QString& hint) { PanelBottom->setText(hint); }

void TMultPageDlg::done(int result) {
  if (result == QDialog::Accepted && !ApplySettings()) return;  // refused: the dialog stays open
  QDialog::done(result);
}

void TMultPageDlg::keyPressEvent(QKeyEvent* event) {
  // Escape presses the cancel button, as the class library does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CancelBtn->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TMultPageDlg::event(QEvent* e) {
  if (e->type() == LoadEditedListsEvent()) {
    lists_load_posted_ = false;
    LoadEditedLists();
    return true;
  }
  if (e->type() == QEvent::StatusTip) {
    ShowHintInPanel(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QDialog::event(e);
}

void TMultPageDlg::AddNumberToList(QComboBox* items, int32_t value) {
  std::vector<std::string> texts;
  for (int i = 0; i < items->count(); ++i) texts.push_back(msg::FromWidgetText(items->itemText(i)));
  std::optional<std::size_t> at = NumberInsertPosition(texts, value);
  if (!at) return;
  const QSignalBlocker block(items);
  QString text = items->currentText();
  items->insertItem(static_cast<int>(*at), QString::number(value));
  items->setEditText(text);
}

TMultPageDlg* MultPageDlg() { return g_dialog.data(); }

TMultPageDlg& CreateMultPageDlg(QWidget* parent) {
  if (!g_dialog) {
    g_dialog = new TMultPageDlg(parent);
    g_dialog->FormCreate();
  }
  return *g_dialog;
}

void FreeMultPageDlg() { delete g_dialog.data(); }

}  // namespace quill::qdeck
