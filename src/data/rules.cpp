/*
 * Holds the editor's live rule records and applies the transformation one value at a time, turning
 * a domain or overflow failure into a reason on the record instead of a value. TransformValue
 * computes AX = a*X + B once for most formulas, while the random transforms draw from the shared
 * generator and ignore X. TransformArray walks a 1-based array through it, and the saved generator
 * state lets a reload draw the same numbers the last load drew.
 */
#include "data/rules.h"

#include <cmath>
#include <limits>
#include <optional>

#include "numerics/distributions.h"
#include "numerics/specfunc.h"

namespace sorvel {

TMissingRec MissingRec;
TProcessIfRec ProcessIfRec;
TTransformRec TransformRec;

namespace {

std::optional<TRandomSnapshot>& LoadRandomState() {
  static std::optional<TRandomSnapshot> state;
  return state;
}

}  // namespace

TDataRules CurrentDataRules() { return {MissingRec, ProcessIfRec, TransformRec}; }

void EditorTransformOff() { TransformRec.no = TransformNone; }

bool IsRandomTransform(int no) { return no >= TransformUniform && no <= TransformChiSquare; }

// The coefficient is left out when typed as "1" and the constant when B is 0; a positive B gets "
// + " and a negative one only a blank, its text carrying the sign, so a = 2, B = -3 gives "2X -3".
std::string TransformFormulaText(const TTransformRec& t) {
  const std::string a = t.astr == "1" ? "" : t.astr;
  const std::string b = t.B == 0 ? "" : (t.B > 0 ? " + " : " ") + t.Bstr;
  const std::string ax = a + "X" + b;
  switch (t.no) {
    case TransformLinear: return ax;
    case TransformPower1: return "(" + ax + ")^" + t.Cstr;
    case TransformPower2: return "(" + ax + ")^(1/" + t.Cstr + ")";
    case TransformInv: return t.Bstr + "/(" + a + "X)^" + t.Cstr;
    case TransformLog: return "LN(" + ax + ")";
    case TransformExp: return "EXP(" + ax + ")";
    case TransformArcsin: return "ARCSIN(" + ax + ")";
    case TransformSin: return "SIN(" + ax + ")";
    case TransformUniform: return "Uniform(" + t.astr + "," + t.Bstr + ")";
    case TransformNormal: return "Normal(" + t.astr + "," + t.Bstr + ")";
    case TransformExponential: return "Exponential(" + t.astr + "," + t.Bstr + ")";
    case TransformChiSquare: return "Chi-Square(" + t.astr + "," + t.Bstr + "," + t.Cstr + ")";
    default: return "None";
  }
}

namespace {

// x^c (x >= 0) beyond the doubles: RealPower answers the largest double there (and 0^-1
// as an integer power), which would pass as a value.
bool PowerOverflows(double x, double c) {
  // 0^c is finite only for c >= 0. Otherwise the log test compares c*ln x with ln of the largest
  // double: x = 10, c = 400 gives 921 > 709.8, an overflow; x = 10, c = -400 gives -921, which
  // passes.
  if (x == 0) return c < 0;
  return c * std::log(x) > std::log(std::numeric_limits<double>::max());
}

}  // namespace

bool TransformValue(TTransformRec& t, double& x) {
  if (t.no == TransformNone) return true;
  // With NORMFirst the input is replaced by a Normal(10, 1) draw taken before any draw the
  // transform itself makes.
  double v = t.NORMFirst ? NormalRandom(10, 1) : x;
  const double ax = t.a * v + t.B;
  const char* reason = nullptr;
  static constexpr const char* OutOfRange = "Result out of range";
  double y = v;
  switch (t.no) {
    case TransformLinear: y = ax; break;
    case TransformPower1:
      if (ax < 0)
        reason = "X < 0";
      else if (PowerOverflows(ax, t.c))
        reason = OutOfRange;
      else
        y = RealPower(ax, t.c);
      break;
    case TransformPower2:
      if (ax < 0)
        reason = "X < 0";
      else if (PowerOverflows(ax, 1 / t.c))
        reason = OutOfRange;
      else
        y = RealPower(ax, 1 / t.c);
      break;
    case TransformInv:
      // B/(AX)^C needs AX > 0 (the reason keeps the dialog's wording).
      if (t.a * v <= 0)
        reason = "X <= 0";
      else
        y = t.B / RealPower(t.a * v, t.c);
      break;
    case TransformLog:
      if (ax <= 0)
        reason = "X <= 0";
      else
        y = std::log(ax);
      break;
    case TransformExp: y = std::exp(ax); break;
    case TransformArcsin:
      if (!(ax > -1 && ax < 1))
        reason = "ABS(X) >= 1";
      else
        y = std::atan(ax / std::sqrt(1 - ax * ax));
      break;
    case TransformSin: y = std::sin(ax); break;
    // Uniform between a and B whichever is larger: a = 5, B = 2 gives 2 + U*3.
    case TransformUniform: y = std::min(t.a, t.B) + UniformRandom() * std::fabs(t.a - t.B); break;
    case TransformNormal: y = NormalRandom(t.a, t.B); break;
    // A shifted exponential draw: -ln U has mean 1, so y stays at or above a and averages B (a =
    // 1, B = 3 gives values from 1 averaging 3); a draw of U = 0 would give an infinity, which the
    // finiteness check reports.
    case TransformExponential:
      if (t.B <= t.a)
        reason = "B <= A";
      else
        y = t.a - (t.B - t.a) * std::log(UniformRandom());
      break;
    case TransformChiSquare: y = ChiSqQuantile(UniformRandom(), t.a, 1) * t.B + t.c; break;
    // An unknown transform number leaves x as it was and reports success.
    default: return true;
  }
  // No result may leave the finite numbers: an infinity or NaN would pass as a value.
  if (!reason && !std::isfinite(y)) reason = OutOfRange;
  if (reason) {
    t.Error = true;
    t.ErrorString = std::string("Error: ") + reason;
    return false;
  }
  x = y;
  return true;
}

// Works on a[1..count] and never touches a[0]; on a failure the elements before it are already
// transformed and the rest are not, so the array is left on two scales.
bool TransformArray(TTransformRec& t, double* a, std::int32_t count) {
  t.Error = false;
  for (std::int32_t i = 1; i <= count; ++i)
    if (!TransformValue(t, a[i])) return false;
  return true;
}

std::string TransformErrorText(const TTransformRec& t) {
  return "Transform Error - Turning Off Transform!\nTransform: " + TransformFormulaText(t) + "\n" +
         t.ErrorString;
}

// Reads the editor's live TransformRec, not a snapshot: the state is saved only when it draws
// random numbers, and otherwise cleared so a restore leaves the generator alone.
void SaveLoadRandomState() {
  if (IsRandomTransform(TransformRec.no) || TransformRec.NORMFirst)
    LoadRandomState() = SaveRandomState();
  else
    LoadRandomState().reset();
}

void RestoreLoadRandomState() {
  if (LoadRandomState()) RestoreRandomState(*LoadRandomState());
}

void ClearLoadRandomState() { LoadRandomState().reset(); }

}  // namespace sorvel
