/*
 * Starts picmap; the global theApp is constructed before main hands over to AfxWinMain.
 */
#include <platgui/application.h>

#include "CPicmapApp.h"

CPicmapApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
