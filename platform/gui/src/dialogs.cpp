// The Qt presenters of the UI hooks: message boxes, file and folder dialogs, program starts and addresses.
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "platcore/uihooks.h"
#include "platgui/application.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace plat {

// Turns the requests of the UI hooks into Qt dialogs, detached processes and opened addresses.
// installQtHooks registers the presenters, which take a call structure with the input; the file
// and folder dialogs also write the chosen paths back into it. The three that show a dialog first
// check for a QApplication and, without one, answer with a default or with false. ParseFileFilter
// and WithDefaultExtension are plain string helpers that need no widget: the file dialog uses the
// first before it opens and the second on the paths it returns when saving.
std::vector<FileFilter> ParseFileFilter(const char* filter) {
  std::vector<FileFilter> out;
  if (!filter) return out;
  std::vector<CString> parts;
  CString cur;
  // The closing zero ends a part just as '|' does, so the last part is kept even without a
  // trailing bar.
  for (const char* p = filter;; ++p) {
    if (*p == '|' || *p == 0) {
      parts.push_back(cur);
      cur.Empty();
      if (!*p) break;
    } else {
      cur += *p;
    }
  }
  // Parts go in pairs of description and patterns. "Text|*.txt||" splits into "Text", "*.txt", "",
  // "", and the empty pair ends the list; a description left without a partner is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
    FileFilter f;
    f.description = parts[i];
    int pos = 0;
    for (;;) {
      // Tokenize sets pos below zero once nothing is left, so pos is tested before t is used.
      // "*.c; *.h" gives "*.c" and " *.h", and Trim removes the blank.
      CString t = parts[i + 1].Tokenize(";", pos);
      if (pos < 0) break;
      t.Trim();
      if (!t.IsEmpty()) f.patterns.push_back(t);
    }
    out.push_back(f);
  }
  return out;
}

// With "*.txt" or ".txt" as the default, "/tmp.d/a" becomes "/tmp.d/a.txt", while "/tmp/a.b" stays
// as it is. Only the part after the last slash is searched for a dot, so dots in folder names
// don't count.
CString WithDefaultExtension(const CString& path, const CString& defaultExt) {
  CString ext = defaultExt;
  while (!ext.IsEmpty() && (ext[0] == '*' || ext[0] == '.')) ext = ext.Mid(1);
  if (ext.IsEmpty() || path.IsEmpty()) return path;
  int slash = path.ReverseFind('/');
  CString name = path.Mid(slash + 1);
  if (name.IsEmpty() || name.Find('.') >= 0) return path;
  return path + "." + ext;
}

}  // namespace plat

