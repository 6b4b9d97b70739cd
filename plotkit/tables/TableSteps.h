// The table window's keyboard and scroll steps, shared by its drawing and its keys.
#pragma once
#include <algorithm>

// A value kept inside [lo, hi].
inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// A page of visible rows or columns: one less than shown, at least one.
inline int pageStep(int visible) { return std::max(visible - 1, 1); }
