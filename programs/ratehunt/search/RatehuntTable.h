// The text tables of the search read back for the graphs: the points of a table and the ranges a panel shows.
#pragma once
#include <vector>

#include <zid/TMnMx.h>

class ABFile;

// The (x, y) points of a table: the first line (the input path) is skipped, and so are lines shorter than two
// characters and lines that do not start with two finite numbers. 0 when the file cannot be read (or is larger
// than 64 MB), with no points.
int ReadRatehuntTable(ABFile& file, std::vector<double>& x, std::vector<double>& y);

// Widens range by the points, then by 5 % of the span on each side; a column whose values are all equal (within
// 1e-5 of its largest) gets 0.9 and 1.1 times its bounds instead. For SNR the lower y bound is 0. Without points
// the range stays as it was.
void RatehuntGraphRange(const std::vector<double>& x, const std::vector<double>& y, bool snr, TMinMax& range);
