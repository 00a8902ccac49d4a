// Which instruction set the kernels may use on this processor.
#pragma once

namespace zd {

// Every kernel has a plain form; the others are faster and give identical output.
enum class InstructionSet { Plain, Avx2 };

// True when both the processor and the operating system support AVX2.
inline bool HasAvx2() {
  // Callers may run during static initialisation, before the runtime has asked the processor.
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return supported;
}

inline InstructionSet BestInstructionSet() {
  return HasAvx2() ? InstructionSet::Avx2 : InstructionSet::Plain;
}

}  // namespace zd
