/*
 * Decides from a row's caption how the row is edited and with how many list entries, and converts
 * between list entries and their texts. The numbering from 0 is shared: ValueListEntries writes it
 * in front of each text, and ListEntryOfValue reads it back from a value. Nothing here keeps state
 * between calls.
 */
#include "properties/grid_rows.h"

#include <initializer_list>

namespace hgn {

bool CaptionIsOneOf(const QString& caption, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (caption == QString::fromUtf8(n)) return true;
  return false;
}

// GridEditCommit also asks this to choose between colour and value list handling, so a new colour
// caption added here changes both places.
bool IsColourCaption(const QString& caption) {
  return CaptionIsOneOf(caption, {"BorderColor", "BackColor", "FillColor", "ForeColor"});
}

// A caption outside the table gets the default RowEditKind; "UseZoning" gives a list of 10.
RowEditKind ProjectRowEdit(const QString& caption) {
  struct Entry {
    const char* caption;
    int16_t count;
  };
  static const Entry kLists[] = {{"EavesHeight", 2}, {"UseZoning", 10},   {"PaperForm", 2},
                                 {"PaperSize", 7},   {"Declination", 3},  {"MeasureLevel", 3},
                                 {"Restriction(10m)", 3}, {"Restriction(5m)", 3}};
  for (const Entry& e : kLists)
    if (caption == QLatin1String(e.caption)) return {RowEdit::List, e.count};
  return {};
}

RowEditKind LayerRowEdit(const QString& caption, int16_t activeKind) {
  if (caption == QLatin1String("DispLayer")) return {RowEdit::DispLayer, 0};
  if (CaptionIsOneOf(caption, {"Scale", "Font"})) return {RowEdit::PageButton, 0};
  if (caption == QLatin1String("Zoom")) return {RowEdit::ZoomButtons, 0};
  if (IsColourCaption(caption)) return {RowEdit::Colour, 0};
  // The one count that depends on the active kind: 20 entries for kind 4, otherwise 7.
  if (caption == QLatin1String("FillStyle")) return {RowEdit::List, static_cast<int16_t>(activeKind == 4 ? 20 : 7)};
  if (CaptionIsOneOf(caption, {"ObjectList", "Reference", "DataLayer"})) return {RowEdit::DrawnList, 0};
  struct Group {
    std::initializer_list<const char*> captions;
    int16_t count;
  };
  // Captions match as a whole, so "BorderStyle" and "BorderStyle(1)" each need their own entry.
  static const Group kGroups[] = {
      {{"OriginCenter", "OriginVisible", "AngleDisp", "RadiusDisp", "CornerLabelDisp", "DispInPlot", "BackStyle",
        "Disp", "DispReversal", "PathRoute", "HeightDisp", "LabelDisp", "Visible", "SizeDisp(1)", "SizeDisp(2)",
        "SizeDisp(3)"},
       2},
      {{"Alignment", "Restriction", "DispSide", "CornerStyle"}, 3},
      {{"Form", "Caption(1)", "Caption(2)", "Caption(3)", "DispStyle", "Kind"}, 4},
      {{"Indication"}, 5},
      {{"BorderStyle(1)", "BorderStyle(2)", "BorderStyle(3)", "BorderStyle", "DispForm"}, 6},
      {{"DispPosition"}, 8},
      {{"Position"}, 10},
      {{"EdgeStyle(1)", "EdgeStyle(2)"}, 11},
      {{"DispData"}, 22},
      {{"Calculation", "Interval"}, 3},
  };
  for (const Group& g : kGroups)
    if (CaptionIsOneOf(caption, g.captions)) return {RowEdit::List, g.count};
  return {};
}

std::vector<QString> ValueListEntries(const ValueListProvider& lists, const QString& caption, int16_t count) {
  const QString table = lists.ValueListTableOf(caption);
  if (table.isEmpty()) return {QStringLiteral("True"), QStringLiteral("False")};
  std::vector<QString> entries;
  // A count of 0 reads on until the provider has no head for n, so the provider must end its
  // table. Otherwise a count of 3 gives at most the entries 0, 1 and 2, fewer when a head is
  // missing.
  for (int16_t n = 0; count == 0 || n < count; ++n) {
    const std::optional<QString> head = lists.ValueListHead(table, n);
    if (!head) break;
    entries.push_back(QString::number(n) + QStringLiteral(" - ") + *head);
  }
  return entries;
}

int32_t ListEntryOfValue(const QString& value) {
  // True and False map to their places in the two-entry list that ValueListEntries returns for a
  // caption without a table.
  if (value == QLatin1String("True")) return 0;
  if (value == QLatin1String("False")) return 1;
  const int dash = value.indexOf(QLatin1Char('-'));
  // Only the first dash counts: "12 - a-b" gives 12. Without a dash, or with one in front as in
  // "-5", there is no entry and the result is -1.
  if (dash <= 0) return -1;
  bool ok = false;
  const int n = value.left(dash).trimmed().toInt(&ok);
  return ok ? n : -1;
}

}  // namespace hgn
