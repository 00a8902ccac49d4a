// Attribute text: name='value' other="it's" plain=3. Values are neither escaped nor decoded.
#pragma once

#include "interfaces/node.h"
#include "proptree/node.h"

namespace zd {

class AttributeTextReader {
 public:
  struct Pair {
    std::wstring_view name;
    std::optional<std::wstring_view> value;  // None for a name without "=".
  };

  explicit AttributeTextReader(std::wstring_view text) : rest_(text) {}

  std::optional<Pair> Next();

 private:
  std::wstring_view TakeValue();

  std::wstring_view rest_;
};

struct AttributeTextOptions {
  // KeepExisting has no effect on names that are read as paths.
  MergeMode mode = MergeMode::Overwrite;
  bool paths = true;
  bool bareNames = false;  // A name without "=" is set to the empty text instead of being ignored.
};

// Whether the text named any attribute that can be set.
bool SetAttributesText(XMLNodeImpl& node, std::wstring_view text,
                       const AttributeTextOptions& options = {});

// Each pair has a blank in front. A value with both kinds of quote has its double ones made single.
void WriteAttribute(std::wstring& out, std::wstring_view name, std::wstring_view value);
std::wstring GetAttributesXML(const XMLNodeImpl& node);

}  // namespace zd
