// Format names, streams built from a name alone, and the stream core's contract.
#include <gtest/gtest.h>

#include <cmath>

#include "stream_test_util.h"

namespace core_stream_core_test {

namespace {

// One row ties a name to the fields its stream must hold after set-up. For VDIF_8000-256-4-2, four
// channels of 2 bits make samplebits 8, 256 Mbps over 8 bits gives 32000000 samples a second, and
// the 8000 samples in 8000 bytes last 250000 ns. gframens is the time of framegranule frames:
// 39062.5 ns a frame becomes 2 frames and 78125 ns. A samplegranule of 4 in VDIF_5000-100-1-2
// comes from four 2-bit samples filling a byte. The K5 rows have formatcode -1 because no header
// has been read; with data the code is 5.
struct NameCase {
  const char* name;
  int32_t formatcode;
  const char* formatname;
  int64_t samplerate;
  int32_t framesize, payloadsize, samplesperframe, samplegranule, samplebits;
  double framens;
  int32_t framegranule, gframens;
};

// Formats as the configuration reader meets them: built over the source without data.
const NameCase kNames[] = {
    {"VDIF_8000-256-4-2", 3, "VDIF-256-4-2", 32000000, 8000, 8000, 8000, 1, 8, 250000.0, 1, 250000},
    {"vdif_8000-256-4-2", 3, "VDIF-256-4-2", 32000000, 8000, 8000, 8000, 1, 8, 250000.0, 1, 250000},
    {"VDIF_5000-100-1-2", 3, "VDIF-100-1-2", 50000000, 5000, 5000, 20000, 4, 2, 400000.0, 1, 400000},
    {"VDIF_8000-64-1-1", 3, "VDIF-64-1-1", 64000000, 8000, 8000, 64000, 8, 1, 1000000.0, 1, 1000000},
    {"VDIFB_8000-256-4-2", 8, "VDIFB-256-4-2", 32000000, 32000, 32000, 32000, 4, 8, 1000000.0, 1, 1000000},
    {"Mark5B-1024-16-2", 2, "Mark5B-1024-16-2", 32000000, 10000, 10000, 2500, 1, 32, 78125.0, 1, 78125},
    {"MARK5B-2048-16-2", 2, "Mark5B-2048-16-2", 64000000, 10000, 10000, 2500, 1, 32, 39062.5, 2, 78125},
    {"Mark5B-512-8-2", 2, "Mark5B-512-8-2", 32000000, 10000, 10000, 5000, 1, 16, 156250.0, 1, 156250},
    // A frame's last group of 32 bytes gives a 313th sample; the frame lasts what its bits last.
    {"Mark5B-1024-16-2/8", 2, "Mark5B-1024-16-2", 4000000, 10000, 10000, 313, 1, 256, 78125.0, 1, 78125},
    {"Mark5B-64-1-1/2", 2, "Mark5B-64-1-1", 32000000, 10000, 10000, 40000, 4, 2, 1250000.0, 1, 1250000},
    {"K5_32-256-4-2", -1, "K5_32-256-4-2", 32000000, 32000000, 32000000, 32000000, 1, 8, 1e9, 1, 1000000000},
    {"K5-64-1-2/0", -1, "K5-64-1-2", 32000000, 8000000, 8000000, 32000000, 4, 2, 1e9, 1, 1000000000},
    {"K5-64-1-2", -1, "K5_32-64-1-2", 32000000, 8000000, 8000000, 32000000, 4, 2, 1e9, 1, 1000000000},
    // One byte an instant, as the decoders read these layouts: 40000 samples a frame.
    {"ZPW_32000000-4-2", 7, "ZPW-32000000-4-2-4-1", 32000000, 40000, 40000, 40000, 1, 4, 1250000.0, 1, 1250000},
    {"ZPW_32000000-3-8", 7, "ZPW-32000000-3-8-4-1", 32000000, 40000, 40000, 40000, 1, 4, 1250000.0, 1, 1250000},
    {"ZPW_32000000-4-1", 7, "ZPW-32000000-4-1-4-1", 32000000, 40000, 40000, 80000, 2, 4, 2500000.0, 1, 2500000},
    {"ZPW_32000000-8-2-16-2", 7, "ZPW-32000000-8-2-16-2", 32000000, 40000, 40000, 20000, 1, 16, 625000.0, 1, 625000},
    {"ZPV_64-4-2", 12, "ZPV-64-4-2", 8000000, 40000, 40000, 40000, 1, 8, 5000000.0, 1, 5000000},
    {"MKIV1_4-512-8-2", 1, "MKIV1_4-512-8-2/1", 32000000, 160000, 160000, 80000, 4, 16, 2500000.0, 1, 2500000},
    // Samples a frame gives after decimation; the rates stay those of the recording.
    {"MKIV1_1-128-16-1/4", 1, "MKIV1_1-128-16-1/4", 8000000, 40000, 40000, 5000, 1, 16, 2500000.0, 1, 2500000},
    {"MKIV1_1-8-1-1", 1, "MKIV1_1-8-1-1/1", 8000000, 20000, 20000, 20000, 1, 1, 2500000.0, 1, 2500000},
    {"VLBA1_4-256-4-2", 0, "VLBA1_4-256-4-2/1", 32000000, 80000, 80000, 80000, 4, 8, 2500000.0, 1, 2500000},
    {"VLBA1_1-8-1-1", 0, "VLBA1_1-8-1-1/1", 8000000, 20000, 20000, 20000, 1, 1, 2500000.0, 1, 2500000},
    {"VLBN1_4-256-4-2", 6, "VLBN1_4-256-4-2/1", 32000000, 80000, 80000, 80000, 4, 8, 2500000.0, 1, 2500000},
    // With decimation the frame still covers the time of its undecimated samples.
    {"VLBA1_1-8-1-1/2", 0, "VLBA1_1-8-1-1/2", 8000000, 20000, 20000, 10000, 1, 1, 2500000.0, 1, 2500000},
    {"VLBA1_4-256-4-2/12", 0, "VLBA1_4-256-4-2/12", 32000000, 80000, 80000, 6667, 1, 8, 2500000.0, 1, 2500000},
};

// The trace adds the name to each failure. A row that gives no stream ends the whole test, since
// the fields could not be read through a null pointer; a wrong field only fails its own line and
// the other rows still run.
TEST(StreamNames, FormatsFromTheirNamesAlone) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    UnpackerStream s(c.name);
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->formatcode, c.formatcode);
    EXPECT_STREQ(s->formatname, c.formatname);
    EXPECT_EQ(s->samplerate, c.samplerate);
    EXPECT_EQ(s->framesize, c.framesize);
    EXPECT_EQ(s->payloadsize, c.payloadsize);
    // Without data there is no header to skip, so the payload starts where the frame does and
    // framesize equals payloadsize in the whole table.
    EXPECT_EQ(s->payloadoffset, 0);
    EXPECT_EQ(s->samplesperframe, c.samplesperframe);
    EXPECT_EQ(s->samplegranule, c.samplegranule);
    EXPECT_EQ(s->samplebits, c.samplebits);
    EXPECT_DOUBLE_EQ(s->framens, c.framens);
    EXPECT_EQ(s->framegranule, c.framegranule);
    EXPECT_EQ(s->gframens, c.gframens);
  }
}

