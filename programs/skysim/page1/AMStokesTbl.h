// The products of the simulated file in one row: the eight polarisation codes or the four Stokes codes, each
// with a mark. It edits the observation's product list in place.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <interaction/tables/AMarkTable.h>

class AMStokesTbl : public AMarkTable {
public:
  enum { kPolarisation = 0, kStokes = 1 };
  AMStokesTbl();

  // Takes the list: the mode from its first code (polarisation when empty or negative), the marks from its codes.
  void Bind(AArray<short>& products);
  // 0 polarisation, 1 Stokes; the list becomes the marked codes of the new set.
  void SetMode(int mode);
  int Mode() const { return curMarks == &stokesMarks ? kStokes : kPolarisation; }
  int32_t* modified = nullptr;  // the owner's flag, set when the list changes

  void SetUpWindow() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override { return 0; }

  // Whether the code of column col (from 1) is marked.
  int IsMarked(int col) const;

private:
  void LayOut();
  void WriteBack();

  ABitArray stokesMarks{4};
  ABitArray polMarks{8};
  AArray<short> polCodes;
  AArray<short> stokesCodes;
  ABitArray* curMarks = &polMarks;
  AArray<short>* curCodes = &polCodes;
  AArray<short>* products = nullptr;
};
