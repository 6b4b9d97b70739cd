// A work tree that shows every regular file of a folder, in name order (or in the folder's own order), each under
// the nodes its name gives.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tree/ATree.h"

// A file item that tells its path in the information pane.
class FileItem : public ATreeItem {
public:
  CString GetInfoText() override { return "File: " + path; }
};

class FolderTree : public ATree {
public:
  using ATree::LoadFromFolder;
  int LoadFromFolder(const CString& folder) override {
    Free();
    ++loads;
    lastFolder = folder;
    if (folder.IsEmpty()) return 1;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator((const char*)folder, ec))
      if (e.is_regular_file(ec)) files.push_back(e.path().string());
    if (sorted) std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      auto* item = new FileItem;
      item->path = f.c_str();
      if (AddItem(item, nullptr, 0) != item) delete item;
    }
    return 1;
  }
  bool sorted = true;
  int loads = 0;
  CString lastFolder;
};
