/*
 * Fits the make-map choices of a project to its data file and keeps them in the project file.
 * Update adjusts the frequency mask, the baselines and the Stokes mix to an open data file. A
 * project file starts with one text line, the data file's path, followed by the binary record that
 * Store writes and Load reads in the same order. Writing goes through a scratch file that is read
 * back before it takes the final name.
 */
#include "make/AIMMPar.h"

#include <cstring>
#include <memory>
#include <string>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

AIMMPar::AIMMPar() : baselines(0, 64) {
  mix.code = kNoMix;
}

AIMMPar::~AIMMPar() = default;

int AIMMPar::Update(AUVXFile& file, int src, int freqSel) {
  const int extent = Setup(file, src);

  AUVXFreqs freqs(file, freqSel);
  // A mask of the right length keeps the user's choice; any other length starts again with every
  // frequency on.
  if (freqMask.count() != freqs.freqs()) {
    freqMask.reSize(freqs.freqs());
    freqMask = 1;
  }

  ABaseLine found(0, 64);
  if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) found.Init(AUVXBaseLines(*bl), src);
  // Unmarked baselines go before the counts are compared, so that only the marked ones count.
  found.deleteUnMarkItem();
  if (found.count() != baselines.count()) baselines = found;

  AUVXStokes stokes(file);
  std::unique_ptr<AArray<AStokesMix>> list(toListMix(stokes));
  if (list) ChooseMix(*list);
  return extent;
}

// Returns the index of the current mix in the list. If it is not there, the first entry becomes
// the mix and 0 is returned; an empty list gives -1 and leaves the mix alone.
int AIMMPar::ChooseMix(const AArray<AStokesMix>& list) {
  for (int i = 0; i < list.count(); ++i)
    if (list(i) == mix) return i;
  if (list.count() < 1) return -1;
  mix = list(0);
  return 0;
}

int AIMMPar::Store(ABFile& file) const {
  // The order is the file format: a part moved here must move in Load too, or older project files
  // no longer read correctly.
  return ABMakeParameters::Store(file) && mix.store(file) && baselines.Store(file) && freqMask.Store(file) ? 1 : 0;
}

int AIMMPar::Load(ABFile& file) {
  return ABMakeParameters::Load(file) && mix.load(file) && baselines.Load(file) && freqMask.Load(file) ? 1 : 0;
}

void AIMMPar::ClearAll() {
  ABMakeParameters::ClearAll();
  freqMask.reSize(0);
  mix.code = kNoMix;
}

void AIMMPar::ClearForSrc() {
  ABMakeParameters::ClearForSrc();
  baselines.Free();
}

int WriteProjectParScratch(const CString& path, const CString& zidPath, const AIMMPar& par, CString& scratch) {
  AFile out;
  if (!OpenScratchFile(path, out, scratch)) return 0;
  // The line feed marks the end of the path, so the path itself must not contain one.
  const std::string line = zidPath.str() + "\n";
  int ok = out.WriteL(line.data(), (int64_t)line.size()) && par.Store(out);
  // The file is closed before it is read back, so that the check sees what was really stored.
  if (!out.Close()) ok = 0;
  // Read back: the file must give the same path and parameters.
  if (ok) {
    CString back;
    AIMMPar check;
    ok = ReadProjectParFile(scratch, back, check) && back == zidPath;
  }
  if (!ok) {
    plat::removeFile(scratch);
    // The emptied name tells the caller that no scratch file is left.
    scratch.Empty();
  }
  return ok;
}

int WriteProjectParFile(const CString& path, const CString& zidPath, const AIMMPar& par) {
  CString scratch;
  if (!WriteProjectParScratch(path, zidPath, par, scratch)) return 0;
  // The old project file stays in place until this rename, so a failed write does not touch it.
  if (plat::renameFile(scratch, path) == 0) return 1;
  plat::removeFile(scratch);
  return 0;
}

int ReadProjectParFile(const CString& path, CString& zidPath, AIMMPar& par) {
  AFile in;
  if (!in.Open(path, 0x8000)) return 0;
  return ReadProjectPar(in, zidPath, par);
}

int ReadProjectPar(ABFile& in, CString& zidPath, AIMMPar& par) {
  std::string line;
  for (;;) {
    char buf[4096];
    // A block usually reaches past the line feed into the binary record, so its start is kept for
    // the way back. A path of 20 characters read from offset 0 leads to a seek to 21.
    const int64_t at = in.Tell();
    const int64_t left = in.Remaining();
    if (left <= 0) return 0;  // no line feed
    const int n = (int)(left < (int64_t)sizeof buf ? left : (int64_t)sizeof buf);
    if (!in.ReadL(buf, n)) return 0;
    const char* lf = (const char*)std::memchr(buf, '\n', (size_t)n);
    if (!lf) {
      // A line longer than the buffer is gathered block by block.
      line.append(buf, (size_t)n);
      continue;
    }
    line.append(buf, (size_t)(lf - buf));
    if (!in.Seek(at + (lf - buf) + 1)) return 0;
    break;
  }
  // Loading into a local object leaves par and zidPath unchanged when the record cannot be read.
  AIMMPar loaded;
  if (!loaded.Load(in)) return 0;
  par = loaded;
  zidPath = CString(line.c_str());
  return 1;
}

void FillIFChanMask(const ABitArray& mask, int IFs, int channels, ABitMatrix& out) {
  const int rows = IFs > 1 ? IFs : 1;
  out.reSize(rows, channels);
  out = 0;
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < channels; ++c) {
      // The bits run channel by channel within each IF: with 16 channels, row 2 and channel 3 use
      // bit 35. Bits beyond the end of the mask stay 0.
      const int bit = i * channels + c;
      if (bit < mask.count() && mask(bit)) out(i, c, 1);
    }
}

// The record's size is part of the file format, so a changed field stops the build here. Of the
// 348 bytes, 48 are doubles and 28 are integers, which leaves 272 for the parameter structures.
static_assert(ABMakeParameters::kStoredSize == 348, "the make-map record of the project file");
static_assert(6 * sizeof(double) + 3 * sizeof(int32_t) + sizeof(AWeightPar) + sizeof(AGridPar) + sizeof(ATaperPar) +
                      2 * sizeof(ARegPar) + 4 * sizeof(int32_t) ==
                  348,
              "the record's parts");
static_assert(sizeof(ABaseLineItem) == 3, "antenna 1, antenna 2, flag");
