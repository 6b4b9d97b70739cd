/*
 * Divides input records by antenna spectra averaged from a second, pattern file, and writes the
 * results to a new file. Calculate walks the pattern once, accumulating autocorrelations; when one
 * lies past the current interval it normalizes the spectra and has Apply process the input up to
 * that interval's end. Apply resumes where its last call stopped, so the reader, the writer and
 * one record read ahead outlive each call until ReleaseRun. For type 2 it also subtracts a pattern
 * visibility found through two time slots that only move forward. Finish must come last, because
 * the final header and index depend on the records written.
 */
#include "engine/ABPWork.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <io/AReadBuffer.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDProgress.h>
#include <zid/ZIDTransform.h>

namespace {

// The caller's byte, written by the user-interface thread.
bool flagSet(char* flag) { return flag && std::atomic_ref<char>(*flag).load(std::memory_order_relaxed) != 0; }

CString pairText(int a1, int a2) {
  CString s;
  s.Format("%d-%d", (int)(int8_t)a1, (int)(int8_t)a2);
  return s;
}

}  // namespace

ABPWork::ABPWork() : slotGroupsA(0, 0, 256), slotGroupsB(0, 0, 256) {
  outHeader.mnmx.init();
  slotVisA.SetItemAutoDelete(1);
  slotVisB.SetItemAutoDelete(1);
}

// Defined here because the header only forward-declares AReadBuffer and RecordWriter, and
// unique_ptr needs their full types to delete them.
ABPWork::~ABPWork() { ReleaseRun(); }

CString ABPWork::OutputName(const CString& inputPath) { return getfPath(inputPath) + getfName(inputPath) + "_bp.zid"; }

// Runs before a run, after a success and on each failure. Dropping the reader also drops the
// record read ahead, since its values were read through that reader; a later Apply then seeks to
// inputCursor again.
void ABPWork::ReleaseRun() {
  inputReader_.reset();
  writer_.reset();
  havePending_ = false;
  slotVisA.Free();
  slotVisB.Free();
}

// Returns false in every case, so that a caller can store the reason, mark the output and leave in
// one statement. The output may still be null here.
bool ABPWork::Fail(const CString& why) {
  errorText = why;
  if (outputFile) outputFile->SetFailed(why);
  ReleaseRun();
  return false;
}

// Lists each antenna with itself and with every later row: rows 1, 2, 3 give 1-1, 1-2, 1-3, 2-2,
// 2-3, 3-3. A record naming a pair in the reverse of table order is therefore not matched. Both
// slots get the same order, so one index means the same pair in either.
void ABPWork::ResetPatternSearch(const AUVXAntenns& antennas) {
  slotVisA.Free();
  slotVisB.Free();
  slotGroupsA.Free();
  slotGroupsB.Free();
  for (int i = 0; i < antennas.count(); ++i)
    for (int j = i; j < antennas.count(); ++j) {
      AUVXGroup e;
      // Marks an entry as not filled yet; FindPatternVis accepts only sources above 0.
      e.source = -1;
      e.ant1 = (int8_t)antennas(i).number;
      e.ant2 = (int8_t)antennas(j).number;
      slotGroupsA.Add(e);
      slotGroupsB.Add(e);
      slotVisA.Add(nullptr);
      slotVisB.Add(nullptr);
    }
  curSlot = &slotGroupsA;
  nextSlot = &slotGroupsB;
  curSlotVis = &slotVisA;
  nextSlotVis = &slotVisB;
  slotRead_[0] = slotRead_[1] = false;
  firstSearch = true;
  patternCursor = 0;
}

