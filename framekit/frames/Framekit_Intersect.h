// The dialog that makes several map windows show the same region: the user ticks windows, the dialog shows the
// intersection (or, per axis, the union) of their shown ranges, the user may edit the result, and OK applies it
// to every ticked window (with the colour and level operators too when "Use current quantization" is on).
#pragma once
#include <foundation/AArray.h>
#include <platgui/CCheckListBox.h>
#include <platgui/CDialog.h>
#include <zid/TMnMx.h>

class AAxisColorOP;
class AAxisLevelOP;
class AChildWndList;
class AMDIChildFrame;

struct Framekit_IntersectWorkItem {
  int marked = 0;
  AMDIChildFrame* frame = nullptr;  // not owned
};

class Framekit_Intersect : public CDialog {
public:
  enum { IDD = 12013 };
  explicit Framekit_Intersect(CWnd* parent = nullptr);
  ~Framekit_Intersect() override;

  // Every frame of the list as an unmarked item; the operators are copied on OK with the quantization ticked.
  void SetParameters(AChildWndList* list, AAxisColorOP* colorOP, AAxisLevelOP* levelOP);

  int m_bEnableQuant = 0;  // set before the dialog opens to offer "Use current quantization"

  // Per axis the union or the intersection of the marked windows' shown ranges.
  TMinMax CreateWorkMinMax();
  const AArray<Framekit_IntersectWorkItem>& WorkList() const { return m_ShowList; }

protected:
  // A program's own form of the dialog, with the same controls.
  Framekit_Intersect(UINT templateId, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // The shown items: here every window.
  virtual void CreateWorkListFromFilter();
  void ShowWorkList();
  void ShowWorkMinMax(const TMinMax& r);
  void ApplyToWorkList(const TMinMax& r);
  void CheckListBox(int check);
  void recompute();
  void markFrame(AMDIChildFrame* frame, int marked);

  afx_msg void OnCheckChange();
  afx_msg void OnUnionX();
  afx_msg void OnUnionY();
  afx_msg void OnUnionZ();
  afx_msg void OnMarkAll();
  afx_msg void OnUnMarkAll();
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  DECLARE_MESSAGE_MAP()

  CCheckListBox m_List;
  AArray<Framekit_IntersectWorkItem> m_WorkList;
  AArray<Framekit_IntersectWorkItem> m_ShowList;
  int m_bUseQuant = 0;
  double m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0, m_zMin = 0, m_zMax = 0;
  int m_bUseX = 1, m_bUseY = 1, m_bUseZ = 0;
  int m_bUnitedX = 0, m_bUnitedY = 0, m_bUnitedZ = 0;
  AAxisColorOP* m_pColorOP = nullptr;
  AAxisLevelOP* m_pLevelOP = nullptr;
};
