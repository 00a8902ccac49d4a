// The audio of all inputs, read as one stream whose channels are theirs one after another.
#pragma once

#include "directshow/packer/input_file.h"
#include "foundation/named_map.h"

#include <memory>

namespace zd {

// Any thread may call, but only one at a time reads. An unknown name answers kErrorFileNotFound.
class CAMMultiInputFile {
 public:
  using Input = std::shared_ptr<CCoAMInputFile>;

  // Null when there is none.
  Input GetInput(std::wstring_view name) const;
  size_t Count() const;

  // Creates the input when it is new, and answers as CCoAMInputFile::SetFormat does.
  HRESULT SetInputFormat(std::wstring_view name, const AudioProps& format);
  HRESULT RemoveInput(std::wstring_view name);
  void RemoveAll();

  HRESULT EndInput(std::wstring_view name);
  HRESULT FlushInput(std::wstring_view name, bool begin);
  void FlushAll(bool begin);

  // All channels up to kMaxAudioChannels, at the highest rate and the widest bits. The mask marks
  // the last channel of each input.
  AudioProps GetMixedFormat() const;

  // The audio of a frame's span. Among several inputs, one that fails is silent.
  HRESULT ReadAudio(const FrameTimes& times, WaitLimit limit, AudioProps& format,
                    std::vector<uint8_t>& samples);

 private:
  std::vector<Input> Inputs() const;

  mutable SlimLock lock_;
  NamedMap<Input> inputs_;
  // What the spans so far were rounded up by, in samples times ticks per second; not above 0.
  std::atomic<int64_t> carry_ = 0;
};

}  // namespace zd
