// The window of one delay / fringe-rate map: the map with its peak line, a table of a rectangle, and the shown
// part saved as a map of its own. The map file goes with the window.
#pragma once
#include "results/Corrscope_BaseWnd.h"

class AFqTimeAccess;

class Corrscope_FqTimeWnd : public Corrscope_BaseMapWnd {
  DECLARE_DYNCREATE(Corrscope_FqTimeWnd)
public:
  Corrscope_FqTimeWnd() = default;
  ~Corrscope_FqTimeWnd() override;

  // The map at path drawn on the axes of the kinds; grey when colour is 0. 0 when the map does not open.
  int SetParameters(const CString& path, int xType, int yType, int colour);

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  void SetSelRectInfo() override;
  void amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) override;

  // The cells inside the axis's shown ranges into a map file at path, through a scratch file; 0 on failure.
  int SaveShownMap(const CString& path);
  // "Save as external map...": the path asked for, then SaveShownMap; "Can`t create file: " on failure.
  void SaveAsExternalMap();
  // The table of the region bar's rectangle; null without an access.
  class ABMapTable* NewRegionTable();
  const CString& MapPath() const { return path_; }
  AFqTimeAccess* Access();

protected:
  afx_msg void OnTable();
  afx_msg void OnSaveMap();
  DECLARE_MESSAGE_MAP()

private:
  CString path_;
};
