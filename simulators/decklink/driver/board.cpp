#include "simulators/decklink/driver/board.h"

#include "decklink/common/format_maps.h"
#include "foundation/video_props.h"

namespace zd::sim {
namespace {

constexpr size_t kMostSpareBuffers = 128;

int64_t StartOfFrame(DisplayMode mode, int64_t frame, int64_t scale) {
  const VideoFormatRow& row = FormatRow(decklink::FormatFromDisplayMode(mode));
  return Rescale(frame * row.rateDenominator, row.rateNumerator, scale);
}

}  // namespace

void Board::Change(const std::function<void(CardProfile&)>& change) {
  std::scoped_lock lock(lock_);
  change(profile_);
}

std::optional<int64_t> Board::Find(decklink::Attribute attribute) const {
  std::shared_lock lock(lock_);
  const auto found = profile_.attributes.find(attribute);
  return found == profile_.attributes.end() ? std::nullopt : std::optional(found->second);
}

bool Board::Takes(DisplayMode mode) const {
  std::shared_lock lock(lock_);
  return decklink::FormatFromDisplayMode(mode) != eMVF_Custom &&
         !profile_.refusedModes.contains(mode);
}

bool Board::Takes(PixelFormat pixels) const {
  std::shared_lock lock(lock_);
  return decklink::FourccFromPixelFormat(pixels, 0) &&
         !profile_.refusedPixelFormats.contains(pixels);
}

bool Board::TakesAudio(uint32_t rate, uint32_t bits, uint32_t channels) const {
  const int64_t most = Find(decklink::Attribute::MaxAudioChannels).value_or(channels);
  std::shared_lock lock(lock_);
  return rate == decklink::kAudioRate && profile_.audioBits.contains(bits) &&
         profile_.audioChannels.contains(channels) && channels <= most;
}

bool Board::Claim(uint32_t side) {
  const uint32_t inTheWay = Has(decklink::Attribute::FullDuplex) ? side : UINT32_MAX;
  std::scoped_lock lock(lock_);
  if ((claimed_ | profile_.busy) & inTheWay) return false;
  claimed_ |= side;
  return true;
}

void Board::Vacate(uint32_t side) {
  std::scoped_lock lock(lock_);
  claimed_ &= ~side;
}

uint32_t Board::BusyState() const {
  std::shared_lock lock(lock_);
  return claimed_ | profile_.busy;
}

Buffer Board::TakeBuffer(size_t size) {
  const auto giveBack = [this, size](const test::GuardedBuffer* buffer) {
    std::scoped_lock lock(lock_);
    if (spareBuffers_.size() == kMostSpareBuffers) spareBuffers_.clear();
    spareBuffers_.emplace(size, buffer);
  };
  std::unique_lock lock(lock_);
  auto spare = spareBuffers_.extract(size);
  lock.unlock();
  return {spare ? spare.mapped().release() : new test::GuardedBuffer(size), giveBack};
}

VideoProps PictureFormat(DisplayMode mode, PixelFormat pixels) {
  const uint32_t format = decklink::FormatFromDisplayMode(mode);
  const FourCC fourcc = decklink::FourccFromPixelFormat(pixels, FormatRow(format).width);
  VideoProps props = VideoPropsFromFormat(format, fourcc);
  props.height = IsRGB(fourcc) ? -PropsRows(props) : PropsRows(props);
  props.rowBytes = RowBytes(fourcc, props.width);
  return props;
}

int64_t SampleOfFrame(DisplayMode mode, int64_t frame) {
  return StartOfFrame(mode, frame, decklink::kAudioRate);
}

int64_t TimeOfFrame(DisplayMode mode, int64_t frame) {
  return StartOfFrame(mode, frame, kTicksPerSecond);
}

int64_t Rescale(int64_t time, int64_t from, int64_t to) {
  return std::llround(static_cast<long double>(time) * to / from);
}

}  // namespace zd::sim
