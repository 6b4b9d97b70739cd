/*
 * Holds the one application object and hands control to the framework.
 */
#include <platgui/application.h>

#include "CJoinerApp.h"

CJoinerApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, ""); }
