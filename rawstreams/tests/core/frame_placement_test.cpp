// Where frames stand and what time they stand for, over recordings from the station recorder with
// the data behind guard pages: a frame cut short is blanked, header copies in junk stand for no time, gaps up to the bound are filled with blanks of the
// right count, and longer gaps or steps back end a call and start the count again.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "station_recorder.h"

namespace core_frame_placement_test {

namespace {

// Bytes in pages of their own with an inaccessible page on either side, flush with the first or
// the last readable byte; the data themselves are read-only.
class GuardedBytes {
 public:
  GuardedBytes(const std::vector<uint8_t>& bytes, bool flushEnd) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    inner_ = (bytes.size() + page - 1) / page * page;
    total_ = inner_ + 2 * page;
    void* m = mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(m);
    data_ = base_ + page + (flushEnd ? inner_ - bytes.size() : 0);
    memcpy(data_, bytes.data(), bytes.size());
    mprotect(base_, page, PROT_NONE);
    mprotect(base_ + page, inner_, PROT_READ);
    mprotect(base_ + page + inner_, page, PROT_NONE);
    source_ = {data_, (int64_t)bytes.size()};
  }
  ~GuardedBytes() {
    if (base_) munmap(base_, total_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  memory_stream_data* source() { return base_ ? &source_ : nullptr; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t inner_ = 0, total_ = 0;
  memory_stream_data source_{};
};

struct Stream {
  Stream(memory_stream_data* data, const char* name) {
    mark5_stream_source src = {memory_init_stream, nullptr, memory_next_frame, nullptr, data};
    ms = new_mark5_stream(&src, new_mark5_format_from_name(name));
  }
  ~Stream() { free_mark5_stream(ms); }
  mark5_stream* ms = nullptr;
};

// A frame as the decoder should give it.
struct Want {
  int64_t t = 0;
  const std::vector<std::vector<float>>* samples = nullptr;  // null: blanks
  int64_t from = 0;                                          // first sample in `samples`
  bool jumpBefore = false;                                   // a call ends with -1 before it
};

struct Counts {
  int64_t skipped = 0, lost = 0, bad = 0, cut = 0;
};

struct Expected {
  std::vector<Want> frames;
  int64_t perFrame = 0;
  Counts counts;
};

// The frames a decoder gives for a recording: the recorder's (blanks where it says), blank frames
// for gaps within the bound, a jump before frames after a longer gap or a step back.
Expected expectedOf(const rec::Recording& r, int64_t frameNs, int64_t boundNs) {
  Expected e;
  e.perFrame = r.perFrame;
  for (size_t k = 0; k < r.times.size(); ++k) {
    const int64_t skip = r.skipped[k];
    bool jump = false;
    if (skip > 0 && skip * frameNs <= boundNs) {
      for (int64_t g = skip; g > 0; --g) e.frames.push_back({r.times[k] - g * frameNs, nullptr, 0, false});
      e.counts.lost += skip;
    } else if (skip != 0) {
      jump = true;
    }
    const bool blank = r.blanked[k] == r.perFrame;
    e.frames.push_back({r.times[k], blank ? nullptr : &r.want, (int64_t)k * r.perFrame, jump});
  }
  return e;
}

// Whether n samples of each channel at `at` equal those of frame w from sample `off` on.
bool sameSamples(const Want& w, int64_t off, const std::vector<float*>& at, int64_t n) {
  static const std::vector<float> none(1 << 20, 0.0f);
  for (size_t c = 0; c < at.size(); ++c) {
    const float* want = w.samples ? (*w.samples)[c].data() + w.from + off : none.data();
    if (!w.samples && n > (int64_t)none.size()) return false;
    if (memcmp(at[c], want, sizeof(float) * (size_t)n) != 0) return false;
  }
  return true;
}

// Samples a decoder counts as not blanked: levels are never 0.
int64_t goodOf(const Want& w, int64_t off, int64_t n) {
  if (!w.samples) return 0;
  const float* v = (*w.samples)[0].data() + w.from + off;
  int64_t good = 0;
  for (int64_t k = 0; k < n; ++k) good += v[k] != 0.0f;
  return good;
}

std::string timeText(int64_t t) {
  char out[64];
  snprintf(out, sizeof out, "MJD %lld %lld.%09lld s", (long long)(t / rec::kDay),
           (long long)(t % rec::kDay / rec::kSec), (long long)(t % rec::kSec));
  return out;
}

// Frame by frame: the time before each frame, the count and samples of each, the -1 of each jump
// with its message, and -1 once the data end.
void checkFrameByFrame(mark5_stream* ms, const Expected& e) {
  const int nchan = ms->nchan;
  std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>((size_t)e.perFrame));
  std::vector<float*> out;
  for (auto& b : buf) out.push_back(b.data());
  for (size_t k = 0; k < e.frames.size(); ++k) {
    const Want& w = e.frames[k];
    if (w.jumpBefore) {
      ASSERT_EQ(ms->decode(ms, (int32_t)e.perFrame, out.data()), -1) << "before frame " << k;
    }
    int32_t mjd = 0, sec = 0;
    double ns = 0;
    ASSERT_EQ(ms->get_time(ms, &mjd, &sec, &ns), 0);
    ASSERT_EQ((int64_t)mjd * rec::kDay + (int64_t)sec * rec::kSec + (int64_t)ns, w.t) << "frame " << k;
    ASSERT_EQ(ms->decode(ms, (int32_t)e.perFrame, out.data()), goodOf(w, 0, e.perFrame)) << "frame " << k;
    ASSERT_TRUE(sameSamples(w, 0, out, e.perFrame)) << "frame " << k;
  }
  EXPECT_EQ(ms->decode(ms, (int32_t)e.perFrame, out.data()), -1);
  EXPECT_EQ(ms->skippedbytes, e.counts.skipped);
  EXPECT_EQ(ms->lostframes, e.counts.lost);
  EXPECT_EQ(ms->badframes, e.counts.bad);
  EXPECT_EQ(ms->cutframes, e.counts.cut);
}

// In calls of random length: every call that returns counts and gives the samples due; a call
// that ends with -1 loses its samples, and the stream goes on at the frame after the jump.
void checkInChunks(mark5_stream* ms, Expected e, uint32_t seed) {
  const int nchan = ms->nchan;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int64_t> pick(1, 2 * e.perFrame / ms->samplegranule);
  size_t frame = 0;
  int64_t off = 0;
  for (int calls = 0; frame < e.frames.size(); ++calls) {
    ASSERT_LT(calls, 1 << 22);
    int64_t n = pick(rng) * ms->samplegranule;
    std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>((size_t)n, 7.0f));
    std::vector<float*> out;
    for (auto& b : buf) out.push_back(b.data());
    const int32_t got = ms->decode(ms, (int32_t)n, out.data());
    if (got < 0) {
      // The next jump not yet passed.
      size_t j = frame + (off > 0 || !e.frames[frame].jumpBefore ? 1 : 0);
      while (j < e.frames.size() && !e.frames[j].jumpBefore) ++j;
      if (j == e.frames.size()) {
        // The end of the data, within this call.
        ASSERT_GT(n, ((int64_t)e.frames.size() - (int64_t)frame) * e.perFrame - off) << "-1 at frame " << frame;
        break;
      }
      frame = j;
      off = 0;
      // Its -1 is given; the frame itself is decoded by the next call.
      e.frames[j].jumpBefore = false;
      continue;
    }
    int64_t good = 0, done = 0;
    while (done < n) {
      ASSERT_LT(frame, e.frames.size()) << "samples beyond the data";
      const Want& w = e.frames[frame];
      const int64_t take = std::min(n - done, e.perFrame - off);
      std::vector<float*> part;
      for (auto* p : out) part.push_back(p + done);
      ASSERT_TRUE(sameSamples(w, off, part, take)) << "frame " << frame << " from " << off;
      good += goodOf(w, off, take);
      done += take;
      off += take;
      if (off == e.perFrame) {
        ++frame;
        off = 0;
      }
      if (frame < e.frames.size() && off == 0 && e.frames[frame].jumpBefore && done < n) break;
    }
    if (done < n) {
      ADD_FAILURE() << "a call across the jump before frame " << frame << " returned " << got;
      return;
    }
    ASSERT_EQ(got, good) << "call " << calls;
  }
  std::vector<float> rest((size_t)(ms->samplegranule * nchan));
  std::vector<float*> out;
  for (int c = 0; c < nchan; ++c) out.push_back(rest.data() + c * ms->samplegranule);
  EXPECT_EQ(ms->decode(ms, ms->samplegranule, out.data()), -1);
}

struct Format {
  const char* what;
  const char* name;
  std::function<rec::FrameMaker()> make;
  int64_t frameNs;
  int64_t frameBytes;
};

rec::Tracks tracks(bool vlba) {
  rec::Tracks t;
  t.setup = {1, 1, 1, 16};
  t.vlba = vlba;
  t.modulated = vlba;
  t.frameNs = 20000000;
  return t;
}

// Small streams whose gaps of a minute stay cheap: 250, 50, 50 and 50 frames a second.
std::vector<Format> formats() {
  return {
      {"VDIF", "VDIF_1000-2-2-8",
       [] {
         rec::Vdif v;
         v.nchan = 2;
         v.nbit = 8;
         v.framesPerSecond = 250;
         return v.maker();
       },
       4000000, 1032},
      {"Mark5B", "Mark5B-4-1-2/16",
       [] {
         rec::Mark5b m;
         m.nchan = 1;
         m.Mbps = 4;
         m.decimation = 16;
         return m.maker();
       },
       20000000, 10016},
      {"Mark4", "MKIV1_1-1-1-1/16", [] { return tracks(false).maker(); }, 20000000, 20000},
      {"VLBA", "VLBA1_1-1-1-1/16", [] { return tracks(true).maker(); }, 20000000, 20160},
  };
}

struct Case {
  const char* what;
  int frames;
  std::function<rec::Plan(const Format&)> plan;
  std::function<Counts(const Format&)> counts;
};

int64_t perSecond(const Format& f) { return rec::kSec / f.frameNs; }

rec::Plan cutTail(int k, int64_t bytes) {
  rec::Plan p;
  p.cutTail[k] = bytes;
  return p;
}
rec::Plan skipBefore(int k, int64_t frames) {
  rec::Plan p;
  p.skip[k] = frames;
  return p;
}

std::vector<Case> cases() {
  auto none = [](const Format&) { return Counts{}; };
  auto oneCut = [](const Format&) { return Counts{0, 0, 0, 1}; };
  auto gap = [](double seconds) {
    return Case{"", 10, [seconds](const Format& f) { return skipBefore(5, (int64_t)(seconds * perSecond(f))); },
                [seconds](const Format& f) { return Counts{0, (int64_t)(seconds * perSecond(f)), 0, 0}; }};
  };
  auto named = [](Case c, const char* what) {
    c.what = what;
    return c;
  };
  return {
      {"frame cut by 1 byte", 8, [](const Format&) { return cutTail(3, 1); }, oneCut},
      {"frame cut by 8 bytes", 8, [](const Format&) { return cutTail(3, 8); }, oneCut},
      {"frame cut by half", 8, [](const Format& f) { return cutTail(3, f.frameBytes / 2); }, oneCut},
      {"stale header 20000 bytes into junk", 8,
       [](const Format&) {
         rec::Plan p;
         p.junkBefore[4] = 40000;
         p.staleHeader[4] = {20000, 1};
         return p;
       },
       [](const Format&) { return Counts{40000, 0, 0, 0}; }},
      {"gap before the last frame", 8,
       [](const Format&) {
         rec::Plan p;
         p.lost = {6};
         return p;
       },
       [](const Format&) { return Counts{0, 1, 0, 0}; }},
      named(gap(0.5), "gap of 0.5 s"),
      named(gap(1.5), "gap of 1.5 s"),
      named(gap(59), "gap of 59 s"),
      {"gap of 61 s", 10, [](const Format& f) { return skipBefore(5, 61 * perSecond(f)); }, none},
      {"step back by 1 s", 10, [](const Format& f) { return skipBefore(5, -perSecond(f)); }, none},
      {"two frames with the same wrong time", 8,
       [](const Format&) {
         rec::Plan p;
         p.wrongTime = {3, 4};
         return p;
       },
       [](const Format&) { return Counts{0, 0, 2, 0}; }},
  };
}

// A recording of the plan decoded frame by frame with its end at a guard page, and in calls of
// random length with its start at one: samples, times, counts and the message of each jump.
void checkPlan(const Format& f, int frames, const rec::Plan& plan, const Counts& counts) {
  rec::Recording r = rec::record(f.make(), frames, plan);
  Expected e = expectedOf(r, f.frameNs, MK5_DEFAULT_MAX_GAP_NS);
  e.counts = counts;
  // The frames that carry a jump name both times in their message.
  std::string message;
  for (size_t k = 1; k < e.frames.size(); ++k)
    if (e.frames[k].jumpBefore)
      message = "the frame time jumps from " + timeText(e.frames[k - 1].t) + " to " + timeText(e.frames[k].t);
  for (bool flushEnd : {true, false}) {
    SCOPED_TRACE(flushEnd ? "data flush with the guard page behind them" : "data flush with the guard page before them");
    GuardedBytes bytes(r.bytes, flushEnd);
    ASSERT_NE(bytes.source(), nullptr);
    Stream s(bytes.source(), f.name);
    ASSERT_NE(s.ms, nullptr);
    if (s.ms->fix_mjd) s.ms->fix_mjd(s.ms, (int32_t)(r.times[0] / rec::kDay) - 3);
    const std::string err = stderrOf([&] {
      if (flushEnd)
        checkFrameByFrame(s.ms, e);
      else
        checkInChunks(s.ms, e, 7);
    });
    if (!message.empty()) {
      EXPECT_NE(err.find(message), std::string::npos) << err << "\n" << message;
    }
  }
}

TEST(FramePlacement, CutFramesJunkGapsAndJumps) {
  for (const Format& f : formats())
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(f.what) + ", " + c.what);
      checkPlan(f, c.frames, c.plan(f), c.counts(f));
    }
}

