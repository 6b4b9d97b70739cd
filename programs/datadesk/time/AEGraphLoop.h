// The graph editing loop of "As graph...": the parameter sheet, the points of the chosen source and setup,
// the graph dialog, and the write-back of the edits into the open file, pass after pass until the sheet is
// cancelled.
#pragma once
#include <functional>

#include <platcore/CString.h>

class AUVXAntenns;
class AUVXFile;
class CMainFrame;
class CWnd;
struct AETimeSelection;

// Shows the sheet "Time editing parameters" for the selection; true when it ended with OK (the values
// stored into the selection). pass counts the sheet's showings in this run, from 0.
using AETimeSheet = std::function<bool(CWnd* parent, AETimeSelection& selection, AUVXAntenns& antennas,
                                       AUVXFile& file, const CString& title, int pass)>;
// The sheet the loop shows; the default takes the selection as it stands once (every baseline of the source
// when none is chosen) and cancels the next showing.
AETimeSheet& GraphTimeSheet();
bool DefaultTimeSheet(CWnd* parent, AETimeSelection& selection, AUVXAntenns& antennas, AUVXFile& file,
                      const CString& title, int pass);

// Every baseline of the source selected, with the antenna table of their antennas, when the selection has
// no matrix or antenna table.
void SelectAllBaselines(AETimeSelection& selection);

// The unit text of the axes: "[%sJy]" when the file's unit holds "JY", else empty.
CString GraphUnitText(AUVXFile& file);

void RunGraphEditing(CMainFrame& frame);
