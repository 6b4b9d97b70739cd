// The model ZID: for every record of a known source one value per cross-hand combination and IF, the model
// visibility at the record's (u, v) and each channel's frequency (1 + 0i for a point model).
#pragma once
#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AWork2ZID.h>

#include "DelayfitModelWorkArray.h"
#include "DelayfitSrcParArray.h"
#include "DelayfitTlscMapArray.h"

class DelayfitModel2ZIDWork : public AWork2ZID_STChange {
public:
  DelayfitModel2ZIDWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel,
                        const AArray<AStokesMix>& mixes, DelayfitTlscMapArray& statistics,
                        const DelayfitSrcParArray& sources, const DelayfitModelWorkArray& models);

  int unknownSources = 0;  // records not written

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record) override;
  void ChangeHeader(AUVXHeader& header, AUVXFile* in) override;

private:
  const AArray<AStokesMix>& m_Mixes;
  DelayfitTlscMapArray& m_Statistics;
  const DelayfitSrcParArray& m_Sources;
  const DelayfitModelWorkArray& m_Models;
};
