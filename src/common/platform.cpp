/*
 * Sets the processor's floating-point control register in place, reads the process clock, and runs
 * the generator: seed() fills the four state words that next_u64() advances.
 */
#include "common/platform.h"

#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace mirtal {

void set_flush_to_zero() {
#if defined(__x86_64__) || defined(__i386__)
  // FTZ is bit 15, DAZ bit 6
  _mm_setcsr(_mm_getcsr() | 0x8040u);
#elif defined(__aarch64__)
  uint64_t fpcr;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  fpcr |= uint64_t{1} << 24;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

double cpu_seconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

namespace {
// k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void UniformRandom::seed(uint64_t seed) {
  // The mixing is one-to-one and z differs in each pass, so at most one state word is zero, even
  // for seed 0.
  uint64_t z = seed;
  for (auto& s : s_) {
    z += 0x9e3779b97f4a7c15ULL;
    uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    s = x ^ (x >> 31);
  }
}

uint64_t UniformRandom::next_u64() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

}  // namespace mirtal
