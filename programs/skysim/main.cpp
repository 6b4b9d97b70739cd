/*
 * Defines the application object and hands control to AfxWinMain.
 */
#include <platgui/application.h>

#include "app/CSkysimApp.h"

CSkysimApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, ""); }
