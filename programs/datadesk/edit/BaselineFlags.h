// Flagging whole baselines of one source in place: the flag byte of their records and the source's rows of
// the "BL" table.
#pragma once
#include <platcore/CString.h>

class ABaseLine;
class ATelescopes;
class AUVXFile;
class CProgressCtrl;

// The baselines of edited whose flag differs from the one in reference, in a new set.
ABaseLine ChangedBaselines(const ABaseLine& edited, const ABaseLine& reference);

// Walks the source's records in index order; a record whose antenna pair is in changed gets that baseline's
// flag as its flag byte. With onlyDiffering, only records whose byte differs are written, else all of them.
// Every baseline met in a record takes its new flag in met (when given). 0 after the first failed read or
// write, with error set; nothing later is written.
int WriteBaselineFlags(AUVXFile& f, int source, const ABaseLine& changed, int onlyDiffering, ABaseLine* met,
                       CProgressCtrl* progress, CString& error);

// Replaces the source's rows of the file's "BL" table by the set; 0 with error set when it is not written.
int StoreSourceBaselines(AUVXFile& f, int source, const ABaseLine& set, CString& error);

// The update after "Baselines ...": the records of the changed baselines get their new flags and "BL" takes
// the new flags of the baselines that have records. 1 when done or nothing changed, 0 with error set.
int ApplyBaselineMarks(AUVXFile& f, int source, const ABaseLine& edited, const ABaseLine& reference,
                       CProgressCtrl* progress, CString& error);

// The update after "Telescopes...": records whose byte differs from their baseline's new flag are written,
// then "BL" takes the whole edited set.
int ApplyTelescopeMarks(AUVXFile& f, int source, const ABaseLine& edited, const ABaseLine& reference,
                        CProgressCtrl* progress, CString& error);

// The telescope dialog's choice: a baseline is flagged when either of its telescopes is (a telescope not in the
// list counts as in use), and valid otherwise, whatever it was before.
void FlagByTelescopes(ABaseLine& set, const ATelescopes& telescopes);
