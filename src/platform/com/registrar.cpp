#include "platform/com/registrar.h"

#include "platform/com/module.h"
#include "platform/com/registry_key.h"

#include <vector>

namespace zd {
namespace {

using Replacements = std::map<std::wstring, std::wstring>;

enum class Removal { WhenEmpty, Never, Forced };

struct ScriptKey {
  std::wstring name;
  Removal removal = Removal::WhenEmpty;
  std::map<std::wstring, std::wstring> values;
  std::vector<ScriptKey> subkeys;
};

class ScriptParser {
 public:
  ScriptParser(std::wstring_view script, const Replacements& replacements)
      : rest_(script), replacements_(replacements) {}

  ScriptKey ParseRoot() {
    Require(Accept(L"HKCR"));
    ScriptKey root;
    ParseContents(root);
    Require(Peek().empty());
    return root;
  }

 private:
  static constexpr std::wstring_view kBlanks = L" \t\r\n";

  static void Require(bool condition) {
    if (!condition) throw ComError(DISP_E_EXCEPTION);
  }

  void ParseContents(ScriptKey& key) {
    if (!Accept(L"{")) return;
    while (!Accept(L"}")) {
      if (Accept(L"val")) {
        const std::wstring name = TakeText();
        Require(Accept(L"="));
        key.values[name] = ParseValue();
      } else {
        key.subkeys.push_back(ParseKey());
      }
    }
  }

  ScriptKey ParseKey() {
    ScriptKey key;
    if (Accept(L"NoRemove")) key.removal = Removal::Never;
    if (Accept(L"ForceRemove")) key.removal = Removal::Forced;
    key.name = TakeText();
    Require(!key.name.empty());
    if (Accept(L"=")) key.values[L""] = ParseValue();
    ParseContents(key);
    return key;
  }

  std::wstring ParseValue() {
    Require(Accept(L"s"));
    return TakeText();
  }

  // The next word or quoted text; empty at the end of the script.
  std::wstring_view Peek() {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kBlanks), rest_.size()));
    if (!rest_.starts_with(L'\'')) return rest_.substr(0, rest_.find_first_of(kBlanks));
    const size_t closing = rest_.find(L'\'', 1);
    Require(closing != rest_.npos);
    return rest_.substr(0, closing + 1);
  }

  bool Accept(std::wstring_view word) {
    if (Peek() != word) return false;
    rest_.remove_prefix(word.size());
    return true;
  }

  // Replacements are made after the script is split, so a path may hold quotes and blanks.
  std::wstring TakeText() {
    std::wstring_view token = Peek();
    Require(!token.empty());
    rest_.remove_prefix(token.size());
    if (token.starts_with(L'\'')) token = token.substr(1, token.size() - 2);

    std::wstring text;
    for (size_t opening; (opening = token.find(L'%')) != token.npos;) {
      const size_t closing = token.find(L'%', opening + 1);
      Require(closing != token.npos);
      const std::wstring name(token.substr(opening + 1, closing - opening - 1));
      Require(replacements_.contains(name));
      text.append(token.substr(0, opening)).append(replacements_.at(name));
      token.remove_prefix(closing + 1);
    }
    return text.append(token);
  }

  std::wstring_view rest_;
  const Replacements& replacements_;
};

constexpr HRESULT kMissing = Win32Result(ERROR_FILE_NOT_FOUND);

HRESULT UnlessMissing(LSTATUS status) {
  return Win32Result(status) == kMissing ? S_OK : Win32Result(status);
}

bool HasSubkeys(HKEY key) {
  DWORD count = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  return count != 0;
}

HRESULT AddKey(HKEY parent, const ScriptKey& script) {
  if (script.removal == Removal::Forced) {
    RETURN_IF_FAILED(UnlessMissing(RegDeleteTreeW(parent, script.name.c_str())));
  }
  RegistryKey key;
  RETURN_IF_FAILED(key.Create(parent, script.name));
  for (const auto& [name, text] : script.values) RETURN_IF_FAILED(key.WriteText(name, text));
  for (const ScriptKey& subkey : script.subkeys) RETURN_IF_FAILED(AddKey(key.Get(), subkey));
  return S_OK;
}

HRESULT RemoveKey(HKEY parent, const ScriptKey& script) {
  if (script.removal == Removal::Forced) {
    return UnlessMissing(RegDeleteTreeW(parent, script.name.c_str()));
  }
  RegistryKey key;
  const HRESULT opened = key.Open(parent, script.name, KEY_READ | KEY_WRITE);
  RETURN_HR_IF(S_OK, opened == kMissing);
  RETURN_IF_FAILED(opened);
  for (const ScriptKey& subkey : script.subkeys) RETURN_IF_FAILED(RemoveKey(key.Get(), subkey));

  RETURN_HR_IF(S_OK, script.removal == Removal::Never || HasSubkeys(key.Get()));
  return UnlessMissing(RegDeleteKeyW(parent, script.name.c_str()));
}

}  // namespace

Registrar::Registrar(RegistrationScope scope)
    : scope_(scope), replacements_{{L"MODULE", ModulePath(ThisModule())}} {}

void Registrar::AddReplacement(const std::wstring& name, std::wstring text) {
  replacements_[name] = std::move(text);
}

HRESULT Registrar::Run(std::wstring_view script, Registration registration) const try {
  const ScriptKey root = ScriptParser(script, replacements_).ParseRoot();

  RegistryKey userClasses;
  if (scope_ == RegistrationScope::User) {
    RETURN_IF_FAILED(userClasses.Create(HKEY_CURRENT_USER, L"Software\\Classes"));
  }
  const HKEY classes = userClasses ? userClasses.Get() : HKEY_CLASSES_ROOT;
  const auto apply = registration == Registration::Add ? AddKey : RemoveKey;
  for (const ScriptKey& key : root.subkeys) RETURN_IF_FAILED(apply(classes, key));
  return S_OK;
}
CATCH_RETURN()

HRESULT Registrar::RunResource(UINT id, Registration registration) const try {
  const HRSRC resource = FindResourceW(ThisModule(), MAKEINTRESOURCEW(id), L"REGISTRY");
  RETURN_LAST_ERROR_IF(!resource);
  const auto* ascii = static_cast<const char*>(LockResource(LoadResource(ThisModule(), resource)));
  RETURN_LAST_ERROR_IF(!ascii);
  return Run(std::wstring(ascii, ascii + SizeofResource(ThisModule(), resource)), registration);
}
CATCH_RETURN()

}  // namespace zd
