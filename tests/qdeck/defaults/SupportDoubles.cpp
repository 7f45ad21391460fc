/*
 * Supplies small working versions of the support routines through the function slots of
 * DefaultsPeers. Routines that can fail report through the record function, then return false
 * where they have a result. The number pairs and sort columns are packed into one integer, first
 * value in the low part, and the matching text functions unpack them the same way.
 */
#include "SupportDoubles.h"

#include <filesystem>

#include "platform/dosfs/DosFs.h"
#include "qdeck/defaults/ValueForms.h"

namespace quill::qdeck::test {

void ConnectSupport(DefaultsPeers& p, std::function<std::string()> program_path, RecordFn record) {
  p.ShowNotANumber = [record](const std::string& t) {
    record(DefaultsMsgType::Warning, t + " isn't a valid number", kBtnOK | kBtnHelp, 381);
  };
  p.TextToIntPair = [record](const std::string& s, int32_t& pair) {
    size_t comma = s.find(',');
    // Without a comma both halves are empty, so one test below covers a missing comma and a bad
    // number alike.
    auto a = comma == std::string::npos ? std::nullopt : ParseIniInteger(s.substr(0, comma));
    auto b = comma == std::string::npos ? std::nullopt : ParseIniInteger(s.substr(comma + 1));
    if (!a || !b) {
      record(DefaultsMsgType::Warning, s + " isn't two valid numbers separated by a comma", kBtnOK | kBtnHelp, 381);
      return false;
    }
    // Each half keeps its low 16 bits: "-1,25" gives 65535 + 25 * 65536 = 1703935, and
    // IntPairToText turns that back into "-1,25".
    pair = int32_t((uint32_t(uint16_t(*b)) << 16) | uint16_t(*a));
    return true;
  };
  p.IntPairToText = [](int32_t pair) {
    return std::to_string(int16_t(uint32_t(pair) & 0xFFFF)) + "," + std::to_string(int16_t(uint32_t(pair) >> 16));
  };
  static const char* const kNames[16] = {"5L", "4L", "3L", "2L", "1L", "Centre", "1R", "2R",
                                         "3R", "4R", "5R", "Context", "Set", "File", "Tag", "Tag Distance"};
  p.TextToSortColumns = [](const std::string& s) {
    size_t comma = s.find(',');
    std::string second = comma == std::string::npos ? "" : s.substr(comma + 1);
    uint16_t main_key = 0, second_key = 0;
    for (uint16_t k = 0; k < 16; ++k) {
      // Names match as prefixes and the last match wins, so "Tag Distance" first gives 14 for Tag
      // and then 15. Text that matches no name leaves 0, which is 5L.
      if (s.rfind(kNames[k], 0) == 0) main_key = k;
      if (comma != std::string::npos && second.rfind(kNames[k], 0) == 0) second_key = k;
    }
    return uint16_t(main_key | (second_key << 8));
  };
  p.SortColumnsToText = [](uint16_t sort) {
    std::string out = (sort & 0xFF) < 16 ? kNames[sort & 0xFF] : "";
    out += ",";
    if ((sort >> 8) < 16) out += kNames[sort >> 8];
    return out;
  };
  p.MakeSurePathExists = [record](const std::string& path) {
    auto linux_path = dosfs::ToLinuxPath(path);
    if (!linux_path) {
      record(DefaultsMsgType::Warning, "Drive " + path.substr(0, 1) + ":\\ isn't valid!", kBtnOK | kBtnHelp, 3066);
      return false;
    }
    std::error_code ec;
    // An existing folder is success here, since create_directories returns false when it had
    // nothing to make.
    if (std::filesystem::is_directory(*linux_path, ec)) return true;
    if (!std::filesystem::create_directories(*linux_path, ec)) {
      record(DefaultsMsgType::Warning, "Can't make " + path, kBtnOK | kBtnHelp, 380);
      return false;
    }
    return true;
  };
  p.IsOnNetworkDrive = [program_path] {
    std::string path = program_path();
    // The first character is taken as the drive letter; an empty path counts as not on the
    // network.
    return !path.empty() && dosfs::GetDriveType(path[0]) == dosfs::kDriveRemote;
  };
}

}  // namespace quill::qdeck::test
