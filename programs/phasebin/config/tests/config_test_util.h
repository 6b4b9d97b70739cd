// Reading configurations from text in the reader's tests, with what went to the standard streams.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/AfxConfig.h"

struct ReadResult {
  std::string out;
  std::string err;
};

inline ReadResult readText(AfxConfig& cfg, const std::string& text) {
  std::istringstream in(text);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(cfg.Read(in), 0);
  ReadResult r;
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

inline std::string fileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
