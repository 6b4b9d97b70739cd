#include "tree/ATreeItem.h"

#include <filesystem>
#include <system_error>

#include <foundation/FilePath.h>

namespace fs = std::filesystem;

ATreeItem::ATreeItem(const ATreeItem& o) : label(o.label), path(o.path), kind(o.kind) {}

ATreeItem& ATreeItem::operator=(const ATreeItem& o) {
  if (this != &o) {
    label = o.label;
    path = o.path;
    kind = o.kind;
  }
  return *this;
}

ATreeItem::~ATreeItem() {
  delete firstChild;
  // Later siblings go one by one: a long chain must not nest a destructor per sibling.
  ATreeItem* s = next;
  next = nullptr;
  while (s) {
    ATreeItem* after = s->next;
    s->next = nullptr;
    delete s;
    s = after;
  }
}

CString ATreeItem::GetParseString() { return getfName(path); }

void ATreeItem::DeleteFileA(ATreeFileRemoval& removal) {
  if (!path.IsEmpty()) removal.Remove(path);
  if (firstChild) firstChild->DeleteFileA(removal);
  if (next) next->DeleteFileA(removal);
}

ATreeFileRemoval::ATreeFileRemoval(const CString& workFolder) {
  std::error_code ec;
  fs::path c = fs::canonical(fs::path((const char*)workFolder), ec);
  if (!ec && fs::is_directory(c, ec)) folder = c.string().c_str();
}

int ATreeFileRemoval::Remove(const CString& file) {
  std::error_code ec;
  fs::path p((const char*)file);
  fs::file_status st = fs::symlink_status(p, ec);
  if (ec || st.type() == fs::file_type::not_found) return 1;
  // The folder the file sits in, with every link resolved, must be the work folder or lie inside it.
  fs::path dir = fs::canonical(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec);
  bool inside = false;
  if (!ec && !folder.IsEmpty()) {
    fs::path root((const char*)folder);
    auto r = root.begin();
    auto d = dir.begin();
    for (; r != root.end() && d != dir.end() && *r == *d; ++r, ++d) {}
    inside = r == root.end();
  }
  if (!inside || st.type() != fs::file_type::regular || !fs::remove(p, ec) || ec) {
    ++failed;
    return 0;
  }
  ++removed;
  return 1;
}