// A frame time that no accepted group of frames makes whole is rounded, and the set-up warns but
// still gives a stream.
TEST(StreamNames, FrameTimesOfNoWholeNanoseconds) {
  // 8000000 / 3 ns a frame: no power of two up to 128 frames makes it whole.
  std::string err = stderrOf([] {
    // 1000 bytes are 8000 bits, and at 3 Mbps they last 2666666.67 ns. The granule stays 1 and
    // gframens takes the nearest whole number.
    UnpackerStream s("VDIF_1000-3-1-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->framegranule, 1);
    EXPECT_EQ(s->gframens, 2666667);
  });
  EXPECT_EQ(err, "VDIF Warning: cannot calculate gframens 8000000/3\n");
  // 7812.5 ns a frame: two frames make a whole number.
  err = stderrOf([] {
    // 8000 bits at 1024 Mbps last 7812.5 ns, so two frames give 15625 ns exactly and nothing is
    // printed.
    UnpackerStream s("VDIF_1000-1024-1-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->framegranule, 2);
    EXPECT_EQ(s->gframens, 15625);
  });
  EXPECT_EQ(err, "");
}

// Optional numbers at the end of a name have defaults, and these are visible only in the format's
// private data, so the test reads the structs behind formatdata.
TEST(StreamNames, NumbersAndDefaultsReachTheConstructors) {
  // The submode is copied out before the stream is destroyed at the return. -99 marks a name that
  // gave no stream and cannot be mistaken for one of the expected submodes 0 and 1.
  auto k5 = [](const char* name) {
    UnpackerStream s(name);
    return s.get() ? static_cast<mark5_k5_data*>(s->formatdata)->submode : -99;
  };
  EXPECT_EQ(k5("K5-32-1-2"), 1);
  EXPECT_EQ(k5("K5_32-32-1-2"), 1);
  // In K5 names the number after the slash selects the submode, where the other names have their
  // decimation. Left out, it counts as 1.
  EXPECT_EQ(k5("K5-32-1-2/0"), 0);

  // The fourth and fifth numbers of a ZPW name may be left out: samplebits then becomes 4 and
  // levelmap 1. A missing slash means a decimation of 1.
  struct ZpwCase {
    const char* name;
    int32_t samplebits, levelmap, decimation;
  } zpw[] = {{"ZPW_32-4-2", 4, 1, 1}, {"ZPW_32-4-2-8", 8, 1, 1}, {"ZPW_32-4-2-8-2/3", 8, 2, 3}};
  for (const ZpwCase& c : zpw) {
    SCOPED_TRACE(c.name);
    mark5_format* f = new_mark5_format_from_name(c.name);
    ASSERT_NE(f, nullptr);
    auto* d = static_cast<mark5_zpw_data*>(f->formatdata);
    EXPECT_EQ(d->samplebits, c.samplebits);
    EXPECT_EQ(d->levelmap, c.levelmap);
    EXPECT_EQ(f->decimation, c.decimation);
    EXPECT_EQ(f->Mbps, 32);
    // This format is never handed to new_mark5_stream, which would take it over, so the test
    // releases it. formatdata goes first because its pointer is stored in f.
    free(f->formatdata);
    free(f);
  }

  // Fanout comes first in the track names, the payload size first in VDIF names.
  mark5_format* f = new_mark5_format_from_name("MKIV1_2-256-8-1/4");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Mbps, 256);
  EXPECT_EQ(f->nchan, 8);
  EXPECT_EQ(f->nbit, 1);
  EXPECT_EQ(f->decimation, 4);
  EXPECT_EQ(static_cast<mark5_mark4_data*>(f->formatdata)->fanout, 2);
  // Each bit stream is spread over as many tracks as the fanout: 8 channels * 1 bit * fanout 2 =
  // 16 tracks.
  EXPECT_EQ(static_cast<mark5_mark4_data*>(f->formatdata)->ntrack, 16);
  free(f->formatdata);
  free(f);
  f = new_mark5_format_from_name("VDIF_1000-64-2-1");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(static_cast<mark5_vdif_data*>(f->formatdata)->databytesperpacket, 1000);
  EXPECT_EQ(f->Mbps, 64);
  EXPECT_EQ(f->decimation, 1);
  free(f->formatdata);
  free(f);
}

// A name and the exact text on stderr. An empty message means that the name is turned down
// silently, as when a number is missing or does not fit 32 bits.
struct RefusedName {
  const char* name;
  const char* message;  // what the parse and the constructor print
};

// The order of the checks shows in the messages. A decimation of 20004 is a multiple of 4 and
// passes the first rule, but a VLBA frame of 20000 samples a track has none left after it, so a
// later check refuses it. The K5 limit follows from one frame a second of 125000 bytes per Mbps:
// 17179 gives 2147375000 bytes, while 17180 would pass 2147483647. The rows with 2147483647 as
// channel count must be refused before a product such as channels * bits * fanout is formed in 32
// bits.
const RefusedName kRefused[] = {
    {"VDIF_8000-256-4", ""},
    {"VDIF-8000-256-4-2", "Unknown format : VDIF-8000-256-4-2\n"},
    {"XYZ_1-2-3", "Unknown format : XYZ_1-2-3\n"},
    {"VDIF_8000-256-4-2/2", "VDIF: Illegal combination of decimation, channels and bits\n"},
    {"VDIF_8000-256-3-2", "VDIF nchan must be 1, 2, 4, 8, 16 or 32 for now\n"},
    {"VDIF_8000-256-4-3", "VDIF nbit must be 1, 2, 4 or 8 for now\n"},
    {"VDIF_8000-256-4-2/3", "VDIF decimation must be 1 for now\n"},
    {"VDIF_8000-256-32-2", "VDIF: Illegal combination of decimation, channels and bits\n"},
    {"VDIFB_8000-256-4-2/3", "VDIFB decimation must be 1 for now\n"},
    {"VDIFB_8000-256-16-4", "VDIFB: Illegal combination of decimation, channels and bits\n"},
    {"Mark5B-1024-16-2/3", "decimation must be 1, 2 or a mult of 4\n"},
    {"Mark5B-1024-16-2/0", "decimation must be 1, 2 or a mult of 4\n"},
    {"Mark5B-1024-16-4", "new_mark5_format_mark5b : nbit needs to be 1 or 2\n"},
    {"Mark5B-1024-3-1", "new_mark5_format_mark5b : nbitstream needs to be 1, 2, 4, 8, 16 or 32\n"},
    {"Mark5B-1024-1-1/12", "Illegal combination of decimation, bitstreams and bits\n"},
    {"Mark5B-512-32-2", "new_mark5_format_mark5b : nbitstream needs to be 1, 2, 4, 8, 16 or 32\n"},
    {"K5-64-2-2", "new_mark5_format_k5 : nchan needs to be 1 or 4\n"},
    {"K5-64-1-3", "format_k5_init : nbit needs to be 1, 2, 4, or 8\n"},
    {"K5-64-1-2/2", "new_mark5_format_k5 : submode needs to be 0 or 1\n"},
    {"ZPW_32000000-3-2", "ZPW: Illegal combination of decimation, channels and bits\n"},
    {"ZPW_32000000-17-1-16", "ZPW: Illegal combination of decimation, channels and bits\n"},
    {"ZPW_32000000-9-1-8", "ZPW: Illegal combination of decimation, channels and bits\n"},
    {"ZPW_32000000-4-2-0", "ZPW: Illegal combination of decimation, channels and bits\n"},
    {"ZPV_64-4-2/2", "ZPV decimation must be 1 for now\n"},
    {"ZPV_64-3-2", "ZPV: Illegal combination of decimation, channels and bits\n"},
    {"ZPV_64-0-8", "ZPV: Illegal combination of decimation, channels and bits\n"},
    {"MKIV1_1-128-16-1/3", "decimation must be 1, 2 or mult of 4\n"},
    {"MKIV1_1-128-16-1/0", "decimation must be 1, 2 or mult of 4\n"},
    {"MKIV1_1-128-16-1/-4", "decimation must be 1, 2 or mult of 4\n"},
    {"MKIV1_1-128-8-3", "nbit must be 1 or 2\n"},
    {"MKIV1_1-128-3-1", "ntrack must be 2^n : n = 0..6\n"},
    {"MKIV1_8-128-1-1", "fanout must be 1, 2 or 4\n"},
    {"MKIV1_8-128-3-1", "ntrack must be 2^n : n = 0..6\n"},
    {"VLBA1_1-128-16-1/3", "decimation must be 1, 2 or a mult of 4\n"},
    {"VLBA1_1-128-16-1/-4", "decimation must be 1, 2 or a mult of 4\n"},
    {"VLBA1_1-128-8-3", "nbit must be 1 or 2\n"},
    {"VLBA1_1-128-3-1", "ntrack must be 2^n : n = 0..6\n"},
    {"VLBA1_8-128-1-1", "fanout must be 1, 2 or 4\n"},
    {"VLBN1_1-128-8-3", "nbit must be 1 or 2\n"},
    {"VLBN1_2147483647-1-2147483647-2", "ntrack must be 2^n : n = 0..6\n"},
    {"MKIV1_4-256-2147483647-2", "ntrack must be 2^n : n = 0..6\n"},
    {"VDIF_99999999999-256-4-2", ""},
    // Sizes beyond their fields.
    {"VDIF_2147483647-2147483647-32-1",
     "VDIF: a payload of 2147483647 bytes does not fit a frame (at most 134217688)\n"},
    {"VDIFB_134217689-64-4-2", "VDIFB: a payload of 134217689 bytes does not fit a frame (at most 134217688)\n"},
    {"Mark5B-2147483647-32-1/2147483644",
     "Mark5B: decimation 2147483644 leaves no sample in a frame of 32 bit streams\n"},
    {"Mark5B-64-1-1/80004", "Mark5B: decimation 80004 leaves no sample in a frame of 1 bit streams\n"},
    {"MKIV1_4-2147483647-8-2/2147483644", "decimation 2147483644 leaves no sample in a frame\n"},
    {"VLBA1_1-64-8-1/20004", "decimation 20004 leaves no sample in a frame\n"},
    {"K5-2147483647-4-2", "new_mark5_format_k5 : 2147483647 Mbps do not fit a frame (at most 17179)\n"},
};

// The whole of stderr is compared, so a second message or a missing newline fails too. Null is
// expected from the format constructor itself; no stream is attempted here.
TEST(StreamNames, RefusedNamesGiveNoFormat) {
  for (const RefusedName& c : kRefused) {
    SCOPED_TRACE(c.name);
    mark5_format* f = nullptr;
    std::string err = stderrOf([&] { f = new_mark5_format_from_name(c.name); });
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(err, c.message);
  }
}

// Every number of every name at the edges of 32 bits: a name is refused or gives a stream whose
// sizes and rates are positive; the sanitizer build catches any arithmetic that overflows.
TEST(StreamNames, NumbersAtTheEdgesNeverOverflow) {
  // The bases spell out their optional numbers as well, so that each of these can be replaced in
  // turn.
  const char* bases[] = {"VDIF_8000-256-4-2/1", "VDIFB_8000-256-4-2/1",   "Mark5B-1024-16-2/1", "K5_32-256-4-2/1",
                         "K5-64-1-2/0",         "ZPW_32000000-4-2-4-1/1", "ZPV_64-4-2/1",       "MKIV1_4-512-8-2/1",
                         "VLBA1_4-256-4-2/1",   "VLBN1_1-64-8-1/1"};
  // Besides the limits of 32 bits, the list has the largest VDIF payload and the largest K5 rate
  // that kRefused quotes. These two must still pass the size checks, so the arithmetic behind the
  // checks runs with the largest values let through.
  const long long edges[] = {2147483647LL, -2147483648LL, -1, 0, 1, 3, 1LL << 30, 80000, 134217688, 17179};
  for (const char* base : bases) {
    std::string text = base;
    // The numbers start after the first separator, which leaves out the digit that belongs to a
    // prefix such as MKIV1. In K5_32 the 32 does count as a number and is replaced like the rest.
    size_t start = text.find_first_of("_-") + 1;
    // Each entry is an offset and a length. VDIF_8000-256-4-2/1 gives {5,4}, {10,3}, {14,1},
    // {16,1} and {18,1}.
    std::vector<std::pair<size_t, size_t>> fields;  // the numbers of the name
    for (size_t p = start; p < text.size();) {
      size_t q = text.find_first_of("-/", p);
      // The last number has no separator behind it and ends with the text; p then becomes size + 1
      // and the loop stops.
      if (q == std::string::npos) q = text.size();
      fields.push_back({p, q - p});
      p = q + 1;
    }
    for (size_t f = 0; f < fields.size(); ++f)
      for (long long v : edges) {
        // One number is replaced at a time in the untouched base, so the others stay valid and the
        // checks on the changed one are reached. Putting -1 in the first place gives
        // VDIF_-1-256-4-2/1.
        std::string name =
            text.substr(0, fields[f].first) + std::to_string(v) + text.substr(fields[f].first + fields[f].second);
        SCOPED_TRACE(name);
        // Messages are expected here and of no interest. googletest allows one stderr capture at a
        // time, so each turn has to end its own before the next begins. The inner block destroys
        // the stream first, which keeps anything printed on release inside the capture too.
        testing::internal::CaptureStderr();
        {
          UnpackerStream s(name.c_str());
          // A refused name is a correct result, so null is not a failure. What is not allowed is a
          // stream with a zero or negative size, since later code divides by and steps with these
          // fields.
          if (s.get()) {
            EXPECT_GT(s->samplerate, 0);
            EXPECT_GT(s->framens, 0.0);
            EXPECT_GT(s->samplesperframe, 0);
            EXPECT_GT(s->payloadsize, 0);
            EXPECT_GE(s->samplegranule, 1);
            EXPECT_GT(s->framensnum, 0);
          }
        }
        testing::internal::GetCapturedStderr();
      }
  }
}

// Names the constructors accept whose streams cannot be set up without data.
TEST(StreamNames, StreamsThatCannotStartWithoutData) {
  // The format constructor lets these pass and init_format then fails. For K5 a rate of 0 or a
  // submode of -1 means that the header decides, and the K5 tests open such names over real
  // frames; here there is no header to ask.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"VDIF_8000-0-4-2", "Error - you must specify the Mbps for a VDIF mode (was set to 0)!"},
      {"VDIFB_8000-0-4-2", "Error - you must specify the Mbps for a VDIFB mode (was set to 0)!"},
      {"VDIF_0-256-4-2", ""},
      {"Mark5B-0-16-2", ""},
      {"K5-0-1-2", ""},
      {"K5-64-1-2/-1", ""},
      {"ZPW_0-4-2", ""},
      {"ZPV_0-4-2", ""},
      {"MKIV1_1-0-16-1", ""},
      {"VLBA1_1-0-16-1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mark5_stream* ms = nullptr;
    // The temporary stream is gone at the end of the statement, so only the fact that it existed
    // is kept. The pointer value 1 stands for that and is never followed.
    std::string err = stderrOf([&] { ms = UnpackerStream(c.name).get() ? (mark5_stream*)1 : nullptr; });
    EXPECT_EQ(ms, nullptr);
    EXPECT_EQ(err, std::string(c.message) + "new_mark5_stream: init_format() failed\n");
  }
}

// Frames are counted although there is no memory behind them: a null payload is the normal state
// of this source, and whatever needs bytes must answer with -1.
TEST(StreamCore, TheSourceWithoutData) {
  UnpackerStream s("VDIF_8000-256-4-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_STREQ(s->streamname, "Unpacker-no-headers");
  EXPECT_EQ(s->frame, nullptr);
  EXPECT_EQ(s->payload, nullptr);
  EXPECT_EQ(s->window, nullptr);
  EXPECT_EQ(s->mjd, 0);
  // The blanker comes from the format, not from the data, so it is set even here.
  EXPECT_EQ(s->blanker, blank_vdif);

  // A lambda can become a plain function pointer only if it captures nothing, so the counter has
  // to be static. It is set to zero again because a repeated run in the same process would keep
  // the old count.
  static int validated = 0;
  validated = 0;
  s->validate = [](mark5_stream*) -> int32_t { return ++validated, 1; };
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(advance_frame(s.get()), 0);
    EXPECT_EQ(s->framenum, k);
  }
  // Advancing succeeded three times without a call to validate, which would have had no frame
  // header to look at.
  EXPECT_EQ(validated, 0);
  EXPECT_EQ(s->payload, nullptr);

  // There is nothing to decode or copy.
  float buf[64];
  // Four channels with room for 16 samples each, just what the decode call asks for.
  float* data[4] = {buf, buf + 16, buf + 32, buf + 48};
  EXPECT_EQ(s->decode(s.get(), 16, data), -1);
  uint8_t dst[16];
  // No payload at all gives -1, unlike a range outside an existing payload, which copies 0 bytes.
  EXPECT_EQ(copy_payload(s.get(), dst, 0, 16), -1);
  double ns = 0;
  EXPECT_EQ(s->get_time(s.get(), nullptr, nullptr, &ns), -1);

  // With another next_frame the source names itself otherwise.
  mark5_stream_source other = {unpacker_init_stream, nullptr, [](mark5_stream* ms) { return unpacker_next_frame(ms); },
                               nullptr, nullptr};
  // The lambda does the same work as unpacker_next_frame but has another address, and that alone
  // changes the stream's name. The stream is made without the wrapper, so it must be freed by
  // hand.
  mark5_stream* ms = new_mark5_stream(&other, new_mark5_format_from_name("ZPV_64-4-2"));
  ASSERT_NE(ms, nullptr);
  EXPECT_STREQ(ms->streamname, "Unpacker-with-headers");
  free_mark5_stream(ms);
}

// new_mark5_stream takes over the format even when it fails, so none of these calls keeps a
// pointer to free afterwards.
TEST(StreamCore, FailedConstructionReleasesEverything) {
  // Leaks would show under the sanitizer.
  mark5_stream_source none = {unpacker_init_stream, nullptr, nullptr, nullptr, nullptr};
  // The third entry of the source, its next_frame function, is null; a stream that could not
  // advance is refused.
  std::string err =
      stderrOf([&] { EXPECT_EQ(new_mark5_stream(&none, new_mark5_format_from_name("VDIF_8000-256-4-2")), nullptr); });
  EXPECT_EQ(err, "new_mark5_stream: Incomplete stream.\n");
  err =
      stderrOf([&] { EXPECT_EQ(new_mark5_stream(nullptr, new_mark5_format_from_name("Mark5B-1024-16-2")), nullptr); });
  EXPECT_EQ(err, "new_mark5_stream: Incomplete stream.\n");

  mark5_stream_source src = {unpacker_init_stream, nullptr, unpacker_next_frame, nullptr, nullptr};
  err = stderrOf([&] { EXPECT_EQ(new_mark5_stream(&src, nullptr), nullptr); });
  EXPECT_EQ(err, "new_mark5_stream: Incomplete format.\n");

  static int finals = 0;
  finals = 0;
  // The source's second function still runs, once, after its first has failed. It must therefore
  // cope with a stream that was only partly set up.
  mark5_stream_source failing = {[](mark5_stream*) -> int32_t { return -1; },
                                 [](mark5_stream*) -> int32_t { return ++finals, 0; }, unpacker_next_frame, nullptr,
                                 nullptr};
  err = stderrOf([&] { EXPECT_EQ(new_mark5_stream(&failing, new_mark5_format_from_name("K5-64-1-2")), nullptr); });
  EXPECT_EQ(err, "new_mark5_format: init_stream() failed\n");
  EXPECT_EQ(finals, 1);

  free_mark5_stream(nullptr);
}

// The window is walked from its first frame to its end. Frame 0 is already current after
// construction, so three frames allow two advances and the third one fails.
TEST(StreamCore, MemorySourceStepsFrameByFrameAndEnds) {
  // Three VDIF frames of 32 + 64 bytes, one channel of 8 bits.
  std::vector<uint8_t> bytes(3 * 96, 0);
  for (int k = 0; k < 3; ++k) {
    putLE32(bytes, 96 * k, 100);
    putLE32(bytes, 96 * k + 4, (uint32_t)k);
    // The length is counted in units of 8 bytes and includes the 32-byte header: 96 / 8 = 12. The
    // upper bits of the word stay 0, which means one channel.
    putLE32(bytes, 96 * k + 8, 96 / 8);
    // VDIF stores the number of bits less one, so 7 stands for 8.
    putLE32(bytes, 96 * k + 12, 7u << 26);  // 8 bits a sample
  }
  MemoryStream s(bytes, "VDIF_64-1-1-8");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_STREQ(s->streamname, "Memory");
  EXPECT_EQ(s->frame, s->window);
  EXPECT_EQ(s->payload, s->window + 32);
  EXPECT_EQ(advance_frame(s.get()), 0);
  EXPECT_EQ(s->payload, s->window + 96 + 32);
  EXPECT_EQ(advance_frame(s.get()), 0);
  // At the end the payload becomes null, so nothing can be decoded past the window, and framenum
  // stays at 2, the last frame that existed.
  EXPECT_EQ(advance_frame(s.get()), -1);
  EXPECT_EQ(s->payload, nullptr);
  EXPECT_EQ(s->framenum, 2);
  EXPECT_EQ(s->goodframes, 3);  // the first frame is checked like the others
}

TEST(StreamCore, CopyPayloadStaysInThePayload) {
  std::vector<uint8_t> bytes(2 * 96);
  // Each byte holds its own position, which stays below 192 and so never repeats. Payload byte i
  // of the first frame then reads 32 + i. The headers are written afterwards, over the first 32
  // bytes of each frame.
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = (uint8_t)k;
  for (int k = 0; k < 2; ++k) {
    putLE32(bytes, 96 * k, 100);
    putLE32(bytes, 96 * k + 4, (uint32_t)k);
    putLE32(bytes, 96 * k + 8, 96 / 8);
    putLE32(bytes, 96 * k + 12, 7u << 26);
  }
  MemoryStream s(bytes, "VDIF_64-1-1-8");
  ASSERT_NE(s.get(), nullptr);
  uint8_t dst[128] = {};
  EXPECT_EQ(s->copy_payload(s.get(), dst, 64, 10), 0);
  // Offset 60 leaves 4 of the 64 payload bytes, so a request for 10 is cut to 4; a start at 64
  // leaves nothing and gives 0.
  EXPECT_EQ(s->copy_payload(s.get(), dst, 60, 10), 4);
  EXPECT_EQ(dst[0], 32 + 60);
  EXPECT_EQ(s->copy_payload(s.get(), dst, 0, 128), 64);
  EXPECT_EQ(dst[63], 32 + 63);
  // A negative offset or length copies nothing and returns 0 rather than an error.
  EXPECT_EQ(s->copy_payload(s.get(), dst, -1, 10), 0);
  EXPECT_EQ(s->copy_payload(s.get(), dst, 0, -5), 0);
}

// Blankers mark the valid bytes of a payload in zones of 1 << blankzoneshift bytes. Only
// payloadsize and framesize are set by hand; the other fields start at zero, so an entry that
// still reads 0 was not written.
TEST(StreamCore, Blankers) {
  mark5_stream ms{};
  ms.payloadsize = 10000;
  blank_nothing(&ms);
  // One zone of 1 << 30 bytes covers the whole payload, and its end of 1 << 30 lies beyond the
  // data, so nothing is cut off.
  EXPECT_EQ(ms.blankzoneshift, 30);
  EXPECT_EQ(ms.validend[0], 1 << 30);
  // The result counts words of 8 bytes: 10000 / 8 = 1250.
  EXPECT_EQ(blank_vdif(&ms), 1250);

  ms.payloadsize = 160000;  // five zones of 32768 bytes
  blank_mark5b(&ms);
  EXPECT_EQ(ms.blankzoneshift, 15);
  for (int z = 0; z < 5; ++z) EXPECT_EQ(ms.validend[z], 1 << 30) << z;
  // 160000 / 32768 is 4.88, so the fifth zone is only partly filled and a sixth must not be
  // marked.
  EXPECT_EQ(ms.validend[5], 0);

  mark5_stream m4{};
  m4.framesize = m4.payloadsize = 160000;  // 64 tracks
  // The header takes 20 bytes of each track, 64 * 20 = 1280 bytes, and the valid data of zone 0
  // starts behind it.
  EXPECT_EQ(blank_mark4(&m4), 1280);
  EXPECT_EQ(m4.validstart[0], 1280);
  for (int z = 0; z < 5; ++z) EXPECT_EQ(m4.validend[z], 1 << 30) << z;
  EXPECT_EQ(m4.validend[5], 0);
  EXPECT_EQ(blank_mark4(&m4), 1280);  // every frame marks its header again
}

}  // namespace

}  // namespace core_stream_core_test