// Pairs missing from this time stamp keep the entry of an earlier one. The end of the file and a
// failed read both return the record count, which stops FindPatternVis from advancing further.
int ABPWork::ReadPatternSlot(int start, AArray<AUVXGroup>& groups, APtrArray<AUVXVisibility*>& vis) {
  AUVXFile& p = *patternFile;
  const int N = p.count(), slot = slotOf(&groups);
  if (start >= N || !p.SeekUVGroup(start)) return N;
  double x = 0;
  for (int i = start;; ++i) {
    if (i >= N) return N;
    AUVXGroup g;
    if (!p.Read(&g, sizeof(g))) return N;
    if (i == start) {
      x = g.time;
      slotTime_[slot] = x;
      slotRead_[slot] = true;
    } else if (g.time != x) {
      // This header already belongs to the next time stamp. It is not stored; the next call seeks
      // back to it by the returned index. Times are compared exactly, so the records of one stamp
      // must be adjacent and carry the same value.
      return i;
    }
    // The values are read before the pair is looked up, because the file must stand at the next
    // header even when the pair is unknown.
    auto v = std::make_unique<AUVXVisibility>(p.IFs(), p.channels(), p.stokes());
    if (!p.Read(v->lpArray(), v->count() * (int)sizeof(AUVXComplex))) return N;
    int e = 0;
    while (e < groups.count() && (groups(e).ant1 != g.ant1 || groups(e).ant2 != g.ant2)) ++e;
    if (e < groups.count()) {
      groups(e) = g;
      delete vis(e);
      vis(e) = v.release();
    } else if (unknownPatternPairs++ == 0) {
      firstUnknownPair.Format("%d %s %d", groups.count(), (const char*)pairText(g.ant1, g.ant2), start);
    }
  }
}

// Calls must come with times that do not decrease, as the slots never move back. With pattern
// stamps 5, 15, 25 and a record at 20, the slots start at 5 and 15, then move to 15 and 25; both
// are 5 away, so the one at 15 is returned.
AUVXVisibility* ABPWork::FindPatternVis(const AUVXGroup& group) {
  const int N = patternFile->count();
  if (firstSearch) {
    patternCursor = ReadPatternSlot(patternCursor, slotGroupsA, slotVisA);
    patternCursor = ReadPatternSlot(patternCursor, slotGroupsB, slotVisB);
    curSlot = &slotGroupsA;
    nextSlot = &slotGroupsB;
    curSlotVis = &slotVisA;
    nextSlotVis = &slotVisB;
    firstSearch = false;
  }
  const double t = group.time;
  // The slots move forward until the later one reaches the record's time.
  while (slotRead_[slotOf(nextSlot)] && slotTime_[slotOf(nextSlot)] < t && patternCursor < N) {
    // The later slot becomes the current one, and the older slot is reused for the next time
    // stamp.
    std::swap(curSlot, nextSlot);
    std::swap(curSlotVis, nextSlotVis);
    patternCursor = ReadPatternSlot(patternCursor, *nextSlot, *nextSlotVis);
  }
  int i = 0;
  while (i < curSlot->count() && ((*curSlot)(i).ant1 != group.ant1 || (*curSlot)(i).ant2 != group.ant2)) ++i;
  if (i >= curSlot->count()) return nullptr;
  const AUVXGroup& c = (*curSlot)(i);
  const AUVXGroup& n = (*nextSlot)(i);
  const bool inCur = c.source > 0 && (*curSlotVis)(i), inNext = n.source > 0 && (*nextSlotVis)(i);
  if (inCur && inNext) {
    // Each entry by its own time: a pair missing from a later time stamp keeps its older record.
    const double dc = std::fabs(c.time - t), dn = std::fabs(n.time - t);
    if (dc != dn) return dc < dn ? (*curSlotVis)(i) : (*nextSlotVis)(i);
    // The entry in the next slot can be the older of the two, so the tie is settled by the
    // entries' times and not by the slots' roles.
    return c.time <= n.time ? (*curSlotVis)(i) : (*nextSlotVis)(i);
  }
  if (inCur) return (*curSlotVis)(i);
  if (inNext) return (*nextSlotVis)(i);
  return nullptr;
}

// Header and values follow each other in the reader, so calls must go record by record; n serves
// only the error text. The values stay in inVis_ until the next call.
bool ABPWork::ReadInputRecord(int n, AUVXGroup& group) {
  if (inputReader_->Read(&group, sizeof(group)) &&
      inputReader_->Read(inVis_.lpArray(), inVis_.count() * (int)sizeof(AUVXComplex)))
    return true;
  errorText.Format("Error reading input record %d", n);
  return false;
}

