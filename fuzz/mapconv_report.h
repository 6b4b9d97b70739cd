// The map converter's report, silent, for its fuzz targets.
#pragma once
#include <string>

#include "MapconvConvert.h"
#include "fuzz_util.h"

class QuietReport : public MapconvReport {
public:
  void ShowMessage(const std::string& text) override { Sink(text.size()); }
  void AppendLog(const std::string& text) override { Sink(text.size()); }
  void ClearLog() override {}
  void SetProgress(int percent) override { Sink(percent); }
};
