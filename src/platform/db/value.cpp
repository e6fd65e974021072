/*
 * Converts values between the types that columns declare, the forms SQLite stores and the C++
 * types callers want. ParseColType turns a declaration into a ColType, which steers the rest. On
 * the way in, CoerceForWrite settles nulls, text and blobs and leaves numbers to
 * CoerceNumberForWrite. On the way out, NormalizeRead evens out single precision and the To
 * functions give a C++ value, with null read as zero, false or empty text. A value of the wrong
 * kind comes back as a failure and is not converted by guesswork. The functions keep no state
 * between calls.
 */
#include "platform/db/value.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/vb/vb.h"

namespace hgn::db {

namespace {

// Changes ASCII letters only and ignores the locale, so other bytes, such as those of UTF-8 text,
// pass unchanged.
std::string Upper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out.push_back(c);
  }
  return out;
}

// The names are picked by the numeric value of Value::Kind, so their order must follow that enum,
// and a new kind needs an entry here.
Status TypeMismatch(ColType t, const Value& v) {
  static const char* kinds[] = {"Null", "integer", "real", "text", "blob"};
  return Status::Error(QStringLiteral("type mismatch: %1 value for a %2 column")
                           .arg(QString::fromLatin1(kinds[static_cast<int>(v.kind())]),
                                QString::fromLatin1(ColTypeName(t))));
}

// Meant for numbers only, as whatever is not an Int is read as a real. Seventeen digits are enough
// to tell any two doubles apart in the message.
Status OutOfRange(ColType t, const Value& v) {
  return Status::Error(QStringLiteral("value %1 out of range for a %2 column")
                           .arg(v.kind() == Value::Kind::Int ? QString::number(v.asInt())
                                                             : QString::number(v.asReal(), 'g', 17),
                                QString::fromLatin1(ColTypeName(t))));
}

}  // namespace

// Case, size and outer blanks don't matter: " varchar (50)" is cut at the bracket to " VARCHAR ",
// trimmed to VARCHAR and read as Text. The cut comes first because it can leave a blank at the
// end. An empty or unknown declaration gives Any and is not an error.
ColType ParseColType(std::string_view declared) {
  std::string u = Upper(declared);
  // Drop a size "(50)" and blanks.
  if (auto p = u.find('('); p != std::string::npos) u.erase(p);
  while (!u.empty() && u.back() == ' ') u.pop_back();
  while (!u.empty() && u.front() == ' ') u.erase(u.begin());
  if (u == "INT16" || u == "SMALLINT" || u == "SHORT") return ColType::Int16;
  if (u == "INT32" || u == "LONG") return ColType::Int32;
  if (u == "SINGLE" || u == "FLOAT") return ColType::Single;
  if (u == "DOUBLE") return ColType::Double;
  if (u == "BOOL" || u == "BOOLEAN" || u == "YESNO") return ColType::Bool;
  if (u == "DATE" || u == "DATETIME") return ColType::Date;
  if (u == "TEXT" || u == "VARCHAR" || u == "CHAR" || u == "MEMO") return ColType::Text;
  if (u == "BLOB") return ColType::Blob;
  // INT means the 64-bit type here, whereas INT32 and LONG are held to 32 bits when written.
  if (u == "INTEGER" || u == "INT" || u == "BIGINT") return ColType::Integer;
  if (u == "REAL") return ColType::Real;
  return ColType::Any;
}

// ParseColType reads each of these names back as the same type, the empty one as Any, so the two
// functions must be changed together.
const char* ColTypeName(ColType t) {
  switch (t) {
    case ColType::Int16: return "INT16";
    case ColType::Int32: return "INT32";
    case ColType::Single: return "SINGLE";
    case ColType::Double: return "DOUBLE";
    case ColType::Bool: return "BOOL";
    case ColType::Date: return "DATE";
    case ColType::Text: return "TEXT";
    case ColType::Blob: return "BLOB";
    case ColType::Integer: return "INTEGER";
    case ColType::Real: return "REAL";
    case ColType::Any: return "";
  }
  return "";
}