// Stops at the first record at or after endTime, so the input is taken to be in time order. On a
// stop by the user it returns -1 with errorText still empty, which is how Calculate tells an abort
// from an error.
int ABPWork::Apply(double endTime) {
  int c = inputCursor;
  const int N = inputFile->count();
  if (!inputReader_) {
    inVis_.GrowBy(inputFile->IFs(), inputFile->channels(), inputFile->stokes());
    inputReader_ = std::make_unique<AReadBuffer>();
    if (c < N && (!inputFile->SeekUVGroup(c) || !inputReader_->Create(inputFile->GetFile()))) {
      errorText.Format("Error reading input record %d", c);
      return -1;
    }
  }
  if (!writer_) {
    if (!outputFile->SeekUVGroup(c)) {
      errorText = "Error writing output file";
      return -1;
    }
    // A buffer of at most 4 MB; when the records need more, full buffers go out on the writer's thread
    // while the next records are made (nothing else touches the output until Finish flushes it).
    const int64_t need = (int64_t)(N - c) * outputFile->recSize();
    const int64_t most = 4 * 1024 * 1024;
    writer_ = std::make_unique<zid::RecordWriter>(*outputFile, (int)std::min(need + 1, most), need > most);
  }
  // Calculate is still reading this pattern file through its own buffer, while type 2 seeks in it.
  // Each return from the loop below therefore goes through done, which puts the position back.
  const __int64 patternAt = patternFile ? patternFile->GetPos() : 0;
  auto done = [&](int result) {
    if (patternFile) patternFile->Seek(patternAt);
    return result;
  };
  int last = 0;
  for (;;) {
    if (c >= N) return done(N);
    if (flagSet(abortFlag)) return done(-1);
    zid::SendPercent(applyProgress, zid::Percent(c + 1, N), last);
    // The record that ended the previous call has been read already: its header is in pending_ and
    // its values are in inVis_. With ends 100 and 150, a record at 100 stops the first call and is
    // the first one the second call applies.
    if (!havePending_) {
      if (!ReadInputRecord(c, pending_)) return done(-1);
      havePending_ = true;
    }
    if (pending_.time >= endTime) return done(c);
    havePending_ = false;
    AUVXGroup g = pending_;
    AUVXComplex* v = inVis_.lpArray();
    if (calType == 2) {
      if (const AUVXVisibility* off = FindPatternVis(g)) {
        const int S = inVis_.stokes(), F = inVis_.freqs();
        for (int j = 0; j < S; ++j) {
          // Moves to the pattern's position of the same product, since the two files may order
          // their products differently. Only re and im are subtracted below; the input's weight
          // stays.
          const AUVXComplex* o = off->lpArray() + patternPos_[(size_t)j];
          for (int f = 0; f < F; ++f) {
            v[S * f + j].re -= o[S * f].re;
            v[S * f + j].im -= o[S * f].im;
          }
        }
      } else if (missedPatternVis++ == 0) {
        firstMissedVis.Format("%d %s %s", c, (const char*)timeToStr(g.time, 0), (const char*)pairText(g.ant1, g.ant2));
      }
    }
    // Must follow the subtraction, so that type 2 divides the difference. Type 1 also needs to
    // know which values were divided, because the others are not ratios and must stay as they are.
    bandpass.Divide(g, inVis_, calType == 1 ? &divided_ : nullptr);
    if (calType == 1) {
      for (int n = 0; n < inVis_.count(); ++n) {
        if (!divided_[(size_t)n]) continue;
        const float re = v[n].re, im = v[n].im;
        const float a = std::sqrt(re * re + im * im), phi = std::atan2(im, re);
        // The amplitude becomes its distance from one and the phase is kept: 3 + 4i has amplitude
        // 5, which becomes 4, giving 2.4 + 3.2i. An amplitude of 0.5 gives 0.5, not -0.5.
        const float a1 = std::fabs(a - 1.0f);
        v[n].re = (float)(std::cos((double)phi) * a1);
        v[n].im = (float)(std::sin((double)phi) * a1);
      }
    }
    // Takes the zero-based index of this record in the output, so it must run before the count
    // goes up.
    outIndex.CheckUVGroup(g, outHeader.count);
    outHeader.count += 1;
    g.check(outHeader.mnmx);
    zid::CheckValues(inVis_, outHeader.mnmx);
    if (!writer_->Append(g, inVis_)) {
      errorText.Format("Error writing output record %d", c);
      return done(-1);
    }
    ++c;
  }
}