namespace plat::win {

namespace {

// Climbs from a child window to its top-level window, or takes the active window when no owner is
// given. A null result leaves the dialog without a parent.
QWidget* ownerWidget(HWND owner) {
  HWND top = owner ? ::GetAncestor(owner, GA_ROOT) : ::GetActiveWindow();
  auto d = data(top);
  return d ? widgetOf(*d) : nullptr;
}

int showBox(const plat::MessageBoxCall& call) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return plat::DefaultMessageBoxAnswer(call.type);
  QMessageBox box(ownerWidget(call.owner));
  box.setWindowTitle(plat::ToQString(call.caption));
  box.setWindowRole("message-box");  // on X11 the window's WM_WINDOW_ROLE, which tests of the desktop look for
  box.setText(plat::ToQString(call.text));
  switch (call.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
  }
  struct B {
    const char* text;
    int id;
    QMessageBox::ButtonRole role;
  };
  // Indexed by the low bits of the type, so the order must follow the values of MB_OK,
  // MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL and
  // MB_CANCELTRYCONTINUE, 0 to 6.
  static const std::vector<std::vector<B>> sets = {
      {{"OK", IDOK, QMessageBox::AcceptRole}},
      {{"OK", IDOK, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
      {{"&Abort", IDABORT, QMessageBox::RejectRole}, {"&Retry", IDRETRY, QMessageBox::AcceptRole},
       {"&Ignore", IDIGNORE, QMessageBox::AcceptRole}},
      {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole},
       {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
      {{"&Yes", IDYES, QMessageBox::YesRole}, {"&No", IDNO, QMessageBox::NoRole}},
      {{"&Retry", IDRETRY, QMessageBox::AcceptRole}, {"Cancel", IDCANCEL, QMessageBox::RejectRole}},
      {{"Cancel", IDCANCEL, QMessageBox::RejectRole}, {"&Try Again", IDTRYAGAIN, QMessageBox::AcceptRole},
       {"&Continue", IDCONTINUE, QMessageBox::AcceptRole}},
  };
  UINT set = call.type & MB_TYPEMASK;
  if (set >= sets.size()) set = 0;
  // Kept in table order, because Qt arranges the buttons on screen by role and platform.
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (const B& b : sets[set]) buttons.emplace_back(box.addButton(QString::fromLatin1(b.text), b.role), b.id);
  // The default button is a zero-based index after the shift: MB_DEFBUTTON2 is 0x100 and gives 1,
  // which is No in a Yes/No box. An index beyond the set leaves the choice to Qt.
  UINT def = (call.type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons[def].first));
  // Escape and the window's close button answer Cancel where there is one, No in a Yes/No box and
  // OK in a box with only OK.
  for (auto& b : buttons)
    if (b.second == IDCANCEL || (set == MB_YESNO && b.second == IDNO) || set == MB_OK) box.setEscapeButton(b.first);
  box.exec();
  // For buttons added by hand the result of exec() doesn't name the button, so the clicked one is
  // looked up by pointer.
  for (auto& b : buttons)
    if (box.clickedButton() == b.first) return b.second;
  return plat::DefaultMessageBoxAnswer(call.type);
}

// Builds entries such as "Text (*.txt *.TXT)". The lower and upper case forms are added because
// file names may be matched case-sensitively.
QStringList qtFilters(const CString& filter) {
  QStringList out;
  for (const plat::FileFilter& f : plat::ParseFileFilter(filter)) {
    QStringList pats;
    for (const CString& p : f.patterns) {
      QString q = plat::ToQString(p);
      pats << q;
      if (q.toLower() != q) pats << q.toLower();
      if (q.toUpper() != q) pats << q.toUpper();
    }
    pats.removeDuplicates();
    out << plat::ToQString(f.description) + " (" + pats.join(' ') + ")";
  }
  return out;
}

// Returns true only if at least one path was chosen. Paths are appended to call.chosen, which
// stays untouched on cancel.
bool showFileDialog(plat::FileDialogCall& call) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QFileDialog dlg(ownerWidget(call.owner), plat::ToQString(call.title));
  dlg.setOption(QFileDialog::DontUseNativeDialog, QGuiApplication::platformName() == "offscreen");
  QStringList filters = qtFilters(call.filter);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  CString init = call.initialPath;
  // Done before the split, so that "C:\docs\a.txt" gives the folder "C:/docs/" and the name
  // "a.txt".
  init.Replace('\\', '/');
  int slash = init.ReverseFind('/');
  if (slash >= 0) dlg.setDirectory(plat::ToQString(init.Left(slash + 1)));
  CString name = init.Mid(slash + 1);
  // A name with '*' is a pattern and not a file to preselect.
  if (!name.IsEmpty() && name.Find('*') < 0) dlg.selectFile(plat::ToQString(name));
  if (call.open) {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode((call.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                    : (call.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
  } else {
    // A save dialog accepts new names whatever the flags say.
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The Qt option is the reverse of the flag: it is set when no overwrite prompt was asked for.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(call.flags & OFN_OVERWRITEPROMPT));
  }
  if (dlg.exec() != QDialog::Accepted) return false;
  for (const QString& f : dlg.selectedFiles()) {
    CString p = plat::FromQString(f).constData();
    if (!call.open) p = plat::WithDefaultExtension(p, call.defaultExt);
    call.chosen.push_back(p);
  }
  return !call.chosen.empty();
}

bool showFolderDialog(plat::FolderDialogCall& call) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QString dir = QFileDialog::getExistingDirectory(ownerWidget(call.owner), plat::ToQString(call.title),
                                                  plat::ToQString(call.startFolder));
  if (dir.isEmpty()) return false;
  call.chosen = plat::FromQString(dir).constData();
  return true;
}

// Each argument is passed as its own list entry, so one with blanks needs no quoting. The result
// tells whether the program started, not how it ended.
bool startProgram(const plat::StartProgramCall& call) {
  QStringList args;
  for (const CString& a : call.args) args << plat::ToQString(a);
  return QProcess::startDetached(plat::ToQString(call.program), args);
}

bool openUrl(const CString& url) { return QDesktopServices::openUrl(QUrl(plat::ToQString(url))); }

}  // namespace

void installQtHooks() {
  plat::SetMessageBoxHandler(showBox);
  plat::SetFileDialogHandler(showFileDialog);
  plat::SetFolderDialogHandler(showFolderDialog);
  plat::SetStartProgramHandler(startProgram);
  plat::SetOpenUrlHandler(openUrl);
}

// Has to mirror installQtHooks: a handler registered there but not cleared here would stay in
// place.
void removeQtHooks() {
  plat::SetMessageBoxHandler(nullptr);
  plat::SetFileDialogHandler(nullptr);
  plat::SetFolderDialogHandler(nullptr);
  plat::SetStartProgramHandler(nullptr);
  plat::SetOpenUrlHandler(nullptr);
}

}  // namespace plat::win
