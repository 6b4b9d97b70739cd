// The correlation-values file: its head and blocks byte by byte, the positions of the correlation peaks, one
// channel and the mean of all channels, refused heads, and a stop at random points of the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "cr_fixture.h"
#include "results/Corrscope_CRWnd.h"

namespace cr_values_test {

namespace {

namespace fs = std::filesystem;
using cr_fixture::kLag;
using cr_fixture::kTau;

std::vector<char> bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
template <class T>
T at(const std::vector<char>& b, size_t offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// Whether the head of a file of these bytes at path reads.
bool headReads(const std::string& path, const std::vector<char>& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), (std::streamsize)b.size());
  AFile f;
  Corrscope_CRHead head;
  return f.Open(path.c_str(), 0x8000) && corrscope::ReadCRHead(f, head);
}

class CRValuesTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    scratch_ = TempPath("tmp/").str();
    fs::create_directories(scratch_);
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1); else unsetenv("TMPDIR");
    GuiTest::TearDown();
  }
  std::string Fixture(const fringesim::Params& p, const char* name = "cr.zid") {
    const std::string path = TempPath(name).str();
    EXPECT_TRUE(fringesim::write(path, p));
    return path;
  }
  size_t ScratchFiles() const {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(scratch_)) n += e.is_regular_file();
    return n;
  }
  std::string scratch_, oldTmp_;
  bool hadTmp_ = false;
};

// The head at 0, 4, 8, 12, 16 and 272, one block per marked IF at its directory offset with every record of
// the baseline in order, the file exactly head + 24 x items long, in the user's temporary folder; every peak
// within one lag of the injected delay.
TEST_F(CRValuesTest, HeadBlocksAndPeakPositions) {
  const fringesim::Params p = cr_fixture::params();
  const std::string zid = Fixture(p);
  cr_fixture::Subject s;
  ASSERT_TRUE(s.Open(zid));
  ASSERT_EQ(s.dlg.Working(), 1);
  const std::string out = s.dlg.resultPath.str();
  EXPECT_EQ(fs::path(out).parent_path(), fs::path(scratch_).parent_path());
  EXPECT_NE(fs::path(out).parent_path(), fs::path(getExePath().str()).parent_path());
  const std::vector<char> b = bytes(out);
  ASSERT_GE(b.size(), 4368u);
  EXPECT_EQ(at<int32_t>(b, 0), 1);   // source
  EXPECT_EQ(at<int32_t>(b, 4), -1);  // RR
  EXPECT_EQ(at<int32_t>(b, 8), 1);   // FQ id
  EXPECT_EQ(at<int32_t>(b, 12), 2);
  EXPECT_EQ(std::string(b.data() + 16), zid);
  size_t total = 0;
  for (int i = 0; i < 2; ++i) {
    const size_t e = 272 + 16 * (size_t)i;
    EXPECT_EQ(at<int32_t>(b, e), i);
    const int count = at<int32_t>(b, e + 4);
    const int64_t offset = at<int64_t>(b, e + 8);
    EXPECT_EQ(count, p.stamps);
    EXPECT_EQ(offset, (int64_t)(4368 + 24 * total));
    for (int k = 0; k < count; ++k) {
      const size_t item = (size_t)offset + 24 * (size_t)k;
      EXPECT_EQ(at<double>(b, item + 16), k * p.timeStep) << "record order";
      EXPECT_NEAR(at<float>(b, item + 8), kTau, kLag) << "IF " << i << " item " << k;
    }
    total += (size_t)count;
  }
  EXPECT_EQ(b.size(), 4368 + 24 * total);
}

