/*
 * The global application object must exist before AfxWinMain runs it.
 */
#include <platgui/application.h>

#include "CSolpeekApp.h"

CSolpeekApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[gain file]"); }
