/*
 * Finds the text shown for a code in a property grid: a property name leads to a list table, and
 * the code picks the row of that table whose head is the text. Free functions do both lookups;
 * ValueLists wraps them around a database it owns, and ProgramValueLists hands out one such object
 * for the whole run.
 */
#include "model/value_lists.h"

#include <memory>
#include <utility>

#include "model/query_support.h"

namespace hgn {

namespace {

struct PropertyList {
  const char16_t* property;
  const char* table;
};

// Property names of the grids and the list that shows their codes.
constexpr PropertyList kPropertyLists[] = {
    {u"EavesHeight", "EVSTR"},
    {u"UseZoning", "UZSTR"},
    {u"PaperForm", "LASTR"},
    {u"PaperSize", "PSSTR"},
    {u"Calculation", "LZSTR"},
    {u"Declination", "DCSTR"},
    {u"Interval", "TVSTR"},
    {u"MeasureLevel", "MLSTR"},
    {u"Restriction(10m)", "L1STR"},
    {u"Restriction(5m)", "L5STR"},
    {u"Alignment", "LGSTR"},
    {u"PathRoute", "LHSTR"},
    {u"BorderStyle", "LSSTR"},
    {u"BorderStyle(1)", "LSSTR"},
    {u"BorderStyle(2)", "LSSTR"},
    {u"BorderStyle(3)", "LSSTR"},
    {u"EdgeStyle(1)", "LESTR"},
    {u"EdgeStyle(2)", "LESTR"},
    {u"DispSide", "LDSTR"},
    {u"DispData", "LPSTR"},
    {u"Form", "LMSTR"},
    {u"BackStyle", "LBSTR"},
    {u"CornerStyle", "LCSTR"},
    {u"FillStyle", "LFSTR"},
    {u"Caption(1)", "LKSTR"},
    {u"Caption(2)", "LKSTR"},
    {u"Caption(3)", "LKSTR"},
    {u"DispStyle", "LTSTR"},
    {u"Indication", "LISTR"},
    {u"DispForm", "LVSTR"},
    {u"DispPosition", "DPSTR"},
    {u"Position", "TPSTR"},
    {u"Kind", "LWSTR"},
    {u"Disp", "LQSTR"},
    {u"Restriction", "MKSTR"},
    {u"Zoom", "ZMSTR"},
};

}  // namespace

QString ValueListTableOf(const QString& propertyName) {
  if (propertyName.isEmpty()) return QString();
  // Several properties may share one list: "BorderStyle" and "BorderStyle(2)" both give "LSSTR".
  for (const PropertyList& p : kPropertyLists) {
    if (propertyName == QString::fromUtf16(p.property)) return QString::fromLatin1(p.table);
  }
  return QString();
}

db::Result<QString> ValueListHead(db::Database& lists, const QString& table, int16_t code) {
  // The code is a row position, not a stored key: code 2 reads the third row.
  if (code < 0) return model_detail::Fail(QStringLiteral("%1: code %2 below 0").arg(table).arg(code));
  HGN_TRY_ASSIGN(db::Recordset rs, lists.OpenTable(table.toStdString()));
  HGN_TRY(model_detail::MoveToRow(rs, code));
  return rs.Text("head");
}

ValueLists::ValueLists(db::Database d) : db_(std::make_unique<db::Database>(std::move(d))) {}

const ValueListProvider* ProgramValueLists() {
  // Initialised once, at the first call, so a failed open stays null and is not tried again. The
  // static keeps ownership; callers must not delete the pointer.
  static const std::unique_ptr<ValueLists> lists = [] {
    auto opened = ValueLists::Open();
    return opened.ok() ? std::make_unique<ValueLists>(std::move(opened).value()) : nullptr;
  }();
  return lists.get();
}

db::Result<ValueLists> ValueLists::Open(const QString& path) {
  HGN_TRY_ASSIGN(db::Database d, db::Database::Open(path, db::OpenMode::ReadOnly));
  return ValueLists(std::move(d));
}

QString ValueLists::ValueListTableOf(const QString& propertyName) const {
  // The hgn:: is needed: unqualified, the name would find this member, which would then call
  // itself without end.
  return hgn::ValueListTableOf(propertyName);
}

std::optional<QString> ValueLists::ValueListHead(const QString& table, int16_t n) const {
  auto r = hgn::ValueListHead(*db_, table, n);
  // The error text is dropped here; a caller that needs the reason has to use the free function.
  if (!r.ok()) return std::nullopt;
  return std::move(r).value();
}

}  // namespace hgn
