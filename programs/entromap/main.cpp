/*
 * Hands the program's arguments to AfxWinMain, with theApp constructed beforehand.
 */
#include <platgui/application.h>

#include "CEntromapApp.h"

CEntromapApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, ""); }
