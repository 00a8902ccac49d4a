#include "foundation/named_map.h"

#include <gtest/gtest.h>

#include <random>

namespace zd::test {
namespace {

TEST(NameHash, HasItsFixedValuesAcrossBlockBoundaries) {
  EXPECT_EQ(HashWString(L""), 0xD5CE0FC12638C9ACU);
  EXPECT_EQ(HashWString(L"name"), 0x913594D1BB3FC301U);
  EXPECT_EQ(HashWString(L"abcdefghijklmnopqrstuvwx"), 0x591744612FA1E72CU);
  EXPECT_EQ(HashWString(L"abcdefghijklmnopqrstuvwxyz0123456789"), 0x8CB677FC8DFF278BU);
}

TEST(HashIndex, AnswersAsAScanDoesWhileItGrowsLongAndShortAgain) {
  constexpr int kSteps = 600;
  constexpr uint64_t kHashes = 20;
  std::mt19937 random;
  HashIndex index;
  std::vector<uint64_t> list;
  for (int step = 0; step < kSteps; ++step) {
    const uint64_t hash = random() % kHashes;
    const size_t at = random() % std::max<size_t>(list.size(), 1);
    if (list.empty() || (step % 3 == 0 && step < kSteps / 2)) {
      const size_t position = step % 2 ? at : list.size();
      index.Insert(position, hash);
      list.insert(list.begin() + position, hash);
    } else if (step % 3 == 0) {
      index.RemoveAt(at);
      list.erase(list.begin() + at);
    } else if (step % 3 == 1) {
      index.Replace(at, hash);
      list[at] = hash;
    } else {
      index.MoveLastTo(at);
      std::rotate(list.begin() + at, list.end() - 1, list.end());
    }

    size_t seen[kHashes] = {};
    for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(index.Find(list[i], seen[list[i]]++), i);
    ASSERT_EQ(index.CountOf(hash), seen[hash]);
    ASSERT_FALSE(index.Find(hash, seen[hash]));
  }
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
