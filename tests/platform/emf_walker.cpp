/*
 * Splits a metafile into records, checks the header and the end record against what was read, then
 * replays the object records to follow which handles are alive and selected. Faults are gathered
 * as text in the File, so one walk can report several. A bad record size ends the splitting but
 * not the later checks, while a missing header ends the walk, because those checks read the
 * header's fields.
 */
#include "platform/emf_walker.h"

#include <algorithm>
#include <map>
#include <set>

namespace emftest {

std::vector<uint32_t> File::DrawingTypes() const {
  // A type not listed here counts as drawing, so path, clip and MoveToEx records stay in the
  // result.
  static const std::set<uint32_t> bookkeeping = {
      kHeader, kEof, kSetMapMode, kSetWindowExtEx, kSetViewportExtEx, kSetBkMode, kSetPolyFillMode,
      kSetRop2, kSetTextAlign, kSetTextColor, kSetBkColor, kSelectObject, kCreatePen, kCreateBrushIndirect,
      kDeleteObject, kExtCreateFontIndirectW, kSaveDc, kRestoreDc};
  std::vector<uint32_t> out;
  for (const Record& r : records)
    if (bookkeeping.count(r.type) == 0) out.push_back(r.type);
  return out;
}

namespace {

// The start values carry the high bit that marks stock objects, with indexes 7, 0 and 13 in the
// pen, brush and font ranges Walk uses. A handle from the file's own table lacks that bit and
// cannot match them by accident.
struct Selection {
  uint32_t pen = 0x80000007, brush = 0x80000000, font = 0x8000000D;
};

}  // namespace

File Walk(const QByteArray& bytes) {
  File f;
  auto fault = [&](const std::string& what, uint32_t at) { f.faults.push_back(what + " at " + std::to_string(at)); };
  uint32_t at = 0;
  const auto total = static_cast<uint32_t>(bytes.size());
  // Type and size take 8 bytes. A shorter rest is left unread and reported below as bytes after
  // the end.
  while (at + 8 <= total) {
    Record r;
    std::memcpy(&r.type, bytes.constData() + at, 4);
    uint32_t size = 0;
    std::memcpy(&size, bytes.constData() + at + 4, 4);
    // A size of 0 would keep the loop at the same place forever.
    if (size < 8 || size % 4 != 0 || at + size > total) {
      fault("bad record size " + std::to_string(size), at);
      break;
    }
    r.offset = at;
    r.data = bytes.mid(at, size);
    f.records.push_back(r);
    at += size;
    if (r.type == kEof) break;
  }
  if (f.records.empty() || f.records.front().type != kHeader) {
    fault("no header first", 0);
    return f;
  }
  if (f.records.back().type != kEof) fault("no end record last", at);
  if (at != total) fault("bytes after the end record", at);
  const Record& h = f.records.front();
  if (h.U32(40) != 0x464D4520) fault("bad signature", 40);
  if (h.U32(48) != total) fault("nBytes " + std::to_string(h.U32(48)) + " of " + std::to_string(total), 48);
  if (h.U32(52) != f.records.size())
    fault("nRecords " + std::to_string(h.U32(52)) + " of " + std::to_string(f.records.size()), 52);
  const Record& eof = f.records.back();
  // The end record repeats its own size in its last four bytes: one of 20 bytes holds 20 at offset
  // 16.
  if (eof.type == kEof && eof.U32(eof.data.size() - 4) != static_cast<uint32_t>(eof.data.size()))
    fault("end record's last size", eof.offset);
  for (size_t i = 1; i + 1 < f.records.size(); ++i)
    if (f.records[i].type == kHeader || f.records[i].type == kEof) fault("header or end inside", f.records[i].offset);

  // Objects and their selection, through saves and restores.
  const uint32_t handles = h.U32(56) & 0xFFFF;
  std::map<uint32_t, uint32_t> alive;  // handle -> creating record type
  Selection cur;
  std::vector<Selection> saved;
  auto selectedAnywhere = [&](uint32_t handle) {
    auto in = [handle](const Selection& s) { return s.pen == handle || s.brush == handle || s.font == handle; };
    // Saved states count too, because a restore would bring the handle back into use.
    return in(cur) || std::any_of(saved.begin(), saved.end(), in);
  };
  for (const Record& r : f.records) {
    switch (r.type) {
      case kCreatePen:
      case kCreateBrushIndirect:
      case kExtCreateFontIndirectW: {
        const uint32_t handle = r.U32(8);
        // Handle 0 is counted but not usable, so a count of 3 allows handles 1 and 2.
        if (handle == 0 || handle >= handles) fault("handle outside the table", r.offset);
        if (alive.count(handle) != 0) fault("handle created twice", r.offset);
        alive[handle] = r.type;
        break;
      }
      case kSelectObject: {
        const uint32_t handle = r.U32(8);
        uint32_t kind = 0;
        if (handle & 0x80000000u) {
          // Indexes 0 to 5 are brushes, 6 to 8 pens and the rest fonts, so 0x80000007 replaces the
          // pen.
          const uint32_t stock = handle & 0x7FFFFFFF;
          kind = stock <= 5 ? kCreateBrushIndirect : stock <= 8 ? kCreatePen : kExtCreateFontIndirectW;
        } else if (alive.count(handle) == 0) {
          fault("selects a dead handle", r.offset);
          break;
        } else {
          kind = alive[handle];
        }
        (kind == kCreatePen ? cur.pen : kind == kCreateBrushIndirect ? cur.brush : cur.font) = handle;
        break;
      }
      case kDeleteObject: {
        const uint32_t handle = r.U32(8);
        if (alive.count(handle) == 0) fault("deletes a dead handle", r.offset);
        if (selectedAnywhere(handle)) fault("deletes a selected handle", r.offset);
        alive.erase(handle);
        break;
      }
      case kFillRgn:
      case kFrameRgn:
        if (alive.count(r.U32(28)) == 0) fault("fills with a dead brush", r.offset);
        break;
      case kSaveDc: saved.push_back(cur); break;
      case kRestoreDc: {
        const int32_t rel = r.I32(8);
        if (rel >= 0 || static_cast<size_t>(-rel) > saved.size()) {
          fault("restores a state never saved", r.offset);
          break;
        }
        // The count is negative, -1 being the latest save. With three saved states, -2 takes the
        // second and leaves one, so the state must be copied before the list shrinks.
        cur = saved[saved.size() - static_cast<size_t>(-rel)];
        saved.resize(saved.size() - static_cast<size_t>(-rel));
        break;
      }
      default: break;
    }
  }
  if (!alive.empty()) fault(std::to_string(alive.size()) + " objects never deleted", at);
  return f;
}

}  // namespace emftest
