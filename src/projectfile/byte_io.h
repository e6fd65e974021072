#pragma once
// The value encodings of a project file: little-endian numbers, Booleans as
// -1 / 0 in two bytes, texts as a 16-bit byte count followed by code page 932
// bytes. ByteWriter appends to a buffer in memory; ByteReader reads a buffer
// from front to back and refuses to read past its end.

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace hgn {

class ByteWriter {
 public:
  void Int16(int16_t v);
  void Long(int32_t v);
  void Single(float v);
  void Date(double v);
  void Bool(bool v);  // true FF FF, false 00 00
  // Count and bytes; false (nothing written) when the text takes more than
  // 32767 bytes, which its count cannot hold.
  [[nodiscard]] bool Text(const QString& v);
  void Raw(const QByteArray& bytes);

  const QByteArray& bytes() const { return buf_; }
  QByteArray take() { return std::move(buf_); }
  qsizetype size() const { return buf_.size(); }

 private:
  QByteArray buf_;
};

// Every read returns false, and reads nothing, when the value would run past
// the end of the data (and pastEnd() is true from then on); Text also when
// its count is negative or its bytes are not code page 932.
class ByteReader {
 public:
  explicit ByteReader(const QByteArray& data) : data_(data) {}

  [[nodiscard]] bool Int16(int16_t& v);
  [[nodiscard]] bool Long(int32_t& v);
  [[nodiscard]] bool Single(float& v);
  [[nodiscard]] bool Date(double& v);
  [[nodiscard]] bool Bool(bool& v);  // any non-zero value is true
  [[nodiscard]] bool Text(QString& v);
  [[nodiscard]] bool Raw(qsizetype n, QByteArray& v);

  // The next n bytes, for a caller that decodes several values at once, or
  // nullptr when fewer are left (nothing is read, pastEnd() is unchanged).
  // Skip(n) then moves past them.
  const char* Peek(qsizetype n) const {
    return n >= 0 && n <= data_.size() - pos_ ? data_.constData() + pos_ : nullptr;
  }
  void Skip(qsizetype n) { pos_ += n; }

  qsizetype position() const { return pos_; }
  qsizetype size() const { return data_.size(); }
  // Whether a read wanted more bytes than were left.
  bool pastEnd() const { return pastEnd_; }

 private:
  bool Take(void* out, qsizetype n);
  bool Fits(qsizetype n);
  const QByteArray& data_;
  qsizetype pos_ = 0;
  bool pastEnd_ = false;
  // The text last read and its bytes: the records of a drawing repeat the
  // same names, which then need no conversion.
  QByteArray lastBytes_;
  QString lastText_;
  bool haveLast_ = false;
};

}  // namespace hgn
