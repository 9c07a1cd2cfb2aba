// What the program needs of the machine: floating-point control, the
// processor-time clock and a seedable uniform generator.
#pragma once

#include <array>
#include <cstdint>

namespace mirtal {

// Subnormal results flushed to zero and subnormal operands read as zero
// (MXCSR FTZ and DAZ on x86-64; FPCR FZ on AArch64), for the whole process.
void set_flush_to_zero();

// Processor time used by the process, in seconds.
double cpu_seconds();

// xoshiro256** (Blackman and Vigna, 2018), its state seeded from a 64-bit
// seed through splitmix64. next() maps the top 53 bits of each output to
// [0, 1): (x >> 11) * 2^-53.
class UniformRandom {
 public:
  explicit UniformRandom(uint64_t seed = 0) { this->seed(seed); }
  // A generator started from a given state (not all zero); for checks against
  // the published reference sequence.
  static UniformRandom from_state(const std::array<uint64_t, 4>& s) {
    UniformRandom g;
    g.s_ = s;
    return g;
  }

  void seed(uint64_t seed);
  uint64_t next_u64();
  double next() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

 private:
  std::array<uint64_t, 4> s_{};
};

}  // namespace mirtal
