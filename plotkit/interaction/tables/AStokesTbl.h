// The Stokes parameters or polarisation products a file allows, with a tick each; the caller's list of
// chosen combinations is rewritten at every toggle and every switch between the two lists.
#pragma once
#include <memory>

#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/AStokesMix.h>

#include "interaction/tables/AMarkTable.h"

class AUVXStokes;

class AStokesTbl : public AMarkTable {
public:
  enum { kPolarisation = 0, kStokes = 1 };

  AStokesTbl();
  ~AStokesTbl() override;

  void SetParameters(AArray<AStokesMix>& chosen, AUVXStokes& stokes);
  // Shows the polarisation (0) or the Stokes (1) list; the ticks keep their rows.
  void ChangeStokesAs(int kind);
  // The ticked entries of the list shown, in list order, into into (emptied first) or a new list that the
  // caller owns.
  AArray<AStokesMix>* GetMarkStokes(AArray<AStokesMix>* into);
  int nSelected() const;
  int Kind() const { return current == &lists[kStokes] ? kStokes : kPolarisation; }
  const AArray<AStokesMix>& List(int kind) const { return lists[kind ? 1 : 0]; }
  // -1 for a combination that belongs to neither list.
  static int KindOf(const AStokesMix& mix);

  void SetUpWindow() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void changeCell(int row, int col) override;
  void amMenuParse(CMenu* popup) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;
  int GetMenuID() override;

protected:
  int IsFixed() const { return marks && marks->count() == 1; }
  int IsTicked(int row) const;

  AArray<AStokesMix> lists[2];
  AArray<AStokesMix>* current = &lists[0];
  std::unique_ptr<ABitArray> marks;
  AArray<AStokesMix>* target = nullptr;
};
