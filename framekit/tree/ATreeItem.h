// One item of a work tree: a file (path) hanging under the chain of nodes its parse string names, or a pure node.
// An item owns its first child and its next sibling.
#pragma once
#include <cstdint>

#include <platcore/CString.h>
#include <platgui/commctrl.h>

class ATreeFileRemoval;

class ATreeItem {
public:
  // The kind word: byte 0 the item type (free for derived items), byte 1 the level, byte 2 the flags, byte 3 the
  // id of the top node.
  enum : uint32_t {
    kHasChildren = 0x01,  // flags
    kChecked = 0x10,
    kFlagsShift = 16,
  };

  ATreeItem() = default;
  explicit ATreeItem(uint32_t kindWord) : kind(kindWord) {}
  // A copy has the fields of its original but neither links nor a handle: the links stay owned by the original.
  ATreeItem(const ATreeItem& o);
  ATreeItem& operator=(const ATreeItem& o);
  // Deletes the first child and the next sibling, so the whole subtree and every later sibling.
  virtual ~ATreeItem();

  virtual int GetTopNodeID() { return 1; }
  // The file name of the path without folder and extension.
  virtual CString GetParseString();
  virtual CString GetPresentStr() { return label; }
  virtual int GetNormalImage() { return HasChildren() ? 0 : 2; }
  virtual int GetOpenImage() { return 1; }
  virtual CString GetInfoText() { return CString(); }
  // Removes the item's file through removal, then the files of its first child and its next sibling.
  virtual void DeleteFileA(ATreeFileRemoval& removal);

  int GetCheck() const { return (Flags() & kChecked) ? 1 : 0; }
  void SetCheck(int on) { SetFlag(kChecked, on); }

  int ItemType() const { return (int)(kind & 0xFF); }
  int Level() const { return (int)((kind >> 8) & 0xFF); }
  void SetLevel(int level) { kind = (kind & ~0xFF00u) | ((uint32_t)(level & 0xFF) << 8); }
  int Flags() const { return (int)((kind >> kFlagsShift) & 0xFF); }
  void SetFlag(uint32_t flag, int on) {
    if (on) kind |= flag << kFlagsShift;
    else kind &= ~(flag << kFlagsShift);
  }
  int HasChildren() const { return (Flags() & kHasChildren) ? 1 : 0; }
  // The id the kind word holds (a top node's own id).
  int TopNodeOfKind() const { return (int)(kind >> 24); }

  CString label;
  CString path;
  uint32_t kind = 0;
  HTREEITEM hItem = nullptr;
  ATreeItem* firstChild = nullptr;
  ATreeItem* next = nullptr;
};

// Removal of the files of deleted items: only regular files inside the folder go, never through a link out of
// it; a file that is refused or cannot be removed is counted.
class ATreeFileRemoval {
public:
  explicit ATreeFileRemoval(const CString& folder);
  // 1 when the file was removed or was not there, 0 when it was refused or could not be removed.
  int Remove(const CString& path);
  int Removed() const { return removed; }
  int Failed() const { return failed; }

private:
  CString folder;  // canonical, empty when the folder does not exist
  int removed = 0;
  int failed = 0;
};
