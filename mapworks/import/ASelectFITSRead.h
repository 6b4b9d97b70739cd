// Reads only the random groups of the selected sources, seeking from one index run to the next and
// reading each run in blocks of about a mebibyte.
#pragma once
#include <cstdint>

#include "fits/AFITSRead.h"
#include "foundation/ABlockBuffer.h"

class AFSrcSelect;
class AUVXPosition;

class ASelectFITSRead : public ABaseFITSRead {
public:
  // The index runs are records numbered from 1 (group number + 1). own: the reader deletes the index.
  ASelectFITSRead(AFITS* fits, AFSrcSelect* sources, AUVXPosition* index, CProgressCtrl* progress, int own = 1);
  ~ASelectFITSRead() override;

  int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& number) override;

  int ToRead() const { return m_toRead; }
  int Read() const { return m_read; }

protected:
  // The first index entry from k on whose source is selected, or -1.
  int nextEntry(int k);

  AFITS* m_file;
  CProgressCtrl* m_bar;
  int32_t m_group = 0;       // the next group, 0-based
  int32_t m_lastPercent = -1;
  int32_t m_entry = -1;
  int32_t m_toRead = 0;
  int32_t m_read = 0;
  AUVXPosition* m_index;
  AFSrcSelect* m_sources;
  int m_own;
  int32_t m_groupSize = 0;
  int32_t m_perBlock = 0;  // groups the buffer holds
  int32_t m_inBuffer = 0;  // groups in it, from m_bufferFirst
  int32_t m_bufferFirst = 0;
  ABlockBuffer m_buffer;
  int m_noSrcShown = 0;
};
