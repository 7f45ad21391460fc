// The Choose Texts dialog on a real folder of 16367 files, following the
// dialog's own path: the listing (over 500 files the size rule applies),
// then a click on N, on T, on D and a double click on the checked N; beside
// ls -l of the same folder in the same run. Offscreen, in a suite and a
// drive table of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/common/RatioReporter.h"
#include "lexpool.h"
#include "platform/dosfs/DosFs.h"
#include "qdeck/choosetexts/ChooseTextsDialog.h"
#include "qdeck/controller/ControllerGlobals.h"

// Fills a scratch folder with files, opens one dialog on it, and times the dialog's listing and
// sort clicks against ls -l. The dialog is a global that the cases share, so each click case lists
// the folder again, untimed, to start from the same order. The setup in main is ordered:
// environment and files first, then the drive table, the application, the library's defaults and
// the dialog. The ratios are looked up by full benchmark name after the run.
extern char** environ;

namespace {

constexpr int kFiles = 16367;
std::string g_work, g_folder;
// Global so that the captureless lambdas handed to ClickFrom can reach its buttons. main resets it
// while the QApplication still exists, as widgets must not outlive it.
std::unique_ptr<quill::qdeck::TChoosTxtDlg> g_dlg;

void MakeFolder() {
  std::filesystem::create_directories(g_folder);
  for (int i = 0; i < kFiles; ++i) {
    // Names, types, sizes and dates that all differ in their own orders.
    static const char* kTypes[] = {"txt", "asc", "doc", "ctx", "htm", "lst"};
    // 7919 shares no factor with 100000, so no two files get the same number: file 13 gives 102947
    // % 100000, hence t2947.asc.
    const std::string path = g_folder + "/t" + std::to_string((i * 7919) % 100000) + "." + kTypes[i % 6];
    std::ofstream(path) << std::string(static_cast<std::size_t>((i * 37) % 4096), 'x');
    // Steps the dates through a span of 700,000,000 seconds, about 22 years, in an order unlike
    // that of the names or sizes.
    const time_t when = 946684800 + static_cast<time_t>((i * 104729L) % 700000000L);
    struct timeval tv[2] = {{when, 0}, {when, 0}};
    // Done after the stream above has closed, since a later write would replace the date.
    utimes(path.c_str(), tv);
  }
}

// sendEvent returns only after the widget has handled the event, so work done in the handler falls
// inside the timed region.
void Click(QWidget* w, QEvent::Type type) {
  QMouseEvent e(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A sort button clicked as the user does.
void ClickButton(QAbstractButton* b) {
  // Qt buttons report a click on release after a press, so both events are needed.
  Click(b, QEvent::MouseButtonPress);
  Click(b, QEvent::MouseButtonRelease);
}

// The list as the user first sees it: refilled and shown.
void Listed() {
  g_dlg->FillLB();
  g_dlg->ShowLB();
}

void BM_ListFolder(benchmark::State& state) {
  for (auto _ : state) {
    Listed();
    // A partial listing would look fast, so a wrong count fails the case.
    if (g_dlg->Entries->Count() != kFiles) state.SkipWithError("the listing is not whole");
  }
}

// From the listing (sorted by size), a click on another button.
void ClickFrom(benchmark::State& state, QAbstractButton* (*button)()) {
  for (auto _ : state) {
    state.PauseTiming();
    // Without a fresh listing, passes after the first would click a button that is already
    // checked, on a list already in its order.
    Listed();
    state.ResumeTiming();
    ClickButton(button());
    if (!button()->isChecked() || !g_dlg->Entries->Sorted()) state.SkipWithError("the click did not sort");
  }
}

void BM_ClickN(benchmark::State& state) {
  ClickFrom(state, [] { return static_cast<QAbstractButton*>(g_dlg->NameButton); });
}
void BM_ClickT(benchmark::State& state) {
  ClickFrom(state, [] { return static_cast<QAbstractButton*>(g_dlg->ExtensionRadio); });
}
void BM_ClickD(benchmark::State& state) {
  ClickFrom(state, [] { return static_cast<QAbstractButton*>(g_dlg->DateButton); });
}

// Sorted by name: a double click on N reverses the order.
void BM_DoubleClickN(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Listed();
    // This untimed click is the first half of the double click and leaves N checked; Qt then sends
    // MouseButtonDblClick in place of a second press.
    ClickButton(g_dlg->NameButton);
    const bool before = quill::qdeck::ChosenSort.Ascending;
    state.ResumeTiming();
    Click(g_dlg->NameButton, QEvent::MouseButtonDblClick);
    Click(g_dlg->NameButton, QEvent::MouseButtonRelease);
    // Passes only if the list is still sorted by name and the direction has flipped from the one
    // saved before.
    if (quill::qdeck::ChosenSort.SortKey != quill::qdeck::skName || quill::qdeck::ChosenSort.Ascending == before)
      state.SkipWithError("the double click did not reverse the order");
  }
}

void BM_LsL(benchmark::State& state) {
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to /dev/null, so no terminal or pipe slows the yardstick.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string ls = "/bin/ls", l = "-l";
    char* argv[] = {ls.data(), l.data(), g_folder.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) state.SkipWithError("ls did not start");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting here makes the pass last until ls has exited.
    waitpid(pid, &status, 0);
  }
}

// Real time is needed because ls does its work in another process. The iteration count and
// real_time become part of the reported name, so changing them here means changing the strings
// given to PrintRatio in main.
BENCHMARK(BM_LsL)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ListFolder)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ClickN)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ClickT)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ClickD)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DoubleClickN)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/qdeck-choose-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  g_work = tmpl;
  g_folder = g_work + "/c/texts";
  std::filesystem::create_directories(g_work + "/run");
  chmod((g_work + "/run").c_str(), 0700);
  // These variables must be in place before the QApplication and the library calls below; Qt picks
  // its offscreen platform when the application is constructed.
  setenv("XDG_RUNTIME_DIR", (g_work + "/run").c_str(), 1);
  setenv("QUILLARET_SUITE", ("bench-choose-" + std::to_string(getpid())).c_str(), 1);
  setenv("HOME", g_work.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::ofstream(g_work + "/drives.ini") << "[drives]\nC = " << g_work << "/c\n[folders]\nwindows = " << g_work
                                         << "/windows\n";
  setenv("QUILLARET_DRIVES", (g_work + "/drives.ini").c_str(), 1);
  setenv("QUILLARET_HELP_LOG", (g_work + "/help.log").c_str(), 1);
  std::ofstream(g_work + "/script.txt").close();
  setenv("QUILLARET_DIALOG_SCRIPT", (g_work + "/script.txt").c_str(), 1);
  MakeFolder();
  quill::dosfs::ReloadDriveTable();

  // QApplication keeps references to these, so they must live as long as app. Having its own
  // arguments also keeps benchmark flags away from Qt.
  int qargc = 1;
  char name[] = "qdeck_choosetexts_bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  INITTEXTCOLLECTIONS();
  quill::qdeck::InitChooseTextsSupport();
  // C is mapped to the c folder under g_work, so this names the folder MakeFolder filled. Set
  // before the dialog is created.
  SETDEFAULTTEXTDIR("C:\\TEXTS");
  SETDEFAULTTEXTSPECS("*.*");
  g_dlg = std::make_unique<quill::qdeck::TChoosTxtDlg>();
  g_dlg->FormCreate();
  g_dlg->FormShow();

  benchmark::Initialize(&argc, argv);
  quill::bench::RatioReporter reporter(40);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nours / ls -l of the same %d files (target: at most 2):\n", kFiles);
  reporter.PrintRatio("listing (sorted by size) / ls -l", "BM_ListFolder/iterations:5/real_time", "BM_LsL/iterations:10/real_time");
  reporter.PrintRatio("click N / ls -l", "BM_ClickN/iterations:3/real_time", "BM_LsL/iterations:10/real_time");
  reporter.PrintRatio("click T / ls -l", "BM_ClickT/iterations:3/real_time", "BM_LsL/iterations:10/real_time");
  reporter.PrintRatio("click D / ls -l", "BM_ClickD/iterations:3/real_time", "BM_LsL/iterations:10/real_time");
  reporter.PrintRatio("double click N / ls -l", "BM_DoubleClickN/iterations:3/real_time", "BM_LsL/iterations:10/real_time");
  benchmark::Shutdown();
  // The dialog goes first, then the library is detached, and only then is the folder holding their
  // files removed.
  g_dlg.reset();
  lexpool_detach();
  std::error_code ec;
  std::filesystem::remove_all(g_work, ec);
  return 0;
}
