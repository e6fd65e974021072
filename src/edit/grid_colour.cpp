#include "edit/grid_colour.h"

#include <algorithm>
#include <string>
#include <vector>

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

std::string_view BorderField(int16_t kind) {
  switch (kind) {
    case kKindCompas: return "CColor";
    case kKindLine: return "LColor";
    case kKindArc: return "AColor";
    case kKindPath: return "PColor";
    case kKindPlot: return "KColor";
    case kKindRoad: return "RColor";
    case kKindPlane: return "DColor";
    case kKindSolid: return "SColor";
    case kKindMarker: return "DColor";
    case kKindTable: return "DColor";
    default: return {};
  }
}

// Back and fill: colour field and the style field that shows it.
struct Styled {
  std::string_view colour, style;
};

Styled BackFields(int16_t kind) {
  switch (kind) {
    case kKindPath: return {"PBColor", "PBStyle"};
    case kKindPlot: return {"KBColor", "KBStyle"};
    case kKindPlane: return {"BColor", "BStyle"};
    case kKindSolid: return {"SBColor", "SBStyle"};
    case kKindTable: return {"BColor", "BStyle"};
    default: return {};
  }
}

Styled FillFields(int16_t kind) {
  switch (kind) {
    case kKindPath: return {"PFColor", "PFStyle"};
    case kKindPlot: return {"KFColor", "KFStyle"};
    case kKindPlane: return {"FColor", "FStyle"};
    case kKindSolid: return {"SFColor", "SFStyle"};
    default: return {};
  }
}

std::string_view LineStyleField(int16_t kind) {
  switch (kind) {
    case kKindLine: return "LStyle";
    case kKindArc: return "AStyle";
    case kKindPath: return "PStyle";
    case kKindRoad: return "RStyle";
    case kKindPlane: return "DStyle";
    case kKindSolid: return "SStyle";
    default: return {};
  }
}

db::Result<bool> ColourVisible(db::Recordset& rs, Key key, int16_t kind) {
  switch (key) {
    case Key::Fore: return true;
    case Key::Border: {
      if (kind == kKindCompas || kind == kKindMarker || kind == kKindTable) return true;
      if (kind == kKindPlot) {
        for (const char* f : {"KStyle(1)", "KStyle(2)", "KStyle(3)"}) {
          HGN_TRY_ASSIGN(int16_t s, rs.Int16(f));
          if (s > 0) return true;
        }
        return rs.Bool("KHiDisp");
      }
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(LineStyleField(kind)));
      return s > 0;
    }
    case Key::Back: {
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(BackFields(kind).style));
      return s == 1;
    }
    case Key::Fill: {
      HGN_TRY_ASSIGN(int16_t s, rs.Int16(FillFields(kind).style));
      return s > 0;
    }
    case Key::None: break;
  }
  return false;
}

}  // namespace

std::optional<GridColourField> GridColourFieldOf(const QString& key, int16_t kind) {
  const bool wide = kind == kKindPath || kind == kKindPlot || kind == kKindPlane || kind == kKindSolid ||
                    kind == kKindTable;
  switch (KeyOf(key)) {
    case Key::Border:
      if (BorderField(kind).empty()) return std::nullopt;
      return GridColourField{BorderField(kind), static_cast<int16_t>(wide ? 1 : 0), 2};
    case Key::Back:
      if (BackFields(kind).colour.empty()) return std::nullopt;
      return GridColourField{BackFields(kind).colour, 0, 1};
    case Key::Fill:
      if (FillFields(kind).colour.empty()) return std::nullopt;
      return GridColourField{FillFields(kind).colour, 2, 3};
    case Key::Fore:
      if (kind != kKindTable) return std::nullopt;
      return GridColourField{"FColor", 2, 0};
    case Key::None: break;
  }
  return std::nullopt;
}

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
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY(rs.Write(f->Field, colour));
  if (now.kind == kKindPath || now.kind == kKindSolid)
    HGN_TRY(PropGroupColorSet(db, now.kind, f->GroupPart, now.dms, colour));
  HGN_TRY(sp.Commit());
  r.Written = true;
  return r;
}

}  // namespace hgn
