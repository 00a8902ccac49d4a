// The classes that a client can create.
#pragma once

#include "declare.h"

// Fixes at compile time the identifiers by which clients ask COM for these classes; a changed
// value breaks clients already built with the old one.
inline constexpr CLSID CLSID_ZDLiveAJA = zd::MakeGuid("604BE36A-B73E-4FCF-88EA-45FE1A2A0A0F");
inline constexpr CLSID CLSID_ZDLiveBMD = zd::MakeGuid("604BE365-B73E-4FCF-88EA-45FE1A2A0A0F");
inline constexpr CLSID CLSID_ZDLiveBMDS = zd::MakeGuid("604BE376-B73E-4FCF-88EA-45FE1A2A0A0F");
inline constexpr CLSID CLSID_ZDLiveDS = zd::MakeGuid("03AC4D14-7C4C-410C-8429-FC58BDB54FFE");
// The two renderer identifiers differ only in the eighth digit, A against D.
inline constexpr CLSID CLSID_ZDRendererAJA = zd::MakeGuid("C08A798A-5CCF-4251-B22F-27AAA7ECABF3");
inline constexpr CLSID CLSID_ZDRendererBMD = zd::MakeGuid("C08A798D-5CCF-4251-B22F-27AAA7ECABF3");
