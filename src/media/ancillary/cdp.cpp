/*
 * Reads and builds caption distribution packets as plain bytes. On the way in, CdpAt cuts the
 * packet to its stated length, FindCdpCcData steps over the header and a timecode to the triplets,
 * and ExtractCea608Pairs picks a pair for each field. On the way out, BuildCdp wraps pairs as
 * triplets for BuildCdpEx, which fills a section whose size depends on the frame rate alone, then
 * sets the length and the checksum.
 */
#include "media/ancillary/cdp.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zd {
namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint8_t kIdentifier[] = {0x96, 0x69};
constexpr size_t kLengthByte = 2;
constexpr size_t kFlagsByte = 4;
constexpr size_t kHeaderBytes = 7;
constexpr uint8_t kHasTimecode = 0x80;
constexpr uint8_t kHasCcData = 0x40;
constexpr uint8_t kReservedFlag = 0x01;

constexpr uint8_t kTimecodeSection = 0x71;
constexpr size_t kTimecodeSectionBytes = 5;
constexpr uint8_t kCcDataSection = 0x72;
constexpr uint8_t kFooterSection = 0x74;

constexpr uint8_t kCountMask = 0x1F;
constexpr uint8_t kCountMarkers = 0xE0;
constexpr size_t kTripletBytes = 3;
constexpr uint8_t kTripletMarkers = 0xF8;
constexpr uint8_t kTripletValid = 0x04;
constexpr uint8_t kTripletTypeMask = 0x03;
constexpr uint8_t kField1Type = 0;
constexpr uint8_t kField2Type = 1;
constexpr uint8_t kMarkedValid = kTripletMarkers | kTripletValid;
// The markers are set, the valid bit is clear and the type is 2, so FirstPair does not take it for
// a field's pair.
constexpr uint8_t kPaddingTriplet[] = {0xFA, 0x00, 0x00};

constexpr struct {
  double rate;
  CdpRate cdp;
} kRates[] = {{23.976, {1, 25}}, {24, {2, 25}}, {25, {3, 24}},    {29.97, {4, 20}},
              {30, {5, 20}},     {50, {6, 12}}, {59.94, {7, 10}}, {60, {8, 10}}};
// Narrow enough to keep 23.976 apart from 24, which differ by 0.024, while 60000/1001 still
// matches 59.94.
constexpr double kRateTolerance = 0.01;
constexpr int kLastCodeWithField2 = 5;

std::optional<CcTriplets> TripletsAt(Bytes bytes, uint8_t countByte) {
  // The upper three bits are ignored: 0xF4 gives 20 triplets, or 60 bytes.
  const size_t size = (countByte & kCountMask) * kTripletBytes;
  if (size > bytes.size()) return std::nullopt;
  return bytes.first(size);
}

Cea608Pair FirstPair(CcTriplets triplets, uint8_t type, Cea608Pair whenMissing) {
  for (; triplets.size() >= kTripletBytes; triplets = triplets.subspan(kTripletBytes)) {
    if ((triplets[0] & (kTripletValid | kTripletTypeMask)) == (kTripletValid | type)) {
      return {triplets[1], triplets[2]};
    }
  }
  return whenMissing;
}

void Append(std::vector<uint8_t>& cdp, std::initializer_list<int> bytes) {
  for (const int byte : bytes) cdp.push_back(static_cast<uint8_t>(byte));
}

}  // namespace

Bytes CdpAt(Bytes bytes) {
  if (bytes.size() < kHeaderBytes) return {};
  const size_t length = bytes[kLengthByte];
  // The stated length counts the header too, so less than 7 is refused. Bytes beyond it are cut
  // off.
  return length >= kHeaderBytes && length <= bytes.size() ? bytes.first(length) : Bytes();
}

