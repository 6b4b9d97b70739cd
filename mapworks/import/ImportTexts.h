// Texts of the UV-FITS import that both the string table and the code use.
#pragma once

namespace importtext {
constexpr const char* kNoSource = "Not selected source(s)";                                   // 11000
constexpr const char* kResort = "Time not incridible. Do you want resort output ZID file?";  // 11001
constexpr const char* kInvalid = "Invalid parameter";                                        // 11002
constexpr const char* kSaveEmpty = "Do you want save empty extended tables?";                // 11003
constexpr const char* kSmallUV = "Small UV-points in output ZID file. Output ZID file deleted.";  // 11004
constexpr const char* kStartEnd = "Start must be <= end.";                                   // 11010
constexpr const char* kStepRange = "Step withou range.";                                     // 11011
// After the count of records dropped because their source is not in the file's source table.
constexpr const char* kNoSourceDropped = " record(s) dropped: their source is not in the source table";
}  // namespace importtext
