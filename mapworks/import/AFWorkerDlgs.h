// The worker dialogs of the import: the conversion, the scan, the resort and the time table, each a progress
// window over one of the import's work bodies.
#pragma once
#include "import/AFWriteWork.h"
#include "interaction/dialogs/AThreadPrcDlg.h"

class AFITS;
class AFTBLArray;
class AUVXPosition;

// The conversion of the sheet's settings (one file, or one per source).
class AFWriteDlg : public AThreadPrcDlg {
public:
  AFWriteDlg(AFConvertSettings* settings, CWnd* parent);
  int WorkingSplit();

protected:
  int Working() override;
  AFWorkLink Link();
  AFConvertSettings* settings;
};

// The record index of a file without a usable "NX" table.
class AFScanningDlg : public AThreadPrcDlg {
public:
  AFScanningDlg(AFITS* fits, AUVXPosition* index, CWnd* parent);

protected:
  int Working() override;
  AFITS* fits;
  AUVXPosition* index;
};

// A written file put into time order in place (through a scratch file beside it).
class AFResortDlg : public AThreadPrcDlg {
public:
  AFResortDlg(const CString& path, CWnd* parent);

protected:
  int Working() override;
  CString path;
};

// The time table of the file.
class AFTimesWorkDlg : public AThreadPrcDlg {
public:
  AFTimesWorkDlg(AFITS* fits, AFTBLArray* table, CWnd* parent);

protected:
  int Working() override;
  AFITS* fits;
  AFTBLArray* table;
};
