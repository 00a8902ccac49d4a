/*
 * Checks that a packet keeps its own copy of the bytes and stream description it is built from,
 * converts its times, dumps itself as text and stores named side data. The helpers build a packet
 * and read it back through its interface, so the tests compare what a client would see. The side
 * data tests ask a packet for a second interface and file bytes, pointers, strings and objects
 * there by name.
 */
#include "framework/packet.h"

#include "foundation/auto_obj_base.h"
#include "interfaces/results.h"
#include "tests/proptree/trees.h"

namespace zd::test {
namespace {

constexpr int64_t kUnset = kPacketTimeUnset;
constexpr M_STREAM_INFO kNinetyKilohertz{.timeBaseNumerator = 1, .timeBaseDenominator = 90000};

ComPtr<IZDPacket> Packet(const M_STREAM_INFO& stream = {}, const PacketInfo& info = {}) {
  ComPtr<IZDPacket> packet;
  ThrowIfFailed(CCoZDPacket::Create(packet.Put(), &stream, &info));
  return packet;
}

PacketInfo InfoOf(const ComPtr<IZDPacket>& packet) {
  PacketInfo info;
  packet->GetInfo(&info);
  return info;
}

// Built from pointer and size, so zero bytes inside the data survive the comparison.
std::string BytesOf(const ComPtr<IZDPacket>& packet) {
  const PacketInfo info = InfoOf(packet);
  return {static_cast<const char*>(info.data), static_cast<size_t>(info.size)};
}

TEST(Packet, OwnsAndExtendsItsBytes) {
  char bytes[] = "abcd";
  const auto packet = Packet({}, {.size = 4, .data = bytes});
  bytes[0] = 'x';
  // The source is the packet's own buffer, so growing must not lose it before it has been copied.
  // The null source on the next line appends zeros: 4 + 4 + 2 gives the 10 bytes compared below.
  EXPECT_OK(packet->AppendData(4, InfoOf(packet).data));
  EXPECT_OK(packet->AppendData(2, nullptr));
  // 10 + (UINT32_MAX - 5) no longer fits in 32 bits.
  EXPECT_HR(packet->AppendData(UINT32_MAX - 5, bytes), E_OUTOFMEMORY);

  const PacketInfo other{.size = 1, .data = bytes, .index = 9};
  // Takes over the index but leaves the size and the bytes as they are.
  EXPECT_OK(packet->SetInfo(&other));
  EXPECT_EQ(InfoOf(packet).index, 9);
  EXPECT_EQ(BytesOf(packet), std::string("abcdabcd\0\0", 10));
  EXPECT_EQ(InfoOf(Packet({}, {.size = 4})).size, 0);
}

TEST(Packet, OwnsItsStreamDescription) {
  char extra[] = "xy";
  // The temporary Bstr dies with this statement, so the tag read below must be the packet's own.
  // The 3 bytes include the terminator.
  const auto packet = Packet({.extraDataSize = 3, .extraData = extra, .tag = Bstr(L"tag").Get()});
  extra[0] = '-';
  M_STREAM_INFO stream;
  ASSERT_OK(packet->GetStreamInfo(&stream));
  EXPECT_STREQ(static_cast<const char*>(stream.extraData), "xy");
  EXPECT_STREQ(stream.tag, L"tag");
  // The caller owns the tag it receives.
  SysFreeString(stream.tag);

  ASSERT_OK(Packet({.extraData = extra})->GetStreamInfo(&stream));
  EXPECT_EQ(stream.extraData, nullptr);
  ASSERT_OK(Packet({.extraDataSize = 3})->GetStreamInfo(&stream));
  EXPECT_EQ(stream.extraDataSize, 0);
}

TEST(Packet, ConvertsItsTimes) {
  // 90000 ticks are one second, or 10000000 units, and 3003 ticks round to 333667. Without a
  // presentation time the decoding time counts: -6 ticks give -667. A missing duration makes the
  // frame one unit long, and with neither time known the duration is ignored. Without a time base
  // the numbers pass unchanged.
  const std::tuple<M_STREAM_INFO, PacketInfo, FrameTimes> cases[] = {
      {kNinetyKilohertz,
       {.flags = 0x7, .decodingTime = 1, .presentationTime = 90000, .duration = 3003},
       {.start = 10000000, .stop = 10333667, .flags = kStreamBreak | kDiscontinuity}},
      {kNinetyKilohertz, {.decodingTime = -6, .presentationTime = kUnset}, {-667, -666}},
      {{}, {.presentationTime = 55, .duration = kUnset}, {55, 56}},
      {{}, {.decodingTime = kUnset, .presentationTime = kUnset, .duration = 5}, {kUnset, kUnset}},
  };
  for (const auto& [stream, info, expected] : cases) {
    FrameTimes times;
    EXPECT_OK(Packet(stream, info)->GetTimes(&times));
    EXPECT_EQ(times, expected);
  }
}

TEST(Packet, DumpsItselfOnOneLine) {
  const auto packet = Packet(kNinetyKilohertz, {1, 4, "abcd", kUnset, 90000, 3003});
  // 3003 ticks are 333667 units: 33 ms, then the remaining 3667 after the apostrophe.
  const std::wstring line =
      L"Stm:0 Seg:0.000 Pts:1.000(90000) Dts:-1 Dur:0.033'3667(3003) Size:4 Flags:0001 Idx:0 "
      L"Order:0 Key:0 Pos:0 [";
  EXPECT_EQ(PacketDump(packet.Get()), line + L"]");
  EXPECT_EQ(PacketDump(packet.Get(), DumpStream::Yes),
            line + StreamInfoToText(&kNinetyKilohertz) + L"]");
  EXPECT_EQ(PacketDump(nullptr), L"IZDPacket=NULL");
}

TEST(SideData, HoldsBytesOrAValue) {
  const auto side = Packet().As<IZDSideData>();
  void* const value = reinterpret_cast<void*>(42);
  EXPECT_HR(side->SetData(L"", 1, nullptr), E_INVALIDARG);
  EXPECT_OK(side->SetData(L"Name", 3, "ab"));
  uint32_t size = 0;
  void* data = nullptr;
  EXPECT_OK(side->GetData(L"NAME", &size, &data));
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(static_cast<char*>(data), "ab");

  // Size 0 stores the pointer itself. GetDataAt then returns the address of the stored pointer,
  // GetData the pointer. The name keeps its first spelling.
  EXPECT_OK(side->SetData(L"name", 0, value));
  TextOut name;
  EXPECT_OK(side->GetDataAt(0, name, &size, &data));
  EXPECT_EQ(name.Text(), L"Name");
  EXPECT_EQ(*static_cast<void**>(data), value);
  EXPECT_OK(side->GetData(L"name", &size, &data));
  EXPECT_EQ(size, 0u);

  // Size -1 removes the entry; a lookup that finds nothing leaves data untouched.
  EXPECT_OK(side->SetData(L"name", -1, nullptr));
  EXPECT_HR(side->SetData(L"name", -1, nullptr), S_FALSE);
  EXPECT_HR(side->GetData(L"name", &size, &data), S_FALSE);
  EXPECT_EQ(data, value);
  EXPECT_HR(side->GetDataAt(0, name, &size, &data), kErrorInvalidIndex);
}

TEST(SideData, RemovesAStringByItsExactMarker) {
  const auto side = Packet().As<IZDSideData>();
  TextOut name, text;
  // A text that merely looks like a marker is stored like any other; passing kRemoveString removes
  // the entry.
  EXPECT_OK(side->SetString(L"s", L"__ZD_REMOVE__"));
  EXPECT_OK(side->GetStringAt(0, name, text));
  EXPECT_EQ(name.Text() + text.Text(), L"s__ZD_REMOVE__");
  EXPECT_OK(side->SetString(L"S", kRemoveString));
  EXPECT_HR(side->SetString(L"s", nullptr), S_FALSE);
  EXPECT_HR(side->GetString(L"s", text), S_FALSE);
}

TEST(SideData, ReplacedObjectMayCallBack) {
  struct Leaver : AutoObjBase<> {
    explicit Leaver(IZDSideData* side) : side_(side) {}
    void FinalRelease() { side_->SetString(L"left", L"yes"); }
    // A plain pointer, because a counted one would form a cycle with the packet that holds this
    // object.
    IZDSideData* side_;
  };
  const auto side = Packet().As<IZDSideData>();
  EXPECT_OK(side->SetObject(L"o", MakeObject<Leaver>(side.Get()).Get()));
  ComPtr<IUnknown> object;
  EXPECT_OK(side->GetObjectAt(0, nullptr, object.Put()));
  EXPECT_TRUE(object);
  // Leaves the packet with the last reference, so that replacing the entry destroys the object.
  object.Reset();
  EXPECT_HR(side->GetString(L"left", nullptr), S_FALSE);

  // The old object dies inside this call and writes to the same packet, so its release must come
  // when the entries can be changed again. The name stays, now with a null object.
  EXPECT_OK(side->SetObject(L"O", nullptr));
  EXPECT_OK(side->GetString(L"left", nullptr));
  EXPECT_OK(side->GetObject(L"o", object.Put()));
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace zd::test
