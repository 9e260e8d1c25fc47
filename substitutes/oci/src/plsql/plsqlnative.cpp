// Numeric expressions run by the interpreter itself: a loop's counters and
// sums need no SQLite statement per assignment. Values are exact decimals
// of at most 15 significant digits, as a NUMBER variable keeps them (a
// 64-bit integer, or the double that reads back as the decimal); anything
// else (NULL, text, wider values, an overflow, a quotient that does not
// end within those digits, a zero divisor, a result too wide for its
// variable) goes the SQLite way, which gives the answer and the errors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plsql/plsqlinterpreter.h"

namespace ocisub {
namespace pl {

namespace {

constexpr size_t kNativeStack = 16;

// Recursive descent over [pos, to): sum [comparison sum]. False when the
// text is anything else.
class NativeCompiler {
 public:
  NativeCompiler(const std::vector<Token>& tokens, size_t from, size_t to, const std::function<int(const Token&)>& slotOf,
                 const std::function<bool(int)>& is32)
      : FTokens(tokens), FPos(from), FTo(to), FSlotOf(slotOf), FIs32(is32) {}

  bool Compile(std::vector<NativeStep>& out) {
    if (!Sum()) return false;
    static const std::pair<const char*, NativeStep::Code> kComparisons[] = {
        {"<", NativeStep::Lt}, {"<=", NativeStep::Le}, {">", NativeStep::Gt}, {">=", NativeStep::Ge},
        {"=", NativeStep::Eq}, {"<>", NativeStep::Ne}, {"!=", NativeStep::Ne}, {"^=", NativeStep::Ne},
        {"~=", NativeStep::Ne}};
    for (const auto& [symbol, code] : kComparisons) {
      if (FPos < FTo && FTokens[FPos].Is(symbol)) {
        ++FPos;
        if (!Sum()) return false;
        Emit(code);
        break;
      }
    }
    if (FPos != FTo || FMaxDepth > kNativeStack) return false;
    out = std::move(FSteps);
    return true;
  }

 private:
  bool At(const char* symbol) const { return FPos < FTo && FTokens[FPos].Is(symbol); }

  // What a value on the stack is to PLS_INTEGER arithmetic, as the SQL
  // translation of the expression sees it: a 32-bit value, a whole
  // literal that fits 32 bits, or anything else.
  enum class Kind { Other, Int32, Literal32 };

  void Emit(NativeStep::Code code, int64_t value = 0, size_t scale = 0) {
    NativeStep step{code, static_cast<uint8_t>(scale), false, value};
    if (code == NativeStep::Push || code == NativeStep::Load) {
      FMaxDepth = std::max(FMaxDepth, ++FDepth);
      bool literal32 = code == NativeStep::Push && scale == 0 && value <= INT32_MAX;
      FKinds.push_back(code == NativeStep::Load && FIs32(static_cast<int>(value)) ? Kind::Int32
                       : literal32                                                ? Kind::Literal32
                                                                                  : Kind::Other);
    } else if (code == NativeStep::Neg) {
      if (FKinds.back() == Kind::Int32) FKinds.back() = Kind::Other;
    } else {
      --FDepth;
      Kind b = FKinds.back();
      FKinds.pop_back();
      Kind a = FKinds.back();
      bool arithmetic = code == NativeStep::Add || code == NativeStep::Sub || code == NativeStep::Mul;
      step.int32 = arithmetic && a != Kind::Other && b != Kind::Other && (a == Kind::Int32 || b == Kind::Int32);
      FKinds.back() = step.int32 ? Kind::Int32 : Kind::Other;
    }
    FSteps.push_back(step);
  }

  bool Sum() {
    if (!Product()) return false;
    while (At("+") || At("-")) {
      NativeStep::Code code = At("+") ? NativeStep::Add : NativeStep::Sub;
      ++FPos;
      if (!Product()) return false;
      Emit(code);
    }
    return true;
  }

  bool Product() {
    if (!Unary()) return false;
    while (At("*") || At("/")) {
      NativeStep::Code code = At("*") ? NativeStep::Mul : NativeStep::Div;
      ++FPos;
      if (!Unary()) return false;
      Emit(code);
    }
    return true;
  }

  bool Unary() {
    if (++FNesting > 64) return false;
    bool ok;
    if (At("-")) {
      ++FPos;
      ok = Unary();
      if (ok) Emit(NativeStep::Neg);
    } else if (At("+")) {
      ++FPos;
      ok = Unary();
    } else {
      ok = Primary();
    }
    --FNesting;
    return ok;
  }

