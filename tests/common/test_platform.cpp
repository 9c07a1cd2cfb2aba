// The platform layer: subnormals flushed, the processor clock, the generator
// against the published xoshiro256** sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/platform.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace mirtal {
namespace {

TEST(Platform, FlushToZeroAndDenormalsAreZero) {
#if defined(__x86_64__) || defined(__i386__)
  const unsigned saved = _mm_getcsr();
  volatile double tiny = 1e-300;
  volatile double sub = 1e-310;  // a subnormal operand
  EXPECT_NE(tiny * 1e-10, 0.0);
  EXPECT_NE(sub * 1.0, 0.0);
  set_flush_to_zero();
  EXPECT_EQ(tiny * 1e-10, 0.0);  // a subnormal result is flushed
  EXPECT_EQ(sub * 1.0, 0.0);     // a subnormal operand reads as zero
  EXPECT_EQ(tiny * 1e10, 1e-290);
  _mm_setcsr(saved);
#else
  GTEST_SKIP() << "x86 only";
#endif
}

TEST(Platform, ProcessorClockAdvances) {
  double t0 = cpu_seconds();
  EXPECT_GE(t0, 0.0);
  volatile double s = 0;
  for (int i = 0; i < 2000000; ++i) s = s + std::sqrt(static_cast<double>(i));
  EXPECT_GE(cpu_seconds(), t0);
}

TEST(Platform, GeneratorFollowsTheReferenceSequence) {
  // xoshiro256** from the state {1, 2, 3, 4}: the first outputs worked by
  // hand from the published algorithm (rotl(s1 * 5, 7) * 9, then the update)
  auto g = UniformRandom::from_state({1, 2, 3, 4});
  EXPECT_EQ(g.next_u64(), 11520u);
  EXPECT_EQ(g.next_u64(), 0u);
  EXPECT_EQ(g.next_u64(), 1509978240u);
  // the mapping to [0, 1): the top 53 bits times 2^-53
  auto h = UniformRandom::from_state({1, 2, 3, 4});
  EXPECT_EQ(h.next(), static_cast<double>(11520u >> 11) * 0x1.0p-53);
}

TEST(Platform, SeededGeneratorIsReproducibleAndInRange) {
  UniformRandom a(12345), b(12345), c(54321);
  bool differs = false;
  double lo = 1, hi = 0, sum = 0;
  for (int i = 0; i < 10000; ++i) {
    double x = a.next();
    EXPECT_EQ(x, b.next());
    if (x != c.next()) differs = true;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    sum += x;
  }
  EXPECT_TRUE(differs);
  EXPECT_GE(lo, 0.0);
  EXPECT_LT(hi, 1.0);
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  a.seed(12345);
  b.seed(12345);
  EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace mirtal
