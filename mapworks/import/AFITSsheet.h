// "FITS converter": the import sheet over a UV-FITS file. Its OK button, "Convert", runs the conversion with
// the pages' settings and closes the sheet.
#pragma once
#include <vector>

#include <platgui/CEdit.h>
#include <platgui/CFont.h>
#include <platgui/CPropertySheet.h>

#include "import/AFDataTables.h"
#include "import/AFExtTable.h"
#include "import/AFHeaderTable.h"
#include "import/AFSrcSelTable.h"
#include "import/AFTBLArray.h"
#include "import/AFWriteWork.h"
#include "import/ImportDlgItems.h"
#include "import/ImportIds.h"

class AFITS;
class AFITSsheet;
class AFSrcSelect;
class AUVXPosition;

// "Source(s)": the sources, the output file and the conversion settings.
class AFITSPage1 : public CPropertyPage {
public:
  enum {
    IDD = IDD_AF_PAGE1,
    IDC_AVERAGING = 1001, IDC_IFS = 1002, IDC_SKIP_FLAGGED = 1003, IDC_CHANNELS = 1004, IDC_SAMPLE = 1005,
    IDC_WEIGHTS = 1006, IDC_UVW = 1007, IDC_GROUP = 1008, IDC_OUTPUT = 1010, IDC_BROWSE = 1011,
    IDC_AS_SOURCE = 1012, IDC_FREQUENCIES = 1013, IDC_TIME_SAMPLING = 1015, IDC_DATA_TYPE = 1017,
    IDC_SOURCES = 1018, IDC_DATE = 1019, IDC_INSTRUMENT = 1020, IDC_OBSERVER = 1021, IDC_EPOCH = 1022,
    IDC_RECORDS = 1023, IDC_RA = 1024, IDC_DEC = 1025, IDC_LEVELING = 1026, IDC_ENTRIES = 1027,
    IDC_SPLIT = 1028, IDC_SET = 1034, IDC_WEIGHTS_LABEL = 1040,
  };
  AFITSPage1() : CPropertyPage((UINT)IDD) {}

  AFITSsheet* Sheet() const;
  void ShowSource(int index);
  int CurrentSource() const { return current; }
  AFSrcSelTable& Table() { return table; }

  CString outPath;
  int weightMode = 0, uvwMode = 0, skipFlagged = 0, averaging = 0, chPerGroup = 1, timeSampling = 0;
  int leveling = 0, split = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;

  afx_msg void OnBrowse();
  afx_msg void OnAsSource();
  afx_msg void OnSample();
  afx_msg void OnFrequencies();
  afx_msg void OnAveraging();
  afx_msg void OnTimeSampling();
  afx_msg void OnSet();
  afx_msg void OnLeveling();
  afx_msg void OnSplit();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  void enableSource();
  AFSrcSelTable table;
  int current = 0;
  // The statics that show values of the file or the source.
  AValueBackground values{70, {IDC_IFS, IDC_CHANNELS, IDC_DATA_TYPE, IDC_DATE, IDC_INSTRUMENT, IDC_OBSERVER, IDC_EPOCH,
                               IDC_RECORDS, IDC_RA, IDC_DEC, IDC_ENTRIES}};
};

// "Telescopes/Stokes": the antennas and the Stokes products of the file.
class AFITSPage2 : public CPropertyPage {
public:
  enum { IDD = IDD_AF_PAGE2, IDC_STOKES = 1001, IDC_TELESCOPES = 1002 };
  AFITSPage2() : CPropertyPage((UINT)IDD) {}
  AFITSsheet* Sheet() const;

protected:
  BOOL OnInitDialog() override;
};

// "Extended tables": the HDU list with the convert marks, a header as text or an extension's rows.
class AFITSPage3 : public CPropertyPage {
public:
  enum { IDD = IDD_AF_PAGE3, IDC_TEXT = 1002, IDC_AS_DATA = 1003, IDC_HDUS = 1005, IDC_ROWS = 1028 };
  AFITSPage3() : CPropertyPage((UINT)IDD) {}
  AFITSsheet* Sheet() const;
  void ShowHDU(int hdu);
  // The 80-character cards from the unit's header start up to the END card, one a line.
  static CString HeaderText(AFITS& fits, int hdu);
  CEdit& Text() { return text; }
  AFExtTable& Rows() { return rows; }
  AFHeaderTable& Units() { return units; }

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnAsData();
  DECLARE_MESSAGE_MAP()

  AFHeaderTable units;
  AFExtTable rows;
  CEdit text;
  CFont fixedFont;
  int currentHDU = 0;
};

// "Data": the random groups with the parameters and values of the chosen one.
class AFITSPage4 : public CPropertyPage {
public:
  enum { IDD = IDD_AF_PAGE4, IDC_PARAMS = 1012, IDC_GROUPS = 1028, IDC_VALUES = 1034 };
  AFITSPage4() : CPropertyPage((UINT)IDD) {}
  AFITSsheet* Sheet() const;
  void ShowGroup(int group);

protected:
  BOOL OnInitDialog() override;

  AFPosTable groups;
  AFGroupTable params;
  AFVisTable values;
  AFGroupValues current;
};

class AFITSsheet : public CPropertySheet {
public:
  AFITSsheet(const CString& title, CWnd* parent);
  ~AFITSsheet() override;

  // The file, its source list and scan index stay the caller's.
  void SetFile(AFITS* fits, AFSrcSelect* sources, AUVXPosition* scanIndex, const CString& outPath);
  // The settings of the pages as the conversion takes them.
  void CollectSettings(AFConvertSettings& s);
  // The setups of a source: from the scan index, else the file's "NX" table, else setup 1.
  std::vector<int> SetupsOf(int source);

  BOOL OnInitDialog() override;

  AFITSPage1 page1;
  AFITSPage2 page2;
  AFITSPage3 page3;
  AFITSPage4 page4;

  AFITS* fits = nullptr;
  AFSrcSelect* sources = nullptr;
  AUVXPosition* scanIndex = nullptr;
  AFTBLArray timeTable;
  int timeTableBuilt = 0;
  std::vector<int> convertMarks;
  AFConvertSettings settings;  // of the last conversion
  int convertResult = 0;

protected:
  afx_msg void OnConvert();
  afx_msg void OnHelp() {}
  DECLARE_MESSAGE_MAP()
};
