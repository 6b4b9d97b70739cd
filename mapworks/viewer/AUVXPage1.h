// "Source(s)": the header, sources, antennas and Stokes products of the viewed file; the header's unit,
// telescope and observer texts are edited in place.
#pragma once
#include <memory>

#include <platgui/CPropertySheet.h>

#include "viewer/AUSrcSelTable.h"
#include "viewer/AUSrcSelect.h"
#include "viewer/ViewerIds.h"
#include "windows/AStatic.h"

class AUVXFile;
class AUVXSheet;

class AUVXPage1 : public CPropertyPage {
public:
  enum {
    IDD = IDD_UV_PAGE1, IDC_STOKES = 1000, IDC_TELESCOPES = 1002, IDC_FREQUENCIES = 1013, IDC_CALC_UVW = 1014,
    IDC_SOURCES = 1018, IDC_DATE = 1019, IDC_EPOCH = 1022, IDC_RECORDS = 1023, IDC_RA = 1024, IDC_DEC = 1025,
    IDC_CHANNELS = 1026, IDC_INTERVAL = 1027, IDC_BASELINES = 1030, IDC_UNIT = 1045, IDC_INSTRUMENT = 1046,
    IDC_OBSERVER = 1047,
  };
  AUVXPage1();

  // Reads the source and index tables of the file ("NO SU", "NO NX" when one is missing); the file stays the
  // caller's.
  void SetFile(AUVXFile* file);
  AUVXSheet* Sheet() const;
  void ShowSource(int index);
  int CurrentSource() const { return current; }
  AUSrcSelect& Sources() { return list; }
  AUSrcSelTable& Table() { return table; }

  // The typed text of a header field (an edit id) replaces the stored one when they differ: the header is read
  // again, changed and written. 1 when the file holds the text afterwards.
  int CommitHeaderText(int id);
  void CommitHeaderEdits();
  // The size of a header text field, its terminating zero included.
  static int FieldSize(int id);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnBaselines();
  afx_msg void OnFrequencies();
  afx_msg void OnCalcUVW();
  afx_msg void OnUnitKillFocus() { CommitHeaderText(IDC_UNIT); }
  afx_msg void OnInstrumentKillFocus() { CommitHeaderText(IDC_INSTRUMENT); }
  afx_msg void OnObserverKillFocus() { CommitHeaderText(IDC_OBSERVER); }
  DECLARE_MESSAGE_MAP()

  AUVXFile* file = nullptr;
  AStatic date, epoch, records, channels, interval;
  AUSrcSelTable table;
  AUSrcSelect list;
  int current = 0;
};
