/*
 * Registers file types and applications twice over: as keys in the registry store and as
 * freedesktop files in the user's data folder. The registry pass runs first and decides whether
 * the extension may be bound; that answer then controls the glob in the MIME type file. The
 * desktop pass writes the MIME type, then the desktop entry, then the associations in
 * mimeapps.list, and stops at the first write that fails, leaving earlier files in place. Texts
 * are escaped for their format before they are joined, and every desktop file is replaced through
 * a scratch file.
 */
#include "foundation/ShellFileTypes.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <platcore/CWinApp.h>
#include <platcore/files.h>
#include <platcore/paths.h>
#include <platcore/registry.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Sets the unnamed value of a key under HKEY_CLASSES_ROOT; callers give up the registration when
// this returns false.
bool setDefault(const CString& key, const CString& value) {
  return RegSetValue(HKEY_CLASSES_ROOT, key, REG_SZ, value, (DWORD)value.GetLength()) == ERROR_SUCCESS;
}

// The application's own name is used only when such a file exists in the program's folder;
// otherwise the platform layer's path is taken.
CString programPath() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pszExeName && *app->m_pszExeName) {
    CString p = getExePath() + app->m_pszExeName;
    if (IsFileExists(p)) return p;
  }
  return plat::ProgramPath();
}

std::string dataFolder() {
  const char* x = std::getenv("XDG_DATA_HOME");
  // The XDG rules require an absolute path, so a relative value is ignored and the HOME default
  // applies.
  if (x && x[0] == '/') return x;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share";
}

std::string xmlEscape(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default:
        // Control characters other than tab, line breaks included, are dropped. The unsigned cast
        // keeps UTF-8 bytes, which would be negative as a signed char.
        if ((unsigned char)c >= 0x20 || c == '\t') r += c;
    }
  }
  return r;
}

// A value of a desktop entry: no line breaks, backslashes doubled.
std::string desktopValue(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\') r += "\\\\";
    else if ((unsigned char)c >= 0x20) r += c;
  }
  return r;
}

// The program as the quoted first word of an Exec line.
std::string execProgram(const std::string& p) {
  // Two layers of escaping apply: the quoting rules of Exec here, then those of any desktop value
  // at the end. A "$" becomes \$ and is stored as \\$; a "%" is doubled so that it isn't read as a
  // field code such as %f.
  std::string q = "\"";
  for (char c : p) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  return desktopValue(q);
}

// Writes through a scratch file beside path, moved over it only when complete.
bool writeText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  // The error code is not looked at, because the folder test on the next line decides.
  fs::create_directories(path.parent_path(), ec);
  if (!fs::is_directory(path.parent_path())) return false;
  AFile f;
  CString scratch;
  if (!OpenScratchFile(CString(path.string()), f, scratch)) return false;
  bool ok = f.Write(text.data(), (int)text.size()) != 0;
  // Closing can report a write that failed late, so it counts before the scratch file may replace
  // the target.
  if (!f.Close()) ok = false;
  if (ok) ok = plat::renameFile(scratch, path.string().c_str()) == 0;
  if (!ok) fs::remove(scratch.str(), ec);
  return ok;
}

// Sets key=value in [section] of an INI-like desktop file text, keeping everything else.
std::string setKey(const std::string& text, const std::string& section, const std::string& key,
                   const std::string& value) {
  // Works on whole lines, so comments, other keys and other sections pass through in their order.
  // Only the first match of the key in the first section of that name is replaced.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::string header = "[" + section + "]";
  size_t sec = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == header) {
      sec = i;
      break;
    }
  std::string entry = key + "=" + value;
  // Without the section it is appended, after a blank line if the text doesn't already end with
  // one; an empty text becomes just the header and the entry.
  if (sec == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back(header);
    lines.push_back(entry);
  } else {
    size_t end = sec + 1;
    while (end < lines.size() && !(lines[end].size() && lines[end][0] == '[')) ++end;
    // at stays equal to end when the key isn't found, which selects insertion below.
    size_t at = end;
    for (size_t i = sec + 1; i < end; ++i) {
      std::string k = lines[i].substr(0, lines[i].find('='));
      while (!k.empty() && k.back() == ' ') k.pop_back();
      if (k == key) {
        at = i;
        break;
      }
    }
    if (at < end) {
      lines[at] = entry;
    } else {
      while (end > sec + 1 && lines[end - 1].empty()) --end;  // before the blank lines that close the section
      // With the lines [S], a=1, blank, [T], end has moved back from 3 to 2, so the new entry
      // lands right after a=1 and the blank line still separates the sections.
      lines.insert(lines.begin() + (long)end, entry);
    }
  }
  std::string r;
  // Each line gets a line break, also a last line that had none.
  for (auto& l : lines) r += l + "\n";
  return r;
}

