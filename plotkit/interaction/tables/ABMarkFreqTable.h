// The base of the markable channel grids: one row per channel, one column per IF (one column without an IF
// axis), one bit of the caller's bit array per cell at channel + channels x IF (set = marked). The frequency
// of a cell comes from GetFreq.
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class ABitArray;

class ABMarkFreqTable : public AMarkTable {
public:
  // A bit array of another size than max(IFs, 1) x channels is resized to it and cleared.
  void SetParameters(int IFs, int channels, ABitArray* marks);
  int nSelected() const;

  int GetMenuID() override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  // spare, when given, is an int that receives 1 for a marked cell.
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;
  // The frequency of a cell in Hz; the base knows none.
  virtual double GetFreq(int channel, int IF);

protected:
  // Lays the grid out with body columns of the given width in characters.
  void Layout(int IFs, int channels, ABitArray* marks, int columnChars);
  // The bit of a cell, -1 outside the grid or the bit array.
  int BitOf(int row, int col) const;
  int IsMarked(int row, int col) const;

  int32_t ifCount = 0;
  int32_t channelCount = 0;
  ABitArray* marks = nullptr;
};

// The bit of the cell (row, col) of a channel grid of channels rows and columns body columns, -1 outside the
// grid or the bit array; MarkGrid sets the bits of rows r0..r1 and columns c0..c1.
int GridBit(const ABitArray* marks, int channels, int columns, int row, int col);
void MarkGrid(ABitArray* marks, int channels, int columns, int r0, int r1, int c0, int c1, int mark);

// Header texts of the channel grids: "IF <c> [MHz]" or "No IF [MHz]" above, "Ch. <r>" or "Freq. <r>" beside.
CString FreqGridHeader(int row, int col, int hasIFs);
// Draws a header cell's text as the channel grids do: centred above, right-aligned beside.
void DrawFreqGridHeader(CDC& dc, CRect& rect, int row, const CString& text);
