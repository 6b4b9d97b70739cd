// The tool bar of the area selection dialog: the shape tools as one radio group, zoom in with a drop-down of zoom
// factors, zoom out, the list of areas over a separator, delete and duplicate. Its commands go to a hidden owner
// window that turns them into calls on the tracker array.
#pragma once
#include <platgui/CComboBox.h>
#include <platgui/CControlBar.h>

class ARPTrackerArray;

class ATrackerToolBar : public CToolBar {
  DECLARE_DYNAMIC(ATrackerToolBar)
public:
  ATrackerToolBar() = default;
  ~ATrackerToolBar() override;

  // After LoadToolBar: button styles, the area list, the initial states and the owner window.
  void SetupButtons(int arg);
  // The window that receives the bar's commands; deleteIt: the bar deletes it when it is replaced or goes.
  void SetOwnerWnd(CWnd* owner, int deleteIt);

  CComboBox areaList;
  ARPTrackerArray* trackers = nullptr;  // not owned
  CWnd* window = nullptr;               // the window the tools act on
  CWnd* ownerWnd = nullptr;
  int deleteOwner = 0;
  int setupArg = 65535;
};

// Receives the tracker tool bar's commands and notifications.
class ATrackToolBarOwnerWnd : public CWnd {
  DECLARE_DYNAMIC(ATrackToolBarOwnerWnd)
public:
  ATrackerToolBar* toolBar = nullptr;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
