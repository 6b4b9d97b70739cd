// Simulated ZID files for the imaging tests and benchmarks (the writer lives with basecore's test helpers).
#pragma once
#include "../../basecore/tests/zid_record_sim.h"
