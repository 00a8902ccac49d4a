/*
 * Keeps one device class busy from two threads that share a client object. The worker loops in
 * Read or Feed, depending on the role, and tallies the outcomes, while the meddler wakes at random
 * intervals to disturb the same object or swap it for a new one. Current hands out a shared
 * pointer under the lock, so a call in progress keeps its object alive through a swap. A recovery
 * check relies on order: the meddler stops before the settings are rewound, and a parked worker
 * resumes before Recovers counts frames.
 */
#include "tests/soak/station.h"

#include "foundation/video_props.h"
#include "interfaces/results.h"
#include "platform/com/apartment.h"
#include "tests/support/test_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace zd::soak {
namespace {

using test::Client;

constexpr int64_t kReadTimeout = 200 * kTicksPerMillisecond;
constexpr int64_t kPutTimeout = 200 * kTicksPerMillisecond;
constexpr DWORD kPauseAfterFailure = 10;
// How many frames must pass once the faults have ended, and how long that may take.
constexpr int64_t kRecoveryFrames = 5;
constexpr ULONGLONG kRecoveryMilliseconds = 30'000;
// Drawn once per round of the meddler. Its pauses of 10 to 250 ms average about 130, so 0.03 means
// some 33 rounds, or roughly four seconds of pauses, between two replacements.
constexpr double kReplaceChance = 0.03;

constexpr AudioProps kStereo = {.channels = 2, .rate = 48000, .bits = 16};

enum class Action { Toggle, ChooseFormat, ChangeLine, ChangeDevice, ExtraReader, Close };

constexpr Action kSourceActions[] = {Action::Toggle,       Action::ChooseFormat, Action::ChangeLine,
                                     Action::ChangeDevice, Action::ExtraReader,  Action::Close};
constexpr Action kRendererActions[] = {Action::Toggle, Action::ChooseFormat, Action::ChangeDevice,
                                       Action::Close};

void SetToggle(Dice& dice, const Client& client, std::span<const Toggle> toggles) {
  if (toggles.empty()) return;
  const Toggle& toggle = dice.Pick(toggles);
  // The unused tail of the values is filled with null, so the count of the others bounds the draw:
  // for two values and a null, Below(2) picks index 0 or 1. The values must therefore stand at the
  // front, without gaps.
  const auto values = std::ranges::count_if(toggle.values, [](auto* value) { return value; });
  client.Set(toggle.key, toggle.values[dice.Below(values)]);
}

// A listed input format, or none at all.
void ChooseSourceFormat(Dice& dice, const Client& client) {
  const auto formats = client.As<IZDFormat>();
  int32_t count = 0;
  formats->GetVideoFormatCount(FormatListType::Input, &count);
  // -1 stands for no format and is also the only draw when the list is empty. A format that cannot
  // be fetched ends the same way, so unfilled props do not reach SetVideoFormat.
  const int32_t choice = dice.Between(-1, count - 1);
  VideoProps props;
  if (choice < 0 ||
      FAILED(formats->GetVideoFormatAt(FormatListType::Input, choice, &props, nullptr))) {
    formats->SetVideoFormat(FormatListType::Input, nullptr);
    return;
  }
  formats->SetVideoFormat(FormatListType::Input, &props);
}

void ChangeLine(Dice& dice, const Client& client) {
  const test::Texts lines = client.Options(L"line-in");
  if (!lines.empty()) client.Set(L"line-in", dice.Pick(lines));
}

void ChangeDevice(Dice& dice, const Client& client) {
  int32_t count = 0;
  client.As<IZDDevice>()->GetDeviceCount(DeviceType::Video, &count);
  if (count > 0) client.SetDevice(dice.Below(count));
}

// A second client that reads a frame or two and leaves.
void ReadAside(Dice& dice, const Client& client) {
  const ReaderId reader = client.CreateReader(dice.Chance(0.5) ? kHintSyncReader : nullptr);
  for (int i = dice.Between(0, 2); i > 0; --i) {
    ComPtr<IMFrame_I> frame;
    client.TryRead(reader, frame, kReadTimeout);
  }
  client.RemoveReader(reader);
}

// A DeckLink source that captures is held by its card until it is closed, so whichever thread lets
// go of an object last closes it first.
std::shared_ptr<Client> Open(const SoakClass& type) {
  auto client = std::shared_ptr<Client>(new Client(type.id), [](Client* last) {
    last->As<IZDDevice>()->CloseDevice();
    delete last;
  });
  client->SetDevice(type.device);
  return client;
}

}  // namespace

