#include "foundation/named_map.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

TEST(NameHash, HasItsFixedValuesAcrossBlockBoundaries) {
  EXPECT_EQ(HashWString(L""), 0xD5CE0FC12638C9ACU);
  EXPECT_EQ(HashWString(L"name"), 0x913594D1BB3FC301U);
  EXPECT_EQ(HashWString(L"abcdefghijklmnopqrstuvwx"), 0x591744612FA1E72CU);
  EXPECT_EQ(HashWString(L"abcdefghijklmnopqrstuvwxyz0123456789"), 0x8CB677FC8DFF278BU);
}

TEST(NamedMap, NamesWithOneHashAreOneName) {
  NamedMap<int> map;
  EXPECT_TRUE(map.Add(L"a[0]", 1));
  EXPECT_FALSE(map.Add(L"A{0}", 2));
  EXPECT_EQ(map.Set(L"\u0161[0]", 3), 1);
  EXPECT_EQ(map.NameAt(0), L"a[0]");
  EXPECT_EQ(map.ValueAt(0), 3);
}

TEST(NamedMap, RemovalShiftsLaterEntries) {
  NamedMap<int> map;
  for (const wchar_t* name : {L"a", L"b", L"", L"d"}) map.Add(name, name[0]);
  EXPECT_FALSE(map.RemoveAt(4));
  EXPECT_EQ(map.RemoveAt(1), 'b');
  EXPECT_EQ(map.Find(L"a"), 0);
  EXPECT_FALSE(map.Find(L"b"));
  EXPECT_EQ(map.Find(L""), 1);
  EXPECT_EQ(*map.Lookup(L"D"), 'd');
  map.RemoveAll();
  EXPECT_FALSE(map.Find(L"a"));
}

}  // namespace
}  // namespace zd::test
