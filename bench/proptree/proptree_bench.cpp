// What the per-frame uses of the property tree cost, and how look-ups and reading scale.
#include "bench/support/bench.h"
#include "foundation/text.h"
#include "proptree/node_listing.h"
#include "proptree/xml_reader.h"

namespace zd {
namespace {

XMLNodePtr NodeWithAttributes(int count) {
  XMLNodePtr node = CreateNode(L"node");
  for (int i = 0; i < count; ++i) node->Set(Format(L"attribute.%04d", i), i);
  return node;
}

// Ten names that are spread over the whole node.
bench::Work LookUp(int attributes) {
  std::vector<std::wstring> names;
  for (int i = 0; i < attributes; i += attributes / 10) {
    names.push_back(Format(L"attribute.%04d", i));
  }
  return [names, node = NodeWithAttributes(attributes)] {
    for (const std::wstring& name : names) node->Find<int32_t>(name);
  };
}

bench::Work ReadXML(int devices) {
  std::wstring xml = L"<devices>";
  for (int i = 0; i < devices; ++i) {
    xml +=
        Format(L"\r\n\t<device name='Card %d' id='%d'><line>SDI &amp; audio</line></device>", i, i);
  }
  return [xml] { ParseXML(*CreateNode(L"root"), xml); };
}

bench::Work ListDescribedNode(int attributes) {
  const XMLNodePtr node = NodeWithAttributes(attributes);
  node->EnsureNode(kAttributesInfo);
  return [node] {
    NodeListing listing;
    for (size_t i = 0; listing.At(*node, i);) ++i;
  };
}

size_t AllocationsOfTypedAccess() {
  const XMLNodePtr root = CreateNode(L"root");
  root->Set(L"pull_mode.wait_till_get", L"200");
  return bench::Allocations([&] {
    root->Set(L"statistics::timing::interval_average", root->Get(L"pull_mode.wait_till_get", 0.0));
    root->Set(L"statistics::signal_locked", root->Get(L"statistics::signal_locked", true));
    root->AddIntByPath(L"quality::frames");
  });
}

}  // namespace
}  // namespace zd

int main() {
  using namespace zd;
  bench::AtMost("allocations of typed reads and writes", AllocationsOfTypedAccess(), 0);
  bench::AtMost("look-up among 1000 attributes / among 10", bench::Ratio(LookUp(1000), LookUp(10)),
                2);
  // Wine's heap keeps the memory of a small tree, but gives that of a large one back and has to
  // fault it in again. Both sizes are large; across that step (50 to 500) the ratio is 12 to 14.
  bench::AtMost("reading 10 x the XML", bench::Ratio(ReadXML(5000), ReadXML(500)), 12);
  bench::AtMost("listing 10 x the entries",
                bench::Ratio(ListDescribedNode(1000), ListDescribedNode(100)), 20);
  return bench::ExitCode();
}
