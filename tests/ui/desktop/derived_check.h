#pragma once
// The check that every stored field that follows from other stored fields of
// the drawing equals its recomputation, for every object of every layer:
// - the fields of an object's own row that follow from its geometry
//   (DerivedFieldsOf) and an arc's end points Pt(1), Pt(2) (ArcEndPt of its
//   definition points);
// - the widths that the selection row of a road carries (its Pt(3)), which
//   are the road's RDist_X, RDist_Y;
// - whether a layer can show shadow results (CanDsp), which every edit of
//   its sites, planes and solids works out again;
// - the outer side Zp(4) of every site piece and the layer's site height
//   range Zp(1)_X, Zp(1)_Y, which the registration, the paste and every
//   commit of a site piece work out for the whole layer. A delete does not:
//   after a step that only took site pieces away, the values it left stay
//   as they are until the layer's site changes otherwise; so do those of a
//   site brought back as it was before (the undo of such a step).
//
// A file written by another program may hold values that do not follow from
// its geometry; the program keeps them until an edit changes the object. So
// a check against a project as opened takes its mismatches as the baseline:
// such a field may stay as it is while its value, its recomputation and the
// object's own points, heights and site reference all stay as they
// were opened. Any other mismatch is a fault.

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QString>
#include <QStringList>

#include "edit/derived_fields.h"
#include "geometry/arcs.h"
#include "model/kind_rows.h"
#include "model/site_rules.h"
#include "model/tables.h"
#include "platform/db/db.h"
#include "regulation/layer_results.h"

namespace hgn::testing {

class DerivedFieldsCheck {
 public:
  // The mismatches of the project as it is now become the baseline.
  void Baseline(db::Database& work) {
    baseline_.clear();
    for (const Found& f : Mismatches(work)) baseline_[{f.kind, f.dms, f.column}] = f;
    sites_ = SiteShapes(work);
    siteKept_.clear();
    for (const Found& f : SiteMismatches(work)) siteKept_[f.layer][{f.kind, f.dms, f.column}] = f;
    siteStates_.clear();
    for (const auto& [layer, pieces] : sites_) siteStates_[layer][pieces] = siteKept_[layer];
  }
  // The first mismatch outside the baseline, empty when there is none.
  std::string Fault(db::Database& work) {
    for (const Found& f : Mismatches(work)) {
      const auto it = baseline_.find({f.kind, f.dms, f.column});
      if (it != baseline_.end() && it->second.stored == f.stored && it->second.computed == f.computed &&
          it->second.primary == f.primary)
        continue;
      return Text(f);
    }
    // The site fields of a layer: a step that only took pieces away leaves
    // them as they were, and so does one that brings back a site seen
    // before (the undo of such a step); any other change of the site makes
    // them all what the site gives.
    const Shapes now = SiteShapes(work);
    std::set<int16_t> layers;
    for (const auto& [layer, pieces] : now) layers.insert(layer);
    for (const auto& [layer, pieces] : sites_) layers.insert(layer);
    const std::vector<Found> mismatches = SiteMismatches(work);
    for (const int16_t layer : layers) {
      const Pieces cur = now.count(layer) ? now.at(layer) : Pieces{}, prev = sites_.count(layer) ? sites_.at(layer) : Pieces{};
      if (cur == prev) continue;
      // A move of the layer's origin carries the whole site along: its
      // outer sides and heights stay what they were, and so do their values.
      if (Translated(prev, cur)) {
        siteStates_[layer][cur] = siteKept_[layer];
        continue;
      }
      const auto seen = siteStates_[layer].find(cur);
      if (seen != siteStates_[layer].end()) {
        siteKept_[layer] = seen->second;
        continue;
      }
      bool removed = cur.size() < prev.size();
      for (const auto& [dms, shape] : cur) {
        const auto b = prev.find(dms);
        removed = removed && b != prev.end() && b->second == shape;
      }
      siteKept_[layer].clear();
      if (!removed) continue;
      for (const Found& f : mismatches)
        if (f.layer == layer) siteKept_[layer][{f.kind, f.dms, f.column}] = f;
      siteStates_[layer][cur] = siteKept_[layer];
    }
    sites_ = now;
    for (const Found& f : mismatches) {
      const auto& kept = siteKept_[f.layer];
      const auto it = kept.find({f.kind, f.dms, f.column});
      if (it != kept.end() && it->second.stored == f.stored) continue;
      return Text(f);
    }
    return {};
  }

