// The tables of the visibility points inside a rectangle of a UV-plane or UVW-time graph, and their dialogs. A
// cell reads its record when the row's record differs from the last one read.
#pragma once
#include <memory>

#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "uv/AIVisPresent.h"
#include "uv/UVWndIds.h"

struct AIVisParam;

// What both tables share: the points, the parameters and the reading of a point's record.
class AIUVBaseTable : public ATableWnd {
public:
  ~AIUVBaseTable() override;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  int valueKind = kAIValAmp;

protected:
  // Opens the file and takes the points (owned from now on); 0 when the file cannot be opened.
  int Open(const CString& path, AArray<AIUVXPosItem>* points, const AIVisParam& param);
  // The record of table row r (from 1) read, with its channel; 0 when it cannot be read.
  int Seek(int row, int& freqIndex);
  // The scale of channel i of the record read: its frequency in wavelengths, else the Earth-diameter scale.
  double Scale(int freqIndex) const;
  // The value text of channel i of the record read.
  CString ValueText(int freqIndex);
  CString BaselineText() const;
  CString ValueName() const;
  virtual CString ColumnName(int col) = 0;

  std::unique_ptr<AArray<AIUVXPosItem>> points;
  const AIVisParam* param = nullptr;
  AUVXFile file;
  AUVXVisibility vis;
  AUVXGroup group;
  int lastRecord = -1;
  int freqSetup = -1;
  std::unique_ptr<AUVXFreqs> freqs;
};

class AIUVWTTable : public AIUVBaseTable {
public:
  // 0 when the file cannot be opened; the table takes the points either way.
  int SetData(const CString& path, AArray<AIUVXPosItem>* points, const AIVisParam& param, int xKind, int valueKind,
              double angle);
  CString cellAsStr(int row, int col, void* spare) override;

  int xKind = kAIXU;
  double angle = 0;  // the graph's stored angle

protected:
  CString ColumnName(int col) override;
};

class AIUVPlaneTable : public AIUVBaseTable {
public:
  int SetData(const CString& path, AArray<AIUVXPosItem>* points, const AIVisParam& param, int valueKind);
  CString cellAsStr(int row, int col, void* spare) override;

protected:
  CString ColumnName(int col) override;
};

// A table dialog: the table in place of control 1011, "Close" and "Print...".
class AIUVTableDlg : public CDialog {
public:
  AIUVTableDlg(UINT id, CWnd* parent) : CDialog(id, parent) {}
  ~AIUVTableDlg() override;
  virtual ATableWnd& Table() = 0;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};

class AUVWTTblDlg : public AIUVTableDlg {
public:
  explicit AUVWTTblDlg(CWnd* parent = nullptr) : AIUVTableDlg(IDD_AI_UVWT_TABLE, parent) {}
  ~AUVWTTblDlg() override {
    if (table.m_hWnd) table.DestroyWindow();
  }
  ATableWnd& Table() override { return table; }
  AIUVWTTable table;
};

class AIUVPlaneTblDlg : public AIUVTableDlg {
public:
  // Dialog 144 for value kind 4, else 143.
  explicit AIUVPlaneTblDlg(int valueKind, CWnd* parent = nullptr)
      : AIUVTableDlg(valueKind == kAIValNone ? IDD_AI_UVPLANE_TABLE_NOVALUE : IDD_AI_UVPLANE_TABLE, parent) {}
  ~AIUVPlaneTblDlg() override {
    if (table.m_hWnd) table.DestroyWindow();
  }
  ATableWnd& Table() override { return table; }
  AIUVPlaneTable table;
};
