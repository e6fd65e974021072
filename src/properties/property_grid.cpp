/*
 * Turns stored records and typed text into the texts of the property grids. ProjectGridFill
 * formats the fields of one working record into a list of values and pairs it by position with the
 * definition rows that GridDefRead takes from the second database. The page table governs those
 * reads: its names double as table names and its counts say how many records are used. The new
 * grid is built aside and moved into the caller's grid only at the end, so a failure on the way
 * leaves the old one in place.
 */
#include "properties/property_grid.h"

#include <array>
#include <utility>

#include "geometry/numbers.h"
#include "platform/db/try.h"
#include "platform/vb/vb.h"

namespace hgn {

namespace {

struct Page {
  const char* name;
  int16_t rows;
};

// The order matters because GridPageOfKind picks a page by position. The counts of the first two
// pages must also equal the number of values that ProjectGridFill gathers for them, 11 and 7.
constexpr std::array<Page, 14> kPages = {{{"Project", 11},
                                          {"Shade", 7},
                                          {"Layer", 19},
                                          {"Compas", 9},
                                          {"Line", 22},
                                          {"Arc", 31},
                                          {"Path", 18},
                                          {"Plot", 45},
                                          {"Road", 20},
                                          {"Plane", 36},
                                          {"Solid", 19},
                                          {"Marker", 11},
                                          {"Table", 13},
                                          {"Picture", 12}}};

}  // namespace

QString PropertyGrid::Caption(int32_t row) const {
  return row >= 0 && row < static_cast<int32_t>(rows.size()) ? rows[row].caption : QString();
}

QString PropertyGrid::Value(int32_t row) const {
  return row >= 0 && row < static_cast<int32_t>(rows.size()) ? rows[row].value : QString();
}

// Blanks around the number are dropped, so " 3 " gives 3. A result of 0 can mean a stored 0,
// unreadable text or a row outside the grid.
int16_t PropertyGrid::Type(int32_t row) const {
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) return 0;
  bool ok = false;
  const int v = rows[row].type.trimmed().toInt(&ok);
  return ok ? static_cast<int16_t>(v) : int16_t{0};
}

void PropertyGrid::SetValue(int32_t row, const QString& text) {
  if (row >= 0 && row < static_cast<int32_t>(rows.size())) rows[row].value = text;
}

int32_t PropertyGrid::RowOf(const QString& caption) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].caption == caption) return static_cast<int32_t>(i);
  return -1;
}

int16_t GridPageRows(const QString& page) {
  for (const Page& p : kPages)
    if (page == QLatin1String(p.name)) return p.rows;
  return 0;
}

// The first two pages belong to no object kind, hence the shift by 2: kind 0 gives entry 2,
// "Layer", and kind 11 gives entry 13, "Picture", the last one.
QString GridPageOfKind(int16_t kind) {
  if (kind < 0 || kind > 11) return {};
  return QString::fromLatin1(kPages[static_cast<size_t>(kind) + 2].name);
}

db::Result<std::vector<GridDefRow>> GridDefRead(db::Database& fg, const QString& page) {
  const int16_t count = GridPageRows(page);
  // Zero can only mean an unknown name here, since the smallest page has 7 rows.
  if (count == 0) return db::Status::Error(QStringLiteral("no grid page ") + page);
  // The name is one of the fixed page names, so it is safe as an identifier.
  HGN_TRY_ASSIGN(db::Recordset rs, fg.OpenTable(page.toStdString()));
  std::vector<GridDefRow> rows;
  HGN_TRY(rs.MoveFirst());
  // Records beyond the count are ignored: of 9 records in "Shade" the first 7 are returned. With
  // only 5, the loop ends at Eof and the check after it fails, so a successful result has exactly
  // `count` rows.
  while (!rs.Eof() && static_cast<int16_t>(rows.size()) < count) {
    GridDefRow r;
    HGN_TRY_ASSIGN(r.Str, rs.Text("Str"));
    HGN_TRY_ASSIGN(r.FMT, rs.Int16("FMT"));
    HGN_TRY_ASSIGN(r.Memo, rs.Text("Memo"));
    rows.push_back(std::move(r));
    HGN_TRY(rs.MoveNext());
  }
  if (static_cast<int16_t>(rows.size()) < count)
    return db::Status::Error(QStringLiteral("grid page ") + page + QStringLiteral(" has too few rows"));
  return rows;
}

// The whole page is read on each call. A read failure is passed on as a failure, so -1 means that
// the page was read and lacks the caption; with duplicates the first row wins.
db::Result<int32_t> GridDefRowOf(db::Database& fg, const QString& page, const QString& caption) {
  HGN_TRY_ASSIGN(const std::vector<GridDefRow> rows, GridDefRead(fg, page));
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Str == caption) return static_cast<int32_t>(i);
  return int32_t{-1};
}

