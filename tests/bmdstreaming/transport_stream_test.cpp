/*
 * Sends transport stream packets through a running source and compares the file named by a
 * property with the bytes that were sent. The fixture starts capturing in its constructor, so each
 * test begins with a device that encodes, and it removes the file at the end.
 */
#include "tests/bmdstreaming/support/rig.h"
#include "tests/support/results.h"

#include <filesystem>
#include <fstream>

namespace zd::test {
namespace {

constexpr wchar_t kProperty[] = L"capture_ts_file";

struct TransportStream : testing::Test, StreamingRig {
  TransportStream() { Start(); }
  ~TransportStream() override { DeleteFileW(path.c_str()); }

  // Answers what was sent.
  Bytes SendPackets(int count) {
    Bytes sent;
    for (int i = 0; i < count; ++i) {
      // All 188 bytes hold the serial number, so a lost, repeated or misplaced packet shows.
      // Numbers repeat only after 256 packets, and the longest test sends 204.
      const Bytes packet(188, ++serial);
      EXPECT_OK(Device().Send(sim::PacketKind::TransportStream, packet));
      sent.insert(sent.end(), packet.begin(), packet.end());
    }
    return sent;
  }

  Bytes Written() const {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::to_wstring(GetCurrentProcessId()) + L".ts");
  uint8_t serial = 0;
};

TEST_F(TransportStream, FileFollowsThePropertyAndOutlastsARestart) {
  // Longer than the 202 packets, or 37,976 bytes, that are expected, so old content that is not
  // cut off would show at the end.
  std::ofstream(path) << std::string(300'000, 'x');
  SendPackets(1);
  source.Set(kProperty, path.native());
  Bytes sent = SendPackets(200);

  ASSERT_OK(source.As<IZDDevice>()->CloseDevice());
  Start();
  std::ranges::copy(SendPackets(2), std::back_inserter(sent));

  source.Set(kProperty, L"");
  SendPackets(1);
  EXPECT_TRUE(Written() == sent);
  EXPECT_TRUE(DeleteFileW(path.c_str())) << "the file is still open";
}

TEST_F(TransportStream, FileThatCannotBeCreatedOrWrittenIsGivenUp) {
  // The second is a device of the host that takes no bytes.
  for (const std::wstring& unusable :
       {(path / L"below").native(), std::wstring(L"Z:\\dev\\full")}) {
    source.Set(kProperty, unusable);
    SendPackets(1);
    EXPECT_EQ(source.Find(kProperty), std::nullopt);
  }
  // Losing the file must not stop the capture itself.
  SendFrame(0);
  EXPECT_EQ(Read().times.start, 0);
}

}  // namespace
}  // namespace zd::test
