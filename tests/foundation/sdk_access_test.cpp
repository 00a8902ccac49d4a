#include "foundation/activation_scope.h"
#include "foundation/sdk_frame.h"
#include "foundation/text.h"
#include "platform/com/scope_exit.h"
#include "tests/support/results.h"
#include "tests/support/sdk_core.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace zd::test {
namespace {

// The service is kept for the rest of the process, so this must be the first test to ask for it.
TEST(SdkService, IsTriedAgainUntilItCanBeHadAndThenMadeOnce) {
  SdkCore core;
  core.Withhold(IID_ISdkService);
  ComPtr<IMFrame_I> frame;
  EXPECT_EQ(GetSdkServiceObject(), nullptr);
  EXPECT_EQ(QuerySdkService(), nullptr);
  EXPECT_HR(CreateFrameBuffer(16, frame), kErrorNoSdkCore);

  core.Offer(IID_ISdkService);
  std::vector<ISdkService*> seen(8);
  {
    std::vector<std::jthread> callers;
    callers.reserve(seen.size());
    for (ISdkService*& service : seen)
      callers.emplace_back([&] { service = GetSdkServiceObject(); });
  }
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen, std::vector(8, seen[0]));
  EXPECT_TRUE(IsEqualObject(QuerySdkService(), seen[0]));
}

TEST(SdkFrame, FailuresReachTheCaller) {
  SdkCore core;
  ComPtr<IMFrame_I> frame;
  ComPtr<IFrameBuffer> copy;
  EXPECT_HR(CreateFrameBuffer(-1, frame), E_INVALIDARG);
  EXPECT_HR(CreateFrameBuffer(int64_t{1} << 32, frame), E_INVALIDARG);
  EXPECT_HR(CreateSdkFrame(nullptr, copy, CopyKind::Repeat), E_INVALIDARG);

  ASSERT_OK(CreateFrameBuffer(16, frame));
  core.Fail(CoreCall::Copy, {.result = E_ABORT, .times = 1});
  EXPECT_HR(CreateSdkFrame(frame.Get(), copy, CopyKind::Repeat), E_ABORT);
  core.Withhold(IID_IFrameBuffer);
  EXPECT_HR(CreateSdkFrame(frame.Get(), copy, CopyKind::Repeat), E_NOINTERFACE);
  EXPECT_EQ(core.LiveFrames(), 1);
}

TEST(SdkFrame, TellsValuesBytesAndAbsenceApart) {
  ComPtr<IUnknown> frame;
  ASSERT_OK(CreateFrameBuffer(0, frame));
  const uint8_t bytes[] = {1, 2};
  ASSERT_OK(FrameSetSideData(frame.Get(), L"bytes", bytes));
  ASSERT_OK(FrameSetNamedValue(frame.Get(), L"value", -1));
  EXPECT_EQ(FrameGetNamedValue(frame.Get(), L"value"), -1);
  EXPECT_FALSE(FrameGetNamedValue(frame.Get(), L"bytes"));
  EXPECT_FALSE(FrameGetNamedValue(frame.Get(), L"absent"));
  EXPECT_TRUE(FrameGetSideData(frame.Get(), L"value").empty());

  IUnknown* noFrame = GetSdkServiceObject();
  EXPECT_EQ(FrameGetAVProps(noFrame).video, VideoProps{});
  EXPECT_TRUE(FramePicture(noFrame).empty());
  EXPECT_HR(FrameQueryByName(noFrame, L"name", frame.Get()), E_NOINTERFACE);
}

TEST(ActivationScope, ShowsAManifestsClassesWhileItLives) {
  constexpr GUID kClass = MakeGuid("0D1F6A52-93B4-4E07-A6C8-51E2B7F4903A");
  const auto isListed = [&] {
    ACTCTX_SECTION_KEYED_DATA data{.cbSize = sizeof data};
    return FindActCtxSectionGuid(0, nullptr, ACTIVATION_CONTEXT_SECTION_COM_SERVER_REDIRECTION,
                                 &kClass, &data);
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / Format(L"%u.manifest", GetCurrentProcessId());
  const auto remove = OnScopeExit([&] { DeleteFileW(path.c_str()); });
  {
    ActivationScope scope;
    EXPECT_HR(scope.ActivateModuleManifest(), kErrorFileNotFound);
    std::ofstream(path) << "no manifest";
    EXPECT_HR(scope.ActivateModuleManifest(path), E_INVALIDARG);

    std::ofstream(path)
        << R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
      <assemblyIdentity type="win32" name="Host" version="1.0.0.0"/>
      <file name="ZDCore.dll"><comClass clsid="{0D1F6A52-93B4-4E07-A6C8-51E2B7F4903A}"/></file>
    </assembly>)";
    EXPECT_OK(scope.ActivateModuleManifest(path));
    EXPECT_HR(scope.ActivateModuleManifest(path), S_FALSE);
    EXPECT_TRUE(isListed());
  }
  EXPECT_FALSE(isListed());
}

}  // namespace
}  // namespace zd::test
