// Start of a program with a user interface: the Qt application, the window backend and the UI hooks.
#pragma once
#include <vector>

#include "platcore/CWinApp.h"

namespace plat {
// Creates the Qt application when there is none, makes the calling thread the GUI thread, installs the window
// backend and the Qt implementations of the UI hooks, and sets LC_NUMERIC to "C" (Qt switches to the user's
// locale, which would make printf write decimal commas). Safe to call again. False without a display.
bool StartGui(int argc = 0, char** argv = nullptr);
// Removes the backend and the hooks (windows that remain become core objects without pixels).
void StopGui();
bool GuiStarted();

// A file-dialog filter of the suite ("ZID files (*.ZID)|*.zid|All files (*.*)|*.*||") as pairs of a description and
// its patterns (separated by ";" in the text). Patterns match regardless of case in the dialogs.
struct FileFilter {
  CString description;
  std::vector<CString> patterns;
};
std::vector<FileFilter> ParseFileFilter(const char* filter);
// The file name proposed by a save dialog gets the default extension when it has none.
CString WithDefaultExtension(const CString& path, const CString& defaultExt);
}  // namespace plat

namespace plat {
// Why the program cannot show its windows: "<program> needs a graphical display (DISPLAY is not set); try:
// xvfb-run <program>", or empty when DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM or a "-platform" argument names one.
CString DisplayProblem(int argc, char** argv);
// Why the display that the environment names cannot be used: "<program> cannot open the display \":5\" named by
// DISPLAY; try: xvfb-run <program>" (or WAYLAND_DISPLAY, or the platform of QT_QPA_PLATFORM). A program whose display
// does not answer prints it and ends with status 2.
CString DisplayOpenFailure(const char* program);
// The program's one-line usage: "usage: <program>" and its arguments, when it has any.
CString UsageLine(const char* program, const char* arguments);
}  // namespace plat

// The program's start. "--help" or "-h" as the first argument prints the usage line (the arguments as given here)
// and gives 0; without a display the reason is printed and the result is 2. Else StartGui, then the application
// object's InitApplication, InitInstance, Run (the message loop) and its exit code; without InitInstance success
// ExitInstance. The program's main calls it.
int AfxWinMain(int argc, char** argv, const char* usageArguments = nullptr);
