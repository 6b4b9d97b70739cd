/*
 * Passes a polygon's points to the inherited Fill; a null argument does nothing.
 */
#include "interaction/dialogs/AFillBitAreas.h"

void AFillBitAreas::FillBitMatrix(ABitMatrix* matrix, APolyPoints* polygon) {
  if (matrix && polygon) Fill(*matrix, polygon->lpArray(), polygon->count(), 30);
}
