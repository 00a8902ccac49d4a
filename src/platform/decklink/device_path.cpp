/*
 * Recognises a device by searching its path or moniker text for known class identifiers, and
 * answers with the place of the one found in its row of a table. Both public functions end in
 * PositionAmong, which tries the identifiers one by one through Mentions. They differ in the rows
 * they search, and one of them also accepts the path of the streaming driver. Nothing is kept
 * between calls, and text without a match gives -1.
 */
#include "platform/decklink/device_path.h"

#include <windows.h>

#include <span>

namespace zd::decklink {
namespace {

// The place in a row is the number that callers get, so entries must keep their order. A row with
// fewer entries would still compile, with empty strings filling it up.
constexpr int kFiltersPerKind = 16;
constexpr std::wstring_view kStreamingDriver = L"\\decklink#avstream";

// The class identifiers of the filters.
constexpr std::wstring_view kFilters[][kFiltersPerKind] = {
    {
        L"{44A8B5C7-13B6-4211-BD40-35B629D9E6DF}",
        L"{CE3FF814-04C1-4827-9F18-426203E9B1B3}",
        L"{20722FC4-9EBC-47B9-80B4-6A2ED4D27ECF}",
        L"{B3980D18-10D4-4045-9AF7-91EF330AEBF2}",
        L"{929CE8E6-96DB-4FE0-980A-83DAB2D2AF31}",
        L"{681439FF-EB76-45DD-BF51-80D7C60F5727}",
        L"{DE5D8755-421A-43F2-8847-E5A9ACB44D04}",
        L"{976AC924-E89A-4A20-B692-482346E24C71}",
        L"{43D9805A-5EA9-4F81-97B1-C71889154A75}",
        L"{651A64B6-4675-4220-9DC2-9E5F84832036}",
        L"{6AF011C1-6576-40B6-8070-F6B65C42E291}",
        L"{8A599218-FBF6-40B5-909D-5D14F70E88E3}",
        L"{8AE58702-3ADF-430D-8AB3-C978B2327722}",
        L"{9AE1A80D-7265-47F7-A31C-791CBA439CD4}",
        L"{A8A62D5F-9CEA-484A-8E8D-46F8499D65BF}",
        L"{B47B720F-6F80-404F-A029-F31F16D92466}",
    },
    {
        L"{AAA22F7E-5AA0-49D9-8C8D-B52B1AA92EB7}",
        L"{1BCC3EF4-724F-4A45-B61D-8D4BBF32C5BF}",
        L"{BC90EE8C-F8DC-4776-8DCF-24929C13F9D2}",
        L"{1EF51542-B849-4337-B7AE-C980C13F86BF}",
        L"{DE6DB48D-66EE-477A-BE4B-522B2253CD95}",
        L"{B8E0C8A1-777D-4727-A542-6DF0DF1E1D1C}",
        L"{ED1441F5-A132-44E7-9027-14DB5674149B}",
        L"{37BD18AA-F5BD-434C-B0C5-7AE570C377A5}",
        L"{04D8F1C7-96B5-4991-A9E1-1F07D8E8BE6F}",
        L"{12BA1627-B2CF-47B4-BA5F-04F2900A849C}",
        L"{CB71FDBC-6304-463D-8B7F-96F8BEDA6F7A}",
        L"{D092C151-A35A-4995-9741-CA3E0B06A0B2}",
        L"{D8034EE1-6A0D-4BED-9AA9-2EEF2713823E}",
        L"{EECE0424-B1E1-4037-81C4-ADCD9C36A10A}",
        L"{F2C0ECE2-96CA-49D5-A723-CDA8003A7327}",
        L"{F5FFFBDC-BFC7-4FC9-9E0D-8363286DA900}",
    },
    {
        L"{CEB13CC8-3591-45A5-BA0F-20E9A1D72F76}",
        L"{16A2E3A5-0C3E-4484-9E78-3ABF2FBE3ACE}",
        L"{4354ED19-BDE1-4083-9BE7-991AF1F0B527}",
        L"{4546201B-E2B2-4E78-9B1C-DE6406C3BEFA}",
        L"{4A5FCAED-CAA7-456E-B8EA-608F35A68A0D}",
        L"{8128230E-8FC1-4AF6-BBF1-6C6B6E7C1F16}",
        L"{6919722B-7329-4C5F-9F68-BA2FE3CF1C77}",
        L"{4C17A259-854D-433F-B087-9AC89238180A}",
        L"{43B49DF4-3DF5-444C-86B6-13C2960A259C}",
        L"{4A47FF79-276D-4FA4-B119-14BE2710F684}",
        L"{5399AC37-821C-4CD6-982F-D9BE96A33EBE}",
        L"{9886854D-6852-4F72-8119-A01CEE144C06}",
        L"{B539D383-16C4-4BB8-880D-38D1FAA338FD}",
        L"{B7C90277-1BB7-4F1D-BDD6-3351EBA80D2A}",
        L"{BF2E4F80-982B-4EA2-8779-5D0B5CDD86A3}",
        L"{C6047434-6C0B-45B6-A7AD-085349C544A2}",
    },
    {
        L"{19FA8CC3-56CE-46AB-825D-5CE1A39B137A}",
        L"{8D09D460-D361-40BD-A2D0-7E094B4D56FA}",
        L"{F34B54D3-15B2-4779-8913-64D6E6C67873}",
        L"{98FC338D-9524-457C-916A-14016AC483A8}",
        L"{1A06C310-DCD3-4BC3-8BA3-47F8273A509C}",
        L"{2C7D2EF4-2054-485B-8310-5EE8305955C9}",
        L"{EF87B072-BCD3-4F4E-A17C-234C73592631}",
        L"{F8CFB51B-ADE0-4FAE-B9A6-38E9F0BB2919}",
        L"{0986D25A-92A3-4F82-9843-FB344046DA81}",
        L"{4E00C0A7-E5E8-4770-A6CC-BEC9AAFE22DE}",
        L"{5B988FAA-FD10-4C8B-B491-7E13CD42B64E}",
        L"{62B20A82-7F0B-4E82-914D-74DC229C1936}",
        L"{B102C29D-8A9B-43E6-B92D-BA52473DD211}",
        L"{BBBFE701-FE8A-4E6C-B6E0-3CD1F31B62BD}",
        L"{D3E541A5-0929-418B-8053-A16467ADD9DB}",
        L"{D7305937-FC9B-409E-8510-92968DEA8F14}",
    },
};

// Compares ordinally and ignores case. The search gives the offset of the match, so 0 is a hit at
// the very start and only a negative result means absent. Lengths are passed along because a view
// need not end in a null.
bool Mentions(std::wstring_view path, std::wstring_view part) {
  return FindStringOrdinal(FIND_FROMSTART, path.data(), static_cast<int>(path.size()), part.data(),
                           static_cast<int>(part.size()), TRUE) >= 0;
}

// Each element of the span is a whole row, so the result counts within the row and not through the
// table. The second entry of the second row gives 1, just like the second entry of the first, and
// the caller can't tell which kind matched.
int PositionAmong(std::span<const std::wstring_view[kFiltersPerKind]> kinds,
                  std::wstring_view path) {
  // An empty view may have a null data pointer, so it is answered before any search.
  if (path.empty()) return -1;
  for (const auto& kind : kinds) {
    for (int position = 0; position < kFiltersPerKind; ++position) {
      if (Mentions(path, kind[position])) return position;
    }
  }
  return -1;
}

}  // namespace

// Despite the name the result is not a truth value: 0 is a match and -1, which would count as
// true, is none. Callers have to test for 0 or more.
int IsDecklinkDevicePath(std::wstring_view path) {
  // The whole && expression is the condition. The streaming driver gives 0, the same as the first
  // filter of a row, and an empty path goes on to PositionAmong and gives -1.
  return !path.empty() && Mentions(path, kStreamingDriver) ? 0 : PositionAmong(kFilters, path);
}

int DSDeckLinkIndexFromName(std::wstring_view moniker) {
  constexpr size_t kCaptureKinds = 2;
  // Only the first two rows are searched, so the capture filters must stay on top of the table.
  // The first entry of the third row gives -1 here but 0 from IsDecklinkDevicePath.
  return PositionAmong(std::span(kFilters).first(kCaptureKinds), moniker);
}

}  // namespace zd::decklink