ComPtr<IMFrame_I> RendererFrame(uint32_t format, int64_t number) {
  const VideoProps video = Completed({.format = format});
  return test::MakeFrame(
      {.video = video, .audio = kStereo, .times = test::TimesOfFrame(number, video.rate)});
}

// The threads keep pointers to the posts, and the class is held by reference, so the watchdog and
// the type must outlive the station.
Station::Station(const SoakClass& type, uint64_t seed, size_t index, Watchdog& watchdog)
    : type_(type), client_(Open(type)) {
  Post* const work = &watchdog.Enlist(std::string(type.name) + " client");
  Post* const meddling = &watchdog.Enlist(std::string(type.name) + " meddler");
  worker_ = Thread([this, work] {
    // Declared first, so that COM stays initialised on this thread until Read or Feed has let go
    // of its last reference.
    const ComApartment apartment;
    type_.role == Role::Source ? Read(*work) : Feed(*work);
    work->Leave();
  });
  meddler_ = Thread([this, meddling, dice = Dice(seed, index)] {
    const ComApartment apartment;
    Meddle(*meddling, dice);
    meddling->Leave();
  });
}

std::shared_ptr<Client> Station::Current() {
  const std::scoped_lock lock(lock_);
  return client_;
}

// The old object goes when the last thread that uses it lets go of it.
void Station::Replace() {
  // Opened before the lock is taken, so the worker can still get the current object meanwhile.
  // After the swap, fresh holds the old object; being declared before the lock, it is destroyed
  // after the unlock, so the old device is not closed under the lock.
  auto fresh = Open(type_);
  const std::scoped_lock lock(lock_);
  client_.swap(fresh);
  ++tally_.replacements;
}

void Station::Read(Post& post) {
  std::shared_ptr<Client> client;
  ReaderId reader = kNoReader;
  while (!stopping_) {
    if (Parks(post)) continue;
    // A reader's id belongs to the object that issued it, so a swapped object needs a new reader.
    // The assignment may drop the last reference to the old object and close its device here.
    if (auto current = Current(); current != client) {
      client = std::move(current);
      reader = kNoReader;
    }
    if (reader == kNoReader) {
      post.Enter("ClientOpenReader");
      if (const HRESULT result = client->As<IZDSource_I>()->ClientOpenReader(&reader);
          FAILED(result)) {
        tally_.Failed(result);
        reader = kNoReader;
        Sleep(kPauseAfterFailure);
        continue;
      }
    }
    post.Enter("ClientGetFrameEx");
    ComPtr<IMFrame_I> frame;
    const HRESULT result = client->TryRead(reader, frame, kReadTimeout);
    if (result == S_OK) {
      ++tally_.frames;
      FrameTimes times;
      if (SUCCEEDED(frame->GetTimes(&times)) && (times.flags & kStreamBreak)) ++tally_.breaks;
    } else if (result == kErrorTimeout) {
      ++tally_.timeouts;
    } else {
      tally_.Failed(result);
      post.Enter("ClientRemoveReader");
      client->RemoveReader(reader);
      reader = kNoReader;
      Sleep(kPauseAfterFailure);
    }
  }
}

void Station::Feed(Post& post) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point due = Clock::now();
  for (int64_t number = 0; !stopping_; ++number) {
    if (Parks(post)) continue;
    const uint32_t format = type_.formats[format_ % type_.formats.size()];
    const ComPtr<IMFrame_I> frame = [&] {
      // The core may be unable to make a frame while a fault lasts. The exception becomes an empty
      // pointer here, so the loop counts a failure and goes on instead of ending.
      try {
        return RendererFrame(format, number);
      } catch (const ComError&) {
        return ComPtr<IMFrame_I>();
      }
    }();
    if (!frame) {
      ++tally_.failures;
      Sleep(kPauseAfterFailure);
      continue;
    }
    post.Enter("ReceiveFrame");
    const HRESULT result = Current()->Put(frame, nullptr, kPutTimeout);
    if (result == S_OK) {
      ++tally_.frames;
    } else if (result == S_FALSE || result == kErrorTimeout) {
      ++tally_.timeouts;
    } else {
      tally_.Failed(result);
    }
    post.Leave();

    // At the frames' own rate, without catching up on a long stall.
    const auto period = std::chrono::duration<double>(1 / Completed({.format = format}).rate);
    due += std::chrono::duration_cast<Clock::duration>(period);
    const Clock::time_point now = Clock::now();
    // At 25 frames a second the period is 40 ms. A worker 100 ms late keeps its schedule and sends
    // the next frames without a pause until it has caught up; one more than 160 ms late starts a
    // new schedule from now.
    if (due < now - 4 * period) due = now;
    std::this_thread::sleep_until(due);
  }
}

