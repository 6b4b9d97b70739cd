// Fixed numbers of the ZID visibility file layout.
#pragma once
#include <cstdint>

namespace zid {

constexpr int kCompleteMark = 1003;   // int32 at offset 0 of a finished file
constexpr int kOfsMark = 0;
constexpr int kOfsDataStart = 4;
constexpr int kOfsTables = 8;         // int64 table-directory offset
constexpr int kOfsHeader = 16;
constexpr int kHeaderSize = 465;
constexpr int kDataStart = kOfsHeader + kHeaderSize;  // 481
constexpr int kOfsMinMax = 80;
constexpr int kOfsStokes = 192;
constexpr int kOfsReserved = 226;

constexpr int kGroupSize = 26;        // record header
constexpr int kComplexSize = 12;      // one value with its weight
constexpr int kMaxStokes = 8;
constexpr int kMaxIFs = 32767;        // the file object keeps the IF count in 16 bits

constexpr int kMaxTables = 128;
constexpr int kTableItemSize = 16;
constexpr int kDirectorySize = 2 + kMaxTables * kTableItemSize;  // 2050
constexpr int kTableFixedSize = 18;   // id, keyword count, rows, columns, row size
constexpr int kKeyWordSize = 46;
constexpr int kManualSize = 36;

constexpr int kSuiteTable = 0x10000;
constexpr int kA3DTable = 0x100000;
constexpr int kBinTable = 0x200000;

}  // namespace zid