 private:
  struct Found {
    int16_t kind = 0;  // 0 for a field of the Layer row
    int16_t dms = 0;   // the layer for a field of the Layer row
    std::string column;
    double stored = 0.0;
    double computed = 0.0;
    std::string primary;  // the object's own geometry and references, as text
    int16_t layer = 0;
  };
  static std::string Text(const Found& f) {
    return (f.kind == 0 ? std::string("Layer") : std::string(KindTableName(f.kind))) + " " + std::to_string(f.dms) +
           " " + f.column + ": stored " + QString::number(f.stored, 'g', 9).toStdString() + ", from " +
           (f.kind == 0 ? "its objects " : "its geometry ") + QString::number(f.computed, 'g', 9).toStdString();
  }
  static std::string Number(const db::Value& v) { return QString::number(v.asNumber(), 'g', 9).toStdString(); }
  using Row = std::map<std::string, db::Value>;
  // A layer's shown site pieces: corners and heights as text, by position.
  using Pieces = std::map<int16_t, std::string>;
  using Shapes = std::map<int16_t, Pieces>;
  // The shown rows of a kind table, by position.
  static std::vector<std::pair<int16_t, Row>> ShownRows(db::Database& work, std::string_view table) {
    std::vector<std::pair<int16_t, Row>> rows;
    auto q = work.Prepare("SELECT * FROM " + db::Quoted(table) + " WHERE rowid > 0 AND \"Disp\" <> 0 ORDER BY rowid");
    if (!q.ok()) return rows;
    while (q->Step().value_or(false)) {
      Row row;
      for (int c = 0; c < q->ColumnCount(); ++c) row[q->ColumnName(c)] = q->Column(c);
      rows.emplace_back(static_cast<int16_t>(row["id"].asInt()), std::move(row));
    }
    return rows;
  }
  static std::vector<Found> Mismatches(db::Database& work) {
    std::vector<Found> out;
    for (const int16_t kind : {kKindPath, kKindPlot, kKindRoad, kKindPlane, kKindSolid}) {
      for (auto& [dms, row] : ShownRows(work, KindTableName(kind))) {
        auto fields = DerivedFieldsOf(work, kind, dms);
        if (!fields.ok()) {
          out.push_back({kind, dms, "(none: " + fields.message().toStdString() + ")", 0, 0, {}});
          continue;
        }
        std::string primary;
        for (const auto& [name, v] : row)
          if (name.rfind("Pt(", 0) == 0 || name.rfind("Zp(", 0) == 0 || name.rfind("RRef_", 0) == 0)
            if (name != "Pt(5)_X" && name != "Pt(5)_Y" && name != "Zp(5)" && !(kind == kKindPlot && name == "Zp(4)"))
              primary += name + "=" + Number(v) + " ";
        for (const DerivedField& f : *fields) {
          const double stored = row[f.Column].asNumber();
          if (!DerivedValueHolds(stored, f)) out.push_back({kind, dms, f.Column, stored, f.Value, primary});
        }
      }
    }
    // An arc's end points, from its definition points.
    for (auto& [dms, row] : ShownRows(work, "Arc")) {
      ArcAt at{};
      std::string primary;
      double reach = 0.0;
      for (size_t i = 0; i < 4; ++i) {
        const std::string x = "At(" + std::to_string(i + 1) + ")_X", y = "At(" + std::to_string(i + 1) + ")_Y";
        at[i] = {static_cast<float>(row[x].asNumber()), static_cast<float>(row[y].asNumber())};
        primary += x + "=" + Number(row[x]) + " " + y + "=" + Number(row[y]) + " ";
      }
      reach = std::fabs(at[0].X) + std::fabs(at[0].Y) + std::fabs(at[1].X) + std::fabs(at[1].Y);
      for (int16_t which = 1; which <= 2; ++which) {
        PointXY e{};
        ArcEndPt(at, which, e);
        const std::string p = "Pt(" + std::to_string(which) + ")_";
        const DerivedField fx{p + "X", e.X, 1e-3 + 2.4e-6 * reach}, fy{p + "Y", e.Y, 1e-3 + 2.4e-6 * reach};
        for (const DerivedField& f : {fx, fy})
          if (!DerivedValueHolds(row[f.Column].asNumber(), f))
            out.push_back({kKindArc, dms, f.Column, row[f.Column].asNumber(), f.Value, primary});
      }
    }
    // The widths that a selected road's selection row carries.
    if (auto q = work.Prepare("SELECT f.\"Dms\", f.\"Pt(3)_X\", f.\"Pt(3)_Y\", r.\"RDist_X\", r.\"RDist_Y\" FROM "
                              "\"FcsObj\" f JOIN \"Road\" r ON r.rowid = f.\"Dms\" WHERE f.\"Obj\" = 6");
        q.ok()) {
      while (q->Step().value_or(false)) {
        const auto dms = static_cast<int16_t>(q->Column(0).asInt());
        for (int k = 0; k < 2; ++k) {
          const double carried = q->Column(1 + k).asNumber(), stored = q->Column(3 + k).asNumber();
          if (carried != stored)
            out.push_back({kKindRoad, dms, k == 0 ? "selection row's Pt(3)_X" : "selection row's Pt(3)_Y", carried,
                           stored, {}});
        }
      }
    }
    // Whether a layer can show shadow results.
    for (int16_t layer = 1; layer <= 10; ++layer) {
      auto row = OpenLayerRow(work, layer);
      if (!row.ok()) continue;
      auto stored = row->Bool("CanDsp");
      row->Close();
      auto can = CanShowShadows(work, layer);
      if (!stored.ok() || !can.ok()) continue;
      const bool s = *stored;
      if (s != *can) out.push_back({0, layer, "CanDsp", s ? 1.0 : 0.0, *can ? 1.0 : 0.0, {}, layer});
    }
    return out;
  }
  // The shown site pieces of each layer that has any: their corners and
  // heights, as text, by position.
  static Shapes SiteShapes(db::Database& work) {
    Shapes out;
    for (auto& [dms, row] : ShownRows(work, "Plot")) {
      std::string shape;
      for (const char* c : {"Pt(1)_X", "Pt(1)_Y", "Pt(2)_X", "Pt(2)_Y", "Pt(3)_X", "Pt(3)_Y", "Zp(1)", "Zp(2)", "Zp(3)"})
        shape += Number(row[c]) + " ";
      out[static_cast<int16_t>(row["LayerNo"].asInt())][dms] = shape;
    }
    return out;
  }
  // Whether `b` is `a` with every piece moved by one offset (within the
  // rounding of the move), its heights unchanged.
  static bool Translated(const Pieces& a, const Pieces& b) {
    if (a.size() != b.size() || a.empty()) return false;
    bool first = true;
    double dx = 0.0, dy = 0.0;
    for (const auto& [dms, shape] : a) {
      const auto other = b.find(dms);
      if (other == b.end()) return false;
      const QStringList u = QString::fromStdString(shape).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      const QStringList v = QString::fromStdString(other->second).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (u.size() != 9 || v.size() != 9) return false;
      for (int i = 0; i < 9; ++i) {
        const double d = v[i].toDouble() - u[i].toDouble();
        if (i >= 6) {
          if (d != 0.0) return false;
          continue;
        }
        double& offset = i % 2 == 0 ? dx : dy;
        if (first && i < 2) {
          offset = d;
        } else if (std::fabs(d - offset) > 0.05 + 1e-6 * std::fabs(v[i].toDouble())) {
          return false;
        }
      }
      first = false;
    }
    return dx != 0.0 || dy != 0.0;
  }
  // The outer sides of the site pieces and the site height ranges that
  // differ from what the sites give.
  static std::vector<Found> SiteMismatches(db::Database& work) {
    std::vector<Found> out;
    std::set<int16_t> layers;
    for (auto& [dms, row] : ShownRows(work, "Plot")) {
      const auto layer = static_cast<int16_t>(row["LayerNo"].asInt());
      layers.insert(layer);
      auto side = PlotFirstOuterSide(work, layer, dms);
      if (!side.ok()) continue;
      const double stored = row["Zp(4)"].asNumber();
      if (stored != *side) out.push_back({kKindPlot, dms, "Zp(4)", stored, static_cast<double>(*side), {}, layer});
    }
    for (const int16_t layer : layers) {
      PointXY range{};
      bool contour = true;
      auto row = OpenLayerRow(work, layer);
      if (!row.ok()) continue;
      auto x = row->Single("Zp(1)_X");
      auto y = row->Single("Zp(1)_Y");
      row->Close();
      if (!x.ok() || !y.ok() || !SiteHeightRange(work, layer, range, contour).ok()) continue;
      if (*x != range.X) out.push_back({0, layer, "Zp(1)_X", *x, range.X, {}, layer});
      if (*y != range.Y) out.push_back({0, layer, "Zp(1)_Y", *y, range.Y, {}, layer});
    }
    return out;
  }
  std::map<std::tuple<int16_t, int16_t, std::string>, Found> baseline_;
  // The shown site pieces of each layer as last seen; the site fields that
  // may stay as they are (opened so, or left by a delete), by layer; and
  // those of each state of a layer's site that had any.
  using Kept = std::map<std::tuple<int16_t, int16_t, std::string>, Found>;
  Shapes sites_;
  std::map<int16_t, Kept> siteKept_;
  std::map<int16_t, std::map<Pieces, Kept>> siteStates_;
};

}  // namespace hgn::testing
