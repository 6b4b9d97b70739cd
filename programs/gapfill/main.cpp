/*
 * The application object is global because it must exist before AfxWinMain runs.
 */
#include <platgui/application.h>

#include "CGapfillApp.h"

CGapfillApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
