/*
 * Starts the program; theApp is global, so it exists before main runs.
 */
#include <platgui/application.h>

#include "app/CDatadeskApp.h"

CDatadeskApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
