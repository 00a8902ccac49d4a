// Reads the frames of a source one after another.
#pragma once

#include "client.h"
#include "interfaces/format.h"
#include "interfaces/source.h"

class Reader {
 public:
  explicit Reader(const Endpoint& source);

  // The first read starts the device.
  ComPtr<IMFrame_I> Next();

  // Format, timecode and counts so far, on a line that is written over about once a second.
  void ShowProgress(bool last);

 private:
  OpenDevice device_;
  ComPtr<IZDSource_I> source_;
  zd::FrameTimecode timecode_;
  int frames_ = 0;
  int breaks_ = 0;
  ULONGLONG shownAt_ = 0;
};
