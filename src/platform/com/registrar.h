// Runs registry scripts, which describe the keys of a class for both registration and its undoing:
//
//   HKCR {
//     NoRemove CLSID {
//       ForceRemove '{...}' = s 'Display text' {
//         InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Free' }
//       }
//     }
//   }
//
// A NoRemove key is never deleted. A ForceRemove key is replaced and deleted with all it holds. Any
// other key is deleted once it has no subkeys left.
#pragma once

#include "platform/com/result.h"

#include <map>
#include <string>
#include <string_view>

namespace zd {

enum class Registration { Add, Remove };

enum class RegistrationScope { Machine, User };

class Registrar {
 public:
  // "%MODULE%" stands for this module's path from the start.
  explicit Registrar(RegistrationScope scope);

  // Makes "%name%" stand for the text.
  void AddReplacement(const std::wstring& name, std::wstring text);

  // A malformed script answers DISP_E_EXCEPTION and changes nothing.
  HRESULT Run(std::wstring_view script, Registration registration) const;
  // Runs a REGISTRY resource of this module.
  HRESULT RunResource(UINT id, Registration registration) const;

 private:
  RegistrationScope scope_;
  std::map<std::wstring, std::wstring> replacements_;
};

}  // namespace zd
