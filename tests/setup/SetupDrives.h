// A drive table of the test's own: C: is a fresh temporary folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/EnvGuard.h"
#include "common/TextFiles.h"
#include "platform/dosfs/DosFs.h"

namespace quill::setup::testing {

class SetupDrives {
 public:
  SetupDrives() {
    char tmpl[] = "/tmp/setup-test-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/c");
    quill::testing::WriteText(root_ + "/drives.ini", "[drives]\nC = " + root_ + "/c\n");
    drives_.emplace("QUILLARET_DRIVES", (root_ + "/drives.ini").c_str());
    dosfs::ReloadDriveTable();
  }
  ~SetupDrives() {
    drives_.reset();
    dosfs::ReloadDriveTable();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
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
