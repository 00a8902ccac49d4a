/*
 * The path property is read again with each call of Write, so a client can begin, switch or end a
 * recording while packets flow. path_ holds the path last acted on, and a file is opened only when
 * the property differs from it.
 */
#include "bmdstreaming/transport_stream_file.h"

#include "proptree/option_list.h"

namespace zd::streaming {
namespace {

constexpr TextSetting kPath{L"capture_ts_file", L""};

}  // namespace

void TransportStreamFile::DescribeSetting() const {
  DescribeTyped(*settings_, kPath.key, L"path", L"File path for capture MPEG-TS stream.");
}

void TransportStreamFile::Write(std::span<const uint8_t> packet) {
  std::scoped_lock lock(lock_);
  if (std::wstring path = settings_->Get(kPath); path != path_) Open(std::move(path));
  if (!file_ || packet.empty()) return;

  const auto size = static_cast<DWORD>(packet.size());
  DWORD written = 0;
  // A write that stores just part of the packet counts as a failure too.
  if (!WriteFile(file_.Get(), packet.data(), size, &written, nullptr) || written != size) GiveUp();
}

void TransportStreamFile::Open(std::wstring path) {
  file_.Close();
  path_ = std::move(path);
  if (path_.empty()) return;
  // An existing file is emptied first, and other programs may read the file while it grows.
  file_ = UniqueHandle(CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) GiveUp();
}

void TransportStreamFile::GiveUp() {
  file_.Close();
  path_.clear();
  settings_->RemoveAttribute(kPath.key);
}

}  // namespace zd::streaming
