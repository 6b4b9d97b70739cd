// Applying amplitude factors to a record's values. Weights stay as they are (later tasks read them as validity);
// a value that cannot be scaled is flagged by a negative weight.
#pragma once

class AUVXVisibility;

// Every channel of product s in IF i (0-based) times sqrt(f), computed in double; a factor that is not positive
// and finite leaves the values and flags them instead. 1 when scaled.
int ScaleValues(AUVXVisibility& v, int IF, int s, double f);
// Every channel of product s in IF i flagged: weight -|w|.
void FlagValues(AUVXVisibility& v, int IF, int s);
// 1 when a value of the record has a positive weight.
int AnyPositiveWeight(AUVXVisibility& v);