CcTriplets FindCdpCcData(Bytes cdp) {
  cdp = CdpAt(cdp);
  if (cdp.empty() || !(cdp[kFlagsByte] & kHasCcData)) return {};

  Bytes section = cdp.subspan(kHeaderBytes);
  // A flagged timecode that is not there is not skipped, so the caption section may still follow
  // the header directly.
  if (cdp[kFlagsByte] & kHasTimecode && section.size() >= kTimecodeSectionBytes &&
      section[0] == kTimecodeSection) {
    section = section.subspan(kTimecodeSectionBytes);
  }
  if (section.size() < 2 || section[0] != kCcDataSection) return {};
  return TripletsAt(section.subspan(2), section[1]).value_or(CcTriplets());
}

std::optional<CcTriplets> FindAtscCcData(Bytes sideData) {
  // The prefix and a type code come before the count, and one reserved byte after it.
  constexpr size_t kCountByte = kAtscPrefix.size() + 1;
  constexpr size_t kFirstTriplet = kCountByte + 2;
  if (sideData.size() < kFirstTriplet) return std::nullopt;
  return TripletsAt(sideData.subspan(kFirstTriplet), sideData[kCountByte]);
}

Cea608Pairs ExtractCea608Pairs(CcTriplets triplets, Cea608Pair whenMissing) {
  return {FirstPair(triplets, kField1Type, whenMissing),
          FirstPair(triplets, kField2Type, whenMissing)};
}

CdpRate CdpFrameRateCode(double rate) {
  const auto* row = std::ranges::find_if(
      kRates, [=](const auto& known) { return std::abs(known.rate - rate) < kRateTolerance; });
  return row == std::end(kRates) ? CdpRate() : row->cdp;
}

void CdpChecksum(std::span<uint8_t> cdp) {
  // Negates the sum of the other bytes and keeps the low eight bits: a sum of 0x1234 stores 0xCC.
  // An empty span has no last byte to set.
  if (!cdp.empty()) cdp.back() = -std::accumulate(cdp.begin(), cdp.end() - 1, 0);
}

std::vector<uint8_t> BuildCdp(const Cea608Pairs& pairs, uint16_t sequence, double rate) {
  const uint8_t triplets[] = {kMarkedValid | kField1Type, pairs.field1[0], pairs.field1[1],
                              kMarkedValid | kField2Type, pairs.field2[0], pairs.field2[1]};
  // An unknown rate has code -1 and so keeps both fields, which its count of 2 has room for.
  const size_t fields = CdpFrameRateCode(rate).code <= kLastCodeWithField2 ? 2 : 1;
  return BuildCdpEx({triplets, fields * kTripletBytes}, sequence, rate);
}

std::vector<uint8_t> BuildCdpEx(CcTriplets triplets, uint16_t sequence, double rate) {
  const auto [code, ccCount] = CdpFrameRateCode(rate);
  std::vector<uint8_t> cdp;
  cdp.reserve(UINT8_MAX);
  // The zero holds the length's place until the size is known. Rate code 4 gives 0x4F, and -1
  // gives 0xFF.
  Append(cdp, {kIdentifier[0], kIdentifier[1], 0, code << 4 | 0xF, kHasCcData | kReservedFlag,
               sequence >> 8, sequence});
  Append(cdp, {kCcDataSection, kCountMarkers | static_cast<int>(ccCount)});

  // At 29.97 the section holds 20 triplets, so the packet has 9 + 60 + 4 = 73 bytes; the largest,
  // with 25 triplets, has 88 and fits the length byte.
  const size_t end = cdp.size() + ccCount * kTripletBytes;
  for (; triplets.size() >= kTripletBytes && cdp.size() < end;
       triplets = triplets.subspan(kTripletBytes)) {
    // Unlike FirstPair, this also demands the marker bits. A skipped triplet takes up no room.
    if ((triplets[0] & kMarkedValid) == kMarkedValid) {
      Append(cdp, {triplets[0], triplets[1], triplets[2]});
    }
  }
  while (cdp.size() < end) std::ranges::copy(kPaddingTriplet, std::back_inserter(cdp));

  Append(cdp, {kFooterSection, sequence >> 8, sequence, 0});
  cdp[kLengthByte] = static_cast<uint8_t>(cdp.size());
  // Has to come after the length is stored, because the sum covers that byte.
  CdpChecksum(cdp);
  return cdp;
}

}  // namespace zd
