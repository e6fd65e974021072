#pragma once
// The fields of Line and Arc rows that their renderers read, read once from
// the caller's record set (positioned on the row), and the text box that
// every drawing of a line or arc writes back.

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

#include "geometry/arcs.h"
#include "geometry/point.h"
#include "model/rows.h"
#include "platform/db/db.h"
#include "platform/gdi/gdi_types.h"

namespace hgn {

struct LineObjRow {
  int16_t LAlign = 0;
  float ESz = 0.0f;
  gdi::Rgb LBColor = 0;
  int16_t LBStyle = 0;
  gdi::Rgb LColor = 0;
  int16_t LStyle = 0;
  int16_t BWidth = 0;
  QString Cap;
  int16_t LData = 0;
  int16_t LSide = 0;
  std::array<int16_t, 2> Edge{};  // Edge(1), Edge(2)
  FontRec Font;
  gdi::Rgb LFColor = 0;
  int16_t LForm = 0;
  Segment Pt{};                   // Pt(1), Pt(2)
  int16_t Grp = 0;
};

struct ArcObjRow {
  int16_t ALign = 0;
  ArcAt At{};                     // At(1) .. At(4)
  bool AngDisp = false;
  bool RadDisp = false;
  float ESz = 0.0f;
  gdi::Rgb ABColor = 0;
  int16_t ABStyle = 0;
  gdi::Rgb AColor = 0;
  int16_t AStyle = 0;
  int16_t BWidth = 0;
  QString Cap;
  bool ARever = false;
  int16_t ASide = 0;
  std::array<int16_t, 2> Edge{};
  FontRec Font;
  gdi::Rgb AFColor = 0;
  int16_t AForm = 0;
  int16_t PathRoute = 0;
  Segment Pt{};                   // the arc's two end points
  int16_t Grp = 0;
};

[[nodiscard]] db::Result<LineObjRow> ReadLineObjRow(db::Recordset& rs);
[[nodiscard]] db::Result<ArcObjRow> ReadArcObjRow(db::Recordset& rs);

// TFlag and, when a text was drawn, Wt(1) to Wt(4) (real millimetres), in one
// update of the current row. With box null only TFlag = False is written.
[[nodiscard]] db::Status WriteTextBox(db::Recordset& rs, const std::array<PointXY, 4>* box);

// Reads fields of the current row one after the other and keeps the first
// failure; a failed read gives 0, false or an empty text.
class FieldReader {
 public:
  explicit FieldReader(db::Recordset& rs) : rs_(rs) {}
  int16_t Int(std::string_view field);
  int32_t Long(std::string_view field);
  float Single(std::string_view field);
  double Double(std::string_view field);
  bool Bool(std::string_view field);
  QString Text(std::string_view field);
  PointXY Point(std::string_view prefix);  // prefix "_X" and prefix "_Y"
  [[nodiscard]] const db::Status& status() const { return status_; }

 private:
  void Keep(const db::Status& s) {
    if (!s.ok() && status_.ok()) status_ = s;
  }
  db::Recordset& rs_;
  db::Status status_;
};

}  // namespace hgn