  bool Primary() {
    if (FPos >= FTo) return false;
    const Token& t = FTokens[FPos];
    if (t.kind == TokenKind::Number) {
      // Digits with at most one point, no exponent, 18 digits at most.
      const size_t point = t.text.find('.');
      std::string digits = t.text;
      if (point != std::string::npos) digits.erase(point, 1);
      if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
      ++FPos;
      Emit(NativeStep::Push, std::stoll(digits), point == std::string::npos ? 0 : t.text.size() - point - 1);
      return true;
    }
    if (t.Is("(")) {
      ++FPos;
      if (!Sum() || !At(")")) return false;
      ++FPos;
      return true;
    }
    if (!t.IsWord()) return false;
    if (FPos + 1 < FTo && FTokens[FPos + 1].Is("(")) {
      if (!t.Is("MOD") || FSlotOf(t) != -1) return false;
      FPos += 2;
      if (!Sum() || !At(",")) return false;
      ++FPos;
      if (!Sum() || !At(")")) return false;
      ++FPos;
      Emit(NativeStep::Mod);
      return true;
    }
    if (FPos + 1 < FTo && (FTokens[FPos + 1].Is(".") || FTokens[FPos + 1].Is("%"))) return false;
    int slot = FSlotOf(t);
    if (slot < 0) return false;
    ++FPos;
    Emit(NativeStep::Load, slot);
    return true;
  }

