/*
 * Hands the command line to AfxWinMain, with the application object built beforehand.
 */
#include <platgui/application.h>

#include "CCorrscopeApp.h"

CCorrscopeApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
