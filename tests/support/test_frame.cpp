#include "tests/support/test_frame.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"

#include <algorithm>

namespace zd::test {

ComPtr<IMFrame_I> MakeFrame(const FrameRecipe& recipe) {
  const AVProps props{.video = Completed(recipe.video)};
  ComPtr<IMFrame_I> frame;
  ThrowIfFailed(CreateFrameBuffer(PictureBytes(props.video), frame));
  ThrowIfFailed(frame->SetAVProps(&props, 0));
  ThrowIfFailed(frame->SetTimes(&recipe.times));

  const std::span<uint8_t> picture = FramePicture(frame.Get());
  const size_t given = std::min(picture.size(), recipe.picture.size());
  std::fill(std::copy_n(recipe.picture.begin(), given, picture.begin()), picture.end(), 0);

  if (IsValidAudioProps(recipe.audio)) {
    const bool silent = recipe.sound.empty();
    const size_t size =
        silent ? AudioBytesFromTime(recipe.audio, recipe.times.stop - recipe.times.start)
               : recipe.sound.size();
    ThrowIfFailed(frame->SetAudio(&recipe.audio, static_cast<uint32_t>(size),
                                  silent ? nullptr : recipe.sound.data()));
  }
  return frame;
}

FrameTimes TimesOfFrame(int64_t number, double rate, uint64_t flags) {
  const double duration = FrameDurationFromRate(rate);
  return {.start = RoundToInt64(duration * static_cast<double>(number)),
          .stop = RoundToInt64(duration * static_cast<double>(number + 1)),
          .flags = flags};
}

FrameSnapshot Snapshot(const ComPtr<IMFrame_I>& frame) {
  const auto picture = FramePicture(frame.Get());
  const auto sound = FrameAudio(frame.Get());
  return {FrameGetAVProps(frame.Get()),
          FrameGetTimes(frame.Get()),
          {picture.begin(), picture.end()},
          {sound.begin(), sound.end()}};
}

}  // namespace zd::test
