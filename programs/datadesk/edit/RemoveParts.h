// Removing sources, frequency setups and IFs from a ZID file and replacing its Stokes products: a rewrite
// through a scratch file that keeps the chosen parts of the unflagged records and trims the tables to them.
#pragma once
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "zid/AStokesMix.h"

class AUVXTable;
class CProgressCtrl;

struct AKeptParts {
  std::vector<int> sources;  // source numbers
  ABitArray setups;          // one bit per row of the file's "FQ" table (setup order of AUVXFqTbl)
  ABitArray ifs;             // one bit per IF (one without an IF axis)
  AArray<AStokesMix> products;
};

// The Stokes code a product is stored under: its combination code, else the code of the item it takes.
int ProductCode(const AStokesMix& mix);

// Why an "FQ" table cannot be cut per IF: a column of another type than A, L, I, E, J, D, or columns that do
// not fill the row exactly. Empty when it can.
CString FQLayoutProblem(const AUVXTable& fq);

// Rewrites input into output (which may be the input). 1 when the output was written; else 0 with error set
// and the output as it was.
int RemoveParts(const CString& input, const CString& output, const AKeptParts& keep, CProgressCtrl* progress,
                CString& error);
