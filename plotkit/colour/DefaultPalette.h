// The suite's default palette as a palette file: a scale from black to red (entries 0-161) and from black to white
// (162-225) between four markers, the ten reserved colours, the colour part 0-161 and the grey part 162-225 without
// zero points. The palette editor starts from it; the build writes it as "defpal.pal" beside the programs.
#pragma once
#include <vector>

// The whole file: 948 bytes of palette record, 12 of part numbers, the marker count and four 24-byte markers.
std::vector<unsigned char> DefaultPaletteFile();
