#include "platform/text/cp932.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace hgn::text {

namespace {

enum class Direction { ToCp932, FromCp932 };

// The conversion descriptors of one thread, opened on first use (opening one
// costs far more than converting a short text) and closed with the thread.
class Descriptors {
 public:
  ~Descriptors() {
    for (iconv_t cd : cds_)
      if (cd != kNone) iconv_close(cd);
  }
  // The descriptor in its initial state; kNone when it cannot be opened.
  iconv_t Get(Direction d) {
    iconv_t& cd = cds_[d == Direction::ToCp932 ? 0 : 1];
    if (cd == kNone) cd = d == Direction::ToCp932 ? iconv_open("CP932", "UTF-8") : iconv_open("UTF-8", "CP932");
    if (cd != kNone) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

 private:
  iconv_t cds_[2] = {kNone, kNone};
};

// One iconv conversion; returns false on a sequence it cannot convert and
// sets consumed to the input bytes read before it.
bool Convert(Direction direction, const QByteArray& in, QByteArray& out, qsizetype& consumed) {
  thread_local Descriptors descriptors;
  iconv_t cd = descriptors.Get(direction);
  if (cd == Descriptors::kNone) {
    consumed = 0;
    return false;
  }
  out.clear();
  out.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.constData());
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  bool ok = true;
  while (inLeft > 0) {
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    ok = r != static_cast<size_t>(-1);
  }
  consumed = in.size() - static_cast<qsizetype>(inLeft);
  out.resize(outPtr - out.data());
  return ok;
}

// Whether every byte is below 0x80, where both encodings are ASCII.
bool IsAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

Cp932Encoded ToCp932(const QString& text) {
  Cp932Encoded result;
  QByteArray utf8 = text.toUtf8();
  if (IsAscii(utf8)) {
    result.bytes = utf8;
    return result;
  }
  qsizetype consumed = 0;
  if (Convert(Direction::ToCp932, utf8, result.bytes, consumed)) return result;
  // Map the failing UTF-8 offset back to a UTF-16 index.
  result.badIndex = static_cast<int>(QString::fromUtf8(utf8.left(consumed)).size());
  result.bytes.clear();
  return result;
}

Cp932Decoded FromCp932(const QByteArray& bytes) {
  Cp932Decoded result;
  if (IsAscii(bytes)) {
    result.text = QString::fromLatin1(bytes);
    return result;
  }
  // A project file repeats a few texts (the font names) in row after row:
  // the last texts decoded on this thread are kept with their bytes.
  struct Decoded {
    QByteArray bytes;
    QString text;
  };
  thread_local std::array<Decoded, 4> recent;
  thread_local size_t next = 0;
  for (const Decoded& d : recent)
    if (d.bytes == bytes) {
      result.text = d.text;
      return result;
    }
  QByteArray utf8;
  qsizetype consumed = 0;
  if (Convert(Direction::FromCp932, bytes, utf8, consumed)) {
    result.text = QString::fromUtf8(utf8);
    // A copy of its own: the bytes may be a view of the caller's buffer.
    recent[next] = Decoded{QByteArray(bytes.constData(), bytes.size()), result.text};
    next = (next + 1) % recent.size();
    return result;
  }
  result.badOffset = static_cast<int>(consumed);
  return result;
}

int Cp932Length(const QString& text) {
  Cp932Encoded enc = ToCp932(text);
  if (enc.ok()) return static_cast<int>(enc.bytes.size());
  // Count character by character; a character without a form counts as "?".
  int n = 0;
  for (int i = 0; i < text.size();) {
    int len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    Cp932Encoded one = ToCp932(text.mid(i, len));
    n += one.ok() ? static_cast<int>(one.bytes.size()) : 1;
    i += len;
  }
  return n;
}

}  // namespace hgn::text
