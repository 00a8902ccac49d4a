/*
 * Runs registration scripts for the current user and inspects the resulting keys under
 * Software\Classes in the real registry. The tests plant keys that the script doesn't mention
 * before adding and again before removing, so the order of these steps matters.
 */
#include "platform/com/registrar.h"

#include "platform/com/registry_key.h"
#include "tests/support/results.h"

namespace zd {
namespace {

// The result of opening is ignored: a missing key leaves the object empty, and it then tests as
// false.
RegistryKey Classes(const std::wstring& path) {
  RegistryKey key;
  key.Open(HKEY_CURRENT_USER, L"Software\\Classes\\" + path);
  return key;
}

void AddForeignKey(const std::wstring& path) {
  ASSERT_OK(RegistryKey().Create(HKEY_CURRENT_USER, L"Software\\Classes\\" + path));
}

TEST(Registrar, RemovesOnlyWhatItOwns) {
  constexpr std::wstring_view kScript =
      LR"(HKCR {
    NoRemove Kept { ForceRemove Forced = s 'in %PATH%' { val Name = s 'two words' } }
    Plain { Inner }
    Shared { Ours }
  })";
  Registrar registrar(RegistrationScope::User);
  // The quote and the percent sign are also script syntax. They must reach the value unchanged, so
  // replaced text is not parsed again.
  registrar.AddReplacement(L"PATH", L"C:\\it's 100%");
  // Planted before the script runs, because ForceRemove empties the key before adding it anew.
  AddForeignKey(L"Kept\\Forced\\Stale");

  ASSERT_OK(registrar.Run(kScript, Registration::Add));
  EXPECT_EQ(Classes(L"Kept\\Forced").ReadText(L""), L"in C:\\it's 100%");
  EXPECT_EQ(Classes(L"Kept\\Forced").ReadText(L"Name"), L"two words");
  EXPECT_FALSE(Classes(L"Kept\\Forced\\Stale"));

  AddForeignKey(L"Kept\\Forced\\Later");
  // Shared loses Ours but must survive, as it still holds a key from elsewhere.
  AddForeignKey(L"Shared\\Theirs");
  ASSERT_OK(registrar.Run(kScript, Registration::Remove));
  for (const auto* gone : {L"Kept\\Forced", L"Plain", L"Shared\\Ours"}) EXPECT_FALSE(Classes(gone));
  for (const auto* kept : {L"Kept", L"Shared\\Theirs"}) EXPECT_TRUE(Classes(kept));
  EXPECT_OK(registrar.Run(kScript, Registration::Remove));
}

// Most of these scripts name A before their mistake, so carrying out steps while still parsing
// would leave that key behind.
TEST(Registrar, MalformedScriptChangesNothing) {
  for (const auto* script : {L"", L"HKCR { A", L"HKCR { A B = s 'open }", L"HKCR { A B = s %NO% }",
                             L"HKCR { A ForceRemove '' }", L"HKCR { A } B"}) {
    EXPECT_HR(Registrar(RegistrationScope::User).Run(script, Registration::Add), DISP_E_EXCEPTION);
    EXPECT_FALSE(Classes(L"A"));
  }
}

}  // namespace
}  // namespace zd
