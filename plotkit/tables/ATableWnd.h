// The grid table: data rows and columns beside a fixed row-header column and under an optional column-header
// row, with a rectangular selection, scrolling by keys, mouse, wheel and scroll bars, in-place editors and text
// export. It holds no cell data: a derived table draws the texts in drawCell and drawHeaderCell (after the
// base) and answers the text, edit and selection hooks.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>

#include <platgui/CImageList.h>

#include "windows/ABWindow.h"

class CComboBox;
class ATableEdit;
class ATableCombo;

// One column description; entry 0 of a table's descriptions is the row-header column.
struct ATableColumn {
  int16_t width;   // pixels, or units while flag 2 or 4 is set
  uint16_t flags;  // ATableWnd::cf* bits; others are free for derived tables
};

// The selection: the current cell (anchor) and the opposite corner, 1-based, in either order.
struct ASelectRect {
  int32_t anchorRow;
  int32_t anchorCol;
  int32_t endRow;
  int32_t endCol;
  bool operator==(const ASelectRect&) const = default;
};

class ATableWnd : public ABWindow {
  DECLARE_DYNCREATE(ATableWnd)
public:
  // Column flags.
  enum {
    cfEdit = 1,           // in-place text editor
    cfQuarterUnits = 2,   // width in quarters of (average character width + 1), converted once the font is known
    cfUnits = 4,          // width in (average character width + 1)
    cfCombo = 8,          // in-place drop-down list
    cfStretch = 0x800,    // shares the width left over in the window
    cfNoIndicator = 0x4000,
  };
  // Table options.
  enum {
    optHeaderRow = 1,
    optVertLines = 2,
    optHorzLines = 4,
    optMultiSelect = 8,
    optMouseSelecting = 16,  // state
    optSlowTimer = 32,       // state
    optEditOpening = 64,     // state
    optNoDragTimer = 128,
    optNoSelColour = 256,
    optFastTimer = 512,      // state
    optFlat = 1024,          // the flat look; reads as set on the thread that prints the table
    optDoubleFocus = 4096,
  };
  // Bits of the cell state given to drawCell and GetCellBkColor.
  enum { csCurrent = 1, csSelected = 2 };

  ATableWnd();
  ~ATableWnd() override;

  void setRows(long n) { rowCount = (int32_t)(n < 0 ? 0 : n); }
  int rows() const { return rowCount; }
  int columns() const { return columnCount; }
  void setOptions(int mask) { options |= mask; }
  ASelectRect& getSelectRect() { return selection; }
  void SetSelectRect(ASelectRect& sel) { selection = sel; }
  int GetCellHeight() const { return cellHeight; }
  void SetCellHeaderUnit(int unit) { headerUnit = unit; }
  void SetScrollMode(int mode) { scrollMode = mode; }
  int GetScrollMode() const { return scrollMode; }
  // Stores a row height and lays the table out again, which derives the height from the font anew.
  void SetCellHeight(int height);
  // Replaces the descriptions by a copy of n entries (n - 1 data columns).
  void setColumnPar(ATableColumn* descs, long n);
  // Converts unit widths to pixels with the table font; the font height in pixels.
  int ColumnToPixel();
  int getColumnsWidth() const;
  // After the contents changed: new layout, selection clamped to the counts, sel shown.
  void ReConstruct(const ASelectRect& sel);
  void InvalidateSelect();
  // Brings (row, col) into view and repaints what changed since old.
  void setSelectCell(ASelectRect& old, int row, int col);
  void SetSelectOneCell(int row, int col);

  // ---- hooks of derived tables
  virtual int setCellStr(int row, int col, const CString& text);
  virtual CString strCell(int row, int col);
  virtual CString hdrCellAsStr(int row, int col, void* spare);
  virtual CString cellAsStr(int row, int col, void* spare);
  virtual int CopyToClipboardAsText(int selectedOnly);
  virtual int CopyAsTextInStream(std::ostream& out, int selectedOnly);
  virtual void changeCell(int row, int col);
  virtual int isEnableAutoEdit(int row, int col);
  virtual int isEnableAutoComboBox(int row, int col);
  virtual void drawHeaderCell(CDC& dc, CRect& rect, int row, int col);
  virtual void drawCell(CDC& dc, CRect& rect, int row, int col, int state);
  virtual int SelChanged(ASelectRect& old, ASelectRect& proposed);
  virtual void sendSelectionChange(ASelectRect& old, ASelectRect& current);
  virtual void changeHeader(int row, int col);
  virtual COLORREF GetCellBkColor(int row, int col, int state);
  virtual COLORREF GetWindowBkColor();
  virtual int FillComboBox(CComboBox* list, int row, int col);
  virtual int getFromComboBox(CComboBox* list, int row, int col);
  virtual void kbUp(int count, int extend);
  virtual void kbDown(int count, int extend);
  virtual void kbLeft(int count, int extend);
  virtual void kbRight(int count, int extend);
  virtual void kbPgUp(int count, int extend);
  virtual void kbPgDown(int count, int extend);
  virtual void kbPgLeft(int count, int extend);
  virtual void kbPgRight(int count, int extend);
  virtual void kbNext(int count, int extend);
  virtual void kbPrev(int count, int extend);
  virtual void kbCtrlHome(int count, int extend);
  virtual void kbCtrlEnd(int count, int extend);
  virtual void kbEnd(int count, int extend);
  virtual void kbHome(int count, int extend);
  virtual void kbEnter(int count, int noCombo);
  virtual void kbTab(int count, int extend);

