// Compiled with only what app/ may see: a run's header must not be found from there. The build
// of this file is expected to fail; the test IncludeAgainstTheArrowsFails says so.
#include "optimizer/redundancy.h"

int ProbeAgainst() { return 0; }
