#include "qdeck/controller/Startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "base/Genutils.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "platform/help/Help.h"
#include "platform/onecopy/OneCopy.h"
#include "platform/qt/TerminationSignals.h"
#include "platform/shell/Shell.h"
#include "platform/sysinfo/SysInfo.h"
#include "platform/user/HandleRegistry.h"
#include "platform/user/Messages.h"
#include "qdeck/bridge/Call32.h"
#include "qdeck/bridge/Call32Functions.h"
#include "qdeck/controller/ControllerGlobals.h"
#include "qdeck/controller/Deckmain.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/ProgramStrings.h"
#include "qdeck/filelist/DiskSortList.h"
#include "qdeck/formula/Parse_in.h"
#include "qdeck/sortorders/CharTables.h"
#include "qdeck/sortorders/SortOrders.h"
#include "qdeck/support/Messages.h"
#include "qdeck/support/Qmessage.h"
#include "qdeck/support/SharedUI.h"

namespace quill::qdeck {

void InitUnits() {
  InitGenutils();
  InitCharTables();
  InitSpecialSort();
  InitCall32();
  InitCall32Functions();
  InitSharedUI();
  InitParseIn();
  UseProgramStrings();
  // Tools started from the program's folder are waited for until their
  // window appears, so a command posted right after reaches them.
  shell::Options options;
  if (std::optional<std::string> folder = dosfs::ToLinuxPath(ProgramFolder())) options.suite_folder = *folder;
  options.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  // Its window counts once the tool has registered it in the store, so a
  // command posted through GETWND right after the start finds it.
  options.window_appeared = [](pid_t pid) {
    if (!user::ProcessHasWindow(pid)) return false;
    for (uint8_t tool = 0; tool <= 10; ++tool) {
      user::Hwnd wnd = GETWND(tool);
      if (wnd != 0 && user::HandleOwner(wnd) == pid) return true;
    }
    return false;
  };
  shell::SetDefaultOptions(options);
  // A hand-off to the desktop that fails later is reported from the event loop.
  shell::SetHandOffFailureHandler([](const shell::HandOffFailure& failure) {
    QMetaObject::invokeMethod(
        qApp,
        [failure] {
          if (failure.web_address) ShowInternetAccessError(failure.code);
          else ReportStartError(failure.code);
        },
        Qt::QueuedConnection);
  });
}

int RunController(int argc, char** argv, const std::function<void(TForm1&)>& shown) {
  QApplication::setApplicationName("qdeck");
  QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    sysinfo::SetScreenSize(screen->geometry().width(), screen->geometry().height());
  StartedWithParameters = argc > 1;
  (void)argv;

  // A second copy brings the first forward and ends before it touches the
  // store's settings.
  std::string error;
  onecopy::Claim claim = onecopy::ClaimForProgramLife("qdeck", &error);
  if (claim == onecopy::Claim::kAlreadyRunning) {
    if (user::Hwnd wnd = GETWND(3)) user::BringWindowToTop(wnd);
    help::WinHelp(0, ProgramPathWith(".HLP").c_str(), help::HELP_CONTEXT, 9002);
    return 0;
  }
  if (claim == onecopy::Claim::kFailed) {
    std::fprintf(stderr, "qdeck: %s\n", error.c_str());
    return 1;
  }

  // A stop signal ends the program as File > Exit does, from the event loop.
  TForm1* live_form = nullptr;
  bool stop_signalled = false;
  qt::HandleTerminationSignals([&](int) {
    if (live_form) live_form->CloseWithoutAsking();
    else stop_signalled = true;
  });
  struct ForgetForm {
    ~ForgetForm() { qt::HandleTerminationSignals([](int) {}); }
  } forget_form;

  InitUnits();
  if (!InitControllerGlobals()) return 0;
  InitChooseTextsSupport();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  TForm1 form;
  if (!form.FormCreate()) {
    QApplication::restoreOverrideCursor();
    return 0;
  }
  dialogs::CreateForms(&form);
  form.FormsCreated();
  QApplication::restoreOverrideCursor();
  form.show();
  live_form = &form;
  ShowStartupHelp();
  if (shown) shown(form);
  if (stop_signalled) form.CloseWithoutAsking();
  int status = QApplication::exec();
  form.FormDestroy();
  return status;
}

}  // namespace quill::qdeck
