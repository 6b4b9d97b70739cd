// The suite's programs started from the File and Tools menus, and the three conversions.
#include <sys/stat.h>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <import/ToolEntries.h>
#include <kit/ConvKit.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>

#include "CMainFrame.h"
#include "res/resource.h"

namespace {

// One row ties a menu command to a program name, which StartSuiteProgram appends to the folder of
// this executable.
struct ProgramOf {
  UINT id;
  const char* program;
};
// The programs started without an argument; ampfix gets the current ZID file when there is one.
constexpr ProgramOf kPrograms[] = {
    {ID_CONVERT_IDI_UVF, "mapconv"}, {ID_CONVERT_IMAGE_EXM, "picmap"}, {ID_ZID_SPLIT, "joiner"},
    {ID_CALIBRATION, "ampfix"},      {ID_PULSAR_BANDPASS, "phasebin"}, {ID_FRINGE_FITTING, "delayfit"},
    {ID_SELF_CALIBRATION, "iterimage"}, {ID_MFS, "multiband"},      {ID_INTERPOLATION, "gapfill"},
    {ID_MODELING, "skysim"},
};

constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;

// An empty path, a failed stat and anything that is no directory all give false.
bool isFolder(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Works out after a failed start which cause to report, testing from the outside in: first the
// folder, then the file. The last text is reached by elimination, when both exist. A program name
// without a folder skips the folder test.
CString CMainFrame::StartFailureText(const CString& program) {
  CString folder = getfPath(program);
  if (!folder.IsEmpty() && !isFolder(folder)) return "The specified path was not found.";
  if (!IsFileExists(program)) return "The specified file was not found.";
  return "The .exe file is invalid.";
}

void CMainFrame::StartSuiteProgram(const char* program, const std::vector<CString>& args, int show) {
  // The path is resolved once and used for both the start and the failure text, so the message
  // speaks about the file that was really tried.
  CString resolved = plat::ResolveProgram(getExePath() + program);
  if (plat::StartProgram(resolved, args, show)) return;
  AfxMessageBox(StartFailureText(resolved), MB_OK);
}

// Looks the command up in the table and returns TRUE once it is found, even if the program failed
// to start, because the user has then been told. FALSE means that the id is not in the table.
BOOL CMainFrame::OnStartProgram(UINT id) {
  for (const ProgramOf& p : kPrograms)
    if (p.id == id) {
      std::vector<CString> args;
      if (id == ID_CALIBRATION && !m_strZIDFile.IsEmpty()) args.push_back(m_strZIDFile);
      StartSuiteProgram(p.program, args);
      return TRUE;
    }
  return FALSE;
}

CString CMainFrame::ChooseZIDFile() {
  // The string goes in as the folder and pattern of the dialog and comes back as the chosen file.
  // Cancel is turned into an empty string, which the callers test.
  CString path = getfPath(m_strZIDFile) + "*.zid";
  if (!fnFileDialog1(path, "Qel files (*.ZID)|*.zid", "Input ZID file", true, "zid", kOpenFlags)) return CString();
  return path;
}

void CMainFrame::OnTimeAveraging() {
  CString path = ChooseZIDFile();
  if (!path.IsEmpty()) StartSuiteProgram("rebinner", {path});
}

void CMainFrame::OnBandCut() {
  CString path = ChooseZIDFile();
  if (!path.IsEmpty()) StartSuiteProgram("chanslice", {path});
}

void CMainFrame::OnFreqAveraging() {
  CString path = ChooseZIDFile();
  // Unlike the two commands above, this one runs inside the process and starts no program.
  if (!path.IsEmpty()) fnChannelsAverage(path);
}

void CMainFrame::OnConvertTextExm() {
  CString path = "*.txt";
  if (!fnFileDialog1(path, "EHT-text files (*.TXT)|*.txt", "Input EHT-text file", true, "txt", kOpenFlags)) return;
  StartSuiteProgram("tilewarp", {path}, 0 /* SW_HIDE */);
}

// Gives the file dialogs a start name that carries the last FITS folder. A folder "/data/fits"
// becomes "/data/fits/.", and a separator already present, of either kind, is not doubled.
CString CMainFrame::FitsInitialName() const {
  if (m_strFitsFolder.IsEmpty()) return ".fts";
  CString folder = m_strFitsFolder;
  if (folder.Right(1) != "/" && folder.Right(1) != "\\") folder += "/";
  return folder + ".";
}

void CMainFrame::OnConvertUvfZid() {
  CString path = FitsInitialName();
  if (!fnFileDialog1(path, "FITS files (*.FTS,*.FITS,*.UVF,*.UVFITS)|*.fts;*.fits;*.uvf;*.uvfits", "Input FITS file",
                     true, "fts", kOpenFlags))
    return;
  ImportUVFits(path);
}

int CMainFrame::ImportUVFits(const CString& path) {
  int r = Convert_FITS_ZID(path, nullptr, this);
  // The folder is remembered for the next dialog only after a conversion that succeeded, which a
  // positive result signals.
  if (r > 0) m_strFitsFolder = getfPath(path);
  return r;
}

void CMainFrame::OnConvertFitsExm() {
  CFileDialog in(TRUE, "*.fit", FitsInitialName(), kOpenFlags,
                 "FITS image files (*.FIT, *.FTI, *.FITS, *.FTS)|*.FIT;*.FTI;*.FITS;*.FTS|All files (*.*)|*.*||", this);
  if (in.DoModal() != IDOK) return;
  CString input = in.GetPathName();
  // The proposed output takes the input's base name and goes to the work folder: "m87.fit" is
  // offered as "m87.exm" there.
  CString name = WorkFolderPrefix() + getfName(input) + ".exm";
  CFileDialog out(FALSE, "*.exm", name, OFN_HIDEREADONLY, "Qel external map file (*.EXM)|*.exm|All files (*.*)|*.*||",
                  this);
  if (out.DoModal() != IDOK) return;
  CString output = out.GetPathName();
  int status = FTStoEXM(input, output, nullptr, nullptr);
  // Zero is success; other status values are turned into text for the user and end the command.
  if (status != 0) {
    char text[256] = {0};
    GetStatusStr(status, text);
    AfxMessageBox(text, MB_OK);
    return;
  }
  // The tree needs a rescan only when the new map landed in the work folder. The comparison is
  // textual, so both sides must end with the separator, which WorkFolderPrefix supplies.
  if (getfPath(output) == WorkFolderPrefix()) RefreshWorkspace();
}
