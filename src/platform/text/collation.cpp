#include "platform/text/collation.h"

#include <QLocale>

namespace hgn::text {

const QCollator& ListBoxCollator() {
  // Qt's collator on ICU knows the Japanese order; the secondary strength of
  // a case-blind collator leaves width and kana type aside as well. A
  // collator is not shared between threads.
  thread_local const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
  }();
  return collator;
}

int ListBoxCompare(const QString& a, const QString& b) { return ListBoxCollator().compare(a, b); }

}  // namespace hgn::text
