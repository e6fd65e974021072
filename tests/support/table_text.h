#pragma once
// The rows of a table as exact text, for comparing a table before and after
// an edit field for field.

#include <gtest/gtest.h>

#include <string>

#include <QStringList>

#include "platform/db/db.h"

namespace hgn::testing {

// Every row of `table` in rowid order, each field as exact text (reals to 17
// digits, blobs in hex, "~" for Null), the fields joined by '|', each row led
// by `lead` when one is given.
inline QStringList TableRowsText(db::Database& db, const std::string& table, const QString& lead = QString()) {
  QStringList out;
  auto q = db.Prepare("SELECT * FROM " + db::Quoted(table) + " ORDER BY rowid");
  EXPECT_TRUE(q.ok()) << table;
  if (!q.ok()) return out;
  while (q->Step().value_or(false)) {
    QStringList row;
    if (!lead.isEmpty()) row << lead;
    for (int i = 0; i < q->ColumnCount(); ++i) {
      const db::Value v = q->Column(i);
      if (v.kind() == db::Value::Kind::Real) row << QString::number(v.asReal(), 'g', 17);
      else if (v.kind() == db::Value::Kind::Int) row << QString::number(v.asInt());
      else if (v.kind() == db::Value::Kind::Text) row << v.asText();
      else if (v.kind() == db::Value::Kind::Blob) row << QString::fromLatin1(v.asBlob().toHex());
      else row << QStringLiteral("~");
    }
    out << row.join(QLatin1Char('|'));
  }
  return out;
}

}  // namespace hgn::testing
