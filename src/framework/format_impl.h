// The format part of every device object: its lists and chosen formats behind IZDFormat.
#pragma once

#include "foundation/locks.h"
#include "framework/format_choice.h"
#include "platform/com/object.h"

#include <array>
#include <optional>
#include <vector>

namespace zd {

using ZDFormatAlias = InterfaceAlias<IZDFormat, IID_IZDFormatAlias>;

// What a device class tells the format part. No hook runs under the format lock, so a hook may
// take the object lock and call back into the format part; only a Fill hook must not look up the
// list that it is building.
class FormatHooks {
 public:
  // The entries of a list. Unless replaced: the default formats that the class accepts.
  virtual std::vector<VideoProps> FillVideoFormats(FormatListType list);
  virtual std::vector<AudioProps> FillAudioFormats(FormatListType list);

  // False refuses a client's choice before anything changes.
  virtual bool IsVideoFormatAccepted(FormatListType, const VideoProps&) { return true; }
  virtual bool IsAudioFormatAccepted(FormatListType, const AudioProps&) { return true; }

  // Called once the choice is stored; all zero when it was undone. False restores the former one.
  virtual bool ApplyVideoFormat(FormatListType, const VideoProps&) { return true; }
  virtual bool ApplyAudioFormat(FormatListType, const AudioProps&) { return true; }

 protected:
  ~FormatHooks() = default;

  std::vector<VideoProps> FillVideoFormatsDefault(FormatListType list);
  std::vector<AudioProps> FillAudioFormatsDefault(FormatListType list);
};

class IMFormatImpl : public IZDFormat, public FormatHooks {
 public:
  STDMETHODIMP GetVideoFormatCount(FormatListType list, int32_t* count) override;
  STDMETHODIMP GetVideoFormatAt(FormatListType list, int32_t index, VideoProps* props,
                                BSTR* text) override;
  STDMETHODIMP SetVideoFormat(FormatListType list, const VideoProps* props) override;
  STDMETHODIMP GetVideoFormat(FormatListType list, VideoProps* props, int32_t* index,
                              BSTR* text) override;
  STDMETHODIMP GetAudioFormatCount(FormatListType list, int32_t* count) override;
  STDMETHODIMP GetAudioFormatAt(FormatListType list, int32_t index, AudioProps* props,
                                BSTR* text) override;
  STDMETHODIMP SetAudioFormat(FormatListType list, const AudioProps* props) override;
  STDMETHODIMP GetAudioFormat(FormatListType list, AudioProps* props, int32_t* index,
                              BSTR* text) override;

  // The operations down to SetAudioPropsSlot call no hook and never wait: any thread may use them.

  // For every frame: records its format as the input, applies the conversion overrides to the
  // description in place, and answers kVideoDiffers and kAudioDiffers. Without a description the
  // recorded input stands in. A class whose readers get frames made from several inputs records
  // only the picture here, and the sound of those frames through SetAudioPropsSlot.
  uint32_t SetFormatProps(AVProps* frame, AVProps* effective = nullptr,
                          FormatParts recorded = FormatParts::Both);
  AVProps EffectiveProps();

  // The current format of a list.
  VideoProps GetVideoPropsSlot(FormatListType list);
  AudioProps GetAudioPropsSlot(FormatListType list);
  // Stores a format as it is. The effective list is left alone.
  void SetVideoPropsSlot(FormatListType list, const VideoProps& props);
  void SetAudioPropsSlot(FormatListType list, const AudioProps& props);

  enum class IfMissing { Fail, Append };

  // The format's place in the list, which is built first when empty; otherwise -1.
  int32_t FindVideoFormat(FormatListType list, const VideoProps& props,
                          IfMissing ifMissing = IfMissing::Fail);
  int32_t FindAudioFormat(FormatListType list, const AudioProps& props,
                          IfMissing ifMissing = IfMissing::Fail);

  // Builds a list anew through its Fill hook, and answers its entries.
  std::vector<VideoProps> RebuildVideoFormats(FormatListType list);
  std::vector<AudioProps> RebuildAudioFormats(FormatListType list);
  // Builds the video and the audio list anew and makes their first entries current.
  void InitFormatList(FormatListType list);
  // After a change of device: every list is built again when next needed.
  void ClearFormatLists();

 protected:
  ~IMFormatImpl() = default;

 private:
  static constexpr size_t kListCount = 4;

  // The lists of one kind of props.
  template <class Props>
  struct Lists {
    std::vector<Props> (FormatHooks::*fill)(FormatListType);
    std::array<std::vector<Props>, kListCount> entries;

    std::vector<Props>& operator[](FormatListType list) {
      return entries[static_cast<size_t>(list)];
    }
  };

  static bool IsList(FormatListType list) { return static_cast<uint32_t>(list) < kListCount; }

  template <class Props>
  std::vector<Props> Rebuild(Lists<Props>& lists, FormatListType list);
  template <class Props>
  void BuildIfEmpty(Lists<Props>& lists, FormatListType list);
  template <class Props>
  std::optional<Props> EntryAt(Lists<Props>& lists, FormatListType list, int32_t index);
  template <class Props>
  int32_t Find(Lists<Props>& lists, FormatListType list, const Props& props, IfMissing ifMissing);

  // A client's video format: as it is stored, and with its gaps filled for the device.
  struct VideoRequest {
    VideoProps stored;
    VideoProps filled;
  };

  VideoRequest ReadRequest(FormatListType list, const VideoProps& props);
  // Both answer the former format, or nothing when the request changes nothing.
  std::optional<VideoProps> StoreVideo(FormatListType list, VideoRequest& request);
  std::optional<AudioProps> StoreAudio(FormatListType list, AudioProps& props);

  SlimLock formatLock_;
  FormatChoice choice_;
  Lists<VideoProps> videoLists_{&FormatHooks::FillVideoFormats};
  Lists<AudioProps> audioLists_{&FormatHooks::FillAudioFormats};
  uint64_t timesCleared_ = 0;
};

}  // namespace zd