// Peaks in the upper half give negative delays; a baseline without records still gives a complete file with
// blocks of 0 items.
TEST_F(CRValuesTest, NegativeDelaysAndEmptyBaseline) {
  struct {
    double tau;
    int a2;
    int items;
  } cases[] = {{-kTau, 2, 64}, {-3 * kTau, 2, 64}, {kTau, 3, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.tau);
    const std::string zid = Fixture(cr_fixture::params(64, c.tau));
    cr_fixture::Subject s;
    ASSERT_TRUE(s.Open(zid));
    s.dlg.baseline = ABaseLineItem(1, c.a2, false);
    ASSERT_EQ(s.dlg.Working(), 1);
    AFile f;
    Corrscope_CRHead head;
    ASSERT_TRUE(f.Open(s.dlg.resultPath, 0x8000));
    ASSERT_TRUE(corrscope::ReadCRHead(f, head));
    ASSERT_EQ(head.IFs, 2);
    for (int i = 0; i < 2; ++i) {
      Corrscope_CRValPosItemArray a;
      ASSERT_TRUE(corrscope::ReadCRBlock(f, head, i, a));
      ASSERT_EQ(a.count(), c.items);
      for (int k = 0; k < a.count(); ++k) {
        EXPECT_LT(a(k).pos, 0);
        EXPECT_NEAR(a(k).pos, c.tau, kLag);
      }
    }
    EXPECT_EQ(f.GetFileSize(), 4368 + 24 * 2 * c.items);
    f.Close();
    fs::remove(s.dlg.resultPath.str());
  }
}

// One channel gives that channel's value at its frequency offset (zero where flagged); channel -1 the plain
// mean over all channels, flagged ones counted as zero.
TEST_F(CRValuesTest, ChannelAndMeanOfAllChannels) {
  fringesim::Params p = cr_fixture::params(8);
  p.tweak = [](int stamp, int, int, AUVXGroup&, AUVXVisibility& vis) {
    for (int c = 0; c < 64; c += 3) vis(c, 1, 0).weight = -1;  // every third channel of IF 2
    if (stamp == 2) vis(5, 0, 0).weight = 0;
  };
  const std::string zid = Fixture(p);
  AUVXFile raw;
  ASSERT_TRUE(raw.Open(zid.c_str(), 0));
  for (int channel : {5, 6, -1}) {
    SCOPED_TRACE(channel);
    cr_fixture::Subject s;
    ASSERT_TRUE(s.Open(zid, 0, channel));
    ASSERT_EQ(s.dlg.Working(), 1);
    for (int b = 0; b < 2; ++b) {
      Corrscope_CRValPosItemArray& items = s.dlg.Items(b);
      ASSERT_EQ(items.count(), 8);
      for (int k = 0; k < 8; ++k) {
        AUVXGroup g;
        AUVXVisibility vis(raw);
        ASSERT_TRUE(raw.SeekUVGroup(k) && g.load(raw) && vis.load(raw));
        std::complex<double> want = 0;
        if (channel >= 0) {
          if (vis(channel, b, 0).weight > 0) want = {vis(channel, b, 0).re, vis(channel, b, 0).im};
        } else {
          for (int c = 0; c < 64; ++c)
            if (vis(c, b, 0).weight > 0) want += std::complex<double>(vis(c, b, 0).re, vis(c, b, 0).im);
          want /= 64.0;
        }
        EXPECT_NEAR(items(k).value.real(), want.real(), 1e-6) << b << " " << k;
        EXPECT_NEAR(items(k).value.imag(), want.imag(), 1e-6) << b << " " << k;
        EXPECT_FLOAT_EQ(items(k).pos, channel >= 0 ? channel * 0.5e6f : 0.f);
      }
    }
    if (channel == 5) {
      EXPECT_EQ(s.dlg.Items(0)(2).value, std::complex<float>(0, 0));
    }
    fs::remove(s.dlg.resultPath.str());
  }
}

