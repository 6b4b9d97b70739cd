/*
 * Runs the bandpass copy and reports what it left unchanged. The choices, table rows and Stokes
 * list must be set before Run, because the copy passes records on untouched without the first two
 * and corrects no product without the last.
 */
#include "tasks/AmpfixPage10WorkDlg.h"

#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

#include "tasks/AmpfixPage10Work2ZID.h"
#include "tasks/TaskFiles.h"

int AmpfixPage10WorkDlg::Working() {
  if (!m_in || !m_out || !m_bpTable || !m_bpRows || !m_items) return 0;
  SetWindowText("Calibration with BP-Table");
  Show(m_bar1, "Calibration...", 100);
  Show(m_bar2, "%d%%");
  AmpfixPage10Work2ZID copy(m_in, m_out, &m_bar2, &stopFlag);
  copy.m_items = m_items, copy.m_bpRows = m_bpRows;
  copy.m_stokes = AUVXHeader(*m_in).stokes;
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  // Shown even when the copy failed, unlike the count of values below.
  if (copy.m_srcNotFound > 0) {
    CString text;
    text.Format("src not found (%d records left unchanged)", copy.m_srcNotFound);
    AfxMessageBox(text, MB_OK);
  }
  if (ok && copy.m_unchanged > 0) {
    CString text;
    text.Format("%d values without a bandpass of their antennas were left unchanged", copy.m_unchanged);
    AfxMessageBox(text, MB_OK);
  }
  return ok;
}
