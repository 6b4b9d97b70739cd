/*
 * Starts the application; theApp is global so that it exists before AfxWinMain looks for it.
 */
#include <platgui/application.h>

#include "app/CPhasebinApp.h"

CPhasebinApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
