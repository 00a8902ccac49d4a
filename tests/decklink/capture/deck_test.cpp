/*
 * Drives the deck control interface of a capture source against a simulated card and compares the
 * calls that reach the card's deck with those that were asked for. A command goes from the source
 * to the deck, whose log keeps its name and integer arguments; reports go the other way, from the
 * deck's callback to advised event sinks. The interface can be queried at any time, but its
 * methods answer E_NOINTERFACE until the source has started and again after its close. Most tests
 * therefore start the source and open the deck first.
 */
#include "interfaces/deck_control.h"
#include "platform/com/handle.h"
#include "tests/decklink/capture/capture_fixture.h"
#include "tests/support/recorders.h"

namespace zd::test {
namespace {

using enum DisplayMode;
using decklink::DeckError;
using decklink::DeckEvent;
using decklink::DeckState;

class CaptureDeck : public CaptureTest {
 protected:
  // The reference holds no count of its own: the temporary interface pointer is gone on return,
  // and the fixture's source keeps the object alive.
  IMDeckControl& Deck() const { return *source.As<IMDeckControl>(); }
  // A failing ASSERT_OK leaves just this helper, so the calling test still goes on to its own
  // checks.
  void StartAndOpen() {
    Start();
    ASSERT_OK(Deck().Open(FALSE, nullptr));
  }
};

TEST_F(CaptureDeck, IsAttachedFromTheStartToTheCloseAndAcrossDetectedFormats) {
  // Starts at 1 so that the check below can tell an untouched variable from one that was set to a
  // result.
  DeckCode error = 1;
  EXPECT_HR(Deck().Play(&error), E_NOINTERFACE);
  // The missing deck is noticed before the null pointer; with an open deck the same call gives
  // E_INVALIDARG.
  EXPECT_HR(Deck().GetPreroll(nullptr), E_NOINTERFACE);
  EXPECT_EQ(error, 1u);

  Start(Hd1080p25);
  ASSERT_OK(Deck().Open(TRUE, &error));
  EXPECT_EQ(error, kDeckNoError);
  // The first open came before a picture was seen and used the initial NTSC rate, 30000/1001. This
  // read brings the detected 25 fps format, so the second open logs 25/1. The last number is the
  // flag passed to Open.
  Next();
  EXPECT_OK(Deck().Play(nullptr));
  Deck().Close(TRUE);
  Deck().Open(FALSE, nullptr);
  EXPECT_EQ(Log().Calls("Deck.Open"), (Calls{{30000, 1001, 1}, {25, 1, 0}}));

  Close();
  EXPECT_FALSE(Card().Deck().IsOpen());
  EXPECT_HR(Deck().Play(nullptr), E_NOINTERFACE);
  // Without a serial port there is no deck to attach, so even a started source refuses.
  Card().Change(
      [](sim::CardProfile& card) { card.attributes.erase(decklink::Attribute::SerialPort); });
  Start();
  EXPECT_HR(Deck().Open(FALSE, nullptr), E_NOINTERFACE);
}

TEST_F(CaptureDeck, EachCommandReachesTheDeckAndReportsItsError) {
  StartAndOpen();
  IMDeckControl& deck = Deck();
  DeckCode error = 0;
  const FrameTimecode at = {23, 59, 58, 24};
  // Each row pairs a call with the arguments the log should show. A timecode travels as two hex
  // digits per field, so 23:59:58:24 becomes 0x23595824, and a null timecode becomes 0xFFFFFFFF.
  // Speeds are logged in thousandths: -0.5 gives -500 and 2 gives 2000.
  const struct {
    const char* name;
    sim::Arguments arguments;
    std::function<HRESULT()> give;
  } commands[] = {
      {"Deck.Play", {}, [&] { return deck.Play(&error); }},
      {"Deck.Stop", {}, [&] { return deck.Stop(&error); }},
      {"Deck.TogglePlayStop", {}, [&] { return deck.TogglePlayStop(&error); }},
      {"Deck.Eject", {}, [&] { return deck.Eject(&error); }},
      {"Deck.GoToTimecode", {0x23595824}, [&] { return deck.GoToTimecode(&at, &error); }},
      {"Deck.GoToTimecode", {0xFFFFFFFF}, [&] { return deck.GoToTimecode(nullptr, &error); }},
      {"Deck.FastForward", {1}, [&] { return deck.FastForward(TRUE, &error); }},
      {"Deck.Rewind", {0}, [&] { return deck.Rewind(FALSE, &error); }},
      {"Deck.StepForward", {}, [&] { return deck.StepForward(&error); }},
      {"Deck.StepBack", {}, [&] { return deck.StepBack(&error); }},
      {"Deck.Jog", {-500}, [&] { return deck.Jog(-0.5, &error); }},
      {"Deck.Shuttle", {2000}, [&] { return deck.Shuttle(2, &error); }},
      {"Deck.StartExport", {1, 2, 3}, [&] { return deck.StartExport(1, 2, 3, &error); }},
      {"Deck.StartCapture", {1, 4, 5}, [&] { return deck.StartCapture(TRUE, 4, 5, &error); }},
      {"Deck.CrashRecordStart", {}, [&] { return deck.CrashRecordStart(&error); }},
      {"Deck.CrashRecordStop", {}, [&] { return deck.CrashRecordStop(&error); }},
  };
  for (const DeckError planted : {DeckError::None, DeckError::NoTapeInDeck}) {
    Card().Deck().SetScript({.error = planted});
    for (const auto& [name, arguments, give] : commands) {
      SCOPED_TRACE(name);
      // Two rows share the name Deck.GoToTimecode, so without clearing, the second would also find
      // the call of the first.
      Log().Clear();
      error = 0;
      // A deck error turns the result into E_FAIL, while the precise code comes back through the
      // error argument.
      EXPECT_HR(give(), planted == DeckError::None ? S_OK : E_FAIL);
      EXPECT_EQ(error, static_cast<DeckCode>(planted));
      EXPECT_EQ(Log().Calls(name), Calls{arguments});
    }
  }
}

TEST_F(CaptureDeck, AnswersQuestionsAndChecksWhereToPutTheAnswers) {
  StartAndOpen();
  IMDeckControl& deck = Deck();
  const FrameTimecode at = {1, 2, 3, 4};
  // These results go unchecked because the values are read back below; the simulated deck is at
  // the requested timecode at once.
  deck.GoToTimecode(&at, nullptr);
  deck.SetPreroll(5);
  deck.SetCaptureOffset(-2);
  deck.SetExportOffset(3);
  EXPECT_OK(deck.SetStandby(TRUE));

  FrameTimecode timecode;
  Bstr text;
  uint32_t preroll = 0, flags = 0;
  std::array<int32_t, 3> offsets = {};
  uint16_t id = 0;
  DeckCode mode = 0, state = 0;
  EXPECT_OK(deck.GetTimecode(&timecode, nullptr));
  EXPECT_OK(deck.GetTimecodeString(text.Put(), nullptr));
  EXPECT_OK(deck.GetPreroll(&preroll));
  EXPECT_OK(deck.GetCaptureOffset(&offsets[0]));
  EXPECT_OK(deck.GetExportOffset(&offsets[1]));
  EXPECT_OK(deck.GetManualExportOffset(&offsets[2]));
  EXPECT_OK(deck.GetDeviceID(&id, nullptr));
  EXPECT_OK(deck.GetCurrentState(&mode, &state, &flags));
  EXPECT_EQ(timecode, at);
  EXPECT_EQ(text.View(), L"01:02:03:04");
  EXPECT_EQ(preroll, 5u);
  // The manual export offset has no counterpart among the setters above, so the simulator's
  // constant is expected.
  EXPECT_EQ(offsets, (std::array{-2, 3, sim::DeckControl::kManualExportOffset}));
  EXPECT_EQ(id, sim::DeckControl::kDeviceId);
  EXPECT_EQ(DeckState{state}, DeckState::Still);

  // From here the log has to stay empty, which proves that a null output is refused before the
  // driver is called. The error code argument is different: null is accepted there, as the
  // successful calls above show.
  Log().Clear();
  EXPECT_HR(deck.GetCurrentState(&mode, nullptr, &flags), E_INVALIDARG);
  EXPECT_HR(deck.GetPreroll(nullptr), E_INVALIDARG);
  EXPECT_HR(deck.GetTimecode(nullptr, nullptr), E_POINTER);
  EXPECT_HR(deck.GetTimecodeString(nullptr, nullptr), E_POINTER);
  EXPECT_HR(deck.GetDeviceID(nullptr, nullptr), E_POINTER);
  EXPECT_TRUE(Log().Order().empty());
}

TEST_F(CaptureDeck, ALongReplyIsCutToTheCapacityAndKeepsItsSize) {
  StartAndOpen();
  Card().Deck().SetScript({.reply = {1, 2, 3, 4, 5, 6}});
  const uint8_t command[] = {0x61, 0x20};
  uint32_t size = 0;
  // One byte longer than the capacity of 4 that is passed on; the 0xEE in the last place would
  // reveal a write beyond it.
  Bytes reply(5, 0xEE);
  ASSERT_OK(Deck().SendCommand(2, command, &size, reply.data(), 4, nullptr));
  // The size is that of the full reply, 6, although 4 bytes were copied. A caller can compare it
  // with the capacity to notice the cut.
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(reply, (Bytes{1, 2, 3, 4, 0xEE}));
  EXPECT_EQ(Log().Calls("Deck.SendCommand"), (Calls{{0x61, 0x20}}));

  uint8_t* block = nullptr;
  ASSERT_OK(Deck().SendCommandAlloc(2, command, &size, &block, 4, nullptr));
  const CoTaskMemPtr<uint8_t> owner(block);
  // The block spans the reported 6 bytes, so reading up to size stays inside it; the 2 bytes
  // beyond the capacity are zero.
  EXPECT_EQ(Bytes(block, block + size), (Bytes{1, 2, 3, 4, 0, 0}));

  EXPECT_HR(Deck().SendCommand(2, command, &size, reply.data(), -1, nullptr), E_INVALIDARG);
  EXPECT_HR(Deck().SendCommand(2, command, &size, nullptr, 4, nullptr), E_POINTER);
}

TEST_F(CaptureDeck, ReportsBecomeEventsAlsoAfterAFormatChange) {
  const auto sink = MakeObject<EventRecorder>();
  sink->Advise(source.Object());
  StartAndOpen();
  // Reading a picture makes the source switch to the detected format, and the deck's callback has
  // to outlast that restart.
  Next();
  ASSERT_OK(Deck().Abort());
  Card().Deck().Notify([](IDeckLinkDeckControlStatusCallback& callback) {
    callback.TimecodeUpdate(0x01020304);
    callback.VTRControlStateChanged(DeckState::Playing, DeckError::None);
    callback.DeckControlEventReceived(DeckEvent{}, DeckError{});
    callback.DeckControlStatusChanged(1, 0xF);
  });

  // The first entry stems from Abort, the others from Notify in the order of its calls. The
  // value-initialized event and error have no text of their own and yield the placeholders.
  const Texts expected = {
      L"DeckControlEventReceived: event=Aborted, error=UserAbortError",
      L"TimecodeUpdate: 01:02:03:04", L"VTRControlStateChanged: new state=Playing, error=NoError",
      L"DeckControlEventReceived: event=###getTextForDeckEvent###, error=###getTextForDeckError###",
      L"DeckControlStatusChanged:  flags='0x00000001' mask='0x0000000F'"};
  // Events may arrive after the calls that caused them, so the entries are read once the expected
  // number is there.
  ASSERT_TRUE(sink->WaitFor(expected.size()));
  Texts events;
  for (const RecordedEvent& event : sink->Entries()) {
    EXPECT_EQ(event.channel, L"DeckControl");
    EXPECT_TRUE(IsEqualObject(event.object, source.Object()));
    events.push_back(event.name + L": " + event.parameter);
  }
  EXPECT_EQ(events, expected);
}

TEST_F(CaptureDeck, WithTheWindowSinksAreCalledInOrderOnTheAdvisingThread) {
  source.Set(L"events.use_window", L"true");
  const auto plain = MakeObject<EventRecorder>();
  const auto first = MakeObject<EventRecorder>(std::vector{IID_IObjectEventSink});
  // This sink is advised last but has to be called first, so the plain sink must still be empty
  // whenever it runs.
  first->onEvent = [&](const RecordedEvent&) { EXPECT_EQ(plain->Count(), 0u); };
  EXPECT_EQ(plain->Advise(source.Object()), 1u);
  // The two kinds of sink get cookies from different ranges, each starting with its own 1.
  EXPECT_EQ(first->Advise(source.Object()), 0x20001u);
  Start();
  Card().Deck().Notify([](auto& callback) { callback.TimecodeUpdate(0x01020304); });

  // With the window, events come as messages to the advising thread. This thread must dispatch
  // them itself while it waits, or neither sink would be called.
  ASSERT_TRUE(WaitUntil([&] {
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
    return plain->Count() > 0;
  }));
  ASSERT_EQ(first->Count(), 1u);
  EXPECT_EQ(plain->Entries().front().thread, GetCurrentThreadId());
}

TEST_F(CaptureDeck, ASynchronousEventsSinkMayCloseTheSource) {
  source.Set(L"on_event.sync", L"true");
  const auto sink = MakeObject<EventRecorder>();
  // Atomic because the sink may run on a thread other than the one that polls it.
  std::atomic<bool> closed = false;
  // Closes from within the event call. If the close waited for that same call to end, the flag
  // would stay false and the wait below would fail.
  sink->onEvent = [&](const RecordedEvent&) { closed = Close() == S_OK; };
  sink->Advise(source.Object());
  Start();
  Card().Deck().Notify([](auto& callback) { callback.TimecodeUpdate(0); });
  ASSERT_TRUE(WaitUntil([&] { return closed.load(); }));
  EXPECT_EQ(Input().State(), kIdle);
}

}  // namespace
}  // namespace zd::test
