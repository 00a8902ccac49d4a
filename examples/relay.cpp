/*
 * Plays each frame of a source on a renderer and then prints the renderer's statistics. With a
 * return feed, a LoopCheck starts capturing before the first frame goes out, notes each frame just
 * before it is played, and gives its verdict last, after the statistics have been shown.
 */
#include "commands.h"
#include "interfaces/receiver.h"
#include "loop_check.h"
#include "reader.h"

#include <cstdio>

namespace {

void ShowStatistics(IZDProps& props) {
  const Text node(L"stat");
  int count = 0;
  props.GetPropertyCount(node.Get(), &count);
  for (int i = 0; i < count; ++i) {
    Text name;
    Text value;
    BOOL isNode = FALSE;
    Check(props.GetPropertyAt(node.Get(), i, name.Out(), value.Out(), &isNode),
          L"reading a statistic");
    // Child nodes and statistics without a value are left out.
    if (!isNode && *value.Chars()) std::printf("  %-20ls %ls\n", name.Chars(), value.Chars());
  }
}

}  // namespace

void Relay(const Endpoint& source, const Endpoint& renderer, const Options& options) {
  Reader reader(source);
  const OpenDevice output(renderer, Role::Renderer);
  const auto receiver = output.Get<IZDReceiver>();
  std::optional<LoopCheck> check;
  if (options.returnFeed) check.emplace(*options.returnFeed);

  for (int i = 1; i <= options.frames; ++i) {
    const ComPtr<IMFrame_I> frame = reader.Next();
    if (check) check->NoteSent(*frame.Get());
    Check(receiver->ReceiveFrame(frame.Get(), zd::kTicksPerSecond, nullptr), L"playing a frame");
    reader.ShowProgress(i == options.frames);
  }
  ShowStatistics(*output.Get<IZDProps>().Get());
  if (check) check->Finish();
}
