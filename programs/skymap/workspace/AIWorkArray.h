// The map workspace: the projects of the work folder (one per project file NN_make.mpr) with their maps, and
// groups of the other map files found there, and the names a project's files carry.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <platcore/CString.h>
#include <platgui/commctrl.h>

class CTreeCtrl;

// The number of a group of other maps, and the group of maps whose name has no key.
constexpr int kExternalGroupNumber = 100;
constexpr const char* kDefaultExternalGroup = "External map (default)";

// Map kinds of a project: 1 to 8 as in ProjectFileName; every other map file.
constexpr int kExternalMapKind = 11;

struct AIFileItem {
  CString title;
  CString path;
  int32_t kind = -1;
  HTREEITEM item = nullptr;
};

struct AIMainItem {
  CString title;
  CString path;  // the project file; empty for a group and for a project without one
  int32_t number = -1;
  HTREEITEM item = nullptr;
  std::unique_ptr<std::vector<AIFileItem>> files;  // made with the first file

  int FileCount() const { return files ? (int)files->size() : 0; }
  AIFileItem& File(int i) { return (*files)[(size_t)i]; }
  const AIFileItem& File(int i) const { return (*files)[(size_t)i]; }
  bool IsGroup() const { return number == kExternalGroupNumber; }
};

// Selection codes: (main index + 1) * 65536 + (file index + 1), the low half 0 for the node of a project or
// group; -1 for none.
inline int SelectionCode(int mainIndex, int fileIndex = -1) { return (mainIndex + 1) * 65536 + (fileIndex + 1); }
inline int SelectionMain(int code) { return (code >> 16) - 1; }
inline int SelectionFile(int code) { return (code & 0xFFFF) - 1; }

class AIWorkArray {
public:
  int count() const { return (int)m_items.size(); }
  AIMainItem& operator()(int i) { return m_items[(size_t)i]; }
  const AIMainItem& operator()(int i) const { return m_items[(size_t)i]; }

  // Empties the array and reads the folder: project files, then the maps of projects, then the other maps.
  void ScanFolder(const CString& folder);
  // A project (number -1: from the name) before the first item with a greater number; its selection code.
  int AddProject(const CString& path, int number);
  // The map into its project (made when missing); -1 when the name has no project number.
  int AddProjectFile(const CString& path);
  // The map into the group its name gives.
  int AddExternalMap(const CString& path);
  // The number a new project gets: one after the last of the first run of consecutive numbers.
  int NextFreeNumber() const;
  // The tree anew from the array, projects and groups in bold; the first item selected.
  void BuildTree(CTreeCtrl& tree);
  void ClearFiles();
  void RemoveAll() { m_items.clear(); }

  // Index of the first item with the number, or -1; `insertAt` gets the index before the first greater one.
  int FindNumber(int number, int* insertAt = nullptr) const;
  // Index where a file of the kind goes into the item's files: before the first of a greater kind.
  static int KindInsertIndex(const AIMainItem& item, int kind);
  // Inserts a project item at the index; its title from the number.
  AIMainItem& InsertProject(int index, const CString& path, int number);
  void RemoveAt(int index) { m_items.erase(m_items.begin() + index); }
  // The selection code of a tree item, or -1.
  int CodeOf(HTREEITEM item) const;

private:
  std::vector<AIMainItem> m_items;
};

// The name of a project's file without folder: kind 0 the project file, 1 to 8 its maps; empty for other kinds.
CString ProjectFileName(int number, int kind);
CString MapKindTitle(int kind);
// "Make N", with " (Default)" for project 0.
CString ProjectTitle(int number);
// From the file name without folder and extension: the project number when it starts with two digits and "_",
// else -1; the kind when characters four and five are digits followed by "_", else -1.
int ProjectNumberOf(const CString& path);
int MapKindOf(const CString& path);
// The group key before the first "^" (empty without one) and the title after it (the whole name without one).
void SplitExternalName(const CString& path, CString& key, CString& title);
