/*
 * Sizes the cell array; a dimension below 1 leaves it empty.
 */
#include "solver/ASelfGenDaArray.h"

ASelfGenDaArray::ASelfGenDaArray(int r, int c)
    : AObjArray<ASelfGenData>(r > 0 && c > 0 ? r * c : 0, 0, 16), rows(r > 0 ? r : 0), columns(c > 0 ? c : 0) {}
