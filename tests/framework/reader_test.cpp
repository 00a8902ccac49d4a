/*
 * Checks how a source serves several readers that each hold their own waiting frames, and how
 * their coming and going starts and closes the device. Tests put numbered frames into the source
 * and read them back through a client, where a break flag tells that frames were lost. Races are
 * staged with the hooks of the test source, the object lock, or requests that block in the
 * background. The last tests cover the registration of client processes and the watchdog that
 * notices when one ends.
 */
#include "foundation/text.h"
#include "tests/framework/source_fixture.h"
#include "tests/support/recorders.h"

#include <vfwmsgs.h>

#include <set>

namespace zd::test {
namespace {

class Reader : public SourceFixture {
 protected:
  HRESULT Put(int64_t number, uint64_t flags = kLiveFrame) {
    return source->Source_PutFrame(NumberedFrame(number, flags).Get());
  }

  void PutRange(int64_t first, int64_t last) {
    for (int64_t number = first; number <= last; ++number) EXPECT_OK(Put(number));
  }

  // The numbers of the frames that wait, with "!" for a break: "3! 4 5 ".
  std::wstring Drain(ReaderId reader, const wchar_t* hints = nullptr) {
    std::wstring taken;
    // Any result but S_OK ends the loop, a failed copy as well as an empty reader. The hints go
    // with every read.
    for (ComPtr<IMFrame_I> frame; client.TryRead(reader, frame, 0, hints) == S_OK;) {
      const bool marked = FrameGetTimes(frame.Get()).flags & kStreamBreak;
      taken += Format(L"%I64d%ws ", NumberOf(frame.Get()), marked ? L"!" : L"");
    }
    return taken;
  }

  HRESULT Request(ReaderId reader, int64_t timeout = 0, const wchar_t* hints = nullptr) {
    ComPtr<IMFrame_I> frame;
    return client.TryRead(reader, frame, timeout, hints);
  }

