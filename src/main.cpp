// mirtal: the input deck on standard input, the listing on standard output,
// the run's files in the working directory.
#include <cstdio>

#include "common/run_state.h"
#include "input/program.h"
#include "program_stages.h"

int main(int argc, char**) {
  // A deck named on the command line would otherwise leave the program
  // waiting for one on standard input.
  if (argc > 1) {
    std::fputs("usage: mirtal < deck > listing (the deck is read from standard input; mirtal "
               "takes no arguments)\n",
               stderr);
    return 2;
  }
  mirtal::RunState rs;
  return mirtal::run_program(rs, mirtal::program_stages());
}
