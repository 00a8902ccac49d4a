// The commands of the example client. Each throws a Failure when it cannot do its work.
#pragma once

#include "client.h"

#include <optional>

struct Options {
  int frames = 50;
  std::wstring picturePath = L"frame.bmp";
  // A source that is cabled to the renderer's output.
  std::optional<Endpoint> returnFeed;
};

// An empty family lists them all.
void List(const std::wstring& family);
void Grab(const Endpoint& source, const Options& options);
void Relay(const Endpoint& source, const Endpoint& renderer, const Options& options);
