// The About box offscreen: its texts with a given free memory and free
// resources, the version through its 13-byte buffer, its layout, and one
// box at a time.
#include <sys/stat.h>

#include <QApplication>
#include <QPointer>
#include <ctime>

#include "ControllerTestEnv.h"
#include "platform/qt/ModalStack.h"
#include "platform/resources/StringTable.h"
#include "platform/sysinfo/SysInfo.h"
#include "qdeck/about/About.h"
#include "qdeck/controller/LaterDialogs.h"
#include "qdeck/controller/ProgramStrings.h"
#include "testsupport/QtApp.h"

namespace quill::qdeck::test {
namespace {

using quill::testing::App;

// Runs the About box offscreen against a fixed environment: each test starts with known drives,
// date format, resource percentages and program strings, then reads the texts and widgets of the
// box that ShowAboutBox leaves in the global AboutBox. The drive table, system values, strings and
// probe are shared beyond the fixture, so SetUp sets them and TearDown puts them back. A test that
// needs another value sets it before it shows the box.
class AboutTest : public ControllerTestBase {
 protected:
  void SetUp() override {
    ControllerTestBase::SetUp();
    // Widgets need the application object, so it comes before any box is shown.
    App();
    // Z: holds the whole file system, so the program's own file has a DOS name.
    std::string table = dir_ + "/drives.ini";
    WriteText(table, "[drives]\nC = " + c_ + "\nZ = /\n[folders]\nwindows = " + dir_ + "/windows\n");
    dosfs::ReloadDriveTable();
    // Comes before the setters below, which it would otherwise undo.
    sysinfo::ResetToDefaults();
    sysinfo::SetShortDateFormat("dd/MM/yyyy");
    // Three different percentages, so a text that mixes up two of them fails.
    sysinfo::SetFreeSystemResources(sysinfo::GFSR_SYSTEMRESOURCES, 71);
    sysinfo::SetFreeSystemResources(sysinfo::GFSR_USERRESOURCES, 62);
    sysinfo::SetFreeSystemResources(sysinfo::GFSR_GDIRESOURCES, 53);
    UseProgramStrings();
    heard_.clear();
    dialogs::SetProbe([this](const std::string& name, int) { heard_.push_back(name); });
  }
  void TearDown() override {
    dialogs::FreeAboutBox();
    // The probe holds this fixture's pointer and must not outlive it.
    dialogs::SetProbe({});
    // A test may have pointed the program module at its own string table.
    UseProgramStrings();
    sysinfo::ResetToDefaults();
    ControllerTestBase::TearDown();
  }

  // The program file's date, as the short date format above writes it.
  static std::string ProgramDate() {
    // The link leads to the running test executable, whose modification time the box should show.
    struct stat st {};
    EXPECT_EQ(stat("/proc/self/exe", &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    // Ten characters and the terminator fit for a four-digit year.
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return text;
  }

  std::vector<std::string> heard_;
};

TEST_F(AboutTest, ShowsTheFreeMemoryResourcesAndVersion) {
  const struct {
    uint64_t bytes;
    const char* kilobytes;
  } cases[] = {{3500000, "3,417"}, {5ull << 30, "4,194,303"}, {1023, "0"}};  // 5 GiB: saturated at 32 bits
  // Kilobytes are whole units of 1024, rounded down: 3500000 / 1024 is 3417.97, shown as 3,417. 5
  // GiB is first held to 4294967295 bytes, which gives 4,194,303.
  for (const auto& c : cases) {
    sysinfo::SetFreeMemoryBytes(c.bytes);
    dialogs::ShowAboutBox();
    ASSERT_NE(AboutBox, nullptr);
    EXPECT_EQ(AboutBox->MemoryText(), std::string("Memory free:\r") + c.kilobytes +
                                          "K +\r71% General\r[62% Windows]\r[53% Graphics]");
    // The label shows the same text with line feeds in place of the carriage returns.
    EXPECT_EQ(AboutBox->MemoryLabel->text().toStdString(),
              std::string("Memory free:\n") + c.kilobytes + "K +\n71% General\n[62% Windows]\n[53% Graphics]");
    EXPECT_EQ(AboutBox->VersionText(), "Version 3.00.00  (" + ProgramDate() + ")");
    EXPECT_EQ(AboutBox->VersionLabel->text().toStdString(), AboutBox->VersionText());
  }
}

TEST_F(AboutTest, VersionPassesThroughThirteenBytes) {
  const resources::StringEntry entries[] = {{kVersionStringId, "3.00.00-beta-seven"}};
  resources::ModuleHandle module = resources::RegisterStringTable("about-test-long-version", entries);
  ASSERT_NE(module, 0);
  resources::SetProgramModule(module);
  // Thirteen bytes hold twelve characters and the terminator, so "-seven" is lost; the date is
  // added afterwards and stays whole.
  EXPECT_EQ(AboutVersionText(), "Version 3.00.00-beta  (" + ProgramDate() + ")");
}

TEST_F(AboutTest, LayoutAndLook) {
  dialogs::ShowAboutBox();
  ASSERT_NE(AboutBox, nullptr);
  TAboutBox& box = *AboutBox;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(298, 213));
  EXPECT_TRUE(box.isVisible());
  EXPECT_FALSE(box.isModal());
  EXPECT_EQ(qt::ModalDepth(), 0);
  EXPECT_EQ(box.OKButton->text(), "OK");
  EXPECT_TRUE(box.OKButton->isDefault());
  EXPECT_TRUE(box.OKButton->font().bold());
  for (QLabel* label : {box.VersionLabel, box.MemoryLabel}) {
    EXPECT_EQ(label->font().family(), "Arial");
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // A label's geometry is relative to the panel, so it is moved by the panel's position to
    // compare both in the box's coordinates.
    EXPECT_TRUE(box.Panel1->geometry().contains(label->geometry().translated(box.Panel1->pos()))) << label->objectName().toStdString();
    // Nothing is cut off: the text fits its label.
    EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
    EXPECT_LE(label->sizeHint().height(), label->height()) << label->objectName().toStdString();
  }
  EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Raised);
  EXPECT_FALSE(box.ProductPicture->pixmap().isNull());
  EXPECT_LT(box.Panel1->geometry().bottom(), box.OKButton->geometry().top());
}

TEST_F(AboutTest, OneBoxAtATimeAndClosingFreesIt) {
  dialogs::FreeAboutBox();  // none open: nothing happens
  dialogs::ShowAboutBox();
  // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
  QPointer<TAboutBox> first = AboutBox;
  dialogs::ShowAboutBox();
  QPointer<TAboutBox> second = AboutBox;
  // Already null with no events processed: the second showing destroys the first box at once.
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(heard_, (std::vector<std::string>{"ShowAboutBox", "ShowAboutBox"}));
  second->OKButton->click();
  // No event loop runs here, so the deferred deletion that follows the click has to be delivered
  // by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(AboutBox, nullptr);
  // Closed by its frame: the same.
  dialogs::ShowAboutBox();
  QPointer<TAboutBox> third = AboutBox;
  third->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(third.isNull());
  EXPECT_EQ(AboutBox, nullptr);
}

}  // namespace
}  // namespace quill::qdeck::test
