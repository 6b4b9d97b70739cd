// Runs a calibration over a whole ZID file one time interval after another: records are read in file order
// through a 4 MB buffer, the records of the current interval are collected and handed to a virtual step, and
// the output (header, records, tables) is written through a 4 MB buffer. Subclasses override the steps.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXVisibility.h>

#include "io/AWriteBuffer.h"

class AUVXFile;

class AUVXTimeWorks {
public:
  AUVXTimeWorks() = default;
  AUVXTimeWorks(const AUVXTimeWorks& o);
  AUVXTimeWorks& operator=(const AUVXTimeWorks& o);
  virtual ~AUVXTimeWorks() = default;

  // Whether a record takes part at all.
  virtual bool Filter(AUVXVisibility& vis, AUVXGroup& group, int recNo);
  // One finished interval, its records in file order. The framework writes nothing of it by itself.
  virtual bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart,
                                       double tEnd);
  virtual bool IntervalsExec_Init();
  virtual bool IntervalsExec_Finalize();
  virtual void ShowPercent(int percent);
  // A record before the current interval's start; the default writes it unchanged.
  virtual bool DropTimeData(AUVXGroup& group, AUVXVisibility& vis, int recNo);

  // tStart: start of the first interval (seconds of the file's time axis); tLength <= 0: every distinct time
  // is an interval of its own; cancel is polled once per record. On success the output has been closed.
  bool IntervalsExec(AUVXFile* in, AUVXFile* out, double tStart, double tLength, int* cancel);
  bool WriteData(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double);
  // Copies every table of in to out and closes out; true without an output.
  bool WriteTable(AUVXFile& in, AUVXFile& out);
  bool GetSkanList(AUVXFile& file, AUVXSkanList& list);
  // The first scan holding the record at (mjd, t): x = (mjd - MJD0) + t / 86400 days; -1 for none.
  int GetIndexFromSL(AUVXSkanList& list, double mjd, double t);
  // A scan bound of the list (days from MJD0) in seconds of the file's time axis.
  static double ScanSeconds(const AUVXSkanList& list, double mjd, double days);

  const CString& GetErrMsg() const { return m_errMsg; }

  bool m_useScanList = false;
  CString m_errMsg;
  // The system's error of the write that failed the run (errno), 0 when none did.
  int m_writeErrno = 0;
  AUVXFile* m_outFile = nullptr;
  AUVXFile* m_inFile = nullptr;
  int* m_cancel = nullptr;
  AWriteBuffer m_writeBuf;
  AUVXHeader m_header;

protected:
  // One record through the write buffer, widening the header's value ranges.
  bool WriteRecord(AUVXGroup& group, AUVXVisibility& vis);
  bool Fail(const char* text);
  // Fail, keeping errno of the write that failed.
  bool FailWrite(const char* text);
};
