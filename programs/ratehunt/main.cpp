/*
 * Starts the program; theApp is constructed before main hands over to AfxWinMain.
 */
#include <platgui/application.h>

#include "CRatehuntApp.h"

CRatehuntApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
