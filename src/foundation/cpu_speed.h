// The processor's clock rate.
#pragma once

#include <cstdint>
#include <optional>

namespace zd {

enum class CpuSpeedSource { RegistryFirst, MeasureOnly };

// Measuring takes at least 10 ms.
std::optional<uint32_t> GetCpuMHz(CpuSpeedSource source = CpuSpeedSource::RegistryFirst);

}  // namespace zd