QString ObservedTimeText(double oleDate) {
  return vb::FromOleDate(oleDate).toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

// An OLE date counts days from 30 December 1899 with the time of day as the fraction, so 2.0 gives
// "1900/01/01" and 2.5 gives "1900/01/01 12:00:00".
QString DateDefaultText(double oleDate) {
  const QDateTime t = vb::FromOleDate(oleDate);
  if (t.time() == QTime(0, 0)) return t.toString(QStringLiteral("yyyy/MM/dd"));
  return t.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

std::optional<QDateTime> ReadDateTime(const QString& text) {
  QString t = text.trimmed();
  // With one separator left, a single set of date patterns serves both ways of typing.
  t.replace(QLatin1Char('-'), QLatin1Char('/'));
  static const char* const kDateForms[] = {"yyyy/M/d", "yy/M/d"};
  static const char* const kTimeForms[] = {"H:mm:ss", "H:mm", "H:m:s", "H:m"};
  // The ends are already trimmed, so the first blank parts date from time: "2001-2-3  9:05"
  // becomes "2001/2/3" and "9:05", the extra blank being trimmed off. Without a blank the time is
  // midnight.
  const int blank = t.indexOf(QLatin1Char(' '));
  const QString datePart = blank < 0 ? t : t.left(blank);
  const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
  QDate d;
  for (const char* f : kDateForms) {
    d = QDate::fromString(datePart, QLatin1String(f));
    if (d.isValid()) break;
  }
  if (!d.isValid()) return std::nullopt;
  if (timePart.isEmpty()) return QDateTime(d, QTime(0, 0));
  for (const char* f : kTimeForms) {
    const QTime tm = QTime::fromString(timePart, QLatin1String(f));
    if (tm.isValid()) return QDateTime(d, tm);
  }
  // A time that fits no pattern rejects the whole text, even though the date was good.
  return std::nullopt;
}

db::Status ProjectGridFill(db::Database& work, db::Database& fg, const ValueListProvider& lists, int16_t tab,
                           PropertyGrid& grid) {
  if (tab != 1 && tab != 2) return db::Status::Error(QStringLiteral("no project grid tab"));
  // The order of the pushes below is the row order of the page; adding or moving a field needs the
  // same change in the definition table and the page count.
  std::vector<QString> values;
  if (tab == 1) {
    HGN_TRY_ASSIGN(db::Recordset rs, work.OpenTable("Project"));
    HGN_TRY(rs.MoveFirst());
    for (const char* f : {"FileName", "Address", "Company", "Desighner"}) {
      HGN_TRY_ASSIGN(QString v, rs.Text(f));
      values.push_back(v);
    }
    HGN_TRY_ASSIGN(const double drawDate, rs.Date("DrawDate"));
    values.push_back(DateDefaultText(drawDate));
    // These fields hold codes, shown through the value list that bears the field's own name.
    for (const char* f : {"EavesHeight", "PaperForm", "PaperSize"}) {
      HGN_TRY_ASSIGN(const int16_t code, rs.Int16(f));
      values.push_back(ValueListText(lists, QLatin1String(f), code));
    }
    for (const char* f : {"ProjectName", "ProjectNo"}) {
      HGN_TRY_ASSIGN(QString v, rs.Text(f));
      values.push_back(v);
    }
    HGN_TRY_ASSIGN(const int16_t zoning, rs.Int16("UseZoning"));
    values.push_back(ValueListText(lists, QStringLiteral("UseZoning"), zoning));
  } else {
    HGN_TRY_ASSIGN(db::Recordset rs, work.OpenTable("Shade"));
    HGN_TRY(rs.MoveFirst());
    HGN_TRY_ASSIGN(const int16_t decl, rs.Int16("Declination"));
    HGN_TRY_ASSIGN(const float lon, rs.Single("Longitude"));
    HGN_TRY_ASSIGN(const int16_t level, rs.Int16("MsLevel"));
    HGN_TRY_ASSIGN(const float lat, rs.Single("Latitude"));
    HGN_TRY_ASSIGN(const double observed, rs.Date("ObservedTime"));
    HGN_TRY_ASSIGN(const int16_t r10, rs.Int16("Restriction1"));
    HGN_TRY_ASSIGN(const int16_t r5, rs.Int16("Restriction5"));
    // Some list names differ from their fields here: MsLevel is looked up as "MeasureLevel" and
    // Restriction1 as "Restriction(10m)".
    values = {ValueListText(lists, QStringLiteral("Declination"), decl),
              FmtNum(lon),
              ValueListText(lists, QStringLiteral("MeasureLevel"), level),
              FmtNum(lat),
              ObservedTimeText(observed),
              ValueListText(lists, QStringLiteral("Restriction(10m)"), r10),
              ValueListText(lists, QStringLiteral("Restriction(5m)"), r5)};
  }
  HGN_TRY_ASSIGN(const std::vector<GridDefRow> defs,
                 GridDefRead(fg, tab == 1 ? QStringLiteral("Project") : QStringLiteral("Shade")));
  PropertyGrid filled;
  // The editor row is carried over because the move below replaces the whole grid.
  filled.editorRow = grid.editorRow;
  // values[r] stays in range because GridDefRead returns exactly the page's count, which matches
  // the values gathered above.
  for (size_t r = 0; r < defs.size(); ++r)
    filled.rows.push_back({defs[r].Str, values[r], QString::number(defs[r].FMT), defs[r].Memo});
  grid = std::move(filled);
  return db::Ok();
}

}  // namespace hgn