// What follows frame 4 of ten: junk, a fill-pattern frame, a broken sync word or a step back in
// time. The frame before it is whole and keeps its samples; frames after it keep their times.
// A frame cut short before it is blanked, when cut by more than the junk or when the next header
// still stands inside its length; it is blanked too two frames before. The track formats find a
// frame with a broken sync word and refuse it as bad; VDIF and Mark5B take it for junk.
TEST(FramePlacement, WholeFramesBeforeDiscontinuities) {
  struct Discontinuity {
    const char* what;
    std::function<void(rec::Plan&, const Format&)> put;
    std::function<Counts(const Format&)> counts;  // after a whole frame
    // Whether a frame cut short by half right before it shows as cut (the next header then stands
    // inside its length), and the junk bytes counted then.
    std::function<bool(const Format&)> cutShows;
    int64_t junkInCut = 0;
  };
  auto tracks = [](const Format& f) { return f.frameBytes >= 20000; };
  auto junk = [](const char* what, int64_t n) {
    return Discontinuity{what, [n](rec::Plan& p, const Format&) { p.junkBefore[5] = n; },
                         [n](const Format&) { return Counts{n, 0, 0, 0}; },
                         [n](const Format& f) { return n < f.frameBytes / 2; }, n};
  };
  const Discontinuity discontinuities[] = {
      junk("junk of 1 byte", 1),
      junk("junk of 7 bytes", 7),
      junk("junk of 100 bytes", 100),
      junk("junk of 20000 bytes", 20000),
      {"a fill-pattern frame", [](rec::Plan& p, const Format&) { p.fill = {5}; },
       [](const Format& f) { return Counts{f.frameBytes, 1, 0, 0}; }, [](const Format&) { return false; }},
      {"a broken sync word", [](rec::Plan& p, const Format&) { p.badSync = {5}; },
       [tracks](const Format& f) { return tracks(f) ? Counts{0, 0, 1, 0} : Counts{f.frameBytes, 1, 0, 0}; }, tracks},
      {"a step back by 1 s", [](rec::Plan& p, const Format& f) { p.skip[5] = -perSecond(f); },
       [](const Format&) { return Counts{}; }, [](const Format&) { return true; }},
  };
  for (const Format& f : formats())
    for (const Discontinuity& d : discontinuities) {
      SCOPED_TRACE(std::string(f.what) + ", " + d.what);
      const Counts whole = d.counts(f);
      rec::Plan plan;
      d.put(plan, f);
      {
        SCOPED_TRACE("after a whole frame");
        checkPlan(f, 10, plan, whole);
      }
      {
        SCOPED_TRACE("after a frame cut short and a whole one");
        rec::Plan p = plan;
        p.cutTail[3] = f.frameBytes / 2;
        checkPlan(f, 10, p, {whole.skipped, whole.lost, whole.bad, 1});
      }
      // Otherwise nothing in the data tells the cut frame from a whole one with a damaged tail.
      if (d.cutShows(f)) {
        SCOPED_TRACE("after a frame cut short");
        rec::Plan p = plan;
        p.cutTail[4] = f.frameBytes / 2;
        checkPlan(f, 10, p, {whole.skipped - d.junkInCut, whole.lost, whole.bad, 1});
      }
    }
}

// A caller that takes gaps of a few seconds only: a gap of 2 s is a jump, one of 1 s is filled.
TEST(FramePlacement, TheGapBoundIsTheCallers) {
  const Format f = formats()[0];
  for (int seconds : {1, 2}) {
    SCOPED_TRACE(seconds);
    rec::Recording r = rec::record(f.make(), 10, skipBefore(5, seconds * perSecond(f)));
    Expected e = expectedOf(r, f.frameNs, 1500000000);
    MemoryStream s(r.bytes, f.name);
    ASSERT_NE(s.get(), nullptr);
    s->maxgapns = 1500000000;
    std::string err = stderrOf([&] { checkFrameByFrame(s.get(), e); });
    EXPECT_EQ(err.empty(), seconds == 1) << err;
  }
}

}  // namespace

}  // namespace core_frame_placement_test
