#include <gtest/gtest.h>

#include "base/Genutils.h"

namespace quill {
namespace {

TEST(Genutils, RightChars) {
  EXPECT_EQ(RightChars("abc", 2), "bc");
  EXPECT_EQ(RightChars("abc", 5), "abc");
  EXPECT_EQ(RightChars("abc", 0), "");
}

TEST(Genutils, Backslashes) {
  std::string s = "D:\\TEXTS";
  AddBackslash(s);
  EXPECT_EQ(s, "D:\\TEXTS\\");
  AddBackslash(s);
  EXPECT_EQ(s, "D:\\TEXTS\\");
  std::string e;
  AddBackslash(e);
  EXPECT_EQ(e, "\\");
  std::string d = "D:\\";
  RemoveBackslash(d);
  EXPECT_EQ(d, "D:");
}

TEST(Genutils, MaxMinLongAreSigned) {
  EXPECT_EQ(MaxLong(-1, 1), 1);
  EXPECT_EQ(MinLong(-2147483647 - 1, 2147483647), -2147483647 - 1);
}

}  // namespace
}  // namespace quill
