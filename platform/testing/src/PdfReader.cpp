/*
 * Answers questions about a PDF by running the poppler command-line tools through the shell and
 * parsing what they print. The queries go through run, which collects standard output and succeeds
 * only on exit status 0. A query that fails gives an empty string, or -1 for the page count, so
 * callers need no separate error path.
 */
#include "plattest/PdfReader.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace plat::test {

namespace {

// Single quotes for the shell, around a path the test made.
std::string quoted(const std::string& s) {
  std::string out = "'";
  // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped quote
  // and reopens it: a'b becomes 'a'\''b'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool run(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool found(const char* tool) {
  std::string out;
  return run(std::string("command -v ") + tool, out) && !out.empty();
}

}  // namespace

std::string PdfToolsMissing() {
  for (const char* tool : {"pdfinfo", "pdftotext"})
    if (!found(tool)) return std::string(tool) + " (poppler-utils) is not installed; scripts/install-deps.sh adds it";
  return std::string();
}

std::string PdfInfoField(const std::string& path, const std::string& field) {
  std::string out;
  if (!run("pdfinfo " + quoted(path), out)) return std::string();
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Advances before the comparison, so that the continue below cannot stay on the same line.
    at = end == std::string::npos ? out.size() : end + 1;
    // The colon is compared too, so asking for "Page" does not match "Pages:".
    if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
    std::string v = line.substr(field.size() + 1);
    size_t a = v.find_first_not_of(' '), b = v.find_last_not_of(" \r");
    return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
  }
  return std::string();
}

int PdfPageCount(const std::string& path) {
  std::string v = PdfInfoField(path, "Pages");
  return v.empty() ? -1 : atoi(v.c_str());
}

std::string PdfPageText(const std::string& path, int page) {
  std::string out;
  std::string p = std::to_string(page);
  // Equal -f and -l select one page; the final "-" sends the text to standard output.
  if (!run("pdftotext -layout -f " + p + " -l " + p + " " + quoted(path) + " -", out)) return std::string();
  return out;
}

}  // namespace plat::test
