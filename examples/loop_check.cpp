/*
 * Records what was sent and what a capture device returns, and compares the two at the end.
 * ContentOf reduces frames of both directions to the same form; NoteSent appends on the caller's
 * thread and Capture on its own, each to its own list and without a lock. Finish ends the thread
 * first, then matches pictures and captions by timecode, and the sound as one joined run. A
 * difference is thrown as a Failure.
 */
#include "loop_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using Content = LoopCheck::Content;

// Packs each pair of samples into one char32_t, left in the upper half, so that string searches
// work on sound. Missing audio, a single channel or fewer than 16 bits give an empty result.
std::u32string SoundOf(const zd::FrameBufferInfo& info) {
  const zd::AudioProps& audio = info.props.audio;
  std::u32string sound;
  if (!info.audio || audio.channels < 2 || audio.bits < 16) return sound;

  const size_t sampleBytes = (audio.bits + 7) / 8;
  const size_t blockBytes = sampleBytes * audio.channels;
  for (size_t offset = 0; offset + blockBytes <= info.audioBytes; offset += blockBytes) {
    // The top 16 bits are the last two bytes of a little-endian sample. With 24 bits, sampleBytes
    // is 3, so left is read from byte 1 and right from byte 4 of the block.
    const auto* top = static_cast<const uint8_t*>(info.audio) + offset + sampleBytes - 2;
    uint16_t left = 0;
    uint16_t right = 0;
    std::memcpy(&left, top, sizeof left);
    std::memcpy(&right, top + sampleBytes, sizeof right);
    sound.push_back(char32_t{left} << 16 | right);
  }
  return sound;
}

Content ContentOf(IMFrame_I& frame) {
  zd::FrameBufferInfo info;
  frame.GetBufferInfo(&info);
  const zd::FrameTimecode& code = info.times.timecode;
  const size_t pictureBytes =
      size_t{1} * info.props.video.rowBytes * std::abs(info.props.video.height);

  int32_t captionBytes = 0;
  // Stays an empty string when the frame has no captions, so the std::string below is not built
  // from null.
  const void* captions = "";
  frame.GetSideData(Text(zd::kSideDataCea608).Get(), &captionBytes, &captions);

  // Timecode 01:02:03:04 becomes 1020304.
  return {
      .timecode = ((code.hours * 100 + code.minutes) * 100 + code.seconds) * 100 + code.frames,
      .pictureHash = std::hash<std::string_view>()({static_cast<char*>(info.video), pictureBytes}),
      .captions = std::string(static_cast<const char*>(captions), captionBytes),
      .sound = SoundOf(info)};
}

// After a break the renderer clears the viewer's screen in place of two frames' captions.
bool IsEraseCode(std::string_view captions) {
  return captions.starts_with("\x94\xAE") || captions.starts_with("\x94\x2C");
}

// Answers the number of frames that came back with their captions.
int CheckFrames(const std::vector<Content>& sent, const std::vector<Content>& returned) {
  int captioned = 0;
  for (const Content& frame : returned) {
    const std::wstring where = L" at " + std::to_wstring(frame.timecode);
    // Searching by timecode lets dropped frames pass unnoticed and repeated ones match again.
    const auto original = std::ranges::find(sent, frame.timecode, &Content::timecode);
    if (original == sent.end()) throw Failure{L"the timecode differs" + where};
    if (original->pictureHash != frame.pictureHash) throw Failure{L"the picture differs" + where};

    if (frame.captions == original->captions) {
      captioned += !frame.captions.empty();
    } else if (!IsEraseCode(frame.captions)) {
      throw Failure{L"the captions differ" + where};
    }
  }
  return captioned;
}

std::u32string JoinedSound(const std::vector<Content>& frames) {
  std::u32string sound;
  for (const Content& frame : frames) sound += frame.sound;
  return sound;
}

// Apart from silence, the sound must be made of stretches of what was sent. Answers their length.
size_t CheckSound(std::u32string_view sent, std::u32string_view returned) {
  constexpr size_t kShortestStretch = 8;

  size_t matched = 0;
  // Each round skips silence, finds the next eight samples in what was sent, and extends the match
  // as far as it goes. Fewer than eight are accepted only at the very end. A successful search
  // matches at least one sample, so the loop advances.
  for (size_t start; (start = returned.find_first_not_of(U'\0')) != returned.npos;) {
    returned.remove_prefix(start);
    const size_t found = sent.find(returned.substr(0, kShortestStretch));
    if (found == sent.npos) throw Failure{L"the sound differs"};
    const size_t length =
        std::ranges::mismatch(returned, sent.substr(found)).in1 - returned.begin();
    returned.remove_prefix(length);
    matched += length;
  }
  return matched;
}

}  // namespace

LoopCheck::LoopCheck(const Endpoint& returnFeed)
    : device_(returnFeed, Role::Source), source_(device_.Get<IZDSource_I>()) {
  Check(source_->ClientOpenReader(&reader_), L"starting the source to check with");
  // Started last, once the reader is open. As the last member, the thread is also joined before
  // the members it uses are destroyed.
  thread_ = std::jthread([this](const std::stop_token& stop) { Capture(stop); });
}

void LoopCheck::NoteSent(IMFrame_I& frame) { sent_.push_back(ContentOf(frame)); }

void LoopCheck::Capture(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    ComPtr<IMFrame_I> frame;
    // The short wait lets a stop request be noticed within about a tenth of a second when no
    // frames arrive.
    source_->ClientGetFrameEx(&reader_, frame.GetAddressOf(), zd::kTicksPerSecond / 10, nullptr);
    if (frame) returned_.push_back(ContentOf(*frame.Get()));
  }
}

void LoopCheck::Finish() {
  // Assigning an empty jthread requests the stop and joins; only then may this thread read
  // returned_.
  thread_ = {};
  if (returned_.empty()) throw Failure{L"no frame came back"};

  const int captioned = CheckFrames(sent_, returned_);
  // CheckFrames has matched at least one frame by now, so sent_ is not empty. Its last frame tells
  // whether captions were to be expected.
  if (captioned == 0 && !sent_.back().captions.empty()) throw Failure{L"no captions came back"};
  const size_t samples = CheckSound(JoinedSound(sent_), JoinedSound(returned_));
  if (samples == 0 && !sent_.back().sound.empty()) throw Failure{L"no sound came back"};

  std::printf("came back unchanged: %zu pictures and timecodes, %d captions, %zu samples\n",
              returned_.size(), captioned, samples);
}
