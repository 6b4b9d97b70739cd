/*
 * The global application object exists before main passes control to AfxWinMain.
 */
#include <platgui/application.h>

#include "CPeekfileApp.h"

CPeekfileApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file | -reg]"); }
