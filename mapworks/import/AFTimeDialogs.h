// The import's small dialogs: sampling of a source, stepping of time-table marks, the time-table entries of a
// source, and the frequencies of a setup.
#pragma once
#include <memory>
#include <vector>

#include <platgui/CDialog.h>

#include "import/AFTimeTbl.h"
#include "import/ImportIds.h"

class AFITS;
class AUVXFile;
class AXFreqTable;
class AFXFreqTable;
struct AFSourceItem;

// "SAMPLE": first sample, last sample and step of a source, each 1 to 1000000.
class AFSample : public CDialog {
public:
  enum { IDD = IDD_AF_SAMPLE, IDC_FIRST = 1016, IDC_LAST = 1017, IDC_STEP = 1018 };
  explicit AFSample(AFSourceItem* source, CWnd* parent = nullptr);
  // The values as typed: 0 (and the message "Invalid parameter") when first > last or last - first < step.
  static int Check(int first, int last, int step);
  int first = 1, last = 1, step = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  AFSourceItem* source;
};

// "Set stepping": start, end and step over the rows of a table.
class AFTimeStepDlg : public CDialog {
public:
  enum { IDD = IDD_AF_TIMESTEP, IDC_START = 1016, IDC_END = 1017, IDC_STEP = 1018 };
  explicit AFTimeStepDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}
  int rowCount = 1, start = 1, end = 1, step = 2;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};

// "Select times": the time-table entries of the current source, marks changed in place.
class AFTimeSelDlg : public CDialog {
public:
  enum { IDD = IDD_AF_TIMESEL, IDC_TABLE = 1028 };
  explicit AFTimeSelDlg(std::vector<AFTBLItem*>* entries, CWnd* parent = nullptr);
  AFTimeTbl& Table() { return table; }

protected:
  BOOL OnInitDialog() override;
  AFTimeTbl table;
};

// "Frequencys": the frequencies of a ZID file (the default) or, in FITS mode, of a UV-FITS file.
class AFFreqDlg : public CDialog {
public:
  enum { IDD = IDD_AF_FREQS, IDC_TABLE = 1028 };
  explicit AFFreqDlg(CWnd* parent = nullptr);
  ~AFFreqDlg() override;
  // ZID mode: the setups of the source by the file's index.
  void SetZID(AUVXFile* file, int sourceId, int* freqSel);
  // FITS mode: the given setups of the source.
  void SetFITS(AFITS* fits, const std::vector<int>& setups, int current);
  AFXFreqTable* FitsTable() { return fitsTable.get(); }

protected:
  BOOL OnInitDialog() override;

  int fitsMode = 0;
  AUVXFile* file = nullptr;
  int sourceId = 0;
  int* freqSel = nullptr;
  AFITS* fits = nullptr;
  std::vector<int> setups;
  int current = 0;
  std::unique_ptr<AXFreqTable> zidTable;
  std::unique_ptr<AFXFreqTable> fitsTable;
};
