// The drawing surface of the CLEAN area dialog: the map axis with the CLEAN boxes as polygons drawn vertex by
// vertex, edited, zoomed into, saved to and loaded from CLEAN area files (".cma", world coordinates).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <zid/TMnMx.h>

#include "interaction/dialogs/AAreaArray.h"
#include "windows/ASelRectAlt.h"

class A2_3DAxis;
class ABFile;
class AMatrixAccess;

// A CLEAN area file: the vertex range, then the boxes as vertex counts and (x, y) pairs of doubles.
struct ACleanAreaFile {
  struct Box {
    std::vector<double> x, y;
  };
  double xmin = 1e38, xmax = -1e38, ymin = 1e38, ymax = -1e38;
  std::vector<Box> boxes;

  // Through a scratch file moved over path when complete; 0 when it cannot be written.
  int Save(const CString& path);
  // 0 for a file that cannot be opened, is short, or whose counts do not fit its size; nothing is kept then.
  int Load(const CString& path, CString* error = nullptr);
  // The same from an open file read from its start.
  int Load(ABFile& f);
};

class ACleanAreaWnd : public ASelRectAlt {
public:
  enum { kIdle = 0, kEditing = 1, kDrawing = 2 };
  enum { kMaxVertices = 200, kZoomHistory = 8 };

  ACleanAreaWnd();
  ~ACleanAreaWnd() override;

  const char* GetWndClassName() override { return "ACLEANAREAWND"; }
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void SetUpWindow() override;
  void SendAboutRect(CRect& region) override;

  // The dialog's commands.
  void NewBox();
  void SelectBox(int index);
  void DeleteBox();
  void MakeContour();
  void Zoom();
  void ExecuteZoom();
  void CancelZoom();
  void Unzoom();
  int SaveBoxes(const CString& path);
  // 0 when the file is refused; the boxes stay then.
  int LoadBoxes(const CString& path);
  // OK: the boxes in map pixel indices into the caller's array (which then holds them).
  void HandBack();

  // Window pixels and map pixel indices of the boxes, all boxes at once.
  void ToMapPixels();
  void ToWindowPixels();

  A2_3DAxis* axis = nullptr;
  AAreaArray* own = nullptr;
  AAreaArray* caller = nullptr;
  int32_t active = 0;
  int32_t state = kIdle;
  int32_t depth = 0;
  int32_t vertexCount = 0;
  int32_t dragged = -1;
  TMinMax history[kZoomHistory];
  int32_t convertPending = 0;
  CPoint* current = nullptr;
  CPoint buffer[kMaxVertices];
  HCURSOR zoomCursor = nullptr;
  int32_t zoomMode = 0;
  HCURSOR classCursor = nullptr;

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg void OnRButtonUp(UINT keys, CPoint point);
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  afx_msg void OnDestroy();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  AMatrixAccess* access() const;
  CRect graphRect() const;
  void clipped(const std::function<void(CDC&)>& draw);
  void outline(CDC& dc, const CPoint* pts, int n);
  void markers(CDC& dc, const CPoint* pts, int n, int closed);
  void boxButtons(int enable);
  void zoomButtons(int enable);
  void refillList();
  void endEdit();
  void setClassCursor(HCURSOR c);
};
