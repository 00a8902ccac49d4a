// Mirroring and quarter turns, for pixels of one to four bytes.
#pragma once

#include "platform/imaging/plane.h"

namespace zd::imaging {

// Which of them end up in reverse order.
enum class Reverse { Columns, Rows, Both };

// Rows alone can be reversed for any pixel size.
Status MirrorInPlace(Plane plane, Size size, int pixelBytes, Reverse reverse);

// Left is anticlockwise: the source's top row becomes the target's left column.
enum class Turn { Left, Right };

// The target is sourceSize.height wide and sourceSize.width high.
Status Rotate(ConstPlane source, Size sourceSize, Plane target, int pixelBytes, Turn turn);

}  // namespace zd::imaging