// Null is accepted for every type, so a NOT NULL rule is not checked here. Nothing is formatted or
// parsed: a number for a Text column is a mismatch, as is text for a number column. The one change
// of kind among these is text to a Blob column, stored as its UTF-8 bytes.
Result<Value> CoerceForWrite(ColType t, const Value& v) {
  if (v.isNull()) return Value();
  switch (t) {
    case ColType::Text:
      if (v.kind() != Value::Kind::Text) return TypeMismatch(t, v);
      return v;
    case ColType::Blob:
      if (v.kind() == Value::Kind::Blob) return v;
      if (v.kind() == Value::Kind::Text) return Value(v.asText().toUtf8());
      return TypeMismatch(t, v);
    default: break;
  }
  // A number column takes numbers only; Any takes a text or blob as it is.
  if (!v.isNumber()) return t == ColType::Any ? Result<Value>(v) : TypeMismatch(t, v);
  StoredNumber n;
  if (!CoerceNumberForWrite(t, v, n)) return OutOfRange(t, v);
  return n.isInt ? Value(n.i) : Value(n.r);
}

// The fields of StoredNumber are filled as whole-number flag, whole value, real value. When the
// result is false, out has not been touched.
bool CoerceNumberForWrite(ColType t, int64_t v, StoredNumber& out) {
  // A whole number as a column of type t stores it.
  switch (t) {
    case ColType::Int16:
    case ColType::Int32: {
      const int64_t lo = t == ColType::Int16 ? INT16_MIN : INT32_MIN;
      const int64_t hi = t == ColType::Int16 ? INT16_MAX : INT32_MAX;
      // Refused, not wrapped or clamped: 40000 fails for Int16, whose top is 32767, and fits
      // Int32.
      if (v < lo || v > hi) return false;
      out = {true, v, 0};
      return true;
    }
    case ColType::Integer:
    case ColType::Any: out = {true, v, 0}; return true;
    case ColType::Single: {
      const double x = static_cast<double>(v);
      // Rounds to what a float can hold, so 16777217 is stored as 16777216. The result is widened
      // again because SQLite keeps reals as doubles.
      const float f = static_cast<float>(x);
      if (!std::isfinite(f)) return false;
      out = {false, 0, double{f}};
      return true;
    }
    case ColType::Double:
    case ColType::Date:
    case ColType::Real: out = {false, 0, static_cast<double>(v)}; return true;
    // True is stored as -1, as in Visual Basic, so 5 and 1 both become -1.
    case ColType::Bool: out = {true, static_cast<double>(v) != 0.0 ? -1 : 0, 0}; return true;
    case ColType::Text:
    case ColType::Blob: return false;
  }
  return false;
}

// Whole-number columns round the real before storing it, while Any keeps it as a real, unlike the
// whole-number overload, which keeps an integer there. Again, out is left alone on false.
bool CoerceNumberForWrite(ColType t, double v, StoredNumber& out) {
  // A real as a column of type t stores it.
  switch (t) {
    case ColType::Int16: {
      auto r = vb::CInt(v);
      if (!r) return false;
      out = {true, int64_t{*r}, 0};
      return true;
    }
    case ColType::Int32: {
      auto r = vb::CLng(v);
      if (!r) return false;
      out = {true, int64_t{*r}, 0};
      return true;
    }
    case ColType::Integer: {
      // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The bound of 9.2e18 lies
      // just inside the int64 range of about 9.22e18, because casting a double beyond that range
      // is undefined.
      const double r = vb::RoundHalfEven(v);
      if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18) return false;
      out = {true, static_cast<int64_t>(r), 0};
      return true;
    }
    case ColType::Single: {
      const float f = static_cast<float>(v);
      // Both forms are tested, since 1e39 is a finite double but too large for a float.
      if (!std::isfinite(v) || !std::isfinite(f)) return false;
      out = {false, 0, double{f}};
      return true;
    }
    case ColType::Double:
    case ColType::Date:
    case ColType::Real:
    case ColType::Any:
      // SQLite would store a NaN as null, so it is refused here, along with the infinities.
      if (!std::isfinite(v)) return false;
      out = {false, 0, v};
      return true;
    case ColType::Bool: out = {true, v != 0.0 ? -1 : 0, 0}; return true;
    case ColType::Text:
    case ColType::Blob: return false;
  }
  return false;
}

