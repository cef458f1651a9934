#pragma once

#include <QString>

// Two decimals, half away from zero, applied to the exact binary value of x
// (2.675 is 2.67499999... and gives "2.67"; 0.125 gives "0.13").
QString fmt2(double x);
// The number that fmt2 writes.
double round2(double x);
// The shortest text that reads back to the same double, with ".0" when whole
// (115 -> "115.0", 12.5 -> "12.5").
QString plainNum(double x);
// Fixed decimals with the same rounding rule as fmt2.
QString fmtFixed(double x, int decimals);
