/*
 * Turns a line's data code into the text shown beside its caption. A lookup in kData gives the
 * table, the field and the written form for the code; SourceRow then opens that table on the right
 * row, and LineDataText reads the field with the type its form asks for. An unlisted code or a
 * null field gives an empty text, while a database failure goes back to the caller as an error. No
 * state is kept between calls.
 */
#include "properties/line_data_text.h"

#include "platform/db/try.h"
#include "properties/property_grid.h"

namespace hgn {

namespace {

// Where a code's value lives and how it is written out.
enum class Source { Project, Shade, Layer };
// The form also fixes the type read: Listed and Scale read an Int16, Degrees and Latitude a
// Single, Date a date. A field put under the wrong form would be read as the wrong type.
enum class Form { Text, Listed, Degrees, Latitude, Date, Scale };

struct Datum {
  int16_t code;
  Source source;
  const char* field;
  Form form;
  const char* list;  // the value list of a coded field
};

// Rows are matched by code, so their order is free. A Listed row must name its value list, since
// that pointer goes straight into the lookup; the other forms leave it null.
constexpr Datum kData[] = {
    {kLineDataAddress, Source::Project, "Address", Form::Text, nullptr},
    {kLineDataCompany, Source::Project, "Company", Form::Text, nullptr},
    {kLineDataDeclination, Source::Shade, "Declination", Form::Listed, "DCSTR"},
    {kLineDataDesighner, Source::Project, "Desighner", Form::Text, nullptr},
    {kLineDataDrawDate, Source::Project, "DrawDate", Form::Date, nullptr},
    {kLineDataDrawingName, Source::Layer, "DrawingName", Form::Text, nullptr},
    {kLineDataDrawingNo, Source::Layer, "DrawingNo", Form::Text, nullptr},
    {kLineDataLongitude, Source::Shade, "Longitude", Form::Degrees, nullptr},
    {kLineDataEavesHeight, Source::Project, "EavesHeight", Form::Listed, "EVSTR"},
    {kLineDataInterval, Source::Layer, "MsInterval", Form::Listed, "TVSTR"},
    {kLineDataMsLevel, Source::Shade, "MsLevel", Form::Listed, "MLSTR"},
    {kLineDataLatitude, Source::Shade, "Latitude", Form::Latitude, nullptr},
    {kLineDataObservedTime, Source::Shade, "ObservedTime", Form::Date, nullptr},
    {kLineDataProjectName, Source::Project, "ProjectName", Form::Text, nullptr},
    {kLineDataProjectNo, Source::Project, "ProjectNo", Form::Text, nullptr},
    {kLineDataRestriction1, Source::Shade, "Restriction1", Form::Listed, "L1STR"},
    {kLineDataRestriction5, Source::Shade, "Restriction5", Form::Listed, "L5STR"},
    {kLineDataScale, Source::Layer, "LayerScale", Form::Scale, nullptr},
    {kLineDataUseZoning, Source::Project, "UseZoning", Form::Listed, "UZSTR"},
};

const QString kDegreeSign = QStringLiteral("ﾟ");

// A Single as the program writes a number in a text: no separators, no
// trailing zeros.
QString SingleText(float v) { return QString::number(static_cast<double>(v), 'g', 7); }

db::Result<db::Recordset> SourceRow(db::Database& db, Source source, int16_t layer) {
  switch (source) {
    case Source::Project: {
      HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Project"));
      HGN_TRY(rs.MoveFirst());
      return rs;
    }
    case Source::Shade: {
      HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Shade"));
      HGN_TRY(rs.MoveFirst());
      return rs;
    }
    case Source::Layer: break;
  }
  // Layers count from 1 but rows from 0, so layer 3 is read at MoveTo(2). The range is checked
  // here alone, so project and shade values do not depend on the selected layer.
  if (layer < 1 || layer > 10) return db::Status::Error(QStringLiteral("no layer %1").arg(layer));
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
  HGN_TRY(rs.MoveTo(layer - 1));
  return rs;
}

}  // namespace

db::Result<QString> LineDataText(db::Database& db, const ValueListProvider& lists, int16_t code,
                                 int16_t selectedLayer) {
  const Datum* d = nullptr;
  for (const Datum& k : kData)
    if (k.code == code) d = &k;
  if (d == nullptr) return QString();
  HGN_TRY_ASSIGN(db::Recordset rs, SourceRow(db, d->source, selectedLayer));
  // Null is tested before the typed reads below, so a field without a value ends as an empty text
  // and not as a number.
  HGN_TRY_ASSIGN(const bool empty, rs.IsNull(d->field));
  if (empty) return QString();
  switch (d->form) {
    case Form::Text: return rs.Text(d->field);
    case Form::Listed: {
      HGN_TRY_ASSIGN(const int16_t n, rs.Int16(d->field));
      // A number the list does not hold gives an empty text, not an error.
      return lists.ValueListHead(QString::fromLatin1(d->list), n).value_or(QString());
    }
    case Form::Degrees: {
      HGN_TRY_ASSIGN(const float v, rs.Single(d->field));
      return SingleText(v) + kDegreeSign;
    }
    case Form::Latitude: {
      HGN_TRY_ASSIGN(const float v, rs.Single(d->field));
      // The value appears twice: as stored, then in brackets after CeilToHalf.
      return SingleText(v) + kDegreeSign + QStringLiteral(" ( ") + SingleText(CeilToHalf(v)) + kDegreeSign +
             QStringLiteral(" )");
    }
    case Form::Date: {
      HGN_TRY_ASSIGN(const double v, rs.Date(d->field));
      return DateDefaultText(v);
    }
    case Form::Scale: {
      HGN_TRY_ASSIGN(const int16_t scale, rs.Int16(d->field));
      return ScaleText(scale);
    }
  }
  return QString();
}

}  // namespace hgn
