/*
 * Keeps the child frames in opening order and numbers those with equal titles. The numbers are
 * stored nowhere but in the window titles: adding and deleting parse them back from the listed
 * frames and rewrite them. A frame therefore needs its window, title included, both when it is
 * added and when it is deleted.
 */
#include "frames/AChildWndList.h"

#include <cerrno>
#include <cstdlib>

#include "frames/AMDIChildFrame.h"

AChildWndList::AChildWndList(int n, int cap, int growBy) : AArray<AMDIChildFrame*>(n, cap, growBy) {
  for (int i = 0; i < count(); ++i) (*this)(i) = nullptr;
}

AChildWndList::AChildWndList(const AChildWndList& o) : AArray<AMDIChildFrame*>(o) {}
AChildWndList::AChildWndList(AChildWndList&& o) : AArray<AMDIChildFrame*>(o) {}
AChildWndList& AChildWndList::operator=(const AChildWndList& o) {
  AArray<AMDIChildFrame*>::operator=(o);
  return *this;
}
AChildWndList& AChildWndList::operator=(AChildWndList&& o) {
  AArray<AMDIChildFrame*>::operator=(o);
  return *this;
}

// "Map:3" gives "Map" and 3, and "Map:" gives "Map" and 0. A tail that is no plain number, as in
// "C:data", belongs to the title, which comes back whole with 0.
CString AChildWndList::ParseTitle(const CString& title, int* number) {
  *number = 0;
  int colon = title.ReverseFind(':');
  if (colon < 0) return title;
  CString tail = title.Mid(colon + 1);
  if (tail.IsEmpty()) return title.Left(colon);
  const char* s = tail;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || errno == ERANGE || n < 0 || n > 0x7FFFFFFF) return title;
  *number = (int)n;
  return title.Left(colon);
}

CString AChildWndList::TitleOf(AMDIChildFrame* frame) {
  CString t;
  if (frame && frame->m_hWnd) frame->GetWindowText(t);
  return t;
}

void AChildWndList::Retitle(AMDIChildFrame* frame, const CString& title) {
  if (!frame) return;
  frame->SetTitle(title);
  if (frame->m_hWnd) frame->SetWindowText(title);
}

int AChildWndList::Find(const AMDIChildFrame* frame) const {
  for (int i = 0; i < count(); ++i)
    if ((*this)(i) == frame) return i;
  return -1;
}

// With one "Map" listed, that frame becomes "Map:1" and the new one "Map:2"; with "Map:1" and
// "Map:2" listed, the new one becomes "Map:3".
int AChildWndList::Add(AMDIChildFrame* frame) {
  const CString title = TitleOf(frame);
  int matches = 0, largest = 0;
  AMDIChildFrame* lastMatch = nullptr;
  for (int i = 0; i < count(); ++i) {
    int n = 0;
    if (ParseTitle(TitleOf((*this)(i)), &n) != title) continue;
    if (matches == 0 || n > largest) largest = n;
    lastMatch = (*this)(i);
    ++matches;
  }
  if (matches > 0) {
    CString numbered;
    if (largest <= 0) {
      Retitle(lastMatch, title + ":1");
      numbered = title + ":2";
    } else {
      numbered.Format("%s:%d", (const char*)title, largest + 1);
    }
    Retitle(frame, numbered);
  }
  return AArray<AMDIChildFrame*>::Add(frame);
}

// Closes the gap in the numbering: without "Map:2", "Map:3" becomes "Map:2". A frame without a
// number leaves the other titles alone.
int AChildWndList::Delete(AMDIChildFrame* frame) {
  const int at = Find(frame);
  if (at < 0) return count();
  int removed = 0;
  const CString base = ParseTitle(TitleOf(frame), &removed);
  if (removed > 0) {
    int visited = 0;
    AMDIChildFrame* survivor = nullptr;
    for (int i = 0; i < count(); ++i) {
      AMDIChildFrame* f = (*this)(i);
      if (i == at) continue;
      int n = 0;
      if (ParseTitle(TitleOf(f), &n) != base) continue;
      ++visited;
      survivor = f;
      if (n > removed) {
        CString t;
        t.Format("%s:%d", (const char*)base, n - 1);
        Retitle(f, t);
      }
    }
    // A single namesake left over needs no number, so "Map:1" is plain "Map" again.
    if (visited == 1) Retitle(survivor, base);
  }
  DeleteItems(at, 1);
  return count();
}
