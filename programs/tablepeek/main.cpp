/*
 * Starts the program: AfxWinMain runs the global application object theApp.
 */
#include <platgui/application.h>

#include "CTablepeekApp.h"

CTablepeekApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[FITS-IDI file]"); }
