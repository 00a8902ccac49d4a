#include "framework/format_impl.h"

#include "foundation/media_time.h"
#include "foundation/video_props.h"
#include "framework/default_formats.h"
#include "framework/format_description.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"

#include <vfwmsgs.h>

#include <algorithm>

namespace zd {
namespace {

using enum FormatListType;

bool NamesStandardFormat(const VideoProps& props) {
  return static_cast<int32_t>(props.format) > 0 && props.format != eMVF_Disabled;
}

}  // namespace

std::vector<VideoProps> FormatHooks::FillVideoFormats(FormatListType list) {
  return FillVideoFormatsDefault(list);
}

std::vector<AudioProps> FormatHooks::FillAudioFormats(FormatListType list) {
  return FillAudioFormatsDefault(list);
}

std::vector<VideoProps> FormatHooks::FillVideoFormatsDefault(FormatListType list) {
  auto formats = DefaultVideoFormats();
  std::erase_if(formats, [&](const auto& props) { return !IsVideoFormatAccepted(list, props); });
  return formats;
}

std::vector<AudioProps> FormatHooks::FillAudioFormatsDefault(FormatListType list) {
  auto formats = DefaultAudioFormats();
  std::erase_if(formats, [&](const auto& props) { return !IsAudioFormatAccepted(list, props); });
  return formats;
}

template <class Props>
std::vector<Props> IMFormatImpl::Rebuild(Lists<Props>& lists, FormatListType list) {
  if (!IsList(list)) return {};
  std::unique_lock lock(formatLock_);
  const uint64_t timesCleared = timesCleared_;
  lock.unlock();

  std::vector<Props> entries = (static_cast<FormatHooks*>(this)->*lists.fill)(list);

  lock.lock();
  // Otherwise the entries may be those of the former device.
  if (timesCleared == timesCleared_) lists[list] = entries;
  return entries;
}

template <class Props>
void IMFormatImpl::BuildIfEmpty(Lists<Props>& lists, FormatListType list) {
  {
    std::shared_lock lock(formatLock_);
    if (!lists[list].empty()) return;
  }
  Rebuild(lists, list);
}

template <class Props>
std::optional<Props> IMFormatImpl::EntryAt(Lists<Props>& lists, FormatListType list,
                                           int32_t index) {
  if (!IsList(list)) return std::nullopt;
  BuildIfEmpty(lists, list);
  std::shared_lock lock(formatLock_);
  if (index < 0 || index >= std::ssize(lists[list])) return std::nullopt;
  return lists[list][index];
}

template <class Props>
int32_t IMFormatImpl::Find(Lists<Props>& lists, FormatListType list, const Props& props,
                           IfMissing ifMissing) {
  if (!IsList(list)) return -1;
  BuildIfEmpty(lists, list);

  std::scoped_lock lock(formatLock_);
  std::vector<Props>& entries = lists[list];
  auto found =
      std::ranges::find_if(entries, [&](const Props& e) { return IsSameFormat(e, props); });
  if (found == entries.end()) {
    if (ifMissing == IfMissing::Fail) return -1;
    found = entries.insert(found, props);
  }
  return static_cast<int32_t>(found - entries.begin());
}

HRESULT IMFormatImpl::GetVideoFormatCount(FormatListType list, int32_t* count) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list));
  SetOptional(count, static_cast<int32_t>(RebuildVideoFormats(list).size()));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMFormatImpl::GetAudioFormatCount(FormatListType list, int32_t* count) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list));
  SetOptional(count, static_cast<int32_t>(RebuildAudioFormats(list).size()));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMFormatImpl::GetVideoFormatAt(FormatListType list, int32_t index, VideoProps* props,
                                       BSTR* text) try {
  const auto entry = EntryAt(videoLists_, list, index);
  RETURN_HR_IF(E_INVALIDARG, !entry);
  SetOptional(props, *entry);
  if (text) SetOptionalOut(text, FormatVideoDescription(*entry));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMFormatImpl::GetAudioFormatAt(FormatListType list, int32_t index, AudioProps* props,
                                       BSTR* text) try {
  const auto entry = EntryAt(audioLists_, list, index);
  RETURN_HR_IF(E_INVALIDARG, !entry);
  SetOptional(props, *entry);
  if (text) SetOptionalOut(text, FormatAudioDescription(*entry));
  return S_OK;
}
CATCH_RETURN()

HRESULT IMFormatImpl::GetVideoFormat(FormatListType list, VideoProps* props, int32_t* index,
                                     BSTR* text) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list));
  const VideoProps current = GetVideoPropsSlot(list);
  SetOptional(props, current);
  if (index && list != Conversion) *index = FindVideoFormat(list, current);
  if (text) SetOptionalOut(text, FormatVideoDescription(current));
  return IsPropsValid(current, Validity::Complete) ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT IMFormatImpl::GetAudioFormat(FormatListType list, AudioProps* props, int32_t* index,
                                     BSTR* text) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list) || list == Conversion);
  const AudioProps current = GetAudioPropsSlot(list);
  SetOptional(props, current);
  if (index) *index = FindAudioFormat(list, current);
  if (text) SetOptionalOut(text, FormatAudioDescription(current));
  return IsValidAudioProps(current) || current.channels < 0 ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT IMFormatImpl::SetVideoFormat(FormatListType list, const VideoProps* props) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list) || list == Effective);
  VideoRequest request;
  if (props) {
    RETURN_HR_IF(VFW_E_TYPE_NOT_ACCEPTED,
                 list != Input && props->fourcc != 0 && !IsPackedVideoProps(*props));
    request = ReadRequest(list, *props);
    RETURN_HR_IF(VFW_E_TYPE_NOT_ACCEPTED, !IsVideoFormatAccepted(list, request.filled));
  }

  const auto former = StoreVideo(list, request);
  RETURN_HR_IF(S_FALSE, !former);
  if (!ApplyVideoFormat(list, request.filled)) {
    SetVideoPropsSlot(list, *former);
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  FindVideoFormat(list, request.filled, props ? IfMissing::Append : IfMissing::Fail);
  return S_OK;
}
CATCH_RETURN()

