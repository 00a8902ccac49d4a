// Saves a frame's picture as a Windows bitmap.
#pragma once

#include "interfaces/frame.h"

#include <string>

// Takes 8-bit packed 4:2:2 and 24 or 32-bit RGB.
void SaveBitmap(IMFrame_I& frame, const std::wstring& path);
