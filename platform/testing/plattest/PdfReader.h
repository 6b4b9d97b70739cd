// PDF files read back with poppler's tools (pdfinfo, pdftotext), for tests of printing. A test calls
// PdfToolsMissing() first and skips, saying so, when the tools are not installed.
#pragma once
#include <string>

namespace plat::test {

// Empty when pdfinfo and pdftotext are both found; else the message a skipping test gives.
std::string PdfToolsMissing();
// A field of pdfinfo's report ("Pages", "Title", "Page size"), trimmed; empty when the file or the field is missing.
std::string PdfInfoField(const std::string& path, const std::string& field);
int PdfPageCount(const std::string& path);  // -1 when pdfinfo cannot read the file
// The text of one page (1-based), laid out as on the page (pdftotext -layout).
std::string PdfPageText(const std::string& path, int page);

}  // namespace plat::test
