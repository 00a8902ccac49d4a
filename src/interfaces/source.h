// Reading frames from a live source. Each client reads through a reader, which keeps the newest
// three frames for it. The first read starts the device; removing the last reader closes it.
// Arguments marked ? may be null.
#pragma once

#include "frame.h"

namespace zd {

// Never 0 for a reader, and never used for a second one.
using ReaderId = int64_t;

// In a request's id variable this asks for a new reader; in a removal it names the default reader.
inline constexpr ReaderId kNoReader = 0;

// A reader that this request creates keeps one frame only, and the source waits for it when
// "pull_mode.put_wait" says so.
inline constexpr uint32_t kSyncReader = 0x1;
// Takes the newest frame and discards the older ones.
inline constexpr uint32_t kFlushReader = 0x20;
// Removes the reader instead of taking a frame.
inline constexpr uint32_t kRemoveReader = 0xFFFFFFFF;

// The same as hints. The first two may stand anywhere in the text; the last must be all of it.
inline constexpr wchar_t kHintSyncReader[] = L"sync_reader";
inline constexpr wchar_t kHintFlushReader[] = L"flush_reader";
inline constexpr wchar_t kHintRemoveReader[] = L"remove_reader";

}  // namespace zd

// A request waits for its time-out in 100-ns units: not at all for 0, and a second when negative.
// It hands out a copy that belongs to the caller, with kValueTimeSincePut and kValueTimeWaited set.
// A reader's first frame, and the first after frames were lost, carry kStreamBreak.
//
// It fails with kErrorTimeout, with kErrorNotFound for an unknown reader, with E_ABORT when the
// reader is removed meanwhile, with kErrorEndOfMedia, or with the error of starting the device.
ZD_INTERFACE(IZDSource_I, IUnknown, "CD799A77-3FD4-4237-92D4-D187B588D999") {
  // Reads through the default reader, which is created when there is none.
  STDMETHOD(ClientGetFrame)(IMFrame_I** frame /*?*/, int64_t timeout,
                            const wchar_t* hints /*?*/) = 0;
  // A null id means the default reader. Without a frame the reader is only found or created.
  STDMETHOD(ClientGetFrameEx)(zd::ReaderId* reader /*?*/, IMFrame_I** frame /*?*/, int64_t timeout,
                              const wchar_t* hints /*?*/) = 0;
  // Creates a reader when the id is kNoReader, and starts the device unless it runs.
  STDMETHOD(ClientOpenReader)(zd::ReaderId* reader) = 0;
  // S_FALSE while other readers are left.
  STDMETHOD(ClientRemoveReader)(zd::ReaderId reader) = 0;
  // Registrations are counted: S_FALSE for a process that is registered already.
  STDMETHOD(AddClientProcess)(uint32_t processId) = 0;
  STDMETHOD(RemoveClientProcess)(uint32_t processId) = 0;
  // Forgets processes that have ended; S_FALSE when none is left. Otherwise names an event, owned
  // by the source, that is set once all clients are gone.
  STDMETHOD(CheckClientProcesses)(HANDLE* clientsGone /*?*/) = 0;
  // kErrorEmpty until a frame has been captured since a reader was last opened.
  STDMETHOD(GetLastFrameProps)(zd::AVProps* props) = 0;
};

// The same requests with flags in place of hints.
ZD_INTERFACE(IMSource, IUnknown, "CD799F77-3FD4-4237-92D4-D187B588D999") {
  // Without an out pointer a frame is taken all the same, and dropped.
  STDMETHOD(GetFrame)(int64_t timeout, IPublicFrame** frame /*?*/, uint32_t flags) = 0;
  STDMETHOD(GetFrameEx)(zd::ReaderId* reader /*?*/, int64_t timeout, IPublicFrame** frame /*?*/,
                        uint32_t flags) = 0;
};

ZD_INTERFACE(IMSource_I, IMSource, "CD799F70-3FD4-4237-92D4-D187B588D999") {
  STDMETHOD(OpenReader)(zd::ReaderId* reader) = 0;
  STDMETHOD(RemoveReader)(zd::ReaderId reader) = 0;
  STDMETHOD(AddClientProcess)(uint32_t processId) = 0;
  STDMETHOD(RemoveClientProcess)(uint32_t processId) = 0;
  STDMETHOD(CheckClientProcesses)(HANDLE* clientsGone /*?*/) = 0;
};
