/*
 * Writes and reads the basic values of a stored file as packed bytes: numbers as they lie in
 * memory, truth values as 16-bit integers, texts as a 16-bit byte count and then CP932 bytes. The
 * writer appends to buf_; the reader moves pos_ through data_, checking with Fits first, and a
 * failed read leaves pos_ where it was. Nothing marks a value's type, so values must be read in
 * the order and types they were written.
 */
#include "projectfile/byte_io.h"

#include <bit>
#include <cstring>

#include "platform/text/cp932.h"

namespace hgn {

static_assert(std::endian::native == std::endian::little, "the file's numbers are copied as they are in memory");

namespace {

template <class T>
void Append(QByteArray& buf, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  buf.append(b, sizeof(T));
}

}  // namespace

void ByteWriter::Int16(int16_t v) { Append(buf_, v); }
void ByteWriter::Long(int32_t v) { Append(buf_, v); }
void ByteWriter::Single(float v) { Append(buf_, v); }
void ByteWriter::Date(double v) { Append(buf_, v); }
void ByteWriter::Bool(bool v) { Append(buf_, static_cast<int16_t>(v ? -1 : 0)); }

bool ByteWriter::Text(const QString& v) {
  // A character without a form in the code page becomes "?", as the
  // platform's own conversion does; the byte count stays what the text takes.
  text::Cp932Encoded e = text::ToCp932(v);
  QByteArray bytes = e.bytes;
  if (!e.ok()) {
    QString fixed = v;
    while (true) {
      e = text::ToCp932(fixed);
      if (e.ok()) break;
      const int i = e.badIndex;
      // A surrogate pair is replaced as one character, so it becomes a single "?" and no half is
      // left behind.
      const int len = (fixed.at(i).isHighSurrogate() && i + 1 < fixed.size()) ? 2 : 1;
      fixed.replace(i, len, QStringLiteral("?"));
    }
    bytes = e.bytes;
  }
  // The limit is on bytes, so 16383 two-byte characters still fit. It is tested before anything is
  // appended: a refused text leaves buf_ unchanged.
  if (bytes.size() > INT16_MAX) return false;
  Int16(static_cast<int16_t>(bytes.size()));
  buf_.append(bytes);
  return true;
}

void ByteWriter::Raw(const QByteArray& bytes) { buf_.append(bytes); }

bool ByteReader::Fits(qsizetype n) {
  if (n < 0) return false;
  // Comparing with the bytes left avoids adding n to pos_, which could overflow. A negative n is
  // refused above without setting pastEnd_.
  if (n > data_.size() - pos_) {
    pastEnd_ = true;
    return false;
  }
  return true;
}

bool ByteReader::Take(void* out, qsizetype n) {
  if (!Fits(n)) return false;
  std::memcpy(out, data_.constData() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return true;
}

bool ByteReader::Int16(int16_t& v) { return Take(&v, sizeof v); }
bool ByteReader::Long(int32_t& v) { return Take(&v, sizeof v); }
bool ByteReader::Single(float& v) { return Take(&v, sizeof v); }
bool ByteReader::Date(double& v) { return Take(&v, sizeof v); }

bool ByteReader::Bool(bool& v) {
  int16_t raw = 0;
  if (!Int16(raw)) return false;
  // Any nonzero value counts as true, not just the -1 that ByteWriter writes.
  v = raw != 0;
  return true;
}

bool ByteReader::Raw(qsizetype n, QByteArray& v) {
  if (!Fits(n)) return false;
  v = data_.mid(pos_, n);
  pos_ += n;
  return true;
}

bool ByteReader::Text(QString& v) {
  // Reading the count already moves pos_, so a later failure returns here, before the whole text.
  const qsizetype start = pos_;
  int16_t n = 0;
  if (!Int16(n) || n < 0 || !Fits(n)) {
    pos_ = start;
    return false;
  }
  // The conversion copies what it reads: the bytes are not copied first.
  const QByteArray bytes = QByteArray::fromRawData(data_.constData() + pos_, n);
  if (haveLast_ && bytes == lastBytes_) {
    pos_ += n;
    v = lastText_;
    return true;
  }
  text::Cp932Decoded d = text::FromCp932(bytes);
  if (!d.ok()) {
    pos_ = start;
    return false;
  }
  pos_ += n;
  // bytes is only a view into data_; this constructor copies it, so the kept text does not depend
  // on that buffer.
  lastBytes_ = QByteArray(bytes.constData(), n);
  lastText_ = d.text;
  haveLast_ = true;
  v = std::move(d.text);
  return true;
}

}  // namespace hgn
