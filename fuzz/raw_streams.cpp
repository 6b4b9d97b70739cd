// Raw VLBI recordings from memory: the first byte picks a format, the rest is the data window.
// Each stream is decoded to its end in calls of changing length, through gaps, jumps, junk and
// frames cut short, with its times and payload copies read along the way.
#include <vector>

#include <core/StreamCore.h>
#include <formats/StreamFormats.h>

#include "fuzz_util.h"

namespace {

const char* const kNames[] = {
    "VDIF_1000-2-2-8", "VDIF_0-64-4-2",     "VDIF_0-32-1-1",    "VDIFB_200-8-4-2",  "Mark5B-4-1-2/16",
    "Mark5B-64-8-2",   "Mark5B-0-4-1",      "MKIV1_1-1-1-1/16", "MKIV1_2-256-8-2",  "VLBA1_1-1-1-1/16",
    "VLBA1_1-128-16-1", "VLBN1_4-512-8-2",  "K5_32-1-1-1",      "ZPW_32-4-2",       "ZPV_64-4-2",
};
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int pick = data[0] % kNameCount;
  const int path = data[0] / kNameCount % 3;
  mark5_set_unpack_path(path == 0 ? MK5_UNPACK_AVX2 : path == 1 ? MK5_UNPACK_SSE2 : MK5_UNPACK_TABLE);
  memory_stream_data bytes = {data + 1, (int64_t)size - 1};
  mark5_stream_source src = {memory_init_stream, nullptr, memory_next_frame, nullptr, &bytes};
  mark5_stream* ms = new_mark5_stream(&src, new_mark5_format_from_name(kNames[pick]));
  if (!ms) return 0;
  // Gaps of a second at most keep every input quick.
  ms->maxgapns = 1000000000;
  std::vector<float> buf(32 * 4096);
  std::vector<float*> out;
  for (int c = 0; c < ms->nchan; ++c) out.push_back(buf.data() + c * 4096);
  uint8_t copy[64];
  int failures = 0;
  for (int call = 0; call < 4096 && failures < 2; ++call) {
    const int32_t n = ms->samplegranule * (1 + call % 7) * (call % 3 == 0 ? 37 : 1);
    if (n > 4096) continue;
    const int32_t r = ms->decode(ms, n, out.data());
    failures = r < 0 ? failures + 1 : 0;
    int32_t mjd = 0, sec = 0;
    double ns = 0;
    if (ms->get_time) ms->get_time(ms, &mjd, &sec, &ns);
    if (ms->copy_payload && ms->payload) Sink(ms->copy_payload(ms, copy, call % 80, 64));
    Sink(r);
    Sink(ns);
  }
  Sink(buf[0]);
  free_mark5_stream(ms);
  return 0;
}
