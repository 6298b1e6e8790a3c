// Dialog-unit arithmetic, kept free of any toolkit so both backends place
// controls with the very same numbers.

#include "framework/geometry.h"

#include <climits>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
  const long long result = negative ? -magnitude : magnitude;
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}

BaseUnits BaseUnitsFromMetrics(int latinWidth, int height) { return {(latinWidth / 26 + 1) / 2, height}; }

