// The kit's own combo box and static text of the selection panes.
#pragma once
#include "windows/AComboBox.h"
#include "windows/AStatic.h"

class ATableWnd;

using APaneComboBox = AComboBox;
using APaneStatic = AStatic;

// Places a drop-down list with its selection field at (x, y) and cx wide; the dropped part keeps the depth
// given at creation. The field's height.
int PlaceDropDown(CComboBox& box, int x, int y, int cx);

// The font of the pane's parent, given to the pane (null when the parent has none).
HFONT AdoptParentFont(CWnd& pane);
// A table of a selection pane, taking the pane's font: framed with a thin border and scroll mode 1, else
// with a sunken client edge; visible, with a tab stop, placed later.
BOOL CreatePaneTable(ATableWnd& table, CWnd& pane, UINT id, int framed);
