// Helpers of the tracker tests: records through real files, byte images of them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <foundation/AFile.h>

#include "kit_test_util.h"

namespace trktest {

constexpr int kWrite = 0x0001 | 0x0100 | 0x8000;
constexpr int kRead = 0x8000;

// The bytes obj.Store writes (empty when it fails).
template <class T>
std::string storedBytes(T& obj, const TempDir& dir, const char* name = "rec.bin") {
  const std::string p = dir.path(name);
  AFile f;
  if (!f.Open(p.c_str(), kWrite)) return {};
  const int ok = obj.Store(f);
  f.Close();
  return ok ? readAll(p) : std::string();
}

// obj.Load of the given bytes.
template <class T>
int loadBytes(T& obj, const std::string& bytes, const TempDir& dir, const char* name = "load.bin") {
  const std::string p = dir.path(name);
  writeAll(p, bytes);
  AFile f;
  if (!f.Open(p.c_str(), kRead)) return -1;
  return obj.Load(f);
}

template <class V>
void putValue(std::string& s, V v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

inline std::string className32(const char* name) {
  std::string s(32, '\0');
  std::memcpy(s.data(), name, std::strlen(name));
  return s;
}

}  // namespace trktest
