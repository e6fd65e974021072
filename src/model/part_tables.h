#pragma once
// The part tables of the working database: "Ly<n>Part" holds the plan-view
// parts of layer n, "Part(n)" (PartTable) those of the picture in row n of Picture; both
// have the columns of the template "Part" of HGNtype.dat, one PartRow a row,
// in painting order (the first row painted first). They are derived data:
// every build writes the whole table again.
//
// Call BuildLayerParts(db, n) after every committed change of layer n's
// sites or planes (a new, edited, deleted, pasted, undone or redone object, a
// change of stacking order); LayerPartsMove when the layer's origin moves;
// LayerPartsRefresh once a project has been read.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/part_row.h"
#include "geometry/point.h"
#include "model/column_grid.h"
#include "model/tables.h"
#include "platform/db/db.h"

namespace hgn {

// The rows of a part table in table order, read at once (the rows kept for
// the table themselves, not a copy, when there are such); null when they
// would not read so (ReadPartRows then reads them row by row and reports).
[[nodiscard]] std::shared_ptr<const std::vector<PartRow>> PartRowsAtOnce(db::Database& db, const std::string& table);

// The rows of a part table in table order; a missing table gives none.
[[nodiscard]] db::Result<std::vector<PartRow>> ReadPartRows(db::Database& db, const std::string& table);

// ReadPartRows without a copy of rows kept for the table (KeepPartRows).
[[nodiscard]] db::Result<std::shared_ptr<const std::vector<PartRow>>> SharedPartRows(db::Database& db,
                                                                                     const std::string& table);

// After a caller has written rows as every row of the part table (in order,
// each value as the table stores it): the next reads of the table give them
// back without reading it while nothing that may reach the table changes.
void KeepPartRows(db::Database& db, const std::string& table, const std::vector<PartRow>& rows);
// The same, keeping these rows themselves where the table gives them back as
// they are (a copy otherwise).
void KeepPartRows(db::Database& db, const std::string& table, const std::shared_ptr<const std::vector<PartRow>>& rows);
// Empties the table (creating it from the template when missing) and writes
// the parts in order.
[[nodiscard]] db::Status WritePartRows(db::Database& db, const std::string& table,
                                       const std::vector<PartRow>& parts);
// The same for a table the drawing reads next: the rows the table holds are
// written over in place where they are known and most of them stay (after an
// edit of a few faces), and the parts are kept for the next reads
// (KeepPartRows).
[[nodiscard]] db::Status WriteAndKeepPartRows(db::Database& db, const std::string& table,
                                              const std::vector<PartRow>& parts);
[[nodiscard]] db::Status WriteAndKeepPartRows(db::Database& db, const std::string& table,
                                              std::vector<PartRow>&& parts);

// The parts of layer n's shown site pieces and planes (rows of LB(n) with
// Dsp True, in list order) as built, before the overlay, with the back style
// of each (KBStyle of a site, BStyle of a plane). A site's edge k keeps
// style k when it lies on the site's outline, else 0; a plane's edges 1 to 4.
// The columns of the face table of a kind (Plot 5, Plane 7) a collection of
// faces reads, in the order of a grid of them (see ReadColumnGrid).
[[nodiscard]] std::vector<GridColumn> FaceTableColumns(int16_t kind);

// The columns of Plane besides its FaceTableColumns that a pick snapshot
// reads: the key, the fill style and the owning solid.
[[nodiscard]] const std::vector<GridColumn>& PlaneSnapshotColumns();

// The style columns of Plane the drawing of the part tables reads: back and
// fill style, back, line and fill colour, edge style and width.
[[nodiscard]] const std::vector<GridColumn>& PlaneStyleColumns();

// Plot and Plane as a caller has just written them, each a grid of its
// FaceTableColumns over every row (row 0 included).
struct KnownFaceTables {
  const ColumnGrid* plot = nullptr;
  const ColumnGrid* plane = nullptr;
};

// known, when it holds both tables, gives the faces without reading them
// back (a row or column it lacks sends the collection to the tables).
[[nodiscard]] db::Status CollectLayerParts(db::Database& db, int16_t layer, std::vector<PartRow>& parts,
                                           std::vector<int16_t>& backStyles, const KnownFaceTables* known = nullptr);

// The layer's shown faces (kind and row, in list order, as the layer's
// list shows them now) are those its last build overlaid, and the face
// tables stand as they stood then: a number for BuildLayerPartsWithout; 0
// when that is not known.
[[nodiscard]] uint64_t LayerFacesKnown(db::Database& db, int16_t layer,
                                       const std::vector<std::pair<int16_t, int16_t>>& faces);
// BuildLayerParts after some of the faces that LayerFacesKnown gave `known`
// for were hidden (gone[i] for the i-th of them) and nothing else was
// written to the list or the face tables but display flags: the faces are
// not read again, and when only planes went and they stand apart from the
// others, the others keep their pieces and their order. Any other case (0,
// a build in between, a site hidden) builds as BuildLayerParts.
[[nodiscard]] db::Status BuildLayerPartsWithout(db::Database& db, int16_t layer, uint64_t known,
                                                const std::vector<bool>& gone);

// Rebuilds Ly<n>Part from the layer's shown sites and planes, split and
// ordered by the overlay under the layer's canonical conversion state, so
// that the table does not depend on the window's zoom. A layer without a
// shown site or plane leaves no table (a missing one is created empty).
[[nodiscard]] db::Status BuildLayerParts(db::Database& db, int16_t layer);

// Shifts every corner and centroid of Ly<n>Part by minus the offset (real
// mm), and each plane with them (d + a . offset, as the face's own plane
// moves); heights and styles stay. A missing or empty table is left.
[[nodiscard]] db::Status LayerPartsMove(db::Database& db, int16_t layer, PointXY offset);

// True when Ly<n>Part does not fit the layer's shown sites and planes: the
// layer has some and the table is missing or empty, or it has none and the
// table holds rows, or a row cannot be a piece of the object it names (not
// a shown site or plane of the layer, another plane, or a drawn edge that
// does not lie along the object's edge of that style). The table is checked
// against the objects, not against a new build, and costs no overlay.
// rows, when given, are the rows of Ly<n>Part as the caller has just written
// them (none for a missing table), which are then not read back.
[[nodiscard]] db::Result<bool> LayerPartsStale(db::Database& db, int16_t layer,
                                               const std::vector<PartRow>* rows = nullptr,
                                               const KnownFaceTables* faces = nullptr);

// The rows of Ly<1>Part to Ly<10>Part (elements 1 to 10) as a caller has just
// written them; nothing for a layer whose table is missing.
using KnownLayerParts = std::array<std::optional<std::vector<PartRow>>, 11>;

// Rebuilds the part table of every layer whose table is stale (after a
// project has been read: a file without part tables still shows its
// buildings). The number of layers rebuilt. A table rebuilt here is handed
// to the database with its rows, to be made in the engine when something
// first reaches it (Database::CreateDeferredTable); its rows are kept for
// the drawing as a write keeps them.
// known and faces, when given, hold the part and face tables as they stand.
[[nodiscard]] db::Result<int> LayerPartsRefresh(db::Database& db, const KnownLayerParts* known = nullptr,
                                                const KnownFaceTables* faces = nullptr);

// Waits until no worker is preparing a layer's overlay (the refresh leaves
// them running after a read): for a caller that must find the process quiet,
// such as a check of what a reading left allocated.
void LayerOverlaysSettle();

// A drawing closing: the rows kept of part tables and the layers' last
// overlays are let go (the ones of the project it read among them), so
// that an idle program holds nothing of a closed project.
void PartCachesForget();
// How many layers keep a last overlay.
[[nodiscard]] int LayerOverlaysKept();

}  // namespace hgn