// The value of key in [section] of a desktop file text, empty when it is not there.
std::string getKey(const std::string& text, const std::string& section, const std::string& key) {
  std::istringstream in(text);
  bool inSection = false;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l[0] == '[') {
      inSection = l == "[" + section + "]";
      continue;
    }
    size_t eq = l.find('=');
    if (!inSection || eq == std::string::npos) continue;
    std::string k = l.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    // Blanks before "=" are ignored in the comparison, as in setKey, but the value is returned
    // exactly as it stands after "=".
    if (k == key) return l.substr(eq + 1);
  }
  return "";
}

// A picture the desktop can show as an icon.
bool isIconPicture(const CString& iconFile) {
  CString e = getfExt(iconFile);
  return !iconFile.IsEmpty() &&
         (e.CompareNoCase(".png") == 0 || e.CompareNoCase(".svg") == 0 || e.CompareNoCase(".xpm") == 0);
}

// A file that can't be opened reads as empty text, so the first registration starts a new
// mimeapps.list through setKey.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rebuilds the MIME cache of the folder when the tool is there; the type file alone serves once it runs.
void updateMimeCache(const std::string& mimeFolder) {
  posix_spawn_file_actions_t fa;
  if (posix_spawn_file_actions_init(&fa) != 0) return;
  // The tool's output and error messages are discarded; a failure to start it is ignored too,
  // since the cache is optional.
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string tool = "update-mime-database";
  std::vector<char*> argv{tool.data(), const_cast<char*>(mimeFolder.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int status;
    // Waits for the tool so that no zombie process is left, and repeats the wait when a signal
    // interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&fa);
}

}  // namespace

CString ADesktopTypeName(const CString& typeName) {
  std::string n = "vlbisuite-";
  for (char c : typeName.str()) {
    // The character functions need a non-negative value, hence the unsigned char. "ZID File" gives
    // "vlbisuite-zid-file".
    unsigned char u = (unsigned char)c;
    n += std::isalnum(u) ? (char)std::tolower(u) : (c == '-' || c == '.') ? c : '-';
  }
  return CString(n);
}

int ARegisterDesktopFileType(const CString& ext, const CString& typeName, const CString& program,
                             const CString& iconFile, bool bindExt) {
  if (typeName.IsEmpty()) return 0;
  std::string name = ADesktopTypeName(typeName).str();
  std::string mime = "application/x-" + name;
  fs::path data = dataFolder();

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                    "  <mime-type type=\"" + mime + "\">\n"
                    "    <comment>" + xmlEscape(typeName.str()) + "</comment>\n";
  std::string e = ext.str();
  // The extension needs a dot and at least one more character. Slashes and wildcard characters are
  // refused because they would change what the glob matches; ".zid" gives "*.zid".
  if (bindExt && e.size() > 1 && e[0] == '.' && e.find_first_of("/*?[]") == std::string::npos)
    xml += "    <glob pattern=\"*" + xmlEscape(e) + "\"/>\n";
  xml += "  </mime-type>\n</mime-info>\n";
  if (!writeText(data / "mime" / "packages" / (name + ".xml"), xml)) return 0;
  updateMimeCache((data / "mime").string());

  const char* app = AfxGetAppName();
  // NoDisplay keeps this entry out of the menus while it can still open files of the type.
  std::string entry = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" + desktopValue(app && *app ? app : typeName.GetString()) + "\n"
                      "Comment=" + desktopValue(typeName.str()) + "\n"
                      "Exec=" + execProgram(program.str()) + " %f\n"
                      "MimeType=" + mime + ";\n"
                      "NoDisplay=true\n"
                      "Terminal=false\n";
  if (isIconPicture(iconFile)) entry += "Icon=" + desktopValue(iconFile.str()) + "\n";
  fs::path apps = data / "applications";
  if (!writeText(apps / (name + ".desktop"), entry)) return 0;

  // Both sections are edited in memory and written once. The added association is replaced here,
  // not extended, so an earlier list for this type gives way to this one entry.
  std::string list = setKey(readText(apps / "mimeapps.list"), "Default Applications", mime, name + ".desktop");
  list = setKey(list, "Added Associations", mime, name + ".desktop;");
  return writeText(apps / "mimeapps.list", list) ? 1 : 0;
}

int ARegisterDesktopApplication(const CString& fileName, const CString& name, const CString& genericName,
                                const CString& comment, const CString& program, const CString& iconFile,
                                const CString& mimeType, bool makeDefault) {
  std::string file = fileName.str(), mime = mimeType.str();
  // The name must be a plain file name, because it is joined to the applications folder and must
  // not lead out of it.
  if (file.empty() || file.find('/') != std::string::npos || file == "." || file == ".." || mime.empty()) return 0;
  std::string entry = "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=" + desktopValue(name.str()) + "\n"
                      "GenericName=" + desktopValue(genericName.str()) + "\n"
                      "Comment=" + desktopValue(comment.str()) + "\n"
                      "Exec=" + execProgram(program.str()) + " %f\n"
                      "MimeType=" + desktopValue(mime) + ";\n"
                      "Terminal=false\n"
                      "Categories=Science;Astronomy;\n";
  if (isIconPicture(iconFile)) entry += "Icon=" + desktopValue(iconFile.str()) + "\n";
  fs::path apps = fs::path(dataFolder()) / "applications";
  if (!writeText(apps / file, entry)) return 0;

  std::string list = readText(apps / "mimeapps.list");
  std::string added = getKey(list, "Added Associations", mime);
  if (!added.empty() && added.back() != ';') added += ";";
  // The semicolons on both sides make the search match whole names. With "ab.desktop;" present,
  // "b.desktop" isn't found and the list becomes "ab.desktop;b.desktop;"; registering it again
  // adds nothing.
  if ((";" + added).find(";" + file + ";") == std::string::npos) added += file + ";";
  list = setKey(list, "Added Associations", mime, added);
  if (makeDefault) list = setKey(list, "Default Applications", mime, file);
  return writeText(apps / "mimeapps.list", list) ? 1 : 0;
}

void ARegisterShellFileTypes(int iconFlag, const CString& ext, const CString& typeName, const CString& iconFile,
                             int iconIndex) {
  if (typeName.IsEmpty()) return;
  CString program = programPath();
  if (!setDefault(typeName, typeName)) return;
  if (iconFlag) {
    CString icon;
    icon.Format("%s,%d", (iconFile.IsEmpty() ? program : iconFile).GetString(), iconIndex);
    if (!setDefault(typeName + "\\DefaultIcon", icon)) return;
  }
  CString commandKey;
  commandKey.Format("%s\\shell\\open\\%s", typeName.GetString(), "command");
  // The quotes around %1 keep a path with blanks together as one argument.
  if (!setDefault(commandKey, "\"" + program + "\" \"%1\"")) return;

  bool bound = false;
  if (!ext.IsEmpty()) {
    char current[520] = {0};
    LONG size = sizeof current;
    // size goes in as the buffer's capacity. When the query fails, as for an extension without a
    // key, the extension counts as free.
    bool readable = RegQueryValue(HKEY_CLASSES_ROOT, ext, current, &size) == ERROR_SUCCESS;
    current[sizeof current - 1] = 0;
    // Only a non-empty value naming another type blocks the binding. Repeating the registration of
    // the same type finds its own name and writes it again.
    bool foreign = readable && current[0] && typeName.Compare(current) != 0;
    if (!foreign) {
      if (!setDefault(ext, typeName)) return;
      bound = true;
    }
  }
  // Reached also when the extension belongs to another type; bound is then false, so the MIME type
  // is written without a glob and doesn't claim those files.
  ARegisterDesktopFileType(ext, typeName, program, iconFile, bound);
}