  // ---- ABWindow
  int GetPages(HDC printer) override;
  CString GetSubscript() override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  const char* GetWndClassName() override;
  int GetClassParms(WNDCLASS& wc) override;
  void SetUpWindow() override;

protected:
  void addColumn(ATableColumn& desc);
  void deleteColumn(int i);
  CRect cellRect(int row, int col);
  void changeSelection(ASelectRect& old, ASelectRect& current);
  void setOpt(int mask, int on) { options = on ? (options | mask) : (options & ~mask); }
  int isOptSet(int mask) const { return ((options | printingFlat()) & mask) == mask ? 1 : 0; }
  int hasFocus() const;
  static int Intersects(const CRect& a, const CRect& b);
  static int Contains(const CRect& outer, const CRect& inner);
  // Scroll positions and the bars' positions (the bars hold at most 32767).
  int ToHPos(int col) const { return toBar(col, hScrollCount); }
  int ToVPos(int row) const { return toBar(row, vScrollCount); }
  int HPosTo(int pos) const { return fromBar(pos, hScrollCount); }
  int VPosTo(int pos) const { return fromBar(pos, vScrollCount); }
  void SetScrollPositions();
  // Close an open editor or list, handing its value to the owner: 1 when nothing is open or the owner took the
  // value, 0 when it refused it (the control stays open with the focus).
  int hideEdit(int unused);
  int hideCombo(int unused);

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT keys, short delta, CPoint point);
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnDestroy();
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnCopyClbrAll();
  afx_msg void OnCopyClbrSel();
  afx_msg void OnCopyInFileAll();
  afx_msg void OnCopyInFileSel();
  afx_msg void OnHideCombo();
  DECLARE_MESSAGE_MAP()

  int32_t cellHeight = 0;
  int32_t headerUnit = 10;
  int32_t rowCount = 0;
  int32_t columnCount = 0;
  ATableColumn* colDescs = nullptr;  // columnCount + 1 entries
  int32_t hScrollCount = 1;
  int32_t vScrollCount = 1;
  int32_t firstCol = 1;
  int32_t firstRow = 1;
  int32_t options = 0;
  ASelectRect selection{1, 1, 1, 1};
  ATableEdit* editor = nullptr;
  int32_t editorCol = 0, editorRow = 0;
  ATableCombo* combo = nullptr;
  int32_t comboCol = 0, comboRow = 0;
  int32_t printRowsPerPage = 0;
  int32_t scrollMode = 0;
  CImageList images;
  HFONT font = nullptr;

private:
  friend class ATableEdit;
  friend class ATableCombo;
  static int toBar(int pos, int count);
  static int fromBar(int bar, int count);
  HFONT tableFont();  // the measuring and drawing font (the window's, else the default GUI font)
  // optFlat while this thread prints this table, else 0: printing never writes the live table's options.
  int printingFlat() const;
  int headerHeight() const { return (options & optHeaderRow) ? cellHeight : 0; }
  int dataVisible();  // whole data rows the client shows
  int width(int col) const { return colDescs ? colDescs[col].width : 0; }
  // Smallest column from which the columns up to last fit beside the row-header column in avail pixels.
  int firstFitting(int last, int avail) const;
  // Largest first column that still leaves no room unused at the right.
  int lastFirstCol(int avail) const;
  int lastFullyVisible(int avail) const;
  int clientWidth();
  CRect drawRect(int row, int col);  // a cell's rectangle as painted (right and bottom one pixel in)
  void hitTest(CPoint point, int& row, int& col);
  void repaintCurrent(bool focused);
  void paintCells(CDC& dc, const ASelectRect& area, const ASelectRect& old, const ASelectRect& current, bool focused);
  bool closeControls() { return hideEdit(0) && hideCombo(0); }
  void scrollUp();
  void scrollDown();
  void scrollLeft();
  void scrollRight();
  void setFirst(int row, int col);  // new view: bars and a full repaint when it changed
  void stopMouseSelecting();
  void moveCurrent(const ASelectRect& proposed, int extend);
  void pageMove(const ASelectRect& proposed, int newFirstRow, int newFirstCol);
  void exportRange(int selectedOnly, int& r0, int& r1, int& c0, int& c1) const;
  template <class Sink>
  bool writeText(int selectedOnly, Sink&& sink);
  void copyInFile(int selectedOnly);
  int showAuto(int row, int col, int noCombo);
  int showEdit(int row, int col);
  int showCombo(int row, int col);
  void dropRetired();

  bool hidingEdit_ = false;         // the owner is being asked for the edited text
  bool editorLosingFocus_ = false;  // the close comes from the editor's focus loss
  bool editRefused_ = false;        // refused within a focus change; the editor takes the focus back
  bool hidingCombo_ = false;
  std::vector<CWnd*> retired_;  // closed controls, deleted once their handlers have returned
};

// Commands of the table menus (10005 and 10002) and the list's request to be closed.
#define ID_TABLE_COPY_CLBR_ALL 10110
#define ID_TABLE_COPY_CLBR_SEL 10111
#define ID_TABLE_COPY_FILE_ALL 10900
#define ID_TABLE_COPY_FILE_SEL 10901
#define ID_TABLE_HIDE_COMBO 30000
#define IDR_TABLE_MENU 10005
#define IDR_TABLE_CLBR_MENU 10002
#define IDB_TABLE_INDICATORS 10003
