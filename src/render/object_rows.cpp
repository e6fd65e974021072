/*
 * Reads Line and Arc rows field by field into plain structs and writes the text box of a drawn
 * object back to the same row. A FieldReader goes through the fields and remembers the first
 * failure, so the row readers ask for the status once, at the end, and hand out no half-read row.
 * The functions work on the current row of the caller's record set, which must be positioned
 * beforehand and stay there until the box is written.
 */
#include "render/object_rows.h"

#include <cmath>
#include <string>

#include "model/rowaccess.h"

namespace hgn {

// The status is kept before the value is looked at, and a failure does not stop later reads. A 0
// from here may therefore be a stored 0 or a failed read; only status() tells them apart.
int16_t FieldReader::Int(std::string_view field) {
  auto r = rs_.Int16(field);
  Keep(r.status());
  return r.ok() ? *r : int16_t{0};
}

int32_t FieldReader::Long(std::string_view field) {
  auto r = rs_.Long(field);
  Keep(r.status());
  return r.ok() ? *r : 0;
}

float FieldReader::Single(std::string_view field) {
  auto r = rs_.Single(field);
  Keep(r.status());
  return r.ok() ? *r : 0.0f;
}

double FieldReader::Double(std::string_view field) {
  auto r = rs_.Double(field);
  Keep(r.status());
  return r.ok() ? *r : 0.0;
}

bool FieldReader::Bool(std::string_view field) {
  auto r = rs_.Bool(field);
  Keep(r.status());
  return r.ok() && *r;
}

QString FieldReader::Text(std::string_view field) {
  auto r = rs_.Text(field);
  Keep(r.status());
  return r.ok() ? *r : QString();
}

// X is read before Y, so when both fail the status kept is that of X. The prefix "Pt(1)" reads the
// fields "Pt(1)_X" and "Pt(1)_Y".
PointXY FieldReader::Point(std::string_view prefix) {
  const std::string p(prefix);
  const float x = Single(p + "_X");
  const float y = Single(p + "_Y");
  return PointXY{x, y};
}

namespace {
FontRec FontOf(FieldReader& f) {
  FontRec font;
  const QString fn = f.Text("Fn");
  const float sz = f.Single("Sz");
  const int16_t sty = f.Int("Sty");
  const bool scn = f.Bool("Scn");
  const bool sud = f.Bool("Sud");
  FontRecSet(fn, sz, sty, scn, sud, font);
  return font;
}
}  // namespace

db::Result<LineObjRow> ReadLineObjRow(db::Recordset& rs) {
  FieldReader f(rs);
  LineObjRow r;
  r.LAlign = f.Int("LAlign");
  r.ESz = f.Single("ESz");
  r.LBColor = f.Long("LBColor");
  r.LBStyle = f.Int("LBStyle");
  r.LColor = f.Long("LColor");
  r.LStyle = f.Int("LStyle");
  r.BWidth = f.Int("BWidth");
  r.Cap = f.Text("Cap");
  r.LData = f.Int("LData");
  r.LSide = f.Int("LSide");
  r.Edge[0] = f.Int("Edge(1)");
  r.Edge[1] = f.Int("Edge(2)");
  r.Font = FontOf(f);
  r.LFColor = f.Long("LFColor");
  r.LForm = f.Int("LForm");
  r.Pt[0] = f.Point("Pt(1)");
  r.Pt[1] = f.Point("Pt(2)");
  r.Grp = f.Int("Grp");
  if (!f.status().ok()) return f.status();
  return r;
}

db::Result<ArcObjRow> ReadArcObjRow(db::Recordset& rs) {
  FieldReader f(rs);
  ArcObjRow r;
  r.ALign = f.Int("ALign");
  // Field names count from 1 and the array from 0, so At[2] holds "At(3)_X" and "At(3)_Y".
  for (int i = 0; i < 4; ++i) r.At[static_cast<size_t>(i)] = f.Point("At(" + std::to_string(i + 1) + ")");
  r.AngDisp = f.Bool("AngDisp");
  r.RadDisp = f.Bool("RadDisp");
  r.ESz = f.Single("ESz");
  r.ABColor = f.Long("ABColor");
  r.ABStyle = f.Int("ABStyle");
  r.AColor = f.Long("AColor");
  r.AStyle = f.Int("AStyle");
  r.BWidth = f.Int("BWidth");
  r.Cap = f.Text("Cap");
  r.ARever = f.Bool("ARever");
  r.ASide = f.Int("ASide");
  r.Edge[0] = f.Int("Edge(1)");
  r.Edge[1] = f.Int("Edge(2)");
  r.Font = FontOf(f);
  r.AFColor = f.Long("AFColor");
  r.AForm = f.Int("AForm");
  r.PathRoute = f.Int("PathRoute");
  r.Pt[0] = f.Point("Pt(1)");
  r.Pt[1] = f.Point("Pt(2)");
  r.Grp = f.Int("Grp");
  if (!f.status().ok()) return f.status();
  return r;
}

db::Status WriteTextBox(db::Recordset& rs, const std::array<PointXY, 4>* box) {
  // A box whose window units lie beyond the range of a Single (a layer
  // origin far out) cannot be stored: the row holds no box then.
  if (box != nullptr)
    for (const PointXY& p : *box)
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) box = nullptr;
  // One non-finite coordinate is enough to arrive here with box null. The Wt fields then keep
  // their old values, and only TFlag says that they do not count.
  if (!box) {
    // A row that holds no text box already (the stored 0 itself) is not
    // written again: drawing many lines without texts writes nothing.
    auto now = rs.Get("TFlag");
    // A failed read, or any value other than the integer 0, goes on to the write, whose status is
    // then the one reported.
    if (now.ok() && now->kind() == db::Value::Kind::Int && now->asInt() == 0) return db::Ok();
    return rs.Write("TFlag", false);
  }
  const auto& b = *box;
  return rs.Write({{"TFlag", true},
                   {"Wt(1)_X", b[0].X}, {"Wt(1)_Y", b[0].Y},
                   {"Wt(2)_X", b[1].X}, {"Wt(2)_Y", b[1].Y},
                   {"Wt(3)_X", b[2].X}, {"Wt(3)_Y", b[2].Y},
                   {"Wt(4)_X", b[3].X}, {"Wt(4)_Y", b[3].Y}});
}

}  // namespace hgn
