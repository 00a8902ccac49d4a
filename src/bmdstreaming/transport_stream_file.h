// Writes the device's transport stream to the file that "capture_ts_file" names.
#pragma once

#include "platform/com/handle.h"
#include "proptree/node.h"

#include <span>

namespace zd::streaming {

class TransportStreamFile {
 public:
  explicit TransportStreamFile(XMLNodePtr settings) : settings_(std::move(settings)) {}

  void DescribeSetting() const;

  // On any thread. First follows a change of the property; a file that cannot be created or
  // written is given up, which the client sees by the property's removal.
  void Write(std::span<const uint8_t> packet);

 private:
  void Open(std::wstring path);
  void GiveUp();

  const XMLNodePtr settings_;
  SlimLock lock_;
  std::wstring path_;  // Empty while no file is open.
  UniqueHandle file_;
};

}  // namespace zd::streaming
