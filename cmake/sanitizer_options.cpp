// The sanitizers' run-time defaults for the test programs of a sanitized build (the environment
// still overrides them): leaks checked against the suppressions of system libraries, stack traces
// with undefined behaviour.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
const char* __lsan_default_options() { return "suppressions=" SUITE_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}
