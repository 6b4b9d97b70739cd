// The point tables of the spatial editors: one row per listed visibility, flagged and unflagged in place,
// values edited or replaced by the fitted model; every change goes into the file record by record.
#pragma once
#include <memory>

#include <platgui/CDialog.h>

#include "AEUVCommon.h"
#include "interaction/tables/AMarkTable.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

class ARSearch;

// Menus and commands of the tables; the flag commands are the mark table's (unflag = mark).
#define IDR_UV_PLANE_TABLE_MENU 158
#define IDR_UV_R_TABLE_MENU 181
#define IDR_UV_R_FIT_TABLE_MENU 182
#define ID_UV_FLAG_SELECTED 10101
#define ID_UV_UNFLAG_SELECTED 10100
#define ID_UV_FLAG_ALL 10103
#define ID_UV_UNFLAG_ALL 10102
#define ID_UV_APPROX_SELECTED 32800
#define ID_UV_APPROX_ALL 32801
#define ID_UV_COPY_TABLE 32847

class AEUVPlaneTable : public AMarkTable {
public:
  AEUVPlaneTable();
  ~AEUVPlaneTable() override;

  // Opens the file read/write; 0 when it cannot be opened.
  int SetParameters(AEUVRPosArray* list, const CString& path, int stokes, int type, int snr);

  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  // spare, when given, is an int that receives whether the row's weight is > 0.
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int valid) override;
  int cmMarkAll(int valid) override;
  int GetMenuID() override { return IDR_UV_PLANE_TABLE_MENU; }

  // Stores the current record when it was modified; 0 (after one message) when the write failed.
  int Flush();
  int IsChanged() const { return changed; }
  int WriteFailed() const { return writeFailed; }
  int RecordWrites() const { return writes; }

protected:
  afx_msg void OnCopyTable();
  DECLARE_MESSAGE_MAP()

  // The visibility of row (1-based) with its record loaded; null outside the list or after a failed write.
  AUVXComplex* Point(int row);
  int FreqOf(int row) const { return (*list)(row - 1).freq; }
  double Freq(int row) const;
  // Column numbers; 0 when absent.
  virtual int ValueColumn() const { return type == kUVNone ? 0 : 6; }
  virtual CString ColumnText(int row, int col);
  CString ValueText(const AUVXComplex& c) const;
  double Scale(const AUVXComplex& c) const { return snr ? std::fabs((double)c.weight) : 1.0; }
  void SetWeight(int row, int valid);
  void Touch();
  void RedrawRow(int row);
  void Failed();

  int type = kUVAmplitude;
  int stokes = 0;
  AEUVRPosArray* list = nullptr;  // not owned
  CString path;
  AUVXFile file;
  AUVXVisibility vis;
  AUVXGroup group;
  int record = -1;
  int setup = -1;
  std::unique_ptr<AUVXFreqs> freqs;
  int modified = 0;
  int changed = 0;
  int snr = 0;
  int writeFailed = 0;
  int writes = 0;
};

// Abscissa kinds of the radius and (u, v, w) table.
enum {
  kAbsRuv = 0, kAbsRuw = 1, kAbsRvw = 2, kAbsU = 3, kAbsV = 4, kAbsW = 5, kAbsAngle = 6, kAbsTime = 7, kAbsRuvw = 8
};

class AEUVRTable : public AEUVPlaneTable {
public:
  // kind: one of the kinds above; angle: the projection angle in radians; fit may be null.
  int SetParameters(AEUVRPosArray* list, const CString& path, int stokes, int type, int kind, int snr, double angle,
                    ARSearch* fit);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  int GetMenuID() override { return fit ? IDR_UV_R_FIT_TABLE_MENU : IDR_UV_R_TABLE_MENU; }
  // Replaces the values of the rows by the model at their abscissa.
  int Approximate(int first, int last);
  double Abscissa(int row);

protected:
  afx_msg void OnApproxSelected();
  afx_msg void OnApproxAll();
  DECLARE_MESSAGE_MAP()

  int ValueColumn() const override { return 5; }
  CString ColumnText(int row, int col) override;

  int kind = 0;
  double angle = 0;
  ARSearch* fit = nullptr;
};

// The modal dialogs of the tables: the table over static 1010, "Print..." and Close.
class AEUVTblDlg : public CDialog {
public:
  enum { IDD = 168 };
  explicit AEUVTblDlg(CWnd* parent = nullptr, UINT id = IDD) : CDialog(id, parent) {}
  virtual AEUVPlaneTable& Table() { return table; }
  BOOL OnInitDialog() override;

protected:
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
  AEUVPlaneTable table;
};

class AEUVRTableDlg : public AEUVTblDlg {
public:
  enum { IDD = 178, IDD_FIT = 183 };
  explicit AEUVRTableDlg(bool withFit, CWnd* parent = nullptr) : AEUVTblDlg(parent, withFit ? IDD_FIT : IDD) {}
  AEUVPlaneTable& Table() override { return rtable; }
  AEUVRTable rtable;
};
