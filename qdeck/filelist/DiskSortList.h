// TDiskSortList: the listing of a folder as search-record holders, sorted
// by name, type (extension), date or size in either direction with the
// quick sort of TResortList. The list owns its holders.
//
// The order has no second key: equal values keep the order the quick sort
// leaves them in. Names and types compare byte by byte on unsigned codes,
// the shorter first when one starts the other; the packed date and time
// compare unsigned (so years up to 2107 sort after earlier ones); sizes as
// 64-bit numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/ResortList.h"
#include "qdeck/filelist/SearchRecHolder.h"

namespace quill::qdeck {

enum TDiskSortKey : uint8_t { skName = 0, skType = 1, skDate = 2, skSize = 3 };

struct TDiskSortSetting {
  uint8_t SortKey = skName;
  bool Ascending = true;
  bool operator==(const TDiskSortSetting&) const = default;
};

// The program-wide sort choice of the Choose Texts dialog (name,
// ascending, from the unit start-up on).
extern TDiskSortSetting ChosenSort;
// The unit start-up of the Choose Texts support unit.
void InitChooseTextsSupport();

// The progress of a long sort: called once per partition step with
// done = 1, 2, 3 ... and total = the upper index of the sort.
using TSortProgress = std::function<void(int32_t done, int32_t total)>;

class TDiskSortList {
 public:
  explicit TDiskSortList(TDiskSortSetting setting);
  ~TDiskSortList();
  TDiskSortList(const TDiskSortList&) = delete;
  TDiskSortList& operator=(const TDiskSortList&) = delete;

  int32_t Count() const { return list_.Count; }
  const TSearchRecHolder& At(int32_t index) const;
  // Appends a holder; false (nothing added) when out of memory.
  bool Add(std::unique_ptr<TSearchRecHolder> holder);
  // Frees every holder.
  void Clear();

  bool Sorted() const { return list_.Sorted; }
  const TDiskSortSetting& SortSetting() const { return setting_; }
  // Key and direction together; Sorted stays as it is.
  void SetSortSetting(TDiskSortSetting setting) { setting_ = setting; }

  // Sorts entries lo..hi in the direction SortAscending[0] (the caller sets
  // it from the setting), reporting each partition step.
  void Sort(int32_t lo, int32_t hi, const TSortProgress& progress = {});

 private:
  TResortList list_;
  TDiskSortSetting setting_;
};

// The percentage a progress step shows: done * 100 div total in 32 bits
// (0 for a total below 1).
int32_t ProgressPercent(int32_t done, int32_t total);

}  // namespace quill::qdeck
