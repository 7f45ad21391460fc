// TForm1: the Controller's main window, its start-up steps, menus, sayings,
// the chosen-texts summary, the tool commands it receives, the automated
// mode's timer and its shut-down.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/user/Messages.h"
#include "qdeck/controller/ToolProtocol.h"

namespace quill::qdeck {

inline constexpr const char* kApplicationTitle = "Quillaret Tools Controller";

// The program was started with command-line parameters (no reopening then).
extern bool StartedWithParameters;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The start-up steps; false when another Controller is running (the
  // program then ends) or the window could not be registered.
  bool FormCreate();
  // Every form of the Controller exists: tool commands held back while the
  // forms were made are handled now.
  void FormsCreated();
  // Deregisters, closes the tools and frees LEXPOOL's store when the
  // Controller was the last program; runs once.
  void FormDestroy();
  // Ends the program as File > Exit does, without the close query's
  // question: open modal windows are closed first (a stop signal).
  void CloseWithoutAsking();

  void PutASaying();
  void FormResize();
  void FormActivate();
  void ShowMainHint(const QString& hint);

  int32_t WMToolCommand(const user::Message& msg);
  void WMRestoreController();

  // Raises a running tool or starts it; with param, then tells it to reopen
  // its last file.
  void StartTool(TToolNumber id, const char* param);
  void MICascadeToolsClick();
  void HTTPLabelDblClick();
  void Timer1Timer();
  // The close query: false keeps the window open.
  bool FormCloseQuery();

  // The current saying and the next one's index; the sayings read.
  int16_t SayingIndex = 0;
  int16_t TimerTicks = 0;
  std::vector<std::string> Sayings;

  user::Hwnd Handle() const { return hwnd_; }
  bool Created() const { return created_; }

  // Controls (objectName: the design name).
  QLabel* HintPanel = nullptr;
  QWidget* UserNamePanel = nullptr;
  QLabel* UserNameLabel = nullptr;
  QLabel* HTTPLabel = nullptr;
  QWidget* SayingsPanel = nullptr;
  QLabel* SayingsLabel = nullptr;
  QPushButton* SuggestionsButton = nullptr;
  QTimer* Timer1 = nullptr;

  QMenu *MIFile, *MISettings, *MITools, *MIUtilities, *MIHelp, *HelponUtilities1;
  QAction *MIChooseTexts, *MIExit, *MISeeCurrent, *MIAdjustSettings, *MILinescan, *MITallyrex, *MISalienta,
      *MIFileManager, *MICleavon, *MIRecaster, *MIGlancer, *MICascadeTools, *MIContents, *Index1, *MIHowtoUseHelp,
      *HelponLinescan1, *HelponSalienta1, *HelponTallyrex1, *HelponCleavon1, *HelponRecaster1, *HelponGlancer1,
      *MIAbout;

  // The tool item that a started/closed command sets, null for other codes.
  QAction* ToolItemOfCommand(uint16_t code, bool* started) const;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  void LayoutControls();
  void BuildMenus();
  void CheckResources();
  void UpdateFonts();
  void UpdateSummary();
  void ReadSayings();
  void FindTools();
  void SetGeometryFromScreen();
  void ReopenLastWork();
  void HandleToolCommand(const user::Message& msg);
  void Help(uint16_t command, uintptr_t data, const char* file = nullptr);

  user::Hwnd hwnd_ = 0;
  bool created_ = false;
  bool refused_ = false;
  bool forms_ready_ = false;
  bool destroyed_ = false;
  bool closing_ = false;
  bool close_confirmed_ = false;
  bool ask_on_close_ = true;
  bool shortage_reported_ = false;
  std::vector<user::Message> held_;
  std::mt19937 random_;
};

// The one main window (null before it is made and after it is gone).
TForm1* MainForm();

// The start-up help step.
void ShowStartupHelp();
// The help hook: the program's drive and folder become current.
void ChangeToProgramFolder();
// Reads the first line of the last-work file (at most 255 characters);
// throws std::runtime_error when it cannot be read.
std::string ReadLastWork(const std::string& path);
// The summary text of the chosen texts (bytes).
std::string ChosenTextsSummary();
// Window size for a screen: half of it, or 0.65 of the height on a screen
// at most 640 pixels wide.
void MainWindowSize(int screen_width, int screen_height, int* width, int* height);

void ShowCurrentSettings();
void AboutClick();

}  // namespace quill::qdeck
