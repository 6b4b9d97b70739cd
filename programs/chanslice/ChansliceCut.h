// chanslice's engine: a window of channels cut out of every chosen IF of a ZID file, and the
// frequency table rewritten for the kept channels.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class AUVXFile;
class AUVXFqTbl;
class AUVXTable;
class CProgressCtrl;

struct ChansliceItem {
  uint8_t use = 1;      // 1: the IF goes into the output
  int32_t start = 1;    // first kept channel, from 1
};

// Empty when band size S and the start channels fit IFs of N channels, else the message.
CString ChansliceCheck(int N, int S, const AArray<ChansliceItem>& items);

// The keywords NO_BAND, NO_CHAN and NO_IF of a table set to the kept IF count and band size.
void ChansliceKeywords(AUVXTable& table, int K, int S);

// The "FQ" table for the kept IFs: frequencies moved to the start channels, total bandwidths
// S channel steps, per-IF formats K wide. Null when a per-IF column is not in the layout.
AUVXTable* ChansliceFqTable(const AUVXTable& fq, const AUVXFqTbl& freqs, const AArray<ChansliceItem>& items, int S);

// The cut from in (open for reading) into out (created for writing); 1 when every record and
// table went over. A set stop flag (read before each record and table) ends it with 0.
int ChansliceCut(AUVXFile& in, AUVXFile& out, const AArray<ChansliceItem>& items, int S, CProgressCtrl* bar,
                 int* stop = nullptr);

// The whole run with its checks: the output goes to a scratch file beside it and replaces it
// when complete. 1 on success; else 0 and the message: the refusal, the input that cannot be read, or the output
// that cannot be written with the system's reason; empty when stopped.
int RunChanslice(const CString& input, const CString& output, const AArray<ChansliceItem>& items, int S,
                 CProgressCtrl* bar, CString& message, int* stop = nullptr);

// The same file under either name.
bool ChansliceSameFile(const CString& a, const CString& b);
