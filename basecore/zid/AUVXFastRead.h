// Reader of all records of a ZID file in file order, through blocks of records.
#pragma once
#include "zid/AUVXRead.h"

class AUVXFastRead : public AUVXBaseRead {
public:
  AUVXFastRead(AUVXFile* file, CProgressCtrl* progress);
  ~AUVXFastRead() override;

  // The next record: header, values (an object shaped by the file) and its number from 0;
  // 1, or 0 when none is left or a block could not be read whole (see Failed).
  int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& record);

  int blockRecords() const { return m_block; }

protected:
  int m_unread = 0;     // records not yet loaded
  int m_loaded = 0;     // records loaded so far, from the start of the file
  int m_block = 0;      // records per block
  char* m_pBuffer = nullptr;
  char* m_pRead = nullptr;
  int m_total = 0;      // records of the file
  int m_recSize = 0;
};