// A head that does not fit its file is refused and the window stays empty; so does a head whose ZID path did
// not fit (stored empty), with "err".
TEST_F(CRValuesTest, BadHeadsAreRefused) {
  const std::string zid = Fixture(cr_fixture::params(8));
  cr_fixture::Subject s;
  ASSERT_TRUE(s.Open(zid));
  ASSERT_EQ(s.dlg.Working(), 1);
  const std::vector<char> good = bytes(s.dlg.resultPath.str());
  fs::remove(s.dlg.resultPath.str());
  struct Damage {
    const char* what;
    size_t offset;
    int64_t value;
    int size;
  } cases[] = {
      {"257 IF blocks", 12, 257, 4},          {"negative count of blocks", 12, -1, 4},
      {"count past the end", 276, 17, 4},      {"negative count", 276, -1, 4},
      {"offset past the end", 280, 1 << 20, 8}, {"offset inside the head", 280, 100, 8},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> b = good;
    std::memcpy(b.data() + c.offset, &c.value, (size_t)c.size);
    const std::string path = TempPath("bad.crv").str();
    EXPECT_FALSE(headReads(path, b));
    auto* w = new Corrscope_CRWnd;
    EXPECT_FALSE(w->SetParameters(path.c_str(), 2, "bad"));
    EXPECT_EQ(w->Curves(), 0);
    delete w;
    EXPECT_FALSE(fs::exists(path)) << "the window takes its file";
  }
  // an unterminated path, and a short file
  std::vector<char> b = good;
  std::memset(b.data() + 16, 'a', 256);
  EXPECT_FALSE(headReads(TempPath("bad.crv").str(), b));
  EXPECT_FALSE(headReads(TempPath("bad.crv").str(), std::vector<char>(good.begin(), good.begin() + 4000)));
  EXPECT_TRUE(headReads(TempPath("good.crv").str(), good));

  const std::string longZid = TempPath((std::string(120, 'z') + "/" + std::string(140, 'y') + ".zid").c_str()).str();
  fs::create_directories(fs::path(longZid).parent_path());
  fs::copy_file(zid, longZid);
  cr_fixture::Subject l;
  ASSERT_TRUE(l.Open(longZid));
  ASSERT_EQ(l.dlg.Working(), 1);
  EXPECT_EQ(bytes(l.dlg.resultPath.str())[16], 0) << "no cut path is stored";
  ExpectBox(IDOK, "err");
  auto* w = new Corrscope_CRWnd;
  EXPECT_FALSE(w->SetParameters(l.dlg.resultPath, 2, "long"));
  delete w;
}

// An unwritable result path fails the run and leaves nothing; more than 256 marked IFs take the first 256 and
// say so once when the dialog opens.
TEST_F(CRValuesTest, FailuresLeaveNoFile) {
  const std::string zid = Fixture(cr_fixture::params(8));
  cr_fixture::Subject s;
  ASSERT_TRUE(s.Open(zid));
  s.dlg.resultPath = TempPath("missing/folder/out.crv");
  EXPECT_EQ(s.dlg.Working(), 0);
  EXPECT_FALSE(fs::exists(TempPath("missing").str()));
  EXPECT_EQ(ScratchFiles(), 0u);

  ABitArray many;
  many.reSize(300);
  for (int i = 0; i < 300; ++i) many(i, 1);
  cr_fixture::Subject m;
  ASSERT_TRUE(m.Open(zid));
  m.dlg.IFMask = &many;
  ExpectBox(IDOK, "first 256");
  EXPECT_EQ(m.dlg.DoModal(), IDCANCEL);  // the file has 2 IFs
  EXPECT_EQ(m.dlg.IFs().count(), 256);
  EXPECT_EQ(m.dlg.tooManyIFs, 1);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(ScratchFiles(), 0u);
}

// Cancel at random records of the run: the dialog ends with IDCANCEL and leaves no file in the temporary
// folder; a run left alone ends with IDOK and its file.
TEST_F(CRValuesTest, CancelAtRandomPoints) {
  const std::string zid = Fixture(cr_fixture::params(256));
  std::mt19937 gen(72);
  std::uniform_int_distribution<int> pick(0, 255);
  for (int k = 0; k < 6; ++k) {
    const int stopAt = pick(gen);
    SCOPED_TRACE(stopAt);
    cr_fixture::Subject s;
    ASSERT_TRUE(s.Open(zid));
    HWND dialog = nullptr;
    s.dlg.onRecord = [&](int record) {
      if (record != stopAt) return;
      ::PostMessage(s.dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      for (int w = 0; w < 500 && !__atomic_load_n(&s.dlg.stopFlag, __ATOMIC_SEQ_CST); ++w)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      dialog = s.dlg.m_hWnd;
    };
    EXPECT_EQ(s.dlg.DoModal(), IDCANCEL);
    EXPECT_NE(dialog, nullptr);
    EXPECT_EQ(ScratchFiles(), 0u);
  }
  cr_fixture::Subject s;
  ASSERT_TRUE(s.Open(zid));
  EXPECT_EQ(s.dlg.DoModal(), IDOK);
  EXPECT_EQ(ScratchFiles(), 1u);
  fs::remove(s.dlg.resultPath.str());
}

}  // namespace

}  // namespace cr_values_test
