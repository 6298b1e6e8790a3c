#pragma once
// Dialog-unit arithmetic shared by every backend: the MulDiv rounding and
// the base units that turn a template's dialog units into pixels, and the
// rectangle type the window functions use.

// Dialog base units of a font: average width of the 52 Latin letters, height.
struct BaseUnits {
  int x;
  int y;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const CRect&) const = default;
};

// a * b / c rounded half away from zero, as the platform's MulDiv does;
// -1 when c is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);
// Base units from a font's summed width of "A".."Z" "a".."z" and its height.
BaseUnits BaseUnitsFromMetrics(int latinWidth, int height);