  // Holds no reference to the source.
  std::future<HRESULT> WaitingRequest(ReaderId reader) {
    // StartOnRead raises this count at its end, so once it has moved, the call is past starting
    // the device. Another request at the same moment would satisfy the wait too early.
    const int before = source->requests;
    auto request =
        InBackground([reader, reading = static_cast<IZDSource_I*>(source.Get())]() mutable {
          ComPtr<IMFrame_I> frame;
          return reading->ClientGetFrameEx(&reader, frame.Put(), kPatience, nullptr);
        });
    EXPECT_TRUE(WaitUntil([&] { return source->requests > before; }));
    return request;
  }
};

TEST_F(Reader, KeepsTheNewestFramesAndMarksEveryGap) {
  // This reader holds three frames and the sync reader one. After puts 1 to 5 the first has lost 1
  // and 2, the second 1 to 4, and the next frame of each bears the mark. The sync hint is found
  // inside a longer text and in other letter case.
  const ReaderId buffered = client.OpenReader();
  const ReaderId sync = client.CreateReader(L"a SYNC_reader");
  PutRange(1, 5);
  EXPECT_EQ(Drain(buffered), L"3! 4 5 ");
  EXPECT_EQ(Drain(sync), L"5! ");

  PutRange(6, 7);
  EXPECT_EQ(Drain(buffered), L"6 7 ");
  EXPECT_EQ(Drain(sync), L"7! ");

  PutRange(8, 10);
  // The flush skips 8 and 9, so 10 is marked. With just one frame waiting, as for 11, it skips
  // nothing and leaves no mark.
  EXPECT_EQ(Drain(buffered, L"flush_reader"), L"10! ");
  PutRange(11, 11);
  EXPECT_EQ(Drain(buffered, L"flush_reader"), L"11 ");
}

TEST_F(Reader, FirstFrameIsMarkedWhateverWasDroppedBeforeIt) {
  // With one frame nothing is dropped, yet the mark is there: a new reader's first frame counts as
  // a break by itself.
  for (const int64_t frames : {1, 2, 3}) {
    const ReaderId sync = client.CreateReader(kHintSyncReader);
    PutRange(1, frames);
    EXPECT_EQ(Drain(sync), Format(L"%I64d! ", frames));
  }
}

TEST_F(Reader, HandsOutAStampedCopyAndCopiesNothingOnPut) {
  const ReaderId reader = client.OpenReader();
  // A second reader that never reads. If a put copied for each reader, the count below would rise
  // by more than one.
  client.OpenReader();
  const uint8_t pixels[] = {1, 2, 3, 4};
  const auto original =
      MakeFrame({.picture = pixels, .audio = {2, 48000, 16}, .times = TimesOfFrame(1)});

  auto request = InBackground([&] { return client.Read(reader); });
  ASSERT_TRUE(WaitUntil([&] { return source->requests > 0; }));
  ASSERT_TRUE(IsBlocked(request));
  const int64_t copiesBefore = core.Counts().pictureCopies;
  ASSERT_OK(source->PutFrameUnknown(original.As<IPublicFrame>().Get()));
  const auto copy = request.get();

  EXPECT_EQ(core.Counts().pictureCopies, copiesBefore + 1);
  EXPECT_NE(FramePicture(copy.Get()).data(), FramePicture(original.Get()).data());
  EXPECT_TRUE(Snapshot(copy).picture == Snapshot(original).picture);
  // 1920 samples are a twenty-fifth of a second at 48000 Hz, and two channels of 16 bits take 4
  // bytes per sample.
  EXPECT_EQ(Snapshot(copy).sound.size(), 1920U * 4);
  // The break mark belongs on the reader's copy, since other readers share the original.
  EXPECT_EQ(FrameGetTimes(original.Get()).flags, 0U);
  EXPECT_GE(FrameGetNamedValue(copy.Get(), kValueTimeSincePut), 0);
  EXPECT_GE(FrameGetNamedValue(copy.Get(), kValueTimeWaited), 0);
}

TEST_F(Reader, FailedCopyIsReportedAndBreaksTheStream) {
  const ReaderId reader = client.OpenReader();
  PutRange(1, 1);
  EXPECT_EQ(Drain(reader), L"1! ");
  PutRange(2, 4);
  core.Fail(CoreCall::Copy, {.result = E_OUTOFMEMORY, .times = 1});
  // The failed read uses up frame 2, so the next one is 3 with a mark, although no frame was
  // dropped for lack of room.
  EXPECT_HR(Request(reader), E_OUTOFMEMORY);
  EXPECT_EQ(Drain(reader), L"3! 4 ");
}

TEST_F(Reader, TimesOutNoSoonerThanAsked) {
  // Pairs of timeout and least time spent, the bound a little lower to allow for clock error. A
  // timeout of -1 is not endless for a read; it also ends in kErrorTimeout.
  const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {300'000, 250'000}, {-1, 9'500'000}};
  for (const auto& [timeout, atLeast] : cases) {
    const PreciseClock clock;
    EXPECT_HR(Request(kNoReader, timeout), kErrorTimeout);
    EXPECT_GE(ClockNow(clock), atLeast);
  }
}

TEST_F(Reader, FirstRequestStartsAndLastRemovalCloses) {
  const ReaderId first = client.CreateReader();
  // Creating a reader leaves the device alone; the first request starts it. A failed start is
  // tried again by the next request, which brings starts to 2.
  EXPECT_EQ(source->starts, 0);
  source->startResult = kErrorNoDevice;
  EXPECT_HR(Request(first), kErrorNoDevice);
  source->startResult = S_OK;
  EXPECT_HR(Request(first), kErrorTimeout);
  ReaderId second = kNoReader;
  EXPECT_HR(source->ClientOpenReader(&second), S_FALSE);
  EXPECT_EQ(source->starts, 2);

  EXPECT_HR(client.RemoveReader(first), S_FALSE);
  EXPECT_EQ(source->State(), ObjectState::Capturing);
  // Removal by hint succeeds without a frame, even with a timeout of 0. As this was the last
  // reader, the device closes, and the put after it finds nobody.
  EXPECT_OK(Request(second, 0, L"Remove_Reader"));
  EXPECT_EQ(source->State(), ObjectState::Closed);
  EXPECT_HR(Put(1), S_FALSE);
}

TEST_F(Reader, RequestOvertakenByTheLastRemovalLeavesTheDeviceClosed) {
  const ReaderId reader = client.OpenReader();
  // Runs after the request has found its reader but before the base class starts the device. The
  // result is therefore E_ABORT, not kErrorNotFound.
  source->onRequest = [&] { EXPECT_OK(client.RemoveReader(reader)); };
  EXPECT_HR(Request(reader, kPatience), E_ABORT);
  EXPECT_EQ(source->State(), ObjectState::Closed);
}

TEST_F(Reader, ReaderThatOpensBeforeTheLastRemovalClosesKeepsTheDeviceRunning) {
  const ReaderId leaving = client.OpenReader();
  // Stops the removal halfway: its reader is already gone, but it cannot close the device before
  // it gets this lock. A reader opened in that gap has to be noticed, so the removal returns
  // S_FALSE and nothing is started twice.
  std::unique_lock lock(source->ObjectLock());
  auto removal = InBackground([&] { return client.RemoveReader(leaving); });
  EXPECT_TRUE(WaitUntil([&] { return !source->HasReaders(); }));
  client.OpenReader();
  lock.unlock();
  EXPECT_HR(removal.get(), S_FALSE);
  EXPECT_EQ(source->State(), ObjectState::Capturing);
  EXPECT_EQ(source->starts, 1);
}

TEST_F(Reader, RequestThatComesAsTheDeviceClosesGetsItStartedAgain) {
  const ReaderId leaving = client.OpenReader();
  std::future<HRESULT> request;
  // Comes before the base class closes. WaitingRequest returns only when the request has passed
  // StartOnRead, so the request saw a running device that then closes under it.
  source->onClose = [&] { request = WaitingRequest(kNoReader); };
  EXPECT_OK(client.RemoveReader(leaving));
  // The hook refers to the local request, so a close during TearDown must not call it.
  source->onClose = nullptr;
  EXPECT_EQ(source->State(), ObjectState::Capturing);
  PutRange(1, 1);
  EXPECT_OK(request.get());
}

TEST_F(Reader, UnknownIdsStartNothingAndIdsAreNeverReused) {
  std::set<ReaderId> ids;
  for (int i = 0; i < 20; ++i) {
    const ReaderId id = client.CreateReader();
    EXPECT_TRUE(ids.insert(id).second);
    EXPECT_OK(client.RemoveReader(id));
  }
  // Every id in the set has been removed, so any of them serves as a stale one.
  ReaderId stale = *ids.begin();
  EXPECT_HR(Request(stale), kErrorNotFound);
  EXPECT_HR(source->OpenReader(&stale), kErrorNotFound);
  EXPECT_HR(client.RemoveReader(stale), kErrorNotFound);
  EXPECT_HR(client.RemoveReader(kNoReader), kErrorNotFound);
  EXPECT_HR(source->OpenReader(nullptr), E_POINTER);
  EXPECT_EQ(source->starts, 0);
}

TEST_F(Reader, ConcurrentFirstRequestsShareOneDefaultReader) {
  for (int round = 0; round < 20; ++round) {
    std::vector<std::future<HRESULT>> requests;
    for (int i = 0; i < 4; ++i)
      requests.push_back(InBackground([&] { return Request(kNoReader); }));
    // Destroying a future from std::async waits for its call, so all four requests are over here.
    requests.clear();
    ASSERT_OK(client.RemoveReader(kNoReader));
    // One removal must be enough. Had two requests each made a default reader, one would be left.
    ASSERT_FALSE(source->HasReaders());
  }
}

TEST_F(Reader, FlagInterfaceHandsOutPublicFrames) {
  const auto flagged = client.As<IMSource>();
  // Succeeds without a frame and leaves a reader behind, so the puts below have somewhere to go.
  EXPECT_OK(flagged->GetFrameEx(nullptr, kPatience, nullptr, 0));
  PutRange(1, 3);
  // With no place for the frame, the call still uses up frame 1; the next one gets 2.
  EXPECT_OK(flagged->GetFrame(0, nullptr, 0));

  ComPtr<IPublicFrame> frame;
  ASSERT_OK(flagged->GetFrame(0, frame.Put(), 0));
  EXPECT_EQ(NumberOf(frame.As<IMFrame_I>().Get()), 2);
  core.Withhold(IID_IPublicFrame);
  EXPECT_HR(flagged->GetFrame(0, frame.Put(), kFlushReader), E_NOINTERFACE);
  EXPECT_OK(flagged->GetFrame(0, frame.Put(), kRemoveReader));
  EXPECT_FALSE(source->HasReaders());
}

TEST_F(Reader, LastFramePropsAreKnownUntilAReaderOpens) {
  AVProps props;
  EXPECT_HR(source->GetLastFrameProps(&props), kErrorEmpty);
  // S_FALSE because nobody reads, yet the properties of the frame are remembered.
  EXPECT_HR(Put(1), S_FALSE);
  EXPECT_OK(source->GetLastFrameProps(&props));
  EXPECT_EQ(props.video.width, 16);
  client.OpenReader();
  EXPECT_HR(source->GetLastFrameProps(&props), kErrorEmpty);

  PutRange(2, 2);
  // The client's object is not a frame. The put accepts it but forgets the last properties.
  EXPECT_OK(source->PutFrameUnknown(client.Object()));
  EXPECT_HR(source->GetLastFrameProps(&props), kErrorEmpty);
}

TEST_F(Reader, WaitingRequestIsAbortedByRemovalAndByDestruction) {
  const ReaderId reader = client.OpenReader();
  auto removed = WaitingRequest(reader);
  // This request must outlive the first removal and end only when the source goes. That works
  // because WaitingRequest holds no reference that would keep the source alive.
  auto orphaned = WaitingRequest(client.OpenReader());
  EXPECT_HR(client.RemoveReader(reader), S_FALSE);
  EXPECT_HR(removed.get(), E_ABORT);
  EXPECT_TRUE(IsBlocked(orphaned));
  ReleaseSource();
  EXPECT_HR(orphaned.get(), E_ABORT);
}

TEST_F(Reader, EndedOrStoppedSourceRefusesFramesUntilAStreamStarts) {
  const ReaderId idle = client.OpenReader();
  PutRange(1, 1);
  // Its reader opens after frame 1 was put, so it has nothing to read and blocks.
  auto request = WaitingRequest(client.OpenReader());
  source->SignalEndOfStream();
  EXPECT_HR(request.get(), kErrorEndOfMedia);
  EXPECT_HR(Put(2), VFW_E_WRONG_STATE);
  // A break alone starts a new stream, but not together with the stopped flag. Frames from before
  // the end can still be read.
  EXPECT_HR(Put(2, kStreamBreak | kStreamStopped), VFW_E_WRONG_STATE);
  EXPECT_EQ(Drain(idle), L"1! ");
  EXPECT_OK(Put(3, kStreamBreak));
  EXPECT_EQ(Drain(idle), L"3! ");

  source->SignalReaders();
  EXPECT_HR(Put(4), VFW_E_WRONG_STATE);
  // After SignalReaders a new reader is enough to let frames in again, without a break flag.
  client.CreateReader();
  EXPECT_OK(Put(5));
}

TEST_F(Reader, ClientsComeAndGoWhileFramesFlow) {
  client.Set(L"pull_mode.put_wait", L"2");
  std::atomic<bool> running = true;
  auto producer = InBackground([&] {
    for (int64_t number = 0; running; ++number) Put(number);
  });
  const auto visit = [&] {
    for (int round = 0; round < 25; ++round) {
      const ReaderId reader = client.CreateReader(round % 2 ? kHintSyncReader : nullptr);
      const int64_t first = NumberOf(client.Read(reader).Get());
      const auto second = client.Read(reader);
      const bool marked = FrameGetTimes(second.Get()).flags & kStreamBreak;
      // Holds for both kinds of reader at any speed: the second frame is marked exactly when it
      // does not directly follow the first.
      EXPECT_EQ(marked, NumberOf(second.Get()) != first + 1);
      // S_OK or S_FALSE, depending on whether another visitor still has a reader.
      EXPECT_TRUE(SUCCEEDED(client.RemoveReader(reader)));
    }
  };
  for (auto& visitor : std::array{InBackground(visit), InBackground(visit), InBackground(visit)}) {
    visitor.get();
  }
  // Only now may the producer stop, as the visitors need its frames. Its future then waits for it,
  // while running still exists.
  running = false;
}

TEST_F(Reader, StartNeedsADeviceAndCloseEndsTheReceiversInput) {
  const auto control = client.As<IMObject_I>();
  const auto receiver = MakeObject<ReceiverRecorder>();
  source->Configuration().Clear();
  EXPECT_HR(control->StartObject(receiver.Get()), E_UNEXPECTED);

  source->Configuration().Set(kVideoDeviceName, L"A");
  // Starts the device without a receiver; the next call adds one and does not start it again.
  EXPECT_OK(control->StartObject(nullptr));
  EXPECT_OK(control->StartObject(receiver.Get()));
  EXPECT_EQ(source->starts, 1);
  EXPECT_EQ(source->State(), ObjectState::Capturing);

  EXPECT_OK(client.As<IZDDevice>()->CloseDevice());
  EXPECT_OK(control->CloseObject());
  // Two closes in a row give the receiver one flush and one end.
  EXPECT_EQ(receiver->Entries(), (Texts{L"FlushInput(test, 0)", L"EndOfInput(test, 0)"}));
}

using ClientProcess = SourceFixture;

TEST_F(ClientProcess, RegistrationsAreCounted) {
  const uint32_t self = GetCurrentProcessId();
  HANDLE gone = nullptr;
  EXPECT_HR(source->CheckClientProcesses(&gone), S_FALSE);
  EXPECT_OK(source->AddClientProcess(self));
  // S_FALSE tells that the process was known already. The count is now 2, so the event is set by
  // the second removal, not the first.
  EXPECT_HR(source->AddClientProcess(self), S_FALSE);
  EXPECT_OK(source->RemoveClientProcess(self));
  ASSERT_OK(source->CheckClientProcesses(&gone));
  EXPECT_EQ(WaitForSingleObject(gone, 0), DWORD{WAIT_TIMEOUT});
  EXPECT_OK(source->RemoveClientProcess(self));
  EXPECT_EQ(WaitForSingleObject(gone, 0), WAIT_OBJECT_0);
  EXPECT_HR(source->RemoveClientProcess(self), kErrorNotFound);

  constexpr uint32_t kNoSuchProcess = 0x7FFFFFF0;
  EXPECT_OK(source->AddClientProcess(kNoSuchProcess));
  // A process that does not exist can be registered, but it does not count as a client that is
  // present.
  EXPECT_HR(source->CheckClientProcesses(nullptr), S_FALSE);
}

TEST_F(ClientProcess, WatchdogNoticesAnEndedProcess) {
  STARTUPINFOW startup{.cb = sizeof(startup)};
  // The child is this test program, suspended so that it runs none of its code and lives until it
  // is terminated.
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(ModulePath(nullptr).c_str(), nullptr, nullptr, nullptr, FALSE,
                             CREATE_SUSPENDED, nullptr, nullptr, &startup, &child));
  const UniqueHandle process(child.hProcess);
  const UniqueHandle thread(child.hThread);

  HANDLE gone = nullptr;
  EXPECT_OK(source->AddClientProcess(child.dwProcessId));
  EXPECT_OK(source->CheckClientProcesses(&gone));
  TerminateProcess(process.Get(), 0);
  EXPECT_EQ(WaitForSingleObject(gone, kPatienceMilliseconds), WAIT_OBJECT_0);
}

TEST_F(ClientProcess, RunningWatchdogEndsWithTheSource) {
  // Left registered on purpose. The check is in TearDown, which waits for the module lock to go
  // after the source is released.
  EXPECT_OK(source->AddClientProcess(GetCurrentProcessId()));
}

}  // namespace
}  // namespace zd::test
