// The minimiser of a quartic c0 + c1 x + c2 x^2 + c3 x^3 + c4 x^4, the exact line search of the Newton solver.
#pragma once

// The global minimiser from the real roots of the derivative (Cardano, each root refined by Newton's method);
// of equal values the first found. A quartic whose c4 is below 1e-12 of its largest coefficient is taken as
// quadratic: -c1 / (2 c2) when c2 > 0, else 1. Only a point that lowers the quartic below c0 is returned, 0
// (no step) otherwise; never a non-finite value.
double MinQuartic(double c0, double c1, double c2, double c3, double c4);
