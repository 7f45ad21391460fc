// The bitmap tables and the pictures: every slot holds the picture of its
// name after load, every handle gives a 16 x 16 image, CLEARUPHEAP empties
// every slot, and the two pictures no table holds are loadable by name.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lexpool.h"
#include "testsupport/SettingsTestEnv.h"

namespace {

using quill::lexpool::test::SettingsTest;

// The position in each array is the slot being checked, so the order of the names matters. nullptr
// marks a slot that must stay empty.
const char* const kButtons[43] = {
    "save_bitmap",     "print_bitmap",    "copy_bitmap",     "grow_bitmap",     "help_bitmap",
    "shrink_bitmap",   "autogrow_bitmap", "resort_bitmap",   "columns_bitmap",  "maths_bitmap",
    "mutuali_bmp",     "morecols_bitmap", "case_bitmap",     "match_bitmap",    "mark_bitmap",
    "lemmas_bitmap",   "join_bitmap",     "unjoin_bitmap",   "autojoin_bitmap", "zap_bitmap",
    "edit_bitmap",     "search_bitmap",   "replace_bitmap",  "collocs_bitmap",  "filenames_bitmap",
    "plot_bitmap",     "ruler_bitmap",    "cluster_bitmap",  "pattern_bitmap",  "links_bitmap",
    "associat_bitmap", "clumps_bitmap",   "findjoin_bitmap", "summary_bitmap",  "stats_bitmap",
    "swap_bitmap",     "notepad_bitmap",  "notes_bitmap",    "skim_bitmap",     "refresh_bitmap",
    "linescan_bitmap", "tallyrex_bitmap", "findfile_bmp"};
const char* const kToolPictures[11] = {"tallyrex2_bitmap", "linescan2_bitmap", "salienta2_bitmap", "qlaret_bitmap",
                                       "cleavon2_bitmap",  "recaster2_bitmap", nullptr,            "relabeller2_bitmap",
                                       nullptr,            "glancer2_bitmap",  nullptr};
// The library numbers outlines and extra buttons from 1, so entry 0 here belongs to index 1.
const char* const kOutlines[3] = {"right_bitmap", "topright_bitmap", "vertical_bitmap"};
const char* const kExtras[10] = {"savetxt_bitmap", "saveas_bitmap", "start_bitmap", "whatnow_bitmap", "zoomin_bitmap",
                                 "zoomout_bitmap", nullptr,         nullptr,        nullptr,          nullptr};

// Every slot of the four tables with the name the slot should hold.
struct Slot {
  // A label such as "tool 6", used in failure messages.
  std::string what;
  uint16_t handle;
  const char* name;
};
// Asks the library for every handle anew on each call, so a call after CLEARUPHEAP shows the
// emptied tables and not earlier values. Buttons and tools count from 0, outlines and extra
// buttons from 1.
std::vector<Slot> AllSlots() {
  std::vector<Slot> slots;
  for (int i = 0; i < 43; ++i)
    slots.push_back({"button " + std::to_string(i), GETBUTTONBITMAP(static_cast<uint8_t>(i)), kButtons[i]});
  for (int i = 0; i < 11; ++i)
    slots.push_back({"tool " + std::to_string(i), GETTOOLBITMAP(static_cast<uint8_t>(i)), kToolPictures[i]});
  for (int i = 1; i <= 3; ++i)
    slots.push_back({"outline " + std::to_string(i), GETOUTLINEBITMAP(static_cast<int16_t>(i)), kOutlines[i - 1]});
  for (int i = 1; i <= 10; ++i)
    slots.push_back({"extra " + std::to_string(i), GETEXTRABUTTONBITMAP(static_cast<int16_t>(i)), kExtras[i - 1]});
  return slots;
}

// Copies the pixels, row after row without padding, so images can be compared by value. A handle
// without an image gives an empty vector.
std::vector<uint32_t> Image(uint16_t handle) {
  int w = 0, h = 0;
  if (!lexpool_bitmap_info(handle, &w, &h)) return {};
  const uint32_t* p = lexpool_bitmap_pixels(handle);
  if (p == nullptr) return {};
  return std::vector<uint32_t>(p, p + w * h);
}

// Opaque light grey in ARGB order; the tests count every other colour as drawn.
constexpr uint32_t kSilver = 0xFFC0C0C0u;

class Bitmaps : public SettingsTest {};

TEST_F(Bitmaps, EverySlotHoldsThePictureOfItsNameAfterLoad) {
  std::set<uint16_t> handles;
  int loaded = 0;
  for (const Slot& s : AllSlots()) {
    if (s.name == nullptr) {
      EXPECT_EQ(s.handle, 0) << s.what;
      continue;
    }
    ++loaded;
    EXPECT_NE(s.handle, 0) << s.what;
    // Loading by name must give the very handle the table holds, not a new one for the same
    // picture.
    EXPECT_EQ(s.handle, lexpool_load_bitmap_resource(s.name)) << s.what;
    // insert reports false for a handle seen before, so two slots cannot share one.
    EXPECT_TRUE(handles.insert(s.handle).second) << s.what << " shares a handle";
  }
  // 43 buttons, 8 tools, 3 outlines and 6 extra buttons have a picture.
  EXPECT_EQ(loaded, 60);
  // Tool 6 has no picture; extra button 6 is the zoom-out picture.
  EXPECT_EQ(GETTOOLBITMAP(6), 0);
  EXPECT_EQ(GETEXTRABUTTONBITMAP(6), lexpool_load_bitmap_resource("zoomout_bitmap"));
}

TEST_F(Bitmaps, EveryHandleGivesADistinct16By16Image) {
  std::vector<uint16_t> handles;
  for (const Slot& s : AllSlots())
    if (s.handle != 0) handles.push_back(s.handle);
  // The two pictures that belong to no table bring the 60 handles to 62.
  for (const char* n : {"collocdo_bitmap", "slide_bitmap"}) handles.push_back(lexpool_load_bitmap_resource(n));
  ASSERT_EQ(handles.size(), 62u);

  // Keyed by the pixels themselves, so a second handle with the same image fails to insert, and
  // the message can name the handle that had it first.
  std::map<std::vector<uint32_t>, uint16_t> seen;
  for (uint16_t h : handles) {
    int w = -1, ht = -1;
    ASSERT_EQ(lexpool_bitmap_info(h, &w, &ht), 1) << h;
    EXPECT_EQ(w, 16) << h;
    EXPECT_EQ(ht, 16) << h;
    std::vector<uint32_t> img = Image(h);
    ASSERT_EQ(img.size(), 256u) << h;
    // Counts pixels that differ from the background. More than 10 rules out a blank picture; fewer
    // than 256 means some silver is left.
    int drawn = 0;
    for (uint32_t px : img) {
      EXPECT_EQ(px >> 24, 0xFFu) << h;
      if (px != kSilver) ++drawn;
    }
    EXPECT_GT(drawn, 10) << h << " is (nearly) blank";
    EXPECT_LT(drawn, 256) << h << " has no background";
    EXPECT_TRUE(seen.emplace(img, h).second) << h << " looks like " << seen[img];
  }
  // Both size pointers may be null when the caller just wants to know whether a handle is a
  // bitmap.
  EXPECT_EQ(lexpool_bitmap_info(1, nullptr, nullptr), 1);
}

TEST_F(Bitmaps, OutlinePicturesDrawTheTreeLines) {
  // Silver is the background that owner drawing replaces; the lines run
  // through the middle: a junction, a corner and a vertical line.
  auto lines = [](int16_t index) {
    std::vector<uint32_t> img = Image(GETOUTLINEBITMAP(index));
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (int i = 0; i < static_cast<int>(img.size()); ++i)
      if (img[static_cast<std::size_t>(i)] != kSilver) rows[static_cast<std::size_t>(i / 16)][i % 16] = '#';
    return rows;
  };
  auto junction = lines(1), corner = lines(2), vertical = lines(3);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(vertical[y], std::string(7, '.') + "#" + std::string(8, '.')) << y;
    // The junction has the full vertical line, while the corner's stops at row 8, where it turns
    // right.
    EXPECT_EQ(junction[y][7], '#') << y;
    EXPECT_EQ(corner[y][7], y <= 8 ? '#' : '.') << y;
  }
  // From column 7 to the right edge at column 15 are nine pixels, the meeting point included.
  EXPECT_EQ(junction[8].substr(7), std::string(9, '#'));
  EXPECT_EQ(corner[8].substr(7), std::string(9, '#'));
  EXPECT_EQ(corner[15], std::string(16, '.'));
}

