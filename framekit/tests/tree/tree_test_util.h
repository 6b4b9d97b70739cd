// Outlines of a work tree and of what a tree control shows: "label(child,child),label", top level first.
#pragma once
#include <fstream>
#include <string>

#include <platgui/CTreeCtrl.h>

#include "tree/ATree.h"

inline std::string ModelOutline(const ATreeItem* first) {
  std::string s;
  for (const ATreeItem* c = first; c; c = c->next) {
    if (!s.empty()) s += ",";
    s += (const char*)c->label;
    if (c->firstChild) s += "(" + ModelOutline(c->firstChild) + ")";
  }
  return s;
}

inline std::string CtrlOutline(const CTreeCtrl& ctrl, HTREEITEM first) {
  std::string s;
  for (HTREEITEM h = first; h; h = ctrl.GetNextSiblingItem(h)) {
    if (!s.empty()) s += ",";
    s += (const char*)ctrl.GetItemText(h);
    if (HTREEITEM k = ctrl.GetChildItem(h)) s += "(" + CtrlOutline(ctrl, k) + ")";
  }
  return s;
}
inline std::string CtrlOutline(const CTreeCtrl& ctrl) { return CtrlOutline(ctrl, ctrl.GetRootItem()); }

// An item of a given top node and parse string.
class NamedItem : public ATreeItem {
public:
  NamedItem(const char* parse, int top = 1, const char* file = "") : parseString(parse), top(top) { path = file; }
  int GetTopNodeID() override { return top; }
  CString GetParseString() override { return parseString; }
  CString parseString;
  int top;
};

inline void WriteFile(const std::string& path, const char* text = "x") { std::ofstream(path) << text; }
