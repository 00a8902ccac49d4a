// Clients and SDK cores that were built elsewhere call by position. Everything built here shares
// the headers, so no other test notices when a method moves.
#include "interfaces/device.h"
#include "interfaces/format.h"
#include "interfaces/node.h"
#include "interfaces/object_control.h"
#include "interfaces/packet.h"
#include "interfaces/receiver.h"
#include "interfaces/sdk_core.h"
#include "interfaces/source.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

namespace zd {
namespace {

using Slots = std::vector<size_t>;

// GCC stores a pointer to a virtual method as its offset in the table, plus one.
template <class... Methods>
Slots SlotsOf(Methods... methods) {
  // A method pointer here is two words: the first holds the method's byte offset in the table plus
  // one, the second an adjustment of the object pointer, which plays no part. With 8-byte
  // pointers, slot 3 lies at offset 24 and is stored as 25, and (25 - 1) / 8 gives 3 back. Pass
  // virtual methods only, since for others the first word is an address.
  return {(std::bit_cast<std::array<size_t, 2>>(methods)[0] - 1) / sizeof(void*)...};
}

// Slots left out of the list are not checked by name, yet a method added or removed ahead of a
// listed one shifts its number and fails the test.
TEST(InterfaceLayout, FrameMethodsKeepTheirSlots) {
  using F = IMFrame_I;
  // The parentheses around the expected Slots keep the commas in its braces from splitting the
  // macro's arguments.
  EXPECT_EQ(
      SlotsOf(&F::GetOwnerProcessId, &F::GetAVProps, &F::SetAVProps, &F::GetTimes, &F::SetTimes,
              &F::GetBufferInfo, &F::GetAudioBuffer, &F::SetAudio, &F::GetVideoBuffer,
              &F::CopyFrame, &F::GetSideData, &F::SetSideData, &F::SetNamedObject,
              &F::GetPropertyText, &F::SetPropertyText, &F::NotifyFrameTaken),
      (Slots{3, 4, 5, 6, 7, 9, 10, 14, 21, 25, 31, 32, 35, 37, 38, 41}));
  using B = IFrameBuffer;
  EXPECT_EQ(SlotsOf(&B::GetAVProps, &B::SetAVProps, &B::GetTimes, &B::SetTimes, &B::GetAudioData,
                    &B::GetVideoData, &B::CloneFrame, &B::GetVideoBufferObject, &B::WriteAudio,
                    &B::GetContent),
            (Slots{3, 4, 5, 6, 7, 8, 15, 16, 25, 27}));
}

TEST(InterfaceLayout, ServiceMethodsKeepTheirSlots) {
  using S = ISdkService;
  EXPECT_EQ(SlotsOf(&S::CopyForOutput, &S::CloneFrame, &S::CreateFrameFromBytes, &S::CreateFrame),
            (Slots{3, 4, 5, 9}));
  EXPECT_EQ(SlotsOf(&ISdkBufferService::CreateBuffer, &ISdkBufferService::CreateFrameBuffer),
            (Slots{4, 9}));
  EXPECT_EQ(SlotsOf(&ISettingsStore::Save, &ISettingsStore::Load), (Slots{3, 4}));
}

// One method stands for each interface: whatever is added or removed before it moves its number.
// Methods that come after it are not covered.
TEST(InterfaceLayout, ModuleInterfacesKeepTheirLength) {
  EXPECT_EQ(SlotsOf(&IZDProps::GetPropertyOption, &IZDFormat::GetAudioFormat,
                    &IZDDevice::GetDeviceObject, &IZDReceiver::ReceiveFrame),
            (Slots{12, 10, 10, 3}));
  EXPECT_EQ(SlotsOf(&IZDSource_I::GetLastFrameProps, &IMSource_I::CheckClientProcesses,
                    &IMDevice_I::GetDeviceListFormat, &IMObject_I::GetInnerObject,
                    &IMPacker_I::SetPackerFormat, &IMReceiver_I::FlushInput),
            (Slots{10, 9, 9, 8, 10, 5}));
  EXPECT_EQ(SlotsOf(&IMAttributes::SelectFrom, &IMNode::GetInheritedAttribute,
                    &IZDPacket::Reserved8, &IZDSideData::SetString),
            (Slots{23, 41, 8, 11}));
}

}  // namespace
}  // namespace zd