IMFormatImpl::VideoRequest IMFormatImpl::ReadRequest(FormatListType list, const VideoProps& props) {
  VideoProps stored = props;
  stored.rowBytes = 0;
  if (list == Conversion) return {stored, stored};

  const VideoProps selected = GetVideoPropsSlot(Selected);
  if (NamesStandardFormat(stored)) {
    if (list == Selected && stored.fourcc == 0) stored.fourcc = selected.fourcc;
    CompleteVideoProps(stored);
  } else if (IsPropsValid(stored, Validity::AnythingSet)) {
    return {stored, MergeVideoProps(stored, selected)};
  }
  return {stored, stored};
}

std::optional<VideoProps> IMFormatImpl::StoreVideo(FormatListType list, VideoRequest& request) {
  std::scoped_lock lock(formatLock_);
  VideoProps& current = choice_.Video(list);
  if (IsPropsValid(request.filled, Validity::Complete)) {
    request.filled = MergeVideoProps(request.filled, current);
  }
  if (list != Conversion && NamesStandardFormat(request.filled) &&
      IsSameFormat(request.filled, current)) {
    current.aspectMode = request.filled.aspectMode;
    return std::nullopt;
  }
  return std::exchange(current, request.stored);
}

HRESULT IMFormatImpl::SetAudioFormat(FormatListType list, const AudioProps* props) try {
  RETURN_HR_IF(E_INVALIDARG, !IsList(list) || list == Effective);
  RETURN_HR_IF(VFW_E_TYPE_NOT_ACCEPTED, props && !IsAudioFormatAccepted(list, *props));
  RETURN_HR_IF(E_INVALIDARG, list == Conversion);

  AudioProps request = props ? *props : AudioProps{};
  const auto former = StoreAudio(list, request);
  RETURN_HR_IF(S_FALSE, !former);
  if (!ApplyAudioFormat(list, request)) {
    SetAudioPropsSlot(list, *former);
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  FindAudioFormat(list, request, props ? IfMissing::Append : IfMissing::Fail);
  return S_OK;
}
CATCH_RETURN()

std::optional<AudioProps> IMFormatImpl::StoreAudio(FormatListType list, AudioProps& props) {
  std::scoped_lock lock(formatLock_);
  AudioProps& current = choice_.Audio(list);
  if (props.channels >= 0) {
    const bool setsAnything = props.channels != 0 || props.rate > 0 || props.bits != 0;
    if (setsAnything) props = MergeAudioProps(props, current);
    if (IsSameFormat(props, current)) return std::nullopt;
  }
  return std::exchange(current, props);
}

uint32_t IMFormatImpl::SetFormatProps(AVProps* frame, AVProps* effective, FormatParts recorded) {
  std::unique_lock lock(formatLock_);
  if (frame) choice_.RecordInput(*frame, recorded);
  const FormatChoice choice = choice_;
  lock.unlock();

  AVProps input{choice.inputVideo, choice.inputAudio};
  return choice.Resolve(frame ? *frame : input, effective ? *effective : input);
}

AVProps IMFormatImpl::EffectiveProps() {
  AVProps effective;
  SetFormatProps(nullptr, &effective);
  return effective;
}

VideoProps IMFormatImpl::GetVideoPropsSlot(FormatListType list) {
  if (list == Effective) return EffectiveProps().video;
  std::shared_lock lock(formatLock_);
  return choice_.Video(list);
}

AudioProps IMFormatImpl::GetAudioPropsSlot(FormatListType list) {
  if (list == Effective) return EffectiveProps().audio;
  std::shared_lock lock(formatLock_);
  return choice_.Audio(list);
}

void IMFormatImpl::SetVideoPropsSlot(FormatListType list, const VideoProps& props) {
  std::scoped_lock lock(formatLock_);
  if (list != Effective) choice_.Video(list) = props;
}

void IMFormatImpl::SetAudioPropsSlot(FormatListType list, const AudioProps& props) {
  std::scoped_lock lock(formatLock_);
  if (list != Effective) choice_.Audio(list) = props;
}

int32_t IMFormatImpl::FindVideoFormat(FormatListType list, const VideoProps& props,
                                      IfMissing ifMissing) {
  return Find(videoLists_, list, props, ifMissing);
}

int32_t IMFormatImpl::FindAudioFormat(FormatListType list, const AudioProps& props,
                                      IfMissing ifMissing) {
  return Find(audioLists_, list, props, ifMissing);
}

std::vector<VideoProps> IMFormatImpl::RebuildVideoFormats(FormatListType list) {
  return Rebuild(videoLists_, list);
}

std::vector<AudioProps> IMFormatImpl::RebuildAudioFormats(FormatListType list) {
  return Rebuild(audioLists_, list);
}

void IMFormatImpl::InitFormatList(FormatListType list) {
  if (const auto video = RebuildVideoFormats(list); !video.empty()) {
    SetVideoPropsSlot(list, video.front());
  }
  if (const auto audio = RebuildAudioFormats(list); !audio.empty()) {
    SetAudioPropsSlot(list, audio.front());
  }
}

void IMFormatImpl::ClearFormatLists() {
  std::scoped_lock lock(formatLock_);
  videoLists_.entries = {};
  audioLists_.entries = {};
  ++timesCleared_;
}

}  // namespace zd
