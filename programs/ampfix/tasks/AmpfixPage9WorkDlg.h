// The work of task kind 9 on "Progress" (template 137): the gains of every antenna, channel, IF and product
// from the autocorrelation spectra of one source, interval by interval and setup by setup, then every
// autocorrelation record of the output divided by its antennas' gains; cross-correlations copied unchanged.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXTIRead.h>
#include <zid/AWork2ZID.h>

#include "amplitude/AmpfixGainItem.h"
#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;
class AmpfixPage9;

// Intervals of autocorrelation records only, averaged as vectors.
class AUVXTIReadPage9 : public AUVXTIRead {
public:
  AUVXTIReadPage9(AUVXRead* reader, double start, double end, double length);
  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;
};

class AWork2ZIDPage9 : public AWork2ZID {
public:
  AWork2ZIDPage9(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel, APtrArray<AmpfixGainItem*>* items);

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
  APtrArray<AmpfixGainItem*>* m_items;
};

class AmpfixPage9WorkDlg : public AmpfixProgressDlg {
public:
  AmpfixPage9WorkDlg(AUVXFile* in, AUVXFile* out, AmpfixPage9* page, CWnd* parent = nullptr);

  // The search into m_items; 0 when stopped.
  int Search();
  // The output written; 0 on failure or stop.
  int Apply();

  AUVXFile* m_in;
  AUVXFile* m_out;
  AmpfixPage9* m_page;
  APtrArray<AmpfixGainItem*> m_items;
  bool m_headless = false;  // texts go to the status rather than boxes
  CString m_notes;          // what was said, one line each
  double m_maxRe = 1e-38, m_maxIm = 1e-38;
  int m_mismatches = 0;  // intervals whose antenna list and items differ in number

protected:
  int Working() override;
  void Say(const CString& text);
};