bool ABPWork::Finish() {
  AUVXFile& out = *outputFile;
  // The buffered records must be out before anything else writes to the file, as the writer may be
  // using its own thread.
  if (writer_ && !writer_->Flush()) return Fail("Error writing output file: " + out.ErrorText());
  writer_.reset();
  if (!out.Write(outHeader)) return Fail("Error writing output file: " + out.ErrorText());
  if (!zid::CopyTables(*inputFile, out, outHeader, outIndex, nullptr, nullptr)) {
    CString why = "Error copying the input's tables";
    if (!out.ErrorText().IsEmpty()) why += ": " + out.ErrorText();
    else if (!inputFile->ErrorText().IsEmpty()) why += ": " + inputFile->ErrorText();
    return Fail(why);
  }
  if (!out.Close()) return Fail("Error writing output file: " + out.ErrorText());
  return true;
}

// Everything the run counted, in one box.
void ABPWork::Report() {
  CString all, s;
  auto add = [&all](const CString& text) { all += all.IsEmpty() ? text : "\n" + text; };
  if (missedPatternVis) {
    s.Format("Error find pattern vis %s\n(%d records without a pattern visibility were not subtracted)",
             (const char*)firstMissedVis, missedPatternVis);
    add(s);
  }
  if (unknownPatternPairs) {
    s.Format("Error search Index ???\n%s\n(%d pattern records with a pair outside the list were passed over)",
             (const char*)firstUnknownPair, unknownPatternPairs);
    add(s);
  }
  if (bandpass.flagged) {
    s.Format("%lld values with a spectrum of 0, negative or not finite were flagged", bandpass.flagged);
    add(s);
  }
  if (notWritten > 0) {
    s.Format("%d records after the last interval with OFF data were not written", notWritten);
    if (emptyIntervals > 0) s.AppendFormat("\n%d intervals had no OFF data", emptyIntervals);
    add(s);
  } else if (emptyIntervals > 0) {
    s.Format("%d intervals had no OFF data: their records took the spectra of the next interval", emptyIntervals);
    add(s);
  }
  if (!all.IsEmpty()) AfxMessageBox(all, MB_OK);
}

