// The frequency view's two dialogs: "Frequency editing" with the channels, baselines, part, Stokes product,
// fit and time range, and "Frequency graph" with one record per page.
#pragma once
#include <platgui/CDialog.h>

#include "edit/AFqGraph.h"
#include "edit/FreqView.h"
#include "interaction/tables/ABLSelectCmnWnd.h"
#include "interaction/tables/AMarkFreqTable.h"
#include "res/resource.h"

class AUVXAntenns;
class AUVXStokes;

class AEFqViewParDlg : public CDialog {
public:
  enum { IDD = IDD_FQ_VIEW_PAR };
  AEFqViewParDlg(AFqViewChoice* choice, AUVXFreqs* freqs, ABitArray* mask, ABaseLine* baselines,
                 AUVXAntenns* antennas, AUVXStokes* stokes, CWnd* parent = nullptr);

  AMarkFreqTable channelTable;
  ABLSelectCmnWnd baselineSelector;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyEnabling();
  void OnAuto();
  // The message, then the edit focused with its text selected; always 0.
  int Refuse(const CString& message, int edit);

  AFqViewChoice* choice_;
  AUVXFreqs* freqs_;
  ABitArray* mask_;
  ABaseLine* baselines_;
  AUVXAntenns* antennas_;
  AUVXStokes* stokes_;
};

class AEFQVIEWDLG : public CDialog {
public:
  enum { IDD = IDD_FQ_VIEW };
  // band: minimum and maximum in Hz.
  AEFQVIEWDLG(const AArray<int>& records, AUVXFile* file, const ABitArray* mask, const AUVXFreqs* freqs,
              const AFqViewChoice& choice, const double band[2], CWnd* parent = nullptr);

  AFqGraphWnd graphWnd;

protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void Build();

  AArray<int> records_;
  AUVXFile* file_;
  const ABitArray* mask_;
  const AUVXFreqs* freqs_;
  AFqViewChoice choice_;
  double band_[2];
};
