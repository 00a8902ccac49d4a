#include "framework/source_impl.h"

#include "foundation/sdk_frame.h"
#include "foundation/text.h"
#include "platform/com/bstr.h"
#include "platform/com/out.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

uint32_t FlagsFromHints(std::wstring_view hints) {
  if (EqualsNoCase(hints, kHintRemoveReader)) return kRemoveReader;
  return (ContainsNoCase(hints, kHintFlushReader) ? kFlushReader : 0) |
         (ContainsNoCase(hints, kHintSyncReader) ? kSyncReader : 0);
}

}  // namespace

HRESULT IMSourceImpl::ClientGetFrame(IMFrame_I** frame, int64_t timeout, const wchar_t* hints) {
  return ClientGetFrameEx(nullptr, frame, timeout, hints);
}

HRESULT IMSourceImpl::ClientGetFrameEx(ReaderId* reader, IMFrame_I** frame, int64_t timeout,
                                       const wchar_t* hints) {
  return SourceFrameGetEx_I(reader, frame, timeout, FlagsFromHints(TextView(hints)));
}

HRESULT IMSourceImpl::GetFrame(int64_t timeout, IPublicFrame** frame, uint32_t flags) {
  ComPtr<IPublicFrame> dropped;
  return GetFrameEx(nullptr, timeout, frame ? frame : dropped.Put(), flags);
}

HRESULT IMSourceImpl::GetFrameEx(ReaderId* reader, int64_t timeout, IPublicFrame** frame,
                                 uint32_t flags) {
  SetOptional(frame, nullptr);
  ComPtr<IMFrame_I> copy;
  const HRESULT result = SourceFrameGetEx_I(reader, frame ? copy.Put() : nullptr, timeout, flags);
  return copy ? copy->QueryInterface(IID_PPV_ARGS(frame)) : result;
}

HRESULT IMSourceImpl::SourceFrameGetEx_I(ReaderId* id, IMFrame_I** frame, int64_t timeout,
                                         uint32_t flags) try {
  SetOptional(frame, nullptr);
  if (flags == kRemoveReader) return RemoveReader(id ? *id : kNoReader);

  const std::shared_ptr<ReaderSet> readers = readers_;
  const ReaderSet::Reader reader =
      readers->FindOrCreate(id, flags & kSyncReader ? ReaderKind::Sync : ReaderKind::Buffered);
  RETURN_HR_IF_NULL(kErrorNotFound, reader);
  RETURN_HR_IF(S_OK, !frame);
  RETURN_IF_FAILED(StartOnRead());
  // A removal on another thread may have closed the device just before this request started it.
  if (readers->WasLastToLeave(*reader)) OnReaderRemoved(0);

  ComPtr<IMFrame_I> copy;
  const FrameChoice choice = flags & kFlushReader ? FrameChoice::Newest : FrameChoice::Oldest;
  RETURN_IF_FAILED(readers->Read(*reader, choice, timeout, copy));
  *frame = copy.Detach();
  return S_OK;
}
CATCH_RETURN()

HRESULT IMSourceImpl::OpenReader(ReaderId* reader) try {
  RETURN_HR_IF_NULL(E_POINTER, reader);
  RETURN_HR_IF_NULL(kErrorNotFound, readers_->FindOrCreate(reader, ReaderKind::Buffered));
  readers_->ForgetLastFrame();
  return OnReaderOpened();
}
CATCH_RETURN()

HRESULT IMSourceImpl::RemoveReader(ReaderId reader) try {
  const auto left = readers_->Remove(reader);
  return left ? OnReaderRemoved(*left) : kErrorNotFound;
}
CATCH_RETURN()

HRESULT IMSourceImpl::GetLastFrameProps(AVProps* props) {
  const ComPtr<IMFrame_I> frame = readers_->LastFrame();
  RETURN_HR_IF_NULL(kErrorEmpty, frame);
  RETURN_HR_IF_NULL(E_POINTER, props);
  return frame->GetAVProps(props, nullptr);
}

HRESULT IMSourceImpl::AddClientProcess(uint32_t processId) try { return clients_.Add(processId); }
CATCH_RETURN()

HRESULT IMSourceImpl::RemoveClientProcess(uint32_t processId) { return clients_.Remove(processId); }

HRESULT IMSourceImpl::CheckClientProcesses(HANDLE* clientsGone) {
  return clients_.Check(clientsGone);
}

HRESULT IMSourceImpl::Source_PutFrame(IMFrame_I* frame, const PutOptions& options,
                                      PutReport* report) try {
  FrameTimes times;
  if (frame) {
    frame->GetTimes(&times);
    RETURN_HR_IF(VFW_E_WRONG_STATE, !readers_->Admit(times));
  }
  const PutReport done = readers_->Distribute(frame, PacingOf(times, *pullModeSettings_, options));
  SetOptional(report, done);
  return done.readers > 0 ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT IMSourceImpl::PutFrameUnknown(IUnknown* frame, int32_t waitMode) {
  return Source_PutFrame(Query<IMFrame_I>(frame).Get(), {.waitMode = waitMode});
}

}  // namespace zd
