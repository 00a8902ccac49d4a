#include "reader.h"

#include <cstdio>

Reader::Reader(const Endpoint& source)
    : device_(source, Role::Source), source_(device_.Get<IZDSource_I>()) {}

ComPtr<IMFrame_I> Reader::Next() {
  // Long enough for a device to start and lock to its signal.
  constexpr int64_t kTimeout = 20 * zd::kTicksPerSecond;

  ComPtr<IMFrame_I> frame;
  Check(source_->ClientGetFrame(frame.GetAddressOf(), kTimeout, nullptr), L"reading a frame");

  zd::FrameTimes times;
  frame->GetTimes(&times);
  timecode_ = times.timecode;
  // The first frame is always marked; a later mark means that frames were lost.
  if (frames_ > 0 && (times.flags & zd::kStreamBreak)) ++breaks_;
  ++frames_;
  return frame;
}

void Reader::ShowProgress(bool last) {
  if (!last && GetTickCount64() - shownAt_ < 1000) return;
  shownAt_ = GetTickCount64();

  Text format;
  device_.Get<IZDFormat>()->GetVideoFormat(zd::FormatListType::Input, nullptr, nullptr,
                                           format.Out());
  std::printf("\r%ls  ", format.Chars());
  if (!(timecode_.flags & zd::kTimecodeAbsent)) {
    std::printf("%02d:%02d:%02d%c%02d  ", timecode_.hours, timecode_.minutes, timecode_.seconds,
                timecode_.flags & zd::kTimecodeDropFrame ? ';' : ':', timecode_.frames);
  }
  std::printf("%d frames  %d breaks%s", frames_, breaks_, last ? "\n" : "");
  std::fflush(stdout);
}
