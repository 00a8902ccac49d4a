/*
 * Tells absolute paths from other texts by their first characters, and lays out one frame's dump
 * record in a zero-filled buffer.
 */
#include "media/ancillary/vanc_dump.h"

#include <algorithm>

namespace zd {
namespace {

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool IsAbsolutePath(std::wstring_view text) {
  constexpr size_t kShortestPath = 4;
  if (text.find(L"://") != text.npos) return true;
  if (text.size() < kShortestPath) return false;
  // The size test above makes text[2] valid here and below.
  if (text.starts_with(LR"(\\)")) return IsLetter(text[2]) || IsDigit(text[2]) || text[2] == L'.';
  return IsLetter(text[0]) && text[1] == L':' && (text[2] == L'/' || text[2] == L'\\');
}

std::vector<uint8_t> VancDumpRecord(std::span<const uint8_t> words) {
  constexpr size_t kHeaderBytes = 16;
  constexpr size_t kPaddingStep = 16;
  constexpr uint8_t kMarker[] = {0xF1, 0xF2, 0xF3, 0xF4};

  // 20 words get 32 zeros after them, so the record has 16 + 20 + 32 = 68 bytes.
  const size_t padding = (words.size() + kPaddingStep - 1) / kPaddingStep * kPaddingStep;
  std::vector<uint8_t> record(kHeaderBytes + words.size() + padding);
  auto next = record.begin();
  // The word count goes first, high byte first, then the marker; the header's other eight bytes
  // stay zero.
  for (const int shift : {24, 16, 8, 0}) *next++ = static_cast<uint8_t>(words.size() >> shift);
  std::ranges::copy(kMarker, next);
  std::ranges::copy(words, record.begin() + kHeaderBytes);
  return record;
}

}  // namespace zd
