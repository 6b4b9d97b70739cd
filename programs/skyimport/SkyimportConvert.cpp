/*
 * Checks the two paths, runs the FITS to EXM conversion and passes its reports on to the caller's
 * SkyimportReport. The path helpers share nameStart, so a dot in a folder name does not count as
 * an extension.
 */
#include "SkyimportConvert.h"

#include "fitsimage/FitsImage.h"
#include "kit/MapFileTarget.h"

void SkyimportReport::ReportFitsError(int status) {
  AppendMessage("FITS ERROR:\r\n" + fitsimage::LibraryText(status) + "\r\n");
}

namespace skyimport {

namespace {

// Gives 0 when there is no separator. For "/d/data.old/map" it gives 12, past the dot at 7, so
// WithExtension appends instead of cutting the folder name.
size_t nameStart(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? 0 : s + 1;
}

// Adapts ConvReport calls to SkyimportReport. It holds only a reference, so the report must
// outlive it.
class Report : public ConvReport {
public:
  explicit Report(SkyimportReport& r) : r_(r) {}
  void Message(const std::string& text) override { r_.AppendMessage(text); }
  void FitsError(int status) override { r_.ReportFitsError(status); }
  void Progress(int percent) override { r_.SetProgress(percent); }

private:
  SkyimportReport& r_;
};

}  // namespace

bool HasExtension(const std::string& path) { return path.find('.', nameStart(path)) != std::string::npos; }

std::string WithExtension(const std::string& path, const std::string& ext) {
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart(path)) return path + "." + ext;
  return path.substr(0, dot + 1) + ext;
}

bool Convert(const std::string& in, const std::string& out, SkyimportReport& report) {
  if (in.empty()) {
    report.SystemBox("Is absent Input File Name");
    return false;
  }
  if (out.empty()) {
    report.SystemBox("Is absent Output File Name");
    return false;
  }
  Report r(report);
  AMapFileTarget target;
  bool ok = fitsimage::FitsImageToExm(in, out, target, r) == kConvOk;
  // Reached after success and failure alike; the early returns for empty paths leave the bar
  // untouched.
  report.SetProgress(0);
  return ok;
}

}  // namespace skyimport
