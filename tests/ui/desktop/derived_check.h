#pragma once
// The check that every stored field of a shown object that follows from its
// geometry equals its recomputation from the points and heights
// (DerivedFieldsOf), for every object of every layer.
//
// A file written by another program may hold values that do not follow from
// its geometry; the program keeps them until an edit changes the object. So
// a check against a project as opened takes its mismatches as the baseline:
// such a field may stay as it is while its value, its recomputation and the
// object's own points, heights and site reference all stay as they
// were opened. Any other mismatch is a fault.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <QString>

#include "edit/derived_fields.h"
#include "model/tables.h"
#include "platform/db/db.h"

namespace hgn::testing {

class DerivedFieldsCheck {
 public:
  // The mismatches of the project as it is now become the baseline.
  void Baseline(db::Database& work) {
    baseline_.clear();
    for (const Found& f : Mismatches(work)) baseline_[{f.kind, f.dms, f.column}] = f;
  }
  // The first mismatch outside the baseline, empty when there is none.
  std::string Fault(db::Database& work) const {
    for (const Found& f : Mismatches(work)) {
      const auto it = baseline_.find({f.kind, f.dms, f.column});
      if (it != baseline_.end() && it->second.stored == f.stored && it->second.computed == f.computed &&
          it->second.primary == f.primary)
        continue;
      return std::string(KindTableName(f.kind)) + " " + std::to_string(f.dms) + " " + f.column + ": stored " +
             QString::number(f.stored, 'g', 9).toStdString() + ", from its geometry " +
             QString::number(f.computed, 'g', 9).toStdString();
    }
    return {};
  }

 private:
  struct Found {
    int16_t kind = 0;
    int16_t dms = 0;
    std::string column;
    double stored = 0.0;
    double computed = 0.0;
    std::string primary;  // the object's own geometry and references, as text
  };
  static std::vector<Found> Mismatches(db::Database& work) {
    std::vector<Found> out;
    for (const int16_t kind : {kKindPath, kKindPlot, kKindRoad, kKindPlane, kKindSolid}) {
      const std::string table(KindTableName(kind));
      auto q = work.Prepare("SELECT * FROM " + db::Quoted(table) + " WHERE rowid > 0 AND \"Disp\" <> 0 ORDER BY rowid");
      if (!q.ok()) continue;
      std::vector<std::pair<int16_t, std::map<std::string, db::Value>>> rows;
      while (q->Step().value_or(false)) {
        std::map<std::string, db::Value> row;
        for (int c = 0; c < q->ColumnCount(); ++c) row[q->ColumnName(c)] = q->Column(c);
        rows.emplace_back(static_cast<int16_t>(row["id"].asInt()), std::move(row));
      }
      for (auto& [dms, row] : rows) {
        auto fields = DerivedFieldsOf(work, kind, dms);
        if (!fields.ok()) {
          out.push_back({kind, dms, "(none: " + fields.message().toStdString() + ")", 0, 0, {}});
          continue;
        }
        std::string primary;
        for (const auto& [name, v] : row)
          if (name.rfind("Pt(", 0) == 0 || name.rfind("Zp(", 0) == 0 || name.rfind("RRef_", 0) == 0)
            if (name != "Pt(5)_X" && name != "Pt(5)_Y" && name != "Zp(5)")
              primary += name + "=" + QString::number(v.asNumber(), 'g', 9).toStdString() + " ";
        for (const DerivedField& f : *fields) {
          const double stored = row[f.Column].asNumber();
          if (!DerivedValueHolds(stored, f)) out.push_back({kind, dms, f.Column, stored, f.Value, primary});
        }
      }
    }
    return out;
  }
  std::map<std::tuple<int16_t, int16_t, std::string>, Found> baseline_;
};

}  // namespace hgn::testing
