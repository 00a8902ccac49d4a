#include "framework/reader.h"

namespace zd {

MReader::MReader(ReaderKind kind) : kind_(kind) { frames_.reserve(Capacity()); }

size_t MReader::Capacity() const {
  constexpr size_t kBufferedFrames = 3;
  return kind_ == ReaderKind::Sync ? 1 : kBufferedFrames;
}

void MReader::PutFrame(IMFrame_I* frame, Frames& dropped) {
  if (frames_.size() == Capacity()) {
    dropped.push_back(std::move(frames_.front()));
    frames_.erase(frames_.begin());
    ++missed_;
    MarkBreak();
  }
  frames_.emplace_back(frame);
  changed_.NotifyAll();
}

MReader::Taken MReader::GetFrame(FrameChoice choice, Frames& dropped) {
  const auto taken = choice == FrameChoice::Newest ? frames_.end() - 1 : frames_.begin();
  if (taken != frames_.begin()) {
    dropped.insert(dropped.end(), frames_.begin(), taken);
    MarkBreak();
  }
  Taken result{std::move(*taken), std::exchange(breakPending_, false)};
  frames_.erase(frames_.begin(), taken + 1);
  missed_ = 0;
  return result;
}

void MReader::MarkRemoved() {
  removed_ = true;
  changed_.NotifyAll();
}

bool MReader::HoldsBackSource(int64_t patience) const {
  return kind_ == ReaderKind::Sync && !removed_ && frames_.size() == Capacity() &&
         missed_ < patience;
}

}  // namespace zd
