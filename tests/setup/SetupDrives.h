// A drive table of the test's own: C: is a fresh temporary folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/Env.h"
#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"
#include "platform/dosfs/DosFs.h"

namespace quill::setup::testing {

// Lets a test use DOS paths on C: without touching real folders, by pointing the drive table at a
// temporary tree while the object lives. It cannot be copied, because its destructor deletes that
// tree.
class SetupDrives {
 public:
  SetupDrives() {
    root_ = quill::testing::MakeTempFolder("setup-test", 0700);
    std::filesystem::create_directories(root_ + "/c");
    quill::testing::WriteText(root_ + "/drives.ini", "[drives]\nC = " + root_ + "/c\n");
    drives_.emplace("QUILLARET_DRIVES", (root_ + "/drives.ini").c_str());
    dosfs::ReloadDriveTable();
  }
  ~SetupDrives() {
    // The guard ends before the reload, so the table is read again without this object's setting.
    drives_.reset();
    dosfs::ReloadDriveTable();
    quill::testing::RemoveTree(root_);
  }
  SetupDrives(const SetupDrives&) = delete;
  SetupDrives& operator=(const SetupDrives&) = delete;

  // The Linux folder of C:.
  std::string C() const { return root_ + "/c"; }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::optional<quill::testing::EnvGuard> drives_;
};

}  // namespace quill::setup::testing
