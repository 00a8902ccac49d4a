/*
 * Pulls the requested number of frames through one reader, keeps just the newest, and saves that
 * one as a bitmap.
 */
#include "bitmap.h"
#include "commands.h"
#include "reader.h"

#include <cstdio>

void Grab(const Endpoint& source, const Options& options) {
  Reader reader(source);
  ComPtr<IMFrame_I> frame;
  for (int i = 1; i <= options.frames; ++i) {
    frame = reader.Next();
    reader.ShowProgress(i == options.frames);
  }
  SaveBitmap(*frame.Get(), options.picturePath);
  std::printf("saved %ls\n", options.picturePath.c_str());
}
