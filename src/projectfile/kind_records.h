#pragma once
// The fixed records of a project file (Project, Shade, Layer, part entries)
// and the eleven object records, field by field, with the copiers that move
// one object between its row in a kind table and its record.
//
// A record is its field values in record order (db::Value: Integer, Long and
// Boolean as whole numbers, Boolean -1 / 0; Single and Date as reals; text as
// text). Each field copies the column of the same name.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/db/db.h"
#include "projectfile/byte_io.h"

namespace hgn {

enum class FieldType : uint8_t { Integer, Long, Single, Date, Boolean, Text };

struct RecordField {
  std::string_view name;
  FieldType type;
};

using RecordLayout = std::span<const RecordField>;

RecordLayout ProjectRecordLayout();
RecordLayout ShadeRecordLayout();
RecordLayout LayerRecordLayout();
RecordLayout PartEntryLayout();  // part tables Part(n) and Ly<n>Part

// Kind numbers 1 to 11 and their tables.
inline constexpr int16_t kKindCount = 11;
inline constexpr int16_t kCompasKind = 1, kLineKind = 2, kArcKind = 3, kPathKind = 4, kPlotKind = 5,
                         kRoadKind = 6, kPlaneKind = 7, kSolidKind = 8, kMarkerKind = 9, kTableKind = 10,
                         kPictureKind = 11;
// "Compas" ... "Picture" by kind; empty outside 1 to 11.
std::string_view KindTableName(int16_t kind);
// The kind of a kind table's name (exact, case-sensitive); 0 for any other name.
int16_t KindOfTableName(std::string_view name);
RecordLayout KindRecordLayout(int16_t kind);

// Fixed bytes of a layout: the record's size less 2 + n for each of its texts.
int RecordFixedBytes(RecordLayout layout);

// New number of every row position of one kind, element 0 = 0, 0 for a row
// that is not written.
using ProjectFileMap = std::vector<int16_t>;

struct KindRecord {
  db::Row fields;  // one value per field of the kind's layout
};

// Field positions of a layout in a record set's fields, resolved once per
// table (column names compared without regard to case).
struct RecordColumns {
  std::vector<int> index;  // per field of the layout
  int disp = -1;           // "Disp", -1 when the table has none
};
[[nodiscard]] db::Result<RecordColumns> ResolveRecordColumns(db::Recordset& rows, RecordLayout layout);

// A stored value typed as a field: a value without a value gives 0 or an
// empty text; one that does not fit (an Integer outside -32768 to 32767, a
// Single or Date that is not finite) is a failure.
[[nodiscard]] db::Result<db::Value> ConvertField(FieldType type, const db::Value& v);

// Reads the current row into values typed as the fields. A column without a
// value gives 0 or an empty text; a value that does not fit its field (an
// Integer outside -32768 to 32767, a Single that is not finite) is a failure.
[[nodiscard]] db::Status ReadRecordRow(db::Recordset& rows, RecordLayout layout, const RecordColumns& cols,
                                       db::Row& values);
// One edit of the current row from the values.
[[nodiscard]] db::Status WriteRecordRow(db::Recordset& rows, const RecordColumns& cols, const db::Row& values);

// Appends the record in the file's encodings; false when a text is too long
// for its count.
[[nodiscard]] bool EncodeRecord(RecordLayout layout, const db::Row& values, ByteWriter& out);
// Reads one record; false when it runs past the end, a text is damaged or a
// Single or Date is not a finite number (no such value is ever stored).
[[nodiscard]] bool DecodeRecord(RecordLayout layout, ByteReader& in, db::Row& values);

// Writer's copiers: the record from the current (live) row, references
// renumbered through the map the kind takes (Grp, RRef_X, PRef). A reference
// beyond the map's end names no written object and becomes 0. The record set
// is not moved.
[[nodiscard]] db::Status CompasRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec);
[[nodiscard]] db::Status LineRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                    const ProjectFileMap& pathMap);
[[nodiscard]] db::Status ArcRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                   const ProjectFileMap& pathMap);
[[nodiscard]] db::Status PathRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                    const ProjectFileMap& pathMap);
[[nodiscard]] db::Status PlotRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec);
[[nodiscard]] db::Status RoadRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                    const ProjectFileMap& plotMap);
[[nodiscard]] db::Status PlaneRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                     const ProjectFileMap& solidMap);
[[nodiscard]] db::Status SolidRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                     const ProjectFileMap& solidMap);
[[nodiscard]] db::Status MarkerRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec);
[[nodiscard]] db::Status TableRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec);
[[nodiscard]] db::Status PictureRecGet(db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                       const ProjectFileMap& planeMap);

// Reader's copiers: append one row from the record, live (Disp True).
[[nodiscard]] db::Status CompasRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status LineRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status ArcRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status PathRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status PlotRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status RoadRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status PlaneRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status SolidRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status MarkerRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status TableRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);
[[nodiscard]] db::Status PictureRecPut(db::Recordset& rows, const RecordColumns& cols, const KindRecord& rec);

// The references of a kind's record: the field's index in the layout and the
// kind it counts in; -1 / 0 when the kind has none.
struct RecordReference {
  int field = -1;
  int16_t target = 0;
  bool positiveOnly = false;  // RRef_X, PRef: only a value above 0 refers
};
RecordReference KindRecordReference(int16_t kind);

// The copiers by kind (the writer's with the map of the kind's reference;
// kinds without one ignore it).
[[nodiscard]] db::Status KindRecGet(int16_t kind, db::Recordset& rows, const RecordColumns& cols, KindRecord& rec,
                                    const ProjectFileMap& refMap);
[[nodiscard]] db::Status KindRecPut(int16_t kind, db::Recordset& rows, const RecordColumns& cols,
                                    const KindRecord& rec);

}  // namespace hgn
