// An output written under a scratch name and moved over its target only when complete.
// The scratch file lives in a private folder made exclusively in the target's folder, so nothing else can
// create or replace it meanwhile; a file of any name may be created there by any writer (the FITS library
// included). Without Commit the scratch file and its folder go away and an existing target stays as it was; what a
// killed run left is removed by the next Begin in the folder.
#pragma once
#include <string>

class ScratchOutput {
public:
  ScratchOutput() = default;
  ~ScratchOutput() { Discard(); }
  ScratchOutput(const ScratchOutput&) = delete;
  ScratchOutput& operator=(const ScratchOutput&) = delete;

  // Makes the private folder beside target; false when the target's folder cannot take it.
  bool Begin(const std::string& target);
  // The file to write; empty before Begin.
  const std::string& path() const { return path_; }
  const std::string& target() const { return target_; }
  // Moves the scratch file over the target; false (and everything removed) when the move fails.
  bool Commit();
  // Removes the scratch file and its folder.
  void Discard();

private:
  std::string target_, folder_, path_;
};
