// Reading a format that a client names in a node of settings: "video::format" or "audio::format".
#pragma once

#include "proptree/node.h"

namespace zd {

enum class FormatName { Read, Ignore };

// Changes only what the node names, then completes the props. With FormatName::Ignore, a
// "video_format" attribute is not read.
void ReadVideoProps(const XMLNodeImpl& node, VideoProps& props, FormatName name = FormatName::Read);
void ReadAudioProps(const XMLNodeImpl& node, AudioProps& props);

}  // namespace zd
