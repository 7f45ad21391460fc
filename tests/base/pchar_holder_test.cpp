#include "base/PCharHolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/LemmaStringList.h"

namespace quill {
namespace {

// Reads a field at a byte offset, the way a program outside the project
// that only knows the documented layout does.
template <class T>
T At(const void* base, std::size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof(T));
  return v;
}

TEST(PCharHolder, OwnsTheTextHandedOver) {
  char* p = ArenaStrDup(ArenaId::Process, "word");
  TPCharHolder* h = TPCharHolder::Create(ArenaId::Process, p);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Text, p);
  EXPECT_EQ(At<char*>(h, 0), p);
  h->Release();  // frees p too; the leak checker of the sanitizer build sees any miss

  TPCharHolder* c = TPCharHolder::CreateCopy(ArenaId::Process, "copy");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->Text, "copy");
  c->Release();
}

TEST(PcharList, ReleaseAllFreesEveryHolderAndTheList) {
  TPcharList* list = TPcharList::Create(ArenaId::Process);
  ASSERT_NE(list, nullptr);
  const std::vector<std::string> words = {"goes", "went", " gone", ""};
  for (const auto& w : words) ASSERT_GE(list->AddCopy(w.c_str()), 0);
  ASSERT_EQ(list->Count, 4);
  // Read through the documented layout: Items at 0, Count at 8.
  auto** items = At<TPCharHolder**>(list, 0);
  ASSERT_EQ(At<int32_t>(list, 8), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At<char*>(items[i], 0), words[static_cast<size_t>(i)]);
  list->ReleaseAll();
}

TEST(SpecialSortRecHolder, CopiesTheElevenBytes) {
  TSpecialSortRec rec{};
  rec.Key = 3;
  rec.NextLetterKey = 42;
  const unsigned char text[9] = {8, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  std::memcpy(rec.Text, text, 9);
  Tspecial_sorts_recHolder* h = Tspecial_sorts_recHolder::Create(ArenaId::Process, rec);
  ASSERT_NE(h, nullptr);
  rec.Key = 9;  // the holder has its own copy
  EXPECT_EQ(h->Rec.Key, 3);
  EXPECT_EQ(At<uint8_t>(h, 1), 42);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(h) + 2, text, 9), 0);
  h->Free();
}

// Holders of a TResortList sort and are released with the list.
TEST(ResortListOfHolders, SortsHoldersAndReleasesThem) {
  TResortList* list = TResortList::Create(ArenaId::Process);
  ASSERT_NE(list, nullptr);
  for (const char* w : {"the", "cat", "sat", "on", "mat"}) ASSERT_GE(AddTextCopy(*list, w), 0);
  list->Sort(0, list->Count - 1);
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->Count; ++i) out.push_back(static_cast<TPCharHolder*>(list->Get(i))->Text);
  EXPECT_EQ(out, (std::vector<std::string>{"cat", "mat", "on", "sat", "the"}));
  EXPECT_TRUE(list->Contains("on"));
  EXPECT_FALSE(list->Contains("On"));
  ReleaseHolders(*list);
  EXPECT_EQ(list->Count, 0);
  ASSERT_GE(AddTextCopy(*list, "again"), 0);
  ReleaseAllHolders(list);
}

TEST(LemmaStringList, FreeReleasesEveryFormListAndTheList) {
  TLemmaStringList* lemmas = TLemmaStringList::Create(ArenaId::Process);
  ASSERT_NE(lemmas, nullptr);
  const std::vector<std::pair<std::string, std::vector<std::string>>> data = {
      {"GO", {"GOES", "WENT", "GONE"}}, {"BE", {"IS", "WAS"}}, {"SEE", {}}};
  for (const auto& [head, forms] : data) {
    TPcharList* f = lemmas->AddHeadword(head.c_str());
    ASSERT_NE(f, nullptr);
    for (const auto& form : forms) ASSERT_GE(f->AddCopy(form.c_str()), 0);
  }
  // The way an analysis program walks it by address.
  ASSERT_EQ(At<int32_t>(lemmas, 8), 3);
  auto* entries = At<TLemmaEntry*>(lemmas, 0);
  for (size_t i = 0; i < data.size(); ++i) {
    const char* head = At<char*>(reinterpret_cast<const char*>(entries) + 16 * i, 0);
    auto* forms = At<TPcharList*>(reinterpret_cast<const char*>(entries) + 16 * i, 8);
    EXPECT_EQ(head, data[i].first);
    ASSERT_EQ(At<int32_t>(forms, 8), static_cast<int32_t>(data[i].second.size()));
    auto** holders = At<TPCharHolder**>(forms, 0);
    for (size_t k = 0; k < data[i].second.size(); ++k) EXPECT_EQ(At<char*>(holders[k], 0), data[i].second[k]);
  }
  lemmas->Free();  // the sanitizer build's leak checker proves it freed everything
}

TEST(LemmaStringList, AddObjectTakesTheFormList) {
  TLemmaStringList* lemmas = TLemmaStringList::Create(ArenaId::Process);
  ASSERT_NE(lemmas, nullptr);
  TPcharList* forms = TPcharList::Create(ArenaId::Process);
  ASSERT_NE(forms, nullptr);
  ASSERT_GE(forms->AddCopy("RAN"), 0);
  EXPECT_EQ(lemmas->AddObject("RUN", forms), 0);
  EXPECT_EQ(lemmas->Get(0).Forms, forms);
  EXPECT_STREQ(lemmas->Get(0).Text, "RUN");
  EXPECT_THROW(lemmas->Get(1), EListError);
  lemmas->Free();
}

}  // namespace
}  // namespace quill
