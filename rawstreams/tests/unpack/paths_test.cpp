// The unpacking paths against one another: for a shape of every family, the SSE2 path (and the
// AVX2 path where the processor has it) gives bit for bit the samples and results of the table
// path on the same bytes, decoded in calls of random sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "station_recorder.h"

namespace unpack_paths_test {

namespace {

// One format under test. `name` opens the stream, so it has to describe exactly what `bytes`
// builds, and `nchan` has to agree with both.
struct Shape {
  std::string name;
  int nchan;
  std::function<std::vector<uint8_t>()> bytes;
};

std::vector<uint8_t> frames(const rec::FrameMaker& make, int n) { return rec::record(make, n, {}).bytes; }

Shape vdif(const char* stem, int nchan, int nbit, int threads) {
  rec::Vdif v;
  v.payload = 8000;
  v.nchan = nchan;
  v.nbit = nbit;
  v.threads = threads;
  // Rate over all threads together, as the name needs it. A frame carries 64000 payload bits, so
  // at 2000 frames a second one thread would give 128 and four threads 512. The division drops any
  // fraction.
  const int Mbps = 8 * v.payload * v.framesPerSecond * threads / 1000000;
  // The literal 8000 repeats `v.payload`; change both together. The lambda copies `v`, which is
  // gone by the time the bytes are built.
  return {std::string(stem) + "8000-" + std::to_string(Mbps) + "-" + std::to_string(nchan) + "-" + std::to_string(nbit),
          nchan, [v] { return frames(v.maker(), 6); }};
}

Shape mark5b(int nchan, int nbit, int Mbps) {
  rec::Mark5b m;
  m.nchan = nchan;
  m.nbit = nbit;
  m.Mbps = Mbps;
  return {"Mark5B-" + std::to_string(Mbps) + "-" + std::to_string(nchan) + "-" + std::to_string(nbit), nchan,
          [m] { return frames(m.maker(), 6); }};
}

Shape tracks(const char* prefix, TrackSetup setup, bool vlba, bool modulated) {
  rec::Tracks t;
  t.setup = setup;
  t.vlba = vlba;
  t.modulated = modulated;
  return {trackName(prefix, setup, 8 * setup.ntrack), setup.nchan(), [t] { return frames(t.maker(), 4); }};
}

// Headers over random payload: one second of K5 at 4 Mbit/s, three ZPW and ZPV frames.
std::vector<uint8_t> withPayload(std::vector<uint8_t> head, size_t bytes, uint32_t seed) {
  append(head, randomBytes(bytes, seed));
  return head;
}
std::vector<uint8_t> k5() {
  rec::K5Header h;
  h.fourChannels = true;
  h.rateCode = 3;
  h.log2bits = 1;
  std::vector<uint8_t> out = withPayload(rec::k5Header(h), 500000, 5);
  // The data ends on the header of the following second, with no payload behind it.
  ++h.second;
  append(out, rec::k5Header(h));
  return out;
}

std::vector<Shape> shapes() {
  // Channels times bits decide how samples share bytes, and so which loop runs: one 2-bit channel
  // packs four instants into a byte, sixteen need four bytes for one instant.
  return {
      vdif("VDIF_", 1, 2, 1),
      vdif("VDIF_", 4, 2, 1),
      vdif("VDIF_", 8, 2, 1),
      vdif("VDIF_", 16, 2, 1),
      vdif("VDIF_", 32, 1, 1),
      vdif("VDIF_", 1, 1, 1),
      vdif("VDIF_", 2, 8, 1),
      vdif("VDIFB_", 4, 2, 4),
      mark5b(16, 2, 1024),
      mark5b(4, 2, 512),
      {"K5_32-4-4-2", 4, k5},
      {"ZPW_32000000-4-2", 4, [] { return withPayload(rec::zpwHeader("ZPW2", 96, "2000 001 12 30 15.75"), 120000, 6); }},
      {"ZPV_64-4-2", 4,
       [] { return withPayload(rec::zpvHeaderBlock("VER = 1, DATE = 02.01.2000, TIME = 00:00:01, BW = 4"), 120000, 7); }},
      tracks("MKIV1_", {64, 2, 4, 1}, false, false),
      tracks("MKIV1_", {32, 2, 1, 1}, false, false),
      tracks("VLBA1_", {32, 2, 4, 1}, true, true),
      tracks("VLBA1_", {64, 2, 2, 1}, true, true),
      tracks("VLBN1_", {32, 1, 1, 1}, true, false),
  };
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. The path must be set
// before decoding, as each decode call reads it afresh.
Decoded decodeOn(int path, const std::vector<uint8_t>& bytes, const Shape& shape) {
  EXPECT_EQ(mark5_set_unpack_path(path), path);
  MemoryStream s(bytes, shape.name.c_str());
  EXPECT_NE(s.get(), nullptr);
  if (!s.get()) return {};
  // On to the end of the data, where a call fails.
  const int64_t total = (int64_t)bytes.size() * 8 / (s->nbit * shape.nchan) + s->samplegranule;
  // Every path gets the same 31 and 4000, since results are compared call by call and the data
  // must be cut alike.
  return decodeInChunks(s.get(), shape.nchan, total, s->samplegranule, 31, 4000);
}

TEST(UnpackPaths, TheVectorPathsGiveTheTablePathsSamples) {
  const int best = mark5_set_unpack_path(MK5_UNPACK_AVX2);
  for (const Shape& shape : shapes()) {
    SCOPED_TRACE(shape.name);
    const std::vector<uint8_t> bytes = shape.bytes();
    const Decoded table = decodeOn(MK5_UNPACK_TABLE, bytes, shape);
    // Without this, a stream that decodes nothing on any path would pass every comparison below.
    ASSERT_GT(table.good, 0);
    for (int path : {MK5_UNPACK_SSE2, MK5_UNPACK_AVX2}) {
      // Relies on the path constants rising from table to AVX2, as the decoders' own tests do.
      if (path > best) continue;
      SCOPED_TRACE(path == MK5_UNPACK_SSE2 ? "SSE2 path" : "AVX2 path");
      const Decoded got = decodeOn(path, bytes, shape);
      EXPECT_EQ(got.calls, table.calls);
      EXPECT_EQ(got.last, table.last);
      EXPECT_EQ(got.good, table.good);
      ASSERT_EQ(got.ch.size(), table.ch.size());
      for (size_t c = 0; c < got.ch.size(); ++c) {
        ASSERT_EQ(got.ch[c].size(), table.ch[c].size()) << "channel " << c;
        // Compares bits, not values: `==` would accept -0.0 for 0.0. The size check above keeps
        // memcmp within both buffers.
        EXPECT_EQ(memcmp(got.ch[c].data(), table.ch[c].data(), got.ch[c].size() * sizeof(float)), 0)
            << "channel " << c;
      }
    }
  }
  mark5_set_unpack_path(best);
}

}  // namespace

}  // namespace unpack_paths_test
