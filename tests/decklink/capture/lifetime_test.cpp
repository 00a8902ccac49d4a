/*
 * Checks that capture starts, fails, recovers and ends without leaving anything behind, also when
 * clients and the driver's thread meet. A test plays the driver by stepping the simulated input,
 * plants failures in named driver calls, or hooks a call to force a particular interleaving. Reads
 * and StartObject both start the source; a close or the removal of the last reader stops it. Since
 * the card refers to the source while it runs, releasing the client is not enough to end a
 * capture.
 */
#include "tests/decklink/capture/capture_fixture.h"
#include "tests/support/loaded_module.h"
#include "tests/support/recorders.h"

#include <future>
#include <thread>

namespace zd::test {
namespace {

using enum DisplayMode;

// The top bit makes this a failure code, and the odd value shows that a result was passed on
// unchanged instead of being replaced by a general one.
constexpr auto kPlanted = static_cast<HRESULT>(0x8000BEEF);

class CaptureLifetime : public CaptureTest {
 protected:
  // Callable once the test has let go of its own frames, since a held one would count as left
  // over. The card count must match the installed cards, or an index would be out of range or a
  // card go unchecked.
  void ReleaseAndExpectNothingLeft(size_t cards = 1) {
    source.Release();
    for (size_t i = 0; i < cards; ++i) {
      EXPECT_EQ(Input(i).State(), kIdle);
      EXPECT_FALSE(Card(i).Deck().HasCallback());
      EXPECT_EQ(Card(i).References(), 0);
      EXPECT_EQ(Card(i).LiveObjects(), 0);
    }
    EXPECT_EQ(core.LiveFrames(), 0);
    EXPECT_TRUE(ModuleCanUnload());
  }
};

TEST_F(CaptureLifetime, RunsFromTheFirstReaderToTheLast) {
  Start(Pal);
  const ReaderId sync = source.CreateReader(kHintSyncReader);
  Input().Step(5);
  // Five pictures arrive but the queue keeps the last three, numbers 2 to 4. The first one taken
  // carries the break flag because 0 and 1 were dropped before it.
  for (uint32_t number = 2; number < 5; ++number) {
    const FrameSnapshot got = Snapshot(Take());
    EXPECT_EQ(PictureNumber(got), number);
    EXPECT_EQ(got.times.flags & kStreamBreak, number == 2);
  }
  EXPECT_FALSE(Take());
  EXPECT_EQ(PictureNumber(Snapshot(source.Read(sync))), 4u);

  // A picture that waits for its sound holds a buffer, which the close must not wait for.
  Input().SetScript([](sim::Arrival& next) { next.audio = false; });
  Input().Step();
  // Checked at the moment of stopping: the waiting picture must have been given back by then, not
  // merely after the close.
  Log().OnCall("Input.StopStreams", [&] { EXPECT_EQ(Card().LiveObjects(), 0); });
  // S_FALSE because another reader remains; removing that one below is what ends the capture.
  EXPECT_HR(source.RemoveReader(reader), S_FALSE);
  EXPECT_OK(source.RemoveReader(sync));
  ReleaseAndExpectNothingLeft();
}

TEST_F(CaptureLifetime, StartingAgainOnlyReplacesTheReceiver) {
  const auto receiver = MakeObject<ReceiverRecorder>();
  const auto control = source.As<IMObject_I>();
  Start(Ntsc);
  Next();
  ASSERT_OK(control->StartObject(receiver.Get()));
  // No break flag here: starting a running source with a receiver leaves the stream as it is.
  // SetObjectReceiver below does mark a break, but the card is still enabled just once.
  EXPECT_EQ(Next().times.flags, kLiveFrame);
  ASSERT_OK(control->SetObjectReceiver(receiver.Get(), FALSE));
  EXPECT_EQ(Next().times.flags, kLiveFrame | kStreamBreak);
  EXPECT_EQ(Enables().size(), 1u);

  Close();
  EXPECT_EQ(receiver->Entries(), (Texts{L"FlushInput(decklink, 0)", L"EndOfInput(decklink, 0)"}));
}

TEST_F(CaptureLifetime, AFailedStartIsReportedUndoneAndCanBeRetried) {
  for (const char* call : {"Input.EnableVideoInput", "Input.SetCallback", "Input.EnableAudioInput",
                           "Input.StartStreams"}) {
    SCOPED_TRACE(call);
    Install({sim::CardProfile{}});
    Log().Fail(call, {.result = kPlanted});
    ComPtr<IMFrame_I> frame;
    reader = source.CreateReader();
    EXPECT_HR(StartObject(), kPlanted);
    // A read tries to start the source as well, so it meets the same planted failure and reports
    // the same code.
    EXPECT_HR(source.TryRead(reader, frame), kPlanted);
    EXPECT_EQ(Input().State(), kIdle);

    Log().Mend(call);
    // The timeout is the good result: the start has now worked, and no picture has been stepped in
    // yet.
    EXPECT_HR(source.TryRead(reader, frame), kErrorTimeout);
    EXPECT_EQ(PictureNumber(Next()), 0u);
  }
}

TEST_F(CaptureLifetime, RecoversFromAFailureOfAnyDriverCall) {
  // Two runs, so that what a close leaves behind meets the next start.
  const auto exercise = [&] {
    // Ancillary data capture is switched on so that the driver calls it needs are among those that
    // get to fail.
    source.SetDevice(0, DeviceType::Video, L"vanc.capture=true vanc.capture_cc=true");
    for (const DisplayMode signal : {Pal, Ntsc}) {
      Input().SetSignal({.mode = signal});
      StartObject();
      Input().Step(2);
      Close();
    }
  };
  Log().Clear();
  // A run without failures records which driver calls occur. The set below reduces them to
  // distinct names, so a newly used call is covered without a change here.
  exercise();
  const std::vector<std::string> order = Log().Order();
  for (const std::string& call : std::set(order.begin(), order.end())) {
    SCOPED_TRACE(call);
    Install({sim::CardProfile{}});
    // Without a limit the call keeps failing until it is mended, through both starts and closes of
    // the exercise. Its results are ignored, since which steps fail depends on the call.
    Log().Fail(call);
    exercise();
    Log().Mend(call);

    Start(Pal);
    const FrameSnapshot got = Next();
    // The numbers themselves are not compared, because the exercise has already stepped this
    // input.
    EXPECT_TRUE(PictureNumber(got) && ToneNumber(got));
    source.RemoveReader(reader);
    EXPECT_EQ(Input().State(), kIdle);
  }
}

TEST_F(CaptureLifetime, CopiesWhenTheCardRefusesTheAllocator) {
  Log().Fail("Input.SetVideoInputFrameMemoryAllocator");
  Start(Pal);
  EXPECT_EQ(PictureNumber(Next()), 0u);
}

TEST_F(CaptureLifetime, AfterARefusedFormatChangeTheNextReadStartsAgain) {
  Start(Pal);
  // Planted after the start, so it hits the restart that the switch from NTSC to PAL needs.
  Log().Fail("Input.StartStreams", {.times = 1});
  Input().Step();
  EXPECT_EQ(Input().State(), kIdle);
  EXPECT_FALSE(Take());
  // Picture 0 was spent on the failed change; this read starts the source again and gets the next
  // one.
  EXPECT_EQ(PictureNumber(Next()), 1u);
}

TEST_F(CaptureLifetime, ASecondSourceDoesNotDisturbTheCardsUser) {
  Client second(CLSID_ZDLiveBMD);
  Start(Pal);
  EXPECT_HR(second.As<IMObject_I>()->StartObject(nullptr), E_ACCESSDENIED);
  // Closing a source that never got the card must not stop the one that has it.
  second.As<IZDDevice>()->CloseDevice();
  second.Release();
  EXPECT_EQ(PictureNumber(Next()), 0u);
}

TEST_F(CaptureLifetime, AReleasedSourceLivesOnUntilItsInputEnds) {
  sim::CardProfile withoutDeck;
  withoutDeck.attributes.erase(decklink::Attribute::SerialPort);
  Install({withoutDeck});
  Start(Pal);
  source.Release();
  // All three pictures are still accepted, because the running input keeps the source alive
  // without a client.
  EXPECT_EQ(Input().Step(3), 3);
  EXPECT_EQ(Input().State(), kRunning);

  // This takes the last reference away within the driver's callback.
  Input().SetSignal({.mode = Hd720p50});
  Log().Fail("Input.EnableVideoInput");
  Input().Step();
  ReleaseAndExpectNothingLeft();
}

TEST_F(CaptureLifetime, AFormatChangeGivesWayToAClose) {
  Start(Pal);
  // The client holds the object lock from here, and goes on to wait for the driver's thread.
  std::future<int> tick;
  Log().OnCall("Input.StopStreams", [&] {
    // Later stops must not launch another step and overwrite the future.
    if (tick.valid()) return;
    tick = std::async(std::launch::async, [&] { return Input().Step(); });
    // Waits while the close is under way. A format change that insisted on the object lock would
    // never finish, and the test would hang here.
    tick.wait();
  });
  EXPECT_OK(Close());
  // Just the initial enable: the PAL picture arrived, but the change to PAL was given up.
  EXPECT_EQ(Enables(), Calls{Enabled(Ntsc)});
  EXPECT_EQ(Input().State(), kIdle);
  // The hook refers to the local future, so it is removed before that goes out of scope.
  Log().OnCall("Input.StopStreams", nullptr);
}

TEST_F(CaptureLifetime, AFormatChangeWaitsForAStartThatIsUnderWay) {
  std::future<int> tick;
  Log().OnCall("Deck.SetCallback", [&] {
    if (tick.valid()) return;
    tick = std::async(std::launch::async, [&] { return Input().Step(); });
    // Waits until the picture has reached the source, not until the step ends: the format change
    // waits for this start, so waiting for it here would block both.
    EXPECT_TRUE(WaitUntil([&] { return Card().LiveObjects() > 0; }));
  });
  Start(Pal);
  tick.wait();
  EXPECT_EQ(Enables(), (Calls{Enabled(Ntsc), Enabled(Pal)}));
  EXPECT_TRUE(Take());
  Log().OnCall("Deck.SetCallback", nullptr);
}

TEST_F(CaptureLifetime, APacedCaptureLosesNothingAndACloseEndsItsWait) {
  // The long wait makes the driver's thread stand still until pictures are read, so that stepping
  // faster than the reader loses none.
  source.SetDevice(0, DeviceType::Video, L"pull_mode.put_wait=2 pull_mode.wait_till_get=600000");
  reader = source.CreateReader(kHintSyncReader);
  Input().SetSignal({.mode = Ntsc});
  ASSERT_OK(StartObject());
  Next();
  auto card = std::async(std::launch::async, [&] { return Input().Step(100); });
  for (uint32_t number = 1; number < 10; ++number) {
    EXPECT_EQ(PictureNumber(Snapshot(source.Read(reader))), number);
  }
  // The card still has pictures to deliver and nobody reads any more; unless the close ends its
  // wait, the wait for the card below would last very long.
  EXPECT_OK(Close());
  card.wait();
}

TEST_F(CaptureLifetime, SurvivesFormatChangesAgainstEveryKindOfClient) {
  constexpr int kRounds = 1000;
  Install({{}, {}});
  // A raw pointer that stays valid because the source is held until the threads have been joined.
  const auto list = source.As<IMDevice_I>().Get();
  const std::function<void(int)> clients[] = {
      [&](int) { Close(); },
      [&](int) {
        ReaderId own = kNoReader;
        source.As<IMSource_I>()->OpenReader(&own);
        ComPtr<IMFrame_I> frame;
        source.TryRead(own, frame, kTicksPerMillisecond);
        source.RemoveReader(own);
      },
      [&](int turn) { source.SetDevice(turn % 2); },
      [&](int) {
        const Bstr xml(L"<device name='Simulated Card (2)'/>");
        list->SetDeviceListConfig(Bstr(L"video").Get(), xml.Get(), nullptr);
      },
      [&](int turn) { source.Set(L"line-in", turn % 2 ? L"sdi" : L"hdmi"); },
      [&](int turn) { ChooseInput(turn % 8 ? eMVF_Custom : eMVF_PAL); },
  };
  {
    // The inner block matters: leaving it asks the threads to stop and joins them, so no client is
    // active during the final close and checks.
    std::vector<std::jthread> threads;
    for (const auto& act : clients) {
      threads.emplace_back([&](const std::stop_token& stop) {
        for (int turn = 0; !stop.stop_requested(); ++turn) {
          act(turn);
          Sleep(2);
        }
      });
    }
    for (int round = 0; round < kRounds; ++round) {
      // Starts in each round because the clients keep closing the source and switching its card.
      // Both cards are stepped, as either may be the current one.
      StartObject();
      for (const size_t card : {0, 1}) {
        Input(card).SetSignal({.mode = round % 2 ? Pal : Ntsc2398, .wholePicture = false});
        Input(card).Step(2);
      }
    }
  }
  Close();
  // Results during the rounds are ignored; the proof is that everything ends idle and released on
  // both cards.
  ReleaseAndExpectNothingLeft(2);
}

}  // namespace
}  // namespace zd::test
