#pragma once
// Values, column types and failure results of the working-database layer.
// Nothing in this layer throws: every operation that can fail returns a
// Status or a Result<T>, whose message is a technical text for logs and tests;
// the program shows kUnexpectedError to the user.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

namespace hgn::db {

// The program's message for a database failure met inside a command.
inline const QString kUnexpectedError = QStringLiteral("予期しないエラーが発生しました。");

// Success, or a failure with a text that says what went wrong.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Error(QString message) {
    Status s;
    s.failed_ = true;
    s.message_ = std::move(message);
    return s;
  }
  bool ok() const { return !failed_; }
  const QString& message() const { return message_; }

 private:
  bool failed_ = false;
  QString message_;
};

inline Status Ok() { return Status(); }

// A value or a failure. There is deliberately no conversion to bool (a
// Result<bool> would read ambiguously); test ok().
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Status error) : status_(std::move(error)) {  // NOLINT(google-explicit-constructor)
    if (status_.ok()) status_ = Status::Error(QStringLiteral("no value"));
  }
  bool ok() const { return value_.has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
  const Status& status() const { return status_; }
  const QString& message() const { return status_.message(); }

 private:
  std::optional<T> value_;
  Status status_;
};

// A field value as SQLite holds it. Booleans become the program's -1 / 0.
class Value {
 public:
  enum class Kind { Null, Int, Real, Text, Blob };

  Value() = default;
  Value(std::nullptr_t) {}  // NOLINT
  Value(bool b) : v_(int64_t{b ? -1 : 0}) {}  // NOLINT
  Value(int x) : v_(int64_t{x}) {}  // NOLINT
  Value(long x) : v_(int64_t{x}) {}  // NOLINT
  Value(long long x) : v_(int64_t{x}) {}  // NOLINT
  Value(short x) : v_(int64_t{x}) {}  // NOLINT
  Value(unsigned x) : v_(int64_t{x}) {}  // NOLINT
  Value(float x) : v_(double{x}) {}  // NOLINT
  Value(double x) : v_(x) {}  // NOLINT
  Value(QString s) : v_(std::move(s)) {}  // NOLINT
  Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}  // NOLINT
  Value(QByteArray b) : v_(std::move(b)) {}  // NOLINT

  // Makes this a whole number or a real in place (as assigning Value(x)
  // does), without building a Value: for rows refilled value by value.
  void setInt(int64_t x) {
    if (auto* p = std::get_if<int64_t>(&v_))
      *p = x;
    else
      v_.emplace<int64_t>(x);
  }
  void setReal(double x) {
    if (auto* p = std::get_if<double>(&v_))
      *p = x;
    else
      v_.emplace<double>(x);
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Real; }
  // The raw alternatives; the caller checks kind() first (0 / empty otherwise).
  int64_t asInt() const { return kind() == Kind::Int ? std::get<int64_t>(v_) : 0; }
  double asReal() const { return kind() == Kind::Real ? std::get<double>(v_) : 0.0; }
  // A number of either kind as a double (0 for anything else).
  double asNumber() const {
    return kind() == Kind::Int ? static_cast<double>(asInt()) : asReal();
  }
  QString asText() const { return kind() == Kind::Text ? std::get<QString>(v_) : QString(); }
  QByteArray asBlob() const { return kind() == Kind::Blob ? std::get<QByteArray>(v_) : QByteArray(); }

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, int64_t, double, QString, QByteArray> v_;
};

// The values of one row, one per visible column, in column order.
using Row = std::vector<Value>;

// Declared column types. The program's own types are Int16 ... Blob; the
// others stand for plain SQLite declarations (INTEGER, REAL, none).
enum class ColType { Int16, Int32, Single, Double, Bool, Date, Text, Blob, Integer, Real, Any };

// Reads a declared type ("INT16", "TEXT(50)", "INTEGER", ...); unknown gives Any.
ColType ParseColType(std::string_view declared);
const char* ColTypeName(ColType t);

// The value that a write of v into a column of type t stores, or a failure
// when v does not fit the type (out of range, not a number, wrong kind).
// Single rounds to float; Bool stores -1/0; Int16/Int32 round halves to even
// and check the range.
Result<Value> CoerceForWrite(ColType t, const Value& v);

// CoerceForWrite of a whole number or a real without making a Value (the
// numbers' part of it): the number stored (whole or real, as its Value's
// kind) into out, and true; false where CoerceForWrite fails (it gives the
// reason): out of range, not finite, or a text or blob column.
struct StoredNumber {
  bool isInt = false;
  int64_t i = 0;  // when isInt
  double r = 0;   // otherwise
};
[[nodiscard]] bool CoerceNumberForWrite(ColType t, int64_t v, StoredNumber& out);
[[nodiscard]] bool CoerceNumberForWrite(ColType t, double v, StoredNumber& out);
// Either of the two by the kind of v; false for a value that is no number.
[[nodiscard]] inline bool CoerceNumberForWrite(ColType t, const Value& v, StoredNumber& out) {
  switch (v.kind()) {
    case Value::Kind::Int: return CoerceNumberForWrite(t, v.asInt(), out);
    case Value::Kind::Real: return CoerceNumberForWrite(t, v.asReal(), out);
    default: return false;
  }
}

// The value a read of a column of type t gives for the stored v (a Single is
// rounded to float).
Value NormalizeRead(ColType t, Value v);

// Typed conversions used by the record set getters. Null gives 0 / false / "".
Result<int16_t> ToInt16(const Value& v);
Result<int32_t> ToInt32(const Value& v);
Result<int64_t> ToInt64(const Value& v);
Result<float> ToSingle(const Value& v);
Result<double> ToDouble(const Value& v);
Result<bool> ToBool(const Value& v);
Result<QString> ToText(const Value& v);

}  // namespace hgn::db
