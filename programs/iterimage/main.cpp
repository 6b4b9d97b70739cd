/*
 * Constructs the global application object before main passes control to the framework.
 */
#include <platgui/application.h>

#include "app/CIterimageApp.h"

CIterimageApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
