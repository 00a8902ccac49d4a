// The node in which the renderer publishes its statistics. A client can have it be none, and then
// nothing is written.
#pragma once

#include "interfaces/media_types.h"
#include "proptree/node.h"

namespace zd::decklink::playout {

class StatNode {
 public:
  explicit StatNode(XMLNodePtr node = nullptr) : node_(std::move(node)) {}

  const XMLNodePtr& Node() const { return node_; }

  void Set(std::wstring_view name, const AttributeValue& value) const {
    if (node_) node_->Set(name, value);
  }
  // Both take 100-ns units.
  void SetSeconds(std::wstring_view name, double time) const { Set(name, time / kTicksPerSecond); }
  void SetMilliseconds(std::wstring_view name, double time) const {
    Set(name, time / kTicksPerMillisecond);
  }

  void Count(std::wstring_view name, int32_t more = 1) const {
    if (node_) node_->AddIntByPath(name, more);
  }
  void Count64(std::wstring_view name, int64_t more) const {
    if (node_) node_->AddInt64ByPath(name, more);
  }
  void RaiseTo(std::wstring_view name, int32_t value) const {
    if (node_ && node_->Get<int32_t>(name, 0) < value) node_->Set(name, value);
  }

 private:
  XMLNodePtr node_;
};

// The child "stat" unless kStatNodeName names another, or is empty.
StatNode GetStatNode(XMLNodeImpl& root);

}  // namespace zd::decklink::playout