bool ABPWork::Calculate(AUVXFile& pattern, const AArray<PhasebinTimeItem>& intervals, char* cancel) {
  patternFile = &pattern;
  abortFlag = cancel;
  errorText.Empty();
  notWritten = emptyIntervals = missedPatternVis = unknownPatternPairs = 0;
  firstMissedVis.Empty();
  firstUnknownPair.Empty();
  inputCursor = 0;
  outIndex.Free();
  ReleaseRun();
  if (!inputFile || !outputFile) return Fail("No input or output file");
  if (intervals.count() < 1) return Fail("No selected time intervals.");

  // The input and the pattern: circular products of one shape.
  if (!antennaList) {
    std::unique_ptr<AUVXTable> an(inputFile->GetTable("AN"));
    if (!an) return Fail("Input has no antenna table");
  }
  AUVXHeader patternHeader;
  if (!patternHeader.load(pattern) || !bandpass.header.load(*inputFile)) return Fail("Error reading the file headers");
  if (!phasebin::IsCircular(bandpass.header.stokes) || !phasebin::IsCircular(patternHeader.stokes))
    return Fail("Only RR, LL, RL and LR data can be calibrated");
  const CString mismatch = "Pattern file does not match the input (IFs, channels, Stokes)";
  if (pattern.IFs() != inputFile->IFs() || pattern.channels() != inputFile->channels() ||
      pattern.stokes() != inputFile->stokes())
    return Fail(mismatch);
  // For input codes -1, -2, -3, -4 and a pattern ordered -3, -1, -4, -2 this becomes 1, 3, 0, 2. A
  // product the pattern lacks refuses the run.
  patternPos_.assign((size_t)inputFile->stokes(), 0);
  for (int j = 0; j < inputFile->stokes(); ++j) {
    int pos;
    if (!patternHeader.stokes.FindStokes(bandpass.header.stokes.codes[j], pos)) return Fail(mismatch);
    patternPos_[(size_t)j] = pos;
  }
  if (!bandpass.Init(*inputFile, antennaList)) return Fail("Input antenna table cannot be read");
  // Record headers hold antenna numbers in one byte: a longer table is damaged.
  if (bandpass.antennas()->count() > 256) return Fail("Input antenna table has more than 256 rows");
  // Needs the row limit above: 256 rows already make 32,896 pairs in each slot.
  ResetPatternSearch(*bandpass.antennas());

  outHeader = bandpass.header;
  outHeader.count = 0;
  outHeader.mnmx.init();
  // Written now with a count of 0 and empty ranges, ahead of the records; Finish writes it again
  // with the final values.
  if (!outputFile->Write(outHeader)) return Fail("Error writing output file: " + outputFile->ErrorText());

  AReadBuffer buffer;
  if (!pattern.SeekUVGroup(0) || !buffer.Create(pattern.GetFile())) return Fail("Can`t create read buffer.");
  AUVXGroup g;
  AUVXVisibility values(pattern.IFs(), pattern.channels(), pattern.stokes());
  const int valueBytes = values.count() * (int)sizeof(AUVXComplex);
  const int n = intervals.count();
  double H = intervals(0).start, J = intervals(0).end();
  const double E = intervals(n - 1).end();
  int current = 0;
  std::vector<char> used((size_t)n, 0);

  // The order matters: Divide needs averages rather than sums, and the next interval must start
  // from zero.
  auto applyUpTo = [&](double end) {
    bandpass.Normalize();
    int r = Apply(end);
    if (r < 0) return false;
    inputCursor = r;
    bandpass.Reset();
    return true;
  };
  auto applyFailed = [&]() { return Fail(errorText.IsEmpty() ? CString("User abort") : errorText); };

  const int N = pattern.count();
  int last = 0;
  for (int L = 0; L < N; ++L) {
    if (flagSet(abortFlag)) return Fail("User abort");
    zid::SendPercent(calcProgress, zid::Percent(L + 1, N), last);
    CString why;
    if (!buffer.Read(&g, sizeof(g))) {
      why.Format("Error reading AUVXGroup %d", L);
      return Fail(why);
    }
    // Only unflagged autocorrelations from the interval's start on take part: the others' values are passed over.
    const bool take = g.ant1 == g.ant2 && g.flags == 0 && g.time >= H;
    if (!(take ? buffer.Read(values.lpArray(), valueBytes) : buffer.Skip(valueBytes))) {
      why.Format("Error reading Visibility %d", L);
      return Fail(why);
    }
    if (!take) continue;
    if (g.time >= J) {
      // An interval without spectra applies nothing, so its input records wait. With intervals
      // 0-60, 60-100, 100-200 and no OFF data in the second, a pattern record at 105 applies up to
      // 60; the input from 60 on then takes the third interval's spectra.
      if (bandpass.AnyAccumulated() && !applyUpTo(J)) return applyFailed();
      int k = 1;
      while (k < n && !intervals(k).holds(g.time)) ++k;
      // A time in no interval leaves H and J as they were. The spectra have just been reset or
      // were empty, so the next such record does not apply them again.
      if (k >= n) continue;
      current = k;
      H = intervals(k).start;
      J = intervals(k).end();
    }
    // The values are in the pattern's product order, hence its own code list. An antenna outside
    // the input's table does not mark the interval as used.
    if (bandpass.AddAutoSpectrum(g.ant1, values, patternHeader.stokes)) used[(size_t)current] = 1;
  }
  // The last spectra reach to the end of the last listed interval, E, rather than to J.
  if (bandpass.AnyAccumulated() && !applyUpTo(E)) return applyFailed();
  buffer.Free();

  notWritten = inputFile->count() - outHeader.count;
  for (char u : used) emptyIntervals += u ? 0 : 1;
  if (!Finish()) return false;
  ReleaseRun();
  Report();
  return true;
}

bool ABPWork::CalculateTo(const CString& outPath, AUVXFile& pattern, const AArray<PhasebinTimeItem>& intervals,
                          char* cancel) {
  CString scratch;
  if (!zid::CreateScratch(outPath, 0, scratch)) {
    errorText = "Can`t create output file: " + outPath;
    return false;
  }
  bool ok;
  {
    // The inner scope destroys the file object before the scratch file is renamed or removed.
    AUVXFile out;
    if (!out.Open(scratch, 1)) {
      plat::removeFile(scratch);
      errorText = "Can`t create output file: " + outPath;
      return false;
    }
    outputFile = &out;
    ok = Calculate(pattern, intervals, cancel);
    if (!ok) out.Abandon();
    outputFile = nullptr;
  }
  if (ok && plat::renameFile(scratch, outPath) != 0) {
    errorText = "Can`t replace output file: " + outPath;
    ok = false;
  }
  // Also reached when only the rename failed, so no scratch file is left after a complete
  // calculation either.
  if (!ok) plat::removeFile(scratch);
  return ok;
}
