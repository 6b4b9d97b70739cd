// The editing loops of "As graph..." and "As table...": the parameter sheet, the points (or table elements)
// of the chosen source and setup, the graph (or table) dialog, and the write-back of the edits into the open
// file, pass after pass until the sheet is cancelled.
#pragma once
#include <cstdint>
#include <functional>

#include <platcore/CString.h>

class ABitMatrix;
class AEGraphWnd;
class AUVXAntenns;
class AUVXFile;
class CMainFrame;
class CWnd;
struct AESelectedPoints;
struct AETimeSelection;

// Shows the sheet "Time editing parameters" for the selection; true when it ended with OK (the values
// stored into the selection). pass counts the sheet's showings in this run, from 0.
using AETimeSheet = std::function<bool(CWnd* parent, AETimeSelection& selection, AUVXAntenns& antennas,
                                       AUVXFile& file, const CString& title, int pass)>;
// The sheets the loops show; both default to DefaultTimeSheet.
AETimeSheet& GraphTimeSheet();
AETimeSheet& TableTimeSheet();
// The sheet AETimeDlg in the selection's mode, loaded from the selection, with the title as its caption.
bool DefaultTimeSheet(CWnd* parent, AETimeSelection& selection, AUVXAntenns& antennas, AUVXFile& file,
                      const CString& title, int pass);

// The graph window's dialogs: "Offset" for the selected points, and the point table of the selection.
bool AskGraphOffset(CWnd* parent, double& offset);
void ShowPointTable(CWnd* parent, AEGraphWnd& graph, AESelectedPoints& selected);

// The unit text of the axes: "[%sJy]" when the file's unit holds "JY", else empty.
CString GraphUnitText(AUVXFile& file);

void RunGraphEditing(CMainFrame& frame);

// The antenna numbers of the matrix rows that have a set cell in their row or column, in the table's order;
// their count.
int KeptTelescopes(const ABitMatrix& matrix, const uint8_t* antennas, uint8_t* kept);

void RunTableEditing(CMainFrame& frame);
