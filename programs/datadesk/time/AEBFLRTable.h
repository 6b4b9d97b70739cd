// The telescope-by-telescope cell table of the table editor: for one time row, the value of each baseline's
// element with its flags, one polarisation above the diagonal and the other below it.
#pragma once
#include <cstdint>

#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"
#include "tables/ATableWnd.h"
#include "time/AETimePoints.h"

class AUVXAntenns;

#pragma pack(push, 1)
struct AEMasRec {
  float value = 0;
  uint16_t flags = 0;
  AEMasRec() = default;
  AEMasRec(int) {}
};
#pragma pack(pop)
static_assert(sizeof(AEMasRec) == 6, "cell size");

// Cell flags beside kPointFlagged.
enum : uint16_t { kCellFlagChanged = 0x4000, kCellValueEdited = 0x8000 };

class AEBFLRTable : public ATableWnd {
public:
  AEBFLRTable() = default;

  // The arrays and the map (antenna numbers, ascending) stay the caller's; slot 0 is loaded.
  void SetUp(AArray<AESBFXYRec>* records, AArray<AERangePos>* timeRows, const uint8_t* map, int n, AUVXAntenns* antennas);
  // Copies the slot's elements into the cells (load) or the cells back into the elements.
  void LoadSlot(int load);
  // Saves the current slot, then shows slot s.
  void SelectSlot(int s);
  int CurrentSlot() const { return current; }
  // The cells of the selection valid (bit 0 cleared) or invalid; bit 14 toggles with each change.
  void SetCellsValid(int valid);

  int Telescopes() const { return n; }
  int HasValue(int row, int col) const { return inRange(row, col) && presence(row - 1, col - 1); }
  const AEMasRec& Cell(int row, int col) const { return values(row - 1, col - 1); }

  int GetMenuID() override;
  int isEnableAutoEdit(int row, int col) override;
  CString strCell(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnSetValid() { SetCellsValid(1); }
  afx_msg void OnSetInvalid() { SetCellsValid(0); }
  DECLARE_MESSAGE_MAP()

  bool inRange(int row, int col) const { return row >= 1 && col >= 1 && row <= n && col <= n; }
  int indexOf(int number) const;  // -1 when the map lacks it

  int n = 0;
  ABitMatrix presence;
  AMatrix<AEMasRec> values;
  AArray<AESBFXYRec>* records = nullptr;
  AArray<AERangePos>* timeRows = nullptr;
  const uint8_t* map = nullptr;
  AUVXAntenns* antennas = nullptr;
  int current = 0;
};