TEST_F(Bitmaps, IndexesOutsideTheirTablesAnswer0) {
  // 43 is the first index past the table. The plus prints the uint8_t as a number and not as a
  // character.
  for (uint8_t i : {uint8_t{43}, uint8_t{100}, uint8_t{255}}) EXPECT_EQ(GETBUTTONBITMAP(i), 0) << +i;
  for (uint8_t t : {uint8_t{11}, uint8_t{255}}) EXPECT_EQ(GETTOOLBITMAP(t), 0) << +t;
  for (int16_t i : {int16_t{0}, int16_t{4}, int16_t{-1}, int16_t{-32768}, int16_t{32767}})
    EXPECT_EQ(GETOUTLINEBITMAP(i), 0) << i;
  for (int16_t i : {int16_t{0}, int16_t{11}, int16_t{-1}, int16_t{32767}}) EXPECT_EQ(GETEXTRABUTTONBITMAP(i), 0) << i;
  // The last valid indexes still answer, which fixes the upper bound from both sides.
  EXPECT_NE(GETBUTTONBITMAP(42), 0);
  EXPECT_NE(GETOUTLINEBITMAP(3), 0);
}

TEST_F(Bitmaps, ClearUpHeapEmptiesEverySlot) {
  // Taken before the tables are emptied, to compare with the handle loaded by name afterwards.
  uint16_t zoomout = GETEXTRABUTTONBITMAP(6);
  CLEARUPHEAP();
  for (const Slot& s : AllSlots()) EXPECT_EQ(s.handle, 0) << s.what;
  for (int16_t i = 4; i <= 6; ++i) EXPECT_EQ(GETEXTRABUTTONBITMAP(i), 0) << i;
  // A second call on empty tables must change nothing.
  CLEARUPHEAP();
  for (const Slot& s : AllSlots()) EXPECT_EQ(s.handle, 0) << s.what;
  // The pictures themselves stay in the resources.
  EXPECT_EQ(lexpool_load_bitmap_resource("zoomout_bitmap"), zoomout);
  EXPECT_EQ(Image(zoomout).size(), 256u);
}

