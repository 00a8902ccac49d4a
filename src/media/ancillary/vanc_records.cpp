/*
 * Packs the captured lines of a frame into one byte vector and writes such a vector back to output
 * lines. Both functions share one header layout, so a change to either must be matched in the
 * other. The walk back relies on each stored size to find the next header.
 */
#include "media/ancillary/vanc_records.h"

#include <algorithm>
#include <cstring>

namespace zd {
namespace {

constexpr size_t kMostBytes = 768'000;

struct RecordHeader {
  int16_t line;
  int16_t size;
};

}  // namespace

void CaptureVancLines(const LineList& lines, size_t rowBytes, const VancLineReader& read,
                      std::vector<uint8_t>& records) {
  records.clear();
  // The header stores the size as int16_t, so a longer row could not be described.
  if (rowBytes > INT16_MAX) return;

  const size_t recordBytes = sizeof(RecordHeader) + rowBytes;
  for (int16_t line = 1; line <= kLastVancLine; ++line) {
    if (!lines.Selects(line)) continue;
    const auto bytes = read(line);
    if (!bytes || records.size() + recordBytes > kMostBytes) return;

    // resize zero-fills the new bytes, so a line shorter than rowBytes ends in zeros.
    records.resize(records.size() + recordBytes);
    uint8_t* record = std::span(records).last(recordBytes).data();
    const RecordHeader header = {line, static_cast<int16_t>(rowBytes)};
    std::memcpy(record, &header, sizeof header);
    std::copy_n(bytes->data(), std::min(bytes->size(), rowBytes), record + sizeof header);
  }
}

int CopyVancRecords(std::span<const uint8_t> records, const VancLineWriter& lineOf) {
  int written = 0;
  for (RecordHeader header{}; records.size() >= sizeof header;) {
    std::memcpy(&header, records.data(), sizeof header);
    records = records.subspan(sizeof header);
    if (header.size < 0 || header.size > std::ssize(records)) break;

    // A record without an output line is skipped and not counted.
    if (const std::span<uint8_t> line = lineOf(header.line); !line.empty()) {
      std::copy_n(records.data(), std::min<size_t>(header.size, line.size()), line.data());
      ++written;
    }
    records = records.subspan(header.size);
  }
  return written;
}

}  // namespace zd
