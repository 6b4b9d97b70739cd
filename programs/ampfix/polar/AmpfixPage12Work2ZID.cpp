/*
 * Hands each record of the copy to the gain array's Correct and returns its verdict, showing a box
 * when the first record of an unlisted source turns up.
 */
#include "polar/AmpfixPage12Work2ZID.h"

#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <zid/AUVXGroup.h>

#include "polar/AmpfixPage12GainArray.h"

int AmpfixPage12Work2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_gains) return 0;
  const int unknown = m_gains->m_unknownSources;
  const int r = m_gains->Correct(group, vis);
  if (unknown == 0 && m_gains->m_unknownSources == 1) {  // once per run; the count goes to the status text
    CString text;
    text.Format("%d %d", (int)group.source, -1);
    AfxMessageBox(text, MB_OK);
  }
  return r;
}