// A Single column may hold a double that was never rounded to a float. A stored 0.1 comes back as
// about 0.100000001, the same as one written through CoerceForWrite, so the two compare equal.
Value NormalizeRead(ColType t, Value v) {
  if (t == ColType::Single && v.isNumber()) return Value(double{static_cast<float>(v.asNumber())});
  return v;
}

// Null counts as 0, and a real is rounded half to even within the same bounds as a write. Text is
// a mismatch even if it spells a number.
Result<int64_t> ToInt64(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return int64_t{0};
    case Value::Kind::Int: return v.asInt();
    case Value::Kind::Real: {
      double r = vb::RoundHalfEven(v.asReal());
      if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18) return OutOfRange(ColType::Integer, v);
      return static_cast<int64_t>(r);
    }
    default: return TypeMismatch(ColType::Integer, v);
  }
}

// A real goes straight to vb::CInt, which rounds and checks the range in one step. Other kinds
// pass through ToInt64, which handles null and wrong kinds, so a mismatch message names an INTEGER
// column.
Result<int16_t> ToInt16(const Value& v) {
  if (v.kind() == Value::Kind::Real) {
    auto r = vb::CInt(v.asReal());
    if (!r) return OutOfRange(ColType::Int16, v);
    return *r;
  }
  auto i = ToInt64(v);
  if (!i.ok()) return i.status();
  if (*i < INT16_MIN || *i > INT16_MAX) return OutOfRange(ColType::Int16, v);
  return static_cast<int16_t>(*i);
}

// Works as ToInt16 does, with vb::CLng and the 32-bit range: 40000 passes here and fails there.
Result<int32_t> ToInt32(const Value& v) {
  if (v.kind() == Value::Kind::Real) {
    auto r = vb::CLng(v.asReal());
    if (!r) return OutOfRange(ColType::Int32, v);
    return *r;
  }
  auto i = ToInt64(v);
  if (!i.ok()) return i.status();
  if (*i < INT32_MIN || *i > INT32_MAX) return OutOfRange(ColType::Int32, v);
  return static_cast<int32_t>(*i);
}

// A whole number beyond 2^53 can lose its last digits, as a double has no room for them.
Result<double> ToDouble(const Value& v) {
  if (v.isNull()) return 0.0;
  if (!v.isNumber()) return TypeMismatch(ColType::Double, v);
  return v.asNumber();
}

Result<float> ToSingle(const Value& v) {
  if (v.isNull()) return 0.0f;
  if (!v.isNumber()) return TypeMismatch(ColType::Single, v);
  return static_cast<float>(v.asNumber());
}

// Any number but zero is true, so both the -1 written here and a 1 from elsewhere read as true.
Result<bool> ToBool(const Value& v) {
  if (v.isNull()) return false;
  if (!v.isNumber()) return TypeMismatch(ColType::Bool, v);
  return v.asNumber() != 0.0;
}

// Null gives a null QString, which also counts as empty. Numbers are refused, so a caller wanting
// them as text must format them itself.
Result<QString> ToText(const Value& v) {
  if (v.isNull()) return QString();
  if (v.kind() != Value::Kind::Text) return TypeMismatch(ColType::Text, v);
  return v.asText();
}

}  // namespace hgn::db