  const std::vector<Token>& FTokens;
  size_t FPos, FTo;
  const std::function<int(const Token&)>& FSlotOf;
  const std::function<bool(int)>& FIs32;
  std::vector<NativeStep> FSteps;
  std::vector<Kind> FKinds;
  size_t FDepth = 0, FMaxDepth = 0;
  int FNesting = 0;
};

int Digits(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

// A decimal: digits x 10^-scale. No member initialisers: the evaluation
// stack below is made at every run of an expression, and zeroing all of
// it cost more than the arithmetic; a step writes a slot before any reads
// it.
struct Decimal {
  int64_t digits;
  int scale;
};

// The most digits after the point a native value has, and the most
// significant digits of one a NUMBER keeps as a double: a double tells
// every decimal of 15 digits from every other.
constexpr int kMaxScale = 18;
constexpr int kDoubleDigits = 15;

constexpr int64_t kPowers[kMaxScale + 1] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000,
                                            100000000000000000,
                                            1000000000000000000};

// The decimal of at most 15 significant digits a double reads back as,
// with the fewest digits after the point: the one the store's conversion
// of the double gives. False for a double no such decimal gives.
bool DecimalOfDouble(double d, Decimal& out) {
  if (!std::isfinite(d)) return false;
  for (int scale = 0; scale <= kMaxScale; ++scale) {
    const double power = static_cast<double>(kPowers[scale]);
    const double scaled = std::round(d * power);
    if (std::fabs(scaled) >= 1e15) return false;
    // Both are exact doubles and the quotient is rounded once: it is the
    // double the decimal reads back as.
    if (scaled / power == d) {
      out = {static_cast<int64_t>(scaled), scale};
      return true;
    }
  }
  return false;
}

// `d` at the larger scale `scale`; false when its digits overflow.
bool Rescale(Decimal& d, int scale) {
  if (scale == d.scale) return true;
  if (__builtin_mul_overflow(d.digits, kPowers[scale - d.scale], &d.digits)) return false;
  d.scale = scale;
  return true;
}

bool Align(Decimal& a, Decimal& b) {
  const int scale = std::max(a.scale, b.scale);
  return Rescale(a, scale) && Rescale(b, scale);
}

void StripZeros(Decimal& d) {
  while (d.scale > 0 && d.digits % 10 == 0) {
    d.digits /= 10;
    --d.scale;
  }
}

// a / b when the quotient is a decimal of at most kMaxScale places that
// fits the digits; false otherwise (a zero divisor, a quotient that never
// ends or is too long: SQLite's error or its 40 rounded digits).
bool Divide(Decimal& a, const Decimal& b) {
  if (b.digits == 0) return false;
  // a.digits x 10^k / b.digits is whole for the k the quotient needs; the
  // bound keeps n x 10 inside 128 bits.
  constexpr __int128 kLimit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) * kPowers[kMaxScale];
  __int128 n = a.digits;
  int scale = a.scale - b.scale;
  while (n % b.digits != 0) {
    if (scale >= kMaxScale || n > kLimit || n < -kLimit) return false;
    n *= 10;
    ++scale;
  }
  n /= b.digits;
  if (scale < 0) {  // |scale| <= kMaxScale: no overflow of the 128 bits
    n *= kPowers[-scale];
    scale = 0;
  }
  if (n > std::numeric_limits<int64_t>::max() || n < std::numeric_limits<int64_t>::min()) return false;
  a = {static_cast<int64_t>(n), scale};
  StripZeros(a);
  return true;
}

// Whether a result of PLS_INTEGER arithmetic stays a PLS_INTEGER.
bool Fits32(const Decimal& d) { return d.scale == 0 && d.digits >= INT32_MIN && d.digits <= INT32_MAX; }

// Rounded half away from zero to `scale` digits after the point.
void RoundTo(Decimal& d, int scale) {
  if (d.scale <= scale) return;
  const int64_t power = kPowers[d.scale - scale];
  const int64_t rest = d.digits % power;
  d.digits /= power;
  if ((rest < 0 ? -rest : rest) >= power - power / 2) d.digits += d.digits < 0 || rest < 0 ? -1 : 1;
  d.scale = scale;
}

}  // namespace

void Interpreter::CompileNative(size_t from, size_t to, Expression& e) const {
  // Only the unit's own numeric scalars: anything else has meanings
  // (functions, columns, conversions) that SQLite keeps.
  std::function<int(const Token&)> slotOf = [this](const Token& t) {
    int slot = Lookup(NameOf(t));
    if (slot < 0) return -1;
    if (slot >= kPackageSlots) return -2;  // a package's state may be read anew
    const Variable& v = Var(slot);
    if (!v.IsValue() || v.boolean || !v.type.IsNumber()) return -2;
    return slot;
  };
  std::function<bool(int)> is32 = [this](int slot) { return Var(slot).ranged && Var(slot).rangeError == 1426; };
  NativeCompiler compiler(FTokens, from, to, slotOf, is32);
  std::vector<NativeStep> steps;
  if (compiler.Compile(steps)) e.native = std::move(steps);
}

bool Interpreter::RunNative(const Expression& e, Value& result) {
  Decimal stack[kNativeStack];
  size_t top = 0;
  for (const NativeStep& step : e.native) {
    switch (step.code) {
      case NativeStep::Push:
        stack[top++] = {step.value, step.scale};
        continue;
      case NativeStep::Load: {
        const Value& v = Var(static_cast<int>(step.value)).value;
        if (v.kind == Value::Integer) stack[top++] = {v.i, 0};
        else if (v.kind != Value::Real || !DecimalOfDouble(v.d, stack[top++])) return false;
        continue;
      }
      case NativeStep::Neg:
        if (stack[top - 1].digits == std::numeric_limits<int64_t>::min()) return false;
        stack[top - 1].digits = -stack[top - 1].digits;
        continue;
      default:
        break;
    }
    Decimal b = stack[--top];
    Decimal& a = stack[top - 1];
    if (step.code == NativeStep::Mul) {
      if (__builtin_mul_overflow(a.digits, b.digits, &a.digits)) return false;
      a.scale += b.scale;
      StripZeros(a);
      if (a.scale > kMaxScale) return false;
      if (step.int32 && !Fits32(a)) return false;
      continue;
    }
    if (step.code == NativeStep::Div) {
      if (!Divide(a, b)) return false;
      continue;
    }
    if (!Align(a, b)) return false;
    switch (step.code) {
      case NativeStep::Add:
        if (__builtin_add_overflow(a.digits, b.digits, &a.digits) || (step.int32 && !Fits32(a))) return false;
        break;
      case NativeStep::Sub:
        if (__builtin_sub_overflow(a.digits, b.digits, &a.digits) || (step.int32 && !Fits32(a))) return false;
        break;
      case NativeStep::Mod:  // MOD(a, 0) is a; the sign is the dividend's
        if (b.digits == -1) a.digits = 0;
        else if (b.digits != 0) a.digits %= b.digits;
        break;
      case NativeStep::Lt: a = {a.digits < b.digits, 0}; break;
      case NativeStep::Le: a = {a.digits <= b.digits, 0}; break;
      case NativeStep::Gt: a = {a.digits > b.digits, 0}; break;
      case NativeStep::Ge: a = {a.digits >= b.digits, 0}; break;
      case NativeStep::Eq: a = {a.digits == b.digits, 0}; break;
      case NativeStep::Ne: a = {a.digits != b.digits, 0}; break;
      default:
        return false;
    }
  }
  // What the store makes of the value: rounded to the variable's scale, no
  // more digits before the point than it holds, an integer or a double.
  Decimal value = stack[0];
  StripZeros(value);
  if (e.nativeScale != -127) {
    RoundTo(value, e.nativeScale);
    StripZeros(value);
  }
  if (value.digits == 0) value.scale = 0;
  else if (e.nativeDigits > 0 && Digits(value.digits) - value.scale > e.nativeDigits) return false;
  if (value.scale == 0) {
    SetInteger(result, value.digits);
    return true;
  }
  if (Digits(value.digits) > kDoubleDigits) return false;
  result.kind = Value::Real;
  result.i = 0;
  result.d = static_cast<double>(value.digits) / static_cast<double>(kPowers[value.scale]);
  result.s.clear();
  return true;
}

}  // namespace pl
}  // namespace ocisub
