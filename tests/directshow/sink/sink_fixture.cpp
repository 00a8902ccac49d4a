/*
 * Sets up the sink that the tests drive by hand: a filter with a recording receiver and a stepped
 * clock, connected to an output pin that does nothing. A test sets properties, connects pins, runs
 * the sink and pushes samples. Push wraps the bytes of a recipe in a DirectShow sample and calls
 * Receive directly; Frames and FrameOf read back what the receiver recorded.
 */
#include "tests/directshow/sink/sink_fixture.h"

#include "directshow/media_types/audio_type.h"
#include "directshow/media_types/video_type_builder.h"
#include "directshow/sink/allocator.h"
#include "directshow/sink/sink_filter.h"
#include "foundation/text.h"
#include "framework/object_props.h"

#include <fstream>

namespace zd::test {

MediaType VideoType(FourCC code, int32_t width, int32_t height, int64_t duration) {
  MediaType type;
  ThrowIfFailed(BuildVideoMediaType(type, {code, width, height}, FORMAT_VideoInfo));
  ThrowIfFailed(SetAvgTimePerFrame(type, duration));
  return type;
}

MediaType AudioType(int32_t rate, int32_t bits) {
  MediaType type;
  ThrowIfFailed(BuildAudioMediaType(type, rate, 2, bits));
  return type;
}

Bytes Counting(size_t size, size_t first) {
  Bytes bytes(size);
  // Values run from 1 to 251. Since 251 is prime, the pattern shifts from one row of a picture to
  // the next, and 0 stays free to mean silence. A call with first = n goes on where Counting(n)
  // ended.
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(first++ % 251 + 1);
  return bytes;
}

std::wstring MediaPath(const char* name) { return Format(L"Z:%hs/%hs", MEDIA_FOLDER, name); }

Bytes MediaFile(const char* name) {
  std::ifstream file(MediaPath(name).c_str(), std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), {}};
}

SinkFixture::SinkFixture() : output_(MakeObject<IdleFilter<>>()->Pins().front()) {
  ThrowIfFailed(CCoMSink::Create(sink_.Put()));
  sink_.As<IMSinkDS>()->SetReceiver(receiver_.Get(), nullptr, FALSE);
  sink_->SetSyncSource(clock_.Get());
}

SinkFixture::~SinkFixture() {
  // A test may have released the sink itself.
  if (sink_) sink_->Stop();
}

void SinkFixture::Set(const wchar_t* name, const wchar_t* value) {
  ThrowIfFailed(SetObjectProps(sink_.Get(), name, value));
}

std::wstring SinkFixture::Get(const wchar_t* name) {
  Bstr value;
  GetObjectProps(sink_.Get(), name, value);
  return std::wstring(value.View());
}

ComPtr<IPin> SinkFixture::Pin(const std::wstring& name) {
  ComPtr<IPin> pin;
  ThrowIfFailed(sink_->FindPin(name.c_str(), pin.Put()));
  return pin;
}

HRESULT SinkFixture::Connect(const std::wstring& pin, const MediaType& type) {
  Pin(pin)->Disconnect();
  return Pin(pin)->ReceiveConnection(output_.Get(), &type);
}

HRESULT SinkFixture::Push(const std::wstring& pin, SampleRecipe recipe) {
  const auto allocator = MakeObject<CMemoryAllocator>();
  // One buffer of exactly the recipe's size. The properties have to be set before Commit, and
  // Commit has to come before GetBuffer.
  ALLOCATOR_PROPERTIES size{1, static_cast<LONG>(recipe.bytes.size())};
  ComPtr<IMediaSample> sample;
  BYTE* buffer = nullptr;
  RETURN_IF_FAILED(allocator->SetProperties(&size, &size));
  RETURN_IF_FAILED(allocator->Commit());
  RETURN_IF_FAILED(allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0));
  RETURN_IF_FAILED(sample->GetPointer(&buffer));

  std::ranges::copy(recipe.bytes, buffer);
  // A length apart from the buffer's size lets a test send a sample that is empty or cut short.
  sample->SetActualDataLength(recipe.length.value_or(size.cbBuffer));
  sample->SetTime(recipe.start ? &*recipe.start : nullptr, recipe.stop ? &*recipe.stop : nullptr);
  if (recipe.type) sample->SetMediaType(&*recipe.type);
  return Pin(pin).As<IMemInputPin>()->Receive(sample.Get());
}

std::vector<FrameSnapshot> SinkFixture::Frames() const {
  std::vector<FrameSnapshot> frames;
  for (const auto& frame : receiver_->frames.Entries()) {
    FrameSnapshot content = Snapshot(frame.As<IMFrame_I>());
    if (!content.picture.empty() || !content.sound.empty()) frames.push_back(std::move(content));
  }
  return frames;
}

std::optional<FrameSnapshot> SinkFixture::FrameOf(const std::wstring& pin, SampleRecipe recipe) {
  const size_t before = receiver_->frames.Count();
  EXPECT_OK(Push(pin, std::move(recipe)));
  // Comparing counts works as long as the frame arrives before Receive returns; if several come,
  // the last one is given.
  if (receiver_->frames.Count() == before) return std::nullopt;
  return Snapshot(receiver_->frames.Entries().back().As<IMFrame_I>());
}

}  // namespace zd::test
