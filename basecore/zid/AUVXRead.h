// Record readers of a ZID file: the base with the frequency list and progress, and the
// readers of one source (and one frequency setup) through the position index "NX".
#pragma once
#include <cstdint>
#include <memory>

#include "zid/AUVXFreqs.h"
#include "zid/AUVXPosition.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;
class CProgressCtrl;

class AUVXBaseRead {
public:
  AUVXBaseRead(AUVXFile* file, CProgressCtrl* progress);
  virtual ~AUVXBaseRead();
  AUVXBaseRead(const AUVXBaseRead&) = delete;
  AUVXBaseRead& operator=(const AUVXBaseRead&) = delete;

  AUVXFile& zid() { return *m_pFile; }
  // The frequencies of the setup of the last record delivered (before the first: the reader's
  // initial setup). The reader owns the list; it stays valid until the setup changes.
  virtual AUVXFreqs* GetFreqs();

  // Non-zero once a read came up short or the values object did not match the file's
  // records; the reader has then ended and delivers nothing more.
  int Failed() const { return m_failed; }
  int delivered() const { return m_delivered; }

  // Bytes of the block in which the readers load runs of records with one read: large enough
  // that the system calls do not count for records of any size.
  static constexpr int kBlockBytes = 1 << 20;

protected:
  // Copies the record at p into group and values; the byte behind it.
  static const char* Unpack(const char* p, AUVXGroup& group, AUVXVisibility& vis);
  // Sends the percentage of done in total when it changed.
  void Progress(int done, int total);
  void StartProgress();
  // Ends the reader as failed; always 0.
  int Fail();

  int m_FqS = 1;           // setup of the last record delivered
  int m_cachedFqS = -1;    // setup of the cached frequency list
  int m_lastPercent = -1;
  int m_delivered = 0;
  AUVXFile* m_pFile;
  CProgressCtrl* m_pProgress;
  std::unique_ptr<AUVXFreqs> m_pFreqs;
  int m_failed = 0;
};

// The records of one source, in the order of the index entries.
class AUVXRead : public AUVXBaseRead {
public:
  AUVXRead(AUVXFile* file, int source, CProgressCtrl* progress);
  ~AUVXRead() override;

  // The next record: its header, its values (an object shaped by the file) and its number
  // in the file from 0; 1, or 0 when none is left.
  int GetUVGVis(AUVXGroup& group, AUVXVisibility& vis, int& record);
  // Records of the selection.
  int count() const { return m_count; }

protected:
  // Non-zero for an entry that is not part of the selection.
  virtual int IsDropPosItem(AUVXPositionItem& item);
  // Takes the first entry that passes, positions the file on it and counts the selection.
  void Select();
  // The first entry from k on that passes, or -1.
  int NextEntry(int k);
  // Moves to entry k and positions the file on its first record.
  int Enter(int k);

  int m_count = 0;       // records of the selection
  int m_entry = -1;      // current index entry, -1 = none
  int m_next = 0;        // next record, counted from 1
  int m_source;
  AUVXPosition m_index;

private:
  int LoadBlock(int recSize);

  // Records of the current entry read ahead: up to a block of them in one read.
  std::unique_ptr<char[]> m_block;
  int m_blockRecords = 0;  // room
  int m_blockCount = 0;    // loaded
  int m_blockNext = 0;     // next to hand out
};

// The records of one source in one frequency setup.
class AUVXRead_FqS : public AUVXRead {
public:
  AUVXRead_FqS(AUVXFile* file, int source, int freqSel, CProgressCtrl* progress);

protected:
  int IsDropPosItem(AUVXPositionItem& item) override;

private:
  int m_selFqS;  // the setup kept; the base's field follows the records delivered
};