void Station::Meddle(Post& post, Dice dice) {
  while (meddling_) {
    post.Leave();
    Sleep(dice.Between(10, 250));
    try {
      if (dice.Chance(kReplaceChance)) {
        post.Enter("replacing the object");
        Replace();
      } else {
        MeddleOnce(post, dice, *Current());
      }
    } catch (const ComError& error) {
      tally_.Failed(error.Result());
    }
    ++tally_.actions;
  }
}

void Station::MeddleOnce(Post& post, Dice& dice, const Client& client) {
  const bool source = type_.role == Role::Source;
  switch (source ? dice.Pick(kSourceActions) : dice.Pick(kRendererActions)) {
    case Action::Toggle:
      post.Enter("SetProperty");
      SetToggle(dice, client, type_.toggles);
      break;
    case Action::ChooseFormat:
      post.Enter("SetVideoFormat");
      if (source) {
        ChooseSourceFormat(dice, client);
      } else {
        format_ = dice.Below(type_.formats.size());
      }
      break;
    case Action::ChangeLine:
      post.Enter("changing the line");
      ChangeLine(dice, client);
      break;
    case Action::ChangeDevice:
      post.Enter("SetDevice");
      ChangeDevice(dice, client);
      break;
    case Action::ExtraReader:
      post.Enter("reading aside");
      ReadAside(dice, client);
      break;
    case Action::Close:
      post.Enter("CloseDevice");
      client.As<IZDDevice>()->CloseDevice();
      break;
  }
}

void Station::StopMeddling() {
  meddling_ = false;
  meddler_.Join();
}

bool Station::Parks(Post& post) {
  // Copying the flag also answers Park, which waits for it. Both loops ask here between calls, so
  // once parked_ is set the worker is outside the object.
  parked_ = parking_.load();
  if (!parked_) return false;
  post.Leave();
  Sleep(1);
  return true;
}

void Station::Park() {
  parking_ = true;
  while (!parked_) Sleep(1);
}

void Station::Close() { Current()->As<IZDDevice>()->CloseDevice(); }

void Station::Rewind() {
  const std::shared_ptr<Client> client = Current();
  // Some settings are read when a device is opened, such as the mode that an AJA source shares its
  // card in, and selecting another device opens it. A source that took its channel in single-format
  // mode would keep a renderer on the same card out, or be kept out, until it is opened again.
  for (const Toggle& toggle : type_.toggles) {
    // The default is the last value before the first null: with two values and a null, find stops
    // at index 2 and index 1 is set.
    const auto last = std::ranges::find(toggle.values, nullptr) - 1;
    client->Set(toggle.key, *last);
  }
  client->SetDevice(type_.device);
  format_ = 0;
  if (type_.role == Role::Renderer) return;
  const auto formats = client->As<IZDFormat>();
  formats->SetVideoFormat(FormatListType::Input, nullptr);
  formats->SetVideoFormat(FormatListType::Selected, nullptr);
}

bool Station::Recovers() {
  // Counted from now, so earlier frames do not help: at 1000 frames the goal is 1005. The worker
  // must be running and not parked, or the wait lasts until the deadline.
  const int64_t goal = tally_.frames + kRecoveryFrames;
  const ULONGLONG deadline = GetTickCount64() + kRecoveryMilliseconds;
  while (tally_.frames < goal) {
    if (GetTickCount64() > deadline) return false;
    Sleep(10);
  }
  return true;
}

void Station::Stop() {
  // The meddler ends first, so no replacement can follow the reset below. A second call, as from
  // the destructor, finds no threads and an empty pointer and changes nothing.
  StopMeddling();
  stopping_ = true;
  worker_.Join();
  const std::scoped_lock lock(lock_);
  client_.reset();
}

std::string Station::Describe() const {
  char text[256];
  std::snprintf(
      text, sizeof(text),
      "%-18s %7lld frames, %5lld breaks, %5lld time-outs, %5lld errors, %5lld changes, "
      "%3lld replacements, last error 0x%08lX",
      type_.name, static_cast<long long>(tally_.frames.load()),
      static_cast<long long>(tally_.breaks.load()), static_cast<long long>(tally_.timeouts.load()),
      static_cast<long long>(tally_.failures.load()), static_cast<long long>(tally_.actions.load()),
      static_cast<long long>(tally_.replacements.load()),
      static_cast<unsigned long>(tally_.lastError.load()));
  return text;
}

}  // namespace zd::soak
