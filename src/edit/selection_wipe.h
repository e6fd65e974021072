#pragma once
// Wiping the selection: the selected objects, and the drawings derived from
// them, painted over in white before an edit changes them, so that nothing
// of their old picture stays behind.

#include <cstdint>

#include <QString>

#include "platform/db/db.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "render/render_services.h"

namespace hgn {

// The white drawings a wipe is made of; RendererWipe draws them with the
// renderers (tests record them).
class SelectionWipeHost {
 public:
  virtual ~SelectionWipeHost() = default;
  [[nodiscard]] virtual db::Status WipeLine(gdi::Dc& dc, int32_t row) = 0;
  [[nodiscard]] virtual db::Status WipeArc(gdi::Dc& dc, int32_t row) = 0;
  [[nodiscard]] virtual db::Status WipePath(gdi::Dc& dc, const gdi::Region& margin, int32_t row) = 0;
  // Any other kind, clipped to the layer's margin.
  [[nodiscard]] virtual db::Status WipeObject(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row) = 0;
  // The boundary and measurement lines.
  [[nodiscard]] virtual db::Status WipeMeasureLines(gdi::Dc& dc, int16_t layer) = 0;
  // The shadow lines of set "MSL" or "MTL" at the levels of the interval.
  [[nodiscard]] virtual db::Status WipeShadowLines(gdi::Dc& dc, int16_t layer, const QString& set,
                                                   int16_t interval) = 0;
  [[nodiscard]] virtual db::Status WipeGroundGroups(gdi::Dc& dc, int16_t layer) = 0;
  // The boxes of the shown report tables whose data layer is the layer.
  [[nodiscard]] virtual db::Status WipeTableBoxes(gdi::Dc& dc, int16_t layer) = 0;
};

class RendererWipe : public SelectionWipeHost {
 public:
  RendererWipe(db::Database& db, const RenderServices& services) : db_(db), services_(services) {}
  db::Status WipeLine(gdi::Dc& dc, int32_t row) override;
  db::Status WipeArc(gdi::Dc& dc, int32_t row) override;
  db::Status WipePath(gdi::Dc& dc, const gdi::Region& margin, int32_t row) override;
  db::Status WipeObject(gdi::Dc& dc, int16_t layer, int16_t kind, int32_t row) override;
  db::Status WipeMeasureLines(gdi::Dc& dc, int16_t layer) override;
  db::Status WipeShadowLines(gdi::Dc& dc, int16_t layer, const QString& set, int16_t interval) override;
  db::Status WipeGroundGroups(gdi::Dc& dc, int16_t layer) override;
  db::Status WipeTableBoxes(gdi::Dc& dc, int16_t layer) override;

 private:
  db::Database& db_;
  const RenderServices& services_;
};

// Paints the selected objects of the layer white (a path or solid through
// its own row, with its members), then: with a site or road selected and the
// boundary lines shown, those lines; with a site, road, plane or solid
// selected (members count), the shown shadow lines and ground-level groups;
// with any of those or a marker selected, the boxes of the report tables on
// the layer's data. In the device context's own mix mode and clip.
[[nodiscard]] db::Status RedrawSelection(gdi::Dc& dc, db::Database& db, int16_t layer, SelectionWipeHost& host);

// The wipe before an edit by a command: clipped to the layer's margin, the
// device context's state as before afterwards.
[[nodiscard]] db::Status DrawFcsClipped(gdi::Dc& dc, db::Database& db, int16_t layer, SelectionWipeHost& host);

// The wipe at the first move of a drag (the device in XOR): the selection
// first takes in the sites and roads that go with a selected site
// (SelectSiteWithRoads, `linesCopied` as there), then it is painted white in
// plain copy mode; the mix mode is put back.
[[nodiscard]] db::Status SelectSiteRoadsAndRedraw(gdi::Dc& dc, db::Database& db, int16_t layer,
                                                  int16_t& linesCopied, SelectionWipeHost& host);

}  // namespace hgn
