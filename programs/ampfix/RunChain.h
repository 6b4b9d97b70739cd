// The run chain behind "Run": checks the pages, hands each waiting task a file to read and a scratch file to
// write in the output's folder, chains the results through two scratch files that take turns, and moves the
// last good result over the output. The old output stays until then, so a run in which every task fails
// leaves it as it was. The output may be the input. Without the dialog's window the output path is
// m_output as it stands, so that scripts and tests can run a list headless.
#pragma once

class CAmpfixDlg;

void RunChain(CAmpfixDlg& dlg);
