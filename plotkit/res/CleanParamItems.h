// The controls of the CLEAN parameter dialog's template (the map over the loop parameters, OK and Cancel), which
// the templates that extend the dialog repeat; for resource tables with plat::res in scope.
#pragma once
#include <platgui/resources.h>

#include "interaction/dialogs/ACLNParamDlg.h"

#define CLEAN_PARAM_ITEMS                                                                            \
  LText("", ACLNParamDlg::IDC_AXIS, 7, 1, 365, 243), RText("Gain: ", 1005, 7, 253, 40, 8),           \
      EditText(ACLNParamDlg::IDC_GAIN, 47, 251, 80, 12), RText("Threshold: ", 1007, 7, 266, 40, 8),  \
      EditText(ACLNParamDlg::IDC_THRESHOLD, 47, 264, 80, 12), RText("Iterations: ", 1035, 129, 253, 40, 8), \
      EditText(ACLNParamDlg::IDC_ITERATIONS, 169, 251, 38, 12),                                      \
      PushButton("CLEAN beam shape...", ACLNParamDlg::IDC_BEAM_SHAPE, 209, 250, 86, 14),             \
      RText("Condition: ", ACLNParamDlg::IDC_CONDITION_LABEL, 129, 264, 40, 12, SS_CENTERIMAGE),     \
      ComboBox(ACLNParamDlg::IDC_CONDITION, 169, 264, 126, 97, CBS_DROPDOWNLIST | WS_VSCROLL),       \
      DefPushButton("OK", IDOK, 322, 247, 50, 14), PushButton("Cancel", IDCANCEL, 322, 262, 50, 14)
