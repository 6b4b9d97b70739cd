// The imager's multi-frequency hand-off text from memory: the extents and the entries of existing files.
#include <string>

#include <uv/AIMfsHandOff.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AIMfsHandOff h;
  ParseMfsHandOff(std::string((const char*)data, size), h);
  Sink(h.extent1 + h.extent2 + h.paths.count() + h.setups.count() + h.skipped);
  return 0;
}