TEST_F(Bitmaps, PicturesOutsideTheTablesLoadByName) {
  std::set<uint16_t> in_tables;
  // Empty slots put 0 in the set as well, so a failed load would also be caught by the count check
  // below.
  for (const Slot& s : AllSlots()) in_tables.insert(s.handle);
  for (const char* n : {"collocdo_bitmap", "slide_bitmap"}) {
    uint16_t h = lexpool_load_bitmap_resource(n);
    EXPECT_NE(h, 0) << n;
    EXPECT_EQ(in_tables.count(h), 0u) << n;
    EXPECT_EQ(Image(h).size(), 256u) << n;
  }
  // Names match without regard to case but must be complete: "slide" alone finds nothing, and an
  // empty or null name gives 0.
  EXPECT_EQ(lexpool_load_bitmap_resource("SLIDE_BITMAP"), lexpool_load_bitmap_resource("slide_bitmap"));
  EXPECT_EQ(lexpool_load_bitmap_resource("slide"), 0);
  EXPECT_EQ(lexpool_load_bitmap_resource(""), 0);
  EXPECT_EQ(lexpool_load_bitmap_resource(nullptr), 0);
}

TEST_F(Bitmaps, NumbersThatAreNoBitmapGiveNoImage) {
  std::set<uint16_t> known;
  for (const Slot& s : AllSlots()) known.insert(s.handle);
  for (const char* n : {"collocdo_bitmap", "slide_bitmap"}) known.insert(lexpool_load_bitmap_resource(n));
  // The set is ordered, so its last element is the largest handle and the number after it belongs
  // to none of the known pictures.
  uint16_t highest = *known.rbegin();
  for (uint16_t h : {uint16_t{0}, static_cast<uint16_t>(highest + 1), uint16_t{0xffff}}) {
    // Starting at 5 shows that a refused handle sets both sizes to 0 and does not leave them
    // untouched.
    int w = 5, ht = 5;
    EXPECT_EQ(lexpool_bitmap_info(h, &w, &ht), 0) << h;
    EXPECT_EQ(w, 0);
    EXPECT_EQ(ht, 0);
    EXPECT_EQ(lexpool_bitmap_pixels(h), nullptr) << h;
  }
}

}  // namespace
