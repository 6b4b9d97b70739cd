/*
 * Hands control to AfxWinMain, which runs the global application object theApp.
 */
#include <platgui/application.h>

#include "CMultibandApp.h"

CMultibandApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, ""); }
