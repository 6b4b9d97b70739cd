#include <cstdio>

#include <platgui/application.h>

#include "CSkymapApp.h"

CSkymapApp theApp;

int main(int argc, char** argv) {
  CString problem = CSkymapApp::DisplayProblem(argc, argv);
  if (!problem.IsEmpty()) {
    fprintf(stderr, "%s\n", problem.GetString());
    return 2;
  }
  return AfxWinMain(argc, argv);
}
