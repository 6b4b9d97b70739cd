/*
 * Builds the list of projects and map groups from file names alone and mirrors it in a tree
 * control. Items stand in ascending number order with the groups, numbered 100, after the
 * projects, and searching and inserting depend on that order. Selection codes are positions, so an
 * insertion or removal further up makes earlier codes point elsewhere. BuildTree stores the tree
 * handles in the items, and CodeOf uses them to get from a tree node back to a code.
 */
#include "workspace/AIWorkArray.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include <foundation/FilePath.h>
#include <platgui/CTreeCtrl.h>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digits at `at` followed by "_": their value, else -1.
int twoDigitsAt(const CString& name, int at) {
  // "07_make" at 0 gives 7; "100_make" gives -1 because the third character is not "_".
  if (name.GetLength() < at + 3) return -1;
  const char* s = name.GetString() + at;
  if (!isDigit(s[0]) || !isDigit(s[1]) || s[2] != '_') return -1;
  return (s[0] - '0') * 10 + (s[1] - '0');
}

// The extension must be passed in lower case, since only the name's characters are lowered. A name
// consisting of nothing but the extension is refused.
bool hasExtension(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  if (name.size() <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)name[name.size() - n + i]) != ext[i]) return false;
  return true;
}

// The files of the folder with the extension, by name.
std::vector<CString> filesOf(const CString& folder, const char* ext) {
  // The folder must end in a separator, because names are appended to it directly. An unreadable
  // folder gives an empty list rather than an exception, and sorting makes the result independent
  // of the directory's own order.
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.GetString(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    std::string name = it->path().filename().string();
    if (hasExtension(name, ext)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<CString> paths;
  for (const std::string& n : names) paths.push_back(folder + n.c_str());
  return paths;
}

}  // namespace

// ---------------------------------------------------------------- names
CString ProjectFileName(int number, int kind) {
  // Number 3 and kind 5 give "03_05_cln.amap", from which ProjectNumberOf and MapKindOf read 3 and
  // 5 back. A number above 99 takes three digits and is no longer recognised.
  static const char* const suffixes[] = {"_make.mpr",      "_%.2d_grdbm.amap", "_%.2d_grd.amap",
                                         "_%.2d_bm.amap",  "_%.2d_dm.amap",    "_%.2d_cln.amap",
                                         "_%.2d_clm.amap", "_%.2d_clc.amap",   "_%.2d_rm.amap"};
  if (kind < 0 || kind > 8) return CString();
  CString name, suffix;
  name.Format("%.2d", number);
  suffix.Format(suffixes[kind], kind);
  return name + suffix;
}

CString MapKindTitle(int kind) {
  static const char* const titles[] = {"Grid map",  "Grid Beam",       "Beam map",            "Dirty map",
                                       "CLEAN map", "CLEAN model map", "CLEAN component map", "Residual map"};
  if (kind >= 1 && kind <= 8) return titles[kind - 1];
  return "No ident map";
}

CString ProjectTitle(int number) {
  CString t;
  t.Format("Make %d", number);
  if (number == 0) t += " (Default)";
  return t;
}

int ProjectNumberOf(const CString& path) { return twoDigitsAt(getfName(path), 0); }

int MapKindOf(const CString& path) { return twoDigitsAt(getfName(path), 3); }

// Only the first "^" divides: "north^a^b" gives the key "north" and the title "a^b".
void SplitExternalName(const CString& path, CString& key, CString& title) {
  CString name = getfName(path);
  int at = name.Find('^');
  if (at < 0) {
    key.Empty();
    title = name;
    return;
  }
  key = name.Left(at);
  title = name.Mid(at + 1);
}

// ---------------------------------------------------------------- the array
int AIWorkArray::FindNumber(int number, int* insertAt) const {
  // Stopping at the first greater number is right only while the array is ascending. With 1, 3,
  // 100, number 2 is not found and goes in at 1; number 3 is found at 1 and a second one would go
  // in at 2.
  int found = -1, at = count();
  for (int i = 0; i < count(); ++i) {
    if (found < 0 && m_items[(size_t)i].number == number) found = i;
    if (m_items[(size_t)i].number > number) {
      at = i;
      break;
    }
  }
  if (insertAt) *insertAt = at;
  return found;
}

// A file of an equal kind goes after those present: with kinds 1, 4, 8 another 4 is placed at 2.
int AIWorkArray::KindInsertIndex(const AIMainItem& item, int kind) {
  int at = item.FileCount();
  for (int i = 0; i < item.FileCount(); ++i)
    if (item.File(i).kind > kind) {
      at = i;
      break;
    }
  return at;
}

// The returned reference holds only until the next insertion or removal, which may move the items.
AIMainItem& AIWorkArray::InsertProject(int index, const CString& path, int number) {
  AIMainItem m;
  m.title = ProjectTitle(number);
  m.path = path;
  m.number = number;
  return *m_items.insert(m_items.begin() + index, std::move(m));
}

int AIWorkArray::AddProject(const CString& path, int number) {
  if (number == -1) number = ProjectNumberOf(path);
  int at = 0;
  FindNumber(number, &at);
  InsertProject(at, path, number);
  return SelectionCode(at);
}

int AIWorkArray::AddProjectFile(const CString& path) {
  const int n = ProjectNumberOf(path);
  if (n < 0) return -1;
  int index = FindNumber(n);
  // A map whose project is missing creates it with an empty path. The reference below is taken
  // after this call because the insertion can move the array's storage.
  if (index < 0) index = SelectionMain(AddProject(CString(), n));
  AIMainItem& m = m_items[(size_t)index];
  // A name without a readable kind gives -1, which sorts ahead of the numbered kinds and gets the
  // title "No ident map".
  const int k = MapKindOf(path);
  if (!m.files) m.files = std::make_unique<std::vector<AIFileItem>>();
  const int at = KindInsertIndex(m, k);
  m.files->insert(m.files->begin() + at, AIFileItem{MapKindTitle(k), path, k, nullptr});
  return SelectionCode(index, at);
}

int AIWorkArray::AddExternalMap(const CString& path) {
  CString key, title;
  SplitExternalName(path, key, title);
  if (key.IsEmpty()) key = kDefaultExternalGroup;
  int index = -1;
  for (int i = 0; i < count() && index < 0; ++i)
    if (m_items[(size_t)i].title == key) index = i;
  if (index < 0) {
    index = count();
    // The default group goes before the first existing group, while a group with a key is appended
    // at the end.
    if (key == kDefaultExternalGroup)
      for (int i = 0; i < count(); ++i)
        if (m_items[(size_t)i].number == kExternalGroupNumber) {
          index = i;
          break;
        }
    AIMainItem g;
    g.title = key;
    g.number = kExternalGroupNumber;
    m_items.insert(m_items.begin() + index, std::move(g));
  }
  AIMainItem& g = m_items[(size_t)index];
  if (!g.files) g.files = std::make_unique<std::vector<AIFileItem>>();
  g.files->push_back(AIFileItem{title, path, kExternalMapKind, nullptr});
  return SelectionCode(index, g.FileCount() - 1);
}

// Numbers 0, 1, 2, 5 give 3, and 2, 3 give 1 because the gap before the first item counts too.
// With 1, 2 and a group the jump to 100 ends the run and the result is 3.
int AIWorkArray::NextFreeNumber() const {
  int previous = 0;
  for (int i = 0; i < count(); ++i) {
    const int n = m_items[(size_t)i].number;
    if (n - previous > 1) return i == 0 ? 1 : previous + 1;
    previous = n;
  }
  return count() == 0 ? 1 : previous + 1;
}

void AIWorkArray::ScanFolder(const CString& folder) {
  RemoveAll();
  CString f = folder;
  if (f.IsEmpty()) return;
  if (f.Right(1) != "/" && f.Right(1) != "\\") f += "/";
  // Project files come first so that the maps find their projects. The other way round,
  // AddProjectFile would make a project without a path and AddProject, which does not look for an
  // existing number, would add a second one.
  for (const CString& p : filesOf(f, ".mpr")) AddProject(p, -1);
  std::vector<CString> aside;
  // Maps without a project number are held back, so they follow the .exm maps within a shared
  // group.
  for (const CString& p : filesOf(f, ".amap"))
    if (AddProjectFile(p) == -1) aside.push_back(p);
  for (const CString& p : filesOf(f, ".exm")) AddExternalMap(p);
  for (const CString& p : aside) AddExternalMap(p);
}

void AIWorkArray::BuildTree(CTreeCtrl& tree) {
  tree.DeleteAllItems();
  for (AIMainItem& m : m_items) {
    m.item = tree.InsertItem(m.title);
    tree.SetItemState(m.item, TVIS_BOLD, TVIS_BOLD);
    for (int i = 0; i < m.FileCount(); ++i) m.File(i).item = tree.InsertItem(m.File(i).title, m.item);
  }
  // Selecting comes last, when the handles are stored, so a handler of the selection change can
  // already use CodeOf.
  if (!m_items.empty()) tree.SelectItem(m_items.front().item);
}

void AIWorkArray::ClearFiles() {
  for (AIMainItem& m : m_items) m.files.reset();
}

int AIWorkArray::CodeOf(HTREEITEM item) const {
  // Items not yet put into a tree have a null handle, so without this test a null argument would
  // match the first of them.
  if (!item) return -1;
  for (int i = 0; i < count(); ++i)
    if (m_items[(size_t)i].item == item) return SelectionCode(i);
  for (int i = 0; i < count(); ++i) {
    const AIMainItem& m = m_items[(size_t)i];
    for (int k = 0; k < m.FileCount(); ++k)
      if (m.File(k).item == item) return SelectionCode(i, k);
  }
  return -1;
}
