/*
 * Takes the shorter list as the row count, or 0 when either is null.
 */
#include "maps/Framekit_ProjectMeanTbl.h"

Framekit_ProjectMeanTbl::Framekit_ProjectMeanTbl(AArray<double>* x, AArray<double>* m) : xs(x), means(m) {
  const int n = xs && means ? (xs->count() < means->count() ? xs->count() : means->count()) : 0;
  setPairs(n);
}
