// The processor clock of the solver tests. This test program defines
// cpu_seconds() itself, so the linker never takes the platform's, and every
// reading is a fixed step after the one before: the timing records of the
// solvers (differences of two readings) can then be checked digit for digit.
#pragma once

namespace mirtal::test {

// Seconds between one reading and the next, from the next reading on.
void set_clock_step(double seconds);

}  // namespace mirtal::test
