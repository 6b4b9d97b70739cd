// The MDI main frame's list of open child frames in opening order. Frames that carry the same title are numbered
// "title:1", "title:2" … while more than one is open. The list never owns the frames.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>

class AMDIChildFrame;

class AChildWndList : public AArray<AMDIChildFrame*> {
public:
  explicit AChildWndList(int n = 0, int cap = 0, int growBy = 256);
  AChildWndList(const AChildWndList& o);
  AChildWndList(AChildWndList&& o);
  AChildWndList& operator=(const AChildWndList& o);
  AChildWndList& operator=(AChildWndList&& o);

  // Appends the frame (numbering it and a namesake when needed); the index it got.
  int Add(AMDIChildFrame* frame);
  // Takes the frame out (renumbering its namesakes); the new count. A frame not listed changes nothing.
  int Delete(AMDIChildFrame* frame);
  // The index of the frame, -1 when it is not listed.
  int Find(const AMDIChildFrame* frame) const;

private:
  // The title without a trailing ":n", and n (0 when there is none).
  static CString ParseTitle(const CString& title, int* number);
  static CString TitleOf(AMDIChildFrame* frame);
  static void Retitle(AMDIChildFrame* frame, const CString& title);
  friend class AChildWndListProbe;
};
