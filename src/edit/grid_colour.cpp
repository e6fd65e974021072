/*
 * Maps a colour row of the object grid to a field of the current object, and reads or writes that
 * field. GridColourFieldOf makes the choice from row key and kind, and both GridColourRead and
 * GridColourApply depend on it. Applying a colour also works out whether the change can be seen
 * and passes it on to the group of a path or solid.
 */
#include "edit/grid_colour.h"

#include <algorithm>
#include <string>
#include <vector>

#include "edit/style_fields.h"
#include "model/current_object.h"
#include "model/group_colour.h"
#include "model/kind_rows.h"
#include "model/tables.h"
#include "platform/db/try.h"

namespace hgn {

namespace {

enum class Key { None, Border, Back, Fill, Fore };

Key KeyOf(const QString& key) {
  if (key == u"BorderColor") return Key::Border;
  if (key == u"BackColor") return Key::Back;
  if (key == u"FillColor") return Key::Fill;
  if (key == u"ForeColor") return Key::Fore;
  return Key::None;
}

// Expects a key that GridColourFieldOf accepted for this kind, and a record set already on the
// object's row, since the style fields are read from there.
db::Result<bool> ColourVisible(db::Recordset& rs, Key key, int16_t kind) {
  switch (key) {
    case Key::Fore: return true;
    case Key::Border: {
      if (kind == kKindCompas || kind == kKindMarker || kind == kKindTable) return true;
      if (kind == kKindPlot) {
        // One drawn line style among the three is enough; with none, the border still counts as
        // seen when KHiDisp is set.
        for (const char* f : {"KStyle(1)", "KStyle(2)", "KStyle(3)"}) {
          HGN_TRY_ASSIGN(int16_t s, rs.Int16(f));
          if (s > 0) return true;
        }
        return rs.Bool("KHiDisp");
      }
      // The other kinds with a line colour have one line style.
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(LineFieldsOf(kind).styles.front()));
      return s > 0;
    }
    case Key::Back: {
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(FillFieldsOf(kind).backStyle));
      return s == 1;
    }
    case Key::Fill: {
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(FillFieldsOf(kind).fillStyle));
      return s > 0;
    }
    case Key::None: break;
  }
  return false;
}

}  // namespace

// An empty field name in the line or fill fields means the kind has no such colour, and the row
// then gives nothing.
std::optional<GridColourField> GridColourFieldOf(const QString& key, int16_t kind) {
  const bool wide = kind == kKindPath || kind == kKindPlot || kind == kKindPlane || kind == kKindSolid ||
                    kind == kKindTable;
  switch (KeyOf(key)) {
    case Key::Border: {
      const std::string_view field = LineFieldsOf(kind).colour;
      if (field.empty()) return std::nullopt;
      return GridColourField{field, static_cast<int16_t>(wide ? 1 : 0), 2};
    }
    case Key::Back: {
      const std::string_view field = FillFieldsOf(kind).backColour;
      if (field.empty()) return std::nullopt;
      return GridColourField{field, 0, 1};
    }
    case Key::Fill: {
      const std::string_view field = FillFieldsOf(kind).fillColour;
      if (field.empty()) return std::nullopt;
      return GridColourField{field, 2, 3};
    }
    case Key::Fore:
      if (kind != kKindTable) return std::nullopt;
      return GridColourField{"FColor", 2, 0};
    case Key::None: break;
  }
  return std::nullopt;
}

// The length limits allow one to eight digits between "&H" and the closing "&": "&HFF&" has 5
// characters, its 2 middle ones are parsed, and the result is 255. Eight digits pass only while
// the value stays within FFFFFF.
std::optional<int32_t> ColourOfHexText(const QString& text) {
  const QString t = text.trimmed();
  if (!t.startsWith(u"&H") || !t.endsWith(u'&') || t.size() < 4 || t.size() > 11) return std::nullopt;
  bool ok = false;
  const uint32_t v = t.mid(2, t.size() - 3).toUInt(&ok, 16);
  if (!ok || v > 0xFFFFFFU) return std::nullopt;
  return static_cast<int32_t>(v);
}

db::Result<std::optional<int32_t>> GridColourRead(db::Database& db, int16_t layer, const QString& key) {
  HGN_TRY_ASSIGN(const CurrentObject now, CurrentObjectOf(db, layer));
  const std::optional<GridColourField> f = GridColourFieldOf(key, now.kind);
  if (!f) return std::optional<int32_t>();
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(std::string(KindTableName(now.kind))));
  HGN_TRY(MoveToRow(rs, now.dms));
  HGN_TRY_ASSIGN(int32_t c, rs.Long(f->Field));
  return std::optional<int32_t>(c);
}

// The result tells the cases apart: Colour stays -1 when the colour or row was refused, while an
// unchanged colour returns Colour and Swatch with Written false.
db::Result<GridColourResult> GridColourApply(db::Database& db, int16_t layer, const QString& key, int32_t colour,
                                             const std::array<int32_t, 48>& palette) {
  GridColourResult r;
  if (std::find(palette.begin(), palette.end(), colour) == palette.end()) return r;
  HGN_TRY_ASSIGN(const CurrentObject now, CurrentObjectOf(db, layer));
  const std::optional<GridColourField> f = GridColourFieldOf(key, now.kind);
  if (!f) return r;
  r.Colour = colour;
  r.Swatch = f->Swatch;
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(std::string(KindTableName(now.kind))));
  HGN_TRY(MoveToRow(rs, now.dms));
  HGN_TRY_ASSIGN(int32_t old, rs.Long(f->Field));
  if (old == colour) return r;
  HGN_TRY_ASSIGN(r.Visible, ColourVisible(rs, KeyOf(key), now.kind));
  // The object's field and its group members are written under one savepoint, committed only after
  // both succeeded.
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(rs.Write(f->Field, colour));
  // GroupPart is passed only for these two kinds; for the others the write above is the whole
  // change.
  if (now.kind == kKindPath || now.kind == kKindSolid)
    HGN_TRY(PropGroupColorSet(db, now.kind, f->GroupPart, now.dms, colour));
  HGN_TRY(sp.Commit());
  r.Written = true;
  return r;
}

}  // namespace hgn
