#include "model/object_list.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QHash>

#include "model/query_support.h"
#include "model/rowaccess.h"
#include "model/tables.h"
#include "platform/text/collation.h"

namespace hgn {

using model_detail::CheckLayer;
using model_detail::Fail;
using model_detail::MoveToRow;

namespace {

bool TextLess(const ObjListEntry& a, const ObjListEntry& b) { return ObjListTextCompare(a.text, b.text) < 0; }

void SortedInsert(std::vector<ObjListEntry>& sorted, const ObjListEntry& e) {
  sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), e, TextLess), e);
}

db::Status CheckKind(int32_t kind, int32_t lowest) {
  if (kind < lowest || kind > 11) return Fail(QStringLiteral("object kind %1 out of range").arg(kind));
  return db::Ok();
}

// The entry of row dms of the kind with the name and number: "name(number) Table",
// made in one allocation and written in place (a list holds an entry for
// every object; the number and the table's name are ASCII).
ObjListEntry EntryOf(int16_t kind, int16_t dms, const QString& name, int16_t number) {
  const std::string_view table = KindTableName(kind);
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  ObjListEntry e;
  e.text = QString(name.size() + (end - digits) + 3 + static_cast<qsizetype>(table.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(e.text.data());
  out = std::copy_n(reinterpret_cast<const char16_t*>(name.constData()), name.size(), out);
  *out++ = u'(';
  out = std::copy(digits, end, out);
  *out++ = u')';
  *out++ = u' ';
  std::copy(table.begin(), table.end(), out);
  e.Obj = kind;
  e.Dms = dms;
  return e;
}

// The entry of row dms of the kind's table rs.
db::Result<ObjListEntry> EntryFrom(db::Recordset& rs, int16_t kind, int16_t dms) {
  HGN_TRY(MoveToRow(rs, dms));
  HGN_TRY_ASSIGN(QString name, rs.Text("ObjName"));
  HGN_TRY_ASSIGN(int16_t number, rs.Int16("ObjIndex"));
  return EntryOf(kind, dms, name, number);
}

}  // namespace

int ObjListTextCompare(const QString& a, const QString& b) { return text::ListBoxCompare(a, b); }

ObjListState& ObjList() {
  static ObjListState state;
  return state;
}

namespace {

std::array<db::ChangeMark, 12> KindMarks(db::Database& db) {
  std::array<db::ChangeMark, 12> marks{};
  for (int16_t k = 1; k <= 11; ++k) marks[static_cast<size_t>(k)] = db.TableMark(KindTableName(k));
  return marks;
}

// An entry's object as one number: the layer's entry, and a list row of
// kind 0, stand for the layer (their entries are the layer's).
uint32_t EntryKey(int16_t obj, int16_t dms) {
  if (obj == kKindLayer) dms = 0;
  return static_cast<uint32_t>(static_cast<uint16_t>(obj)) << 16 | static_cast<uint16_t>(dms);
}

}  // namespace

void ObjListKeepBuilt(db::Database& db, int16_t layer) {
  ObjListState& s = ObjList();
  s.built = ObjListState::Built{db.Mark(), layer, s.ObjListTexts, KindMarks(db)};
}

bool ObjListNamesStand(db::Database& db, int16_t layer) {
  ObjListState& s = ObjList();
  const db::ChangeMark mark = db.Mark();
  if (!s.built || mark == db::ChangeMark{} || s.built->mark.connection != mark.connection ||
      s.built->layer != layer || s.ObjListTexts != s.built->texts || s.sorted != s.built->texts)
    return false;
  // A kind table written since (a selection writes some) is read again:
  // its objects' entries must be as its names and numbers make them now.
  const std::array<db::ChangeMark, 12> now = KindMarks(db);
  std::array<bool, 12> changed{};
  bool any = false;
  for (size_t k = 1; k < now.size(); ++k) any = (changed[k] = now[k] != s.built->kinds[k]) || any;
  if (!any) return true;
  ObjectListReader reader(db);
  for (const ObjListEntry& e : s.ObjListTexts) {
    if (e.Obj < 1 || e.Obj > 11 || !changed[static_cast<size_t>(e.Obj)]) continue;
    const db::Result<ObjListEntry> read = reader.Entry(layer, e.Obj, e.Dms);
    if (!read.ok() || !(*read == e)) return false;
  }
  return true;
}

bool ObjListEntriesHide(const std::vector<std::pair<int16_t, int16_t>>& shownBefore,
                        const std::vector<std::pair<int16_t, int16_t>>& hidden, const ObjListEntry& layerEntry) {
  ObjListState& s = ObjList();
  const std::vector<ObjListEntry>& texts = s.ObjListTexts;
  // The same objects as the rows shown before, each once: the layer's
  // entry, then one entry a row.
  if (texts.size() != shownBefore.size() + 1) return false;
  {
    std::vector<uint32_t> listed, shown;
    listed.reserve(texts.size());
    shown.reserve(texts.size());
    bool layerListed = false;
    for (const ObjListEntry& e : texts) {
      listed.push_back(EntryKey(e.Obj, e.Dms));
      layerListed = layerListed || e == layerEntry;
    }
    if (!layerListed) return false;
    shown.push_back(EntryKey(kKindLayer, 0));
    for (const auto& [obj, dms] : shownBefore) shown.push_back(EntryKey(obj, dms));
    std::sort(listed.begin(), listed.end());
    std::sort(shown.begin(), shown.end());
    if (listed != shown) return false;
  }
  // Entries whose texts sort as equal stand in the order of their rows,
  // which the entries do not show: the list is built again.
  for (size_t i = 1; i < texts.size(); ++i) {
    if (ObjListTextCompare(texts[i - 1].text, texts[i].text) == 0 && !(texts[i - 1] == texts[i])) return false;
  }
  // One entry taken out for each hidden row (the entries of one object are
  // alike: which of them goes makes no difference).
  std::map<uint32_t, int> out;
  for (const auto& [obj, dms] : hidden) ++out[EntryKey(obj, dms)];
  const auto oldCount = static_cast<int32_t>(texts.size());
  std::vector<ObjListEntry> kept;
  kept.reserve(texts.size());
  for (const ObjListEntry& e : texts) {
    auto it = out.find(EntryKey(e.Obj, e.Dms));
    if (it != out.end() && it->second > 0) {
      --it->second;
      continue;
    }
    kept.push_back(e);
  }
  s.ObjListTexts = std::move(kept);
  s.sorted = s.ObjListTexts;
  if (s.window) s.window->RowsRewrite(s.ObjListTexts, oldCount);
  return true;
}

bool ObjListStillBuilt(db::Database& db, int16_t layer) {
  const ObjListState& s = ObjList();
  const db::ChangeMark mark = db.Mark();
  return s.built && mark != db::ChangeMark{} && s.built->mark == mark && s.built->layer == layer &&
         s.ObjListTexts == s.built->texts && s.sorted == s.built->texts;
}

// Entry texts ---------------------------------------------------------------

db::Result<ObjListEntry> ObjectListEntryOf(db::Database& db, int16_t layer, int16_t kind, int16_t dms) {
  HGN_TRY(CheckKind(kind, 0));
  ObjListEntry e;
  if (kind == kKindLayer) {
    HGN_TRY(CheckLayer(layer));
    HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable("Layer"));
    HGN_TRY(MoveToRow(rs, layer - 1));
    HGN_TRY_ASSIGN(QString name, rs.Text("LayerName"));
    e.text = name + QStringLiteral(" Layer");
    return e;
  }
  HGN_TRY_ASSIGN(db::Recordset rs, db.OpenTable(KindTableName(kind)));
  return EntryFrom(rs, kind, dms);
}

db::Result<ObjListEntry> ObjectListReader::Entry(int16_t layer, int16_t kind, int16_t dms) {
  HGN_TRY(CheckKind(kind, 0));
  if (kind == kKindLayer) return ObjectListEntryOf(db_, layer, kind, dms);
  auto w = walked_.find(kind);
  if (w == walked_.end()) {
    std::vector<std::optional<NameAndNumber>> rows;
    // The two columns of every row in one statement, in the table's order.
    if (auto q = db_.Prepare("SELECT \"ObjName\", \"ObjIndex\" FROM " + db::Quoted(KindTableName(kind)) +
                             " ORDER BY rowid");
        q.ok()) {
      // A name as the row before had it is that row's text, not made again
      // (objects of a kind mostly share a few names).
      std::string lastBytes;
      std::optional<QString> last;
      for (;;) {
        const db::Result<bool> row = q->Step();
        if (!row.ok() || !*row) break;
        const std::optional<std::string_view> bytes = q->ColumnTextBytes(0);
        db::Result<QString> name = QString();
        if (bytes && last && *bytes == lastBytes) {
          name = *last;
        } else {
          last.reset();
          if (bytes) lastBytes.assign(*bytes);
          name = db::ToText(q->Column(0));
          if (bytes && name.ok()) last = *name;
        }
        const db::Result<int16_t> number = q->ColumnInt16(1);
        if (name.ok() && number.ok())
          rows.emplace_back(NameAndNumber{*name, *number});
        else
          rows.emplace_back();
      }
    }
    w = walked_.emplace(kind, std::move(rows)).first;
  }
  if (dms >= 0 && static_cast<size_t>(dms) < w->second.size() && w->second[static_cast<size_t>(dms)]) {
    const NameAndNumber& r = *w->second[static_cast<size_t>(dms)];
    return EntryOf(kind, dms, r.name, r.number);
  }
  auto it = tables_.find(kind);
  if (it == tables_.end()) {
    HGN_TRY_ASSIGN(db::Recordset rs, db_.OpenTable(KindTableName(kind)));
    it = tables_.emplace(kind, std::move(rs)).first;
  }
  return EntryFrom(it->second, kind, dms);
}

db::Result<QString> ObjectListText(db::Database& db, int16_t layer, int16_t kind, int16_t dms) {
  HGN_TRY_ASSIGN(ObjListEntry e, ObjectListEntryOf(db, layer, kind, dms));
  return e.text;
}

db::Result<int16_t> ObjListTextToRow(db::Database& db, int16_t layer, int32_t index) {
  const ObjListState& s = ObjList();
  if (index < 0 || static_cast<std::size_t>(index) >= s.ObjListTexts.size())
    return Fail(QStringLiteral("object list entry %1 does not exist").arg(index));
  const ObjListEntry e = s.ObjListTexts[static_cast<std::size_t>(index)];
  if (e.Obj == kKindLayer) return int16_t{0};
  HGN_TRY(CheckLayer(layer));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  int64_t pos = 0;
  HGN_TRY(lb.MoveFirst());
  if (!lb.Eof()) HGN_TRY(lb.MoveNext());
  while (!lb.Eof()) {
    ++pos;
    HGN_TRY_ASSIGN(bool dsp, lb.Bool("Dsp"));
    if (dsp) {
      HGN_TRY_ASSIGN(int16_t obj, lb.Int16("Obj"));
      HGN_TRY_ASSIGN(int16_t dms, lb.Int16("Dms"));
      if (obj == e.Obj && dms == e.Dms) return model_detail::AsInteger(pos);
    }
    HGN_TRY(lb.MoveNext());
  }
  // No displayed row holds the object: the walk ended on the last row.
  return model_detail::AsInteger(pos);
}

db::Result<int16_t> ObjectListIndex(int16_t kind, int16_t dms) {
  HGN_TRY(CheckKind(kind, 0));
  const std::vector<ObjListEntry>& texts = ObjList().ObjListTexts;
  std::size_t i = 0;
  for (; i < texts.size(); ++i) {
    const ObjListEntry& e = texts[i];
    if (e.Obj != kind) continue;
    if (kind == kKindLayer || e.Dms == dms) break;
  }
  return model_detail::AsInteger(static_cast<int64_t>(i));
}

db::Result<int16_t> FreeObjIndex(db::Recordset& lb, db::Database& db, int16_t kind, const QString& name) {
  HGN_TRY(CheckKind(kind, 1));
  std::optional<db::Recordset> table;
  std::vector<int32_t> numbers;
  HGN_TRY(lb.MoveFirst());
  bool first = true;
  while (!lb.Eof()) {
    if (!first) {
      HGN_TRY_ASSIGN(bool dsp, lb.Bool("Dsp"));
      HGN_TRY_ASSIGN(int16_t obj, lb.Int16("Obj"));
      if (dsp && obj == kind) {
        HGN_TRY_ASSIGN(int16_t dms, lb.Int16("Dms"));
        if (!table) {
          HGN_TRY_ASSIGN(db::Recordset t, db.OpenTable(KindTableName(kind)));
          table.emplace(std::move(t));
        }
        HGN_TRY(MoveToRow(*table, dms));
        HGN_TRY_ASSIGN(QString objName, table->Text("ObjName"));
        if (objName == name) {
          HGN_TRY_ASSIGN(int16_t number, table->Int16("ObjIndex"));
          numbers.push_back(number);
        }
      }
    }
    first = false;
    HGN_TRY(lb.MoveNext());
  }
  if (numbers.empty()) return int16_t{-1};
  const int64_t n = static_cast<int64_t>(numbers.size());
  const int32_t m = *std::max_element(numbers.begin(), numbers.end());
  // Only negative numbers (a damaged file): the name starts at 0.
  if (m < 0) return int16_t{-1};
  int32_t result = m;
  // As many numbers as 0..m has: m + 1 is the new one, even when a repeated
  // number leaves a lower one free.
  if (n != int64_t{m} + 1) {
    std::sort(numbers.begin(), numbers.end());
    for (int32_t i = 0; i <= m; ++i) {
      if (!std::binary_search(numbers.begin(), numbers.end(), i)) {
        result = i - 1;
        break;
      }
    }
  }
  if (result >= std::numeric_limits<int16_t>::max())
    return Fail(QStringLiteral("no object number left for %1").arg(name));
  return static_cast<int16_t>(result);
}

db::Result<int16_t> NamedObjRowDuplicate(db::Recordset& lb, db::Database& db, db::Recordset& t, int16_t kind,
                                         int16_t layer, int16_t templ) {
  HGN_TRY(MoveToRow(t, templ));
  HGN_TRY_ASSIGN(const QString name, t.Text("ObjName"));
  HGN_TRY_ASSIGN(const int16_t free, FreeObjIndex(lb, db, kind, name));
  return ObjRowDuplicate(t, layer, templ, static_cast<int16_t>(free + 1));
}

db::Status NowObjSet(db::Database& db, int16_t layer, int16_t row, int16_t edge) {
  ObjListState& s = ObjList();
  HGN_TRY(CheckLayer(layer));
  if (s.ObjListCurrent < 0 || static_cast<std::size_t>(s.ObjListCurrent) >= s.ObjListTexts.size())
    return Fail(QStringLiteral("current object list entry %1 does not exist").arg(s.ObjListCurrent));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  HGN_TRY(MoveToRow(lb, row));
  {
    db::Savepoint sp(db);
    HGN_TRY(sp.status());
    HGN_TRY_ASSIGN(db::Recordset ly, db.OpenTable("Layer"));
    HGN_TRY(MoveToRow(ly, layer - 1));
    HGN_TRY(ly.Write({{"NowObj", s.ObjListCurrent}, {"NowLB", row}, {"NowEdg", edge}}));
    if (row > 0) HGN_TRY(lb.Write("Fcs", true));  // the layer itself (the template row) is never selected
    HGN_TRY(sp.Commit());
  }
  return NowObjShow(db, layer, row);
}

db::Status NowObjShow(db::Database& db, int16_t layer, int16_t row) {
  ObjListState& s = ObjList();
  ObjectListWindow* w = s.window;
  if (w == nullptr) return db::Ok();
  if (s.ObjListCurrent < 0 || static_cast<std::size_t>(s.ObjListCurrent) >= s.ObjListTexts.size())
    return Fail(QStringLiteral("current object list entry %1 does not exist").arg(s.ObjListCurrent));
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  HGN_TRY(MoveToRow(lb, row));
  HGN_TRY_ASSIGN(int16_t kind, lb.Int16("Obj"));
  HGN_TRY_ASSIGN(int16_t dms, lb.Int16("Dms"));
  w->ActiveListTextSet(s.ObjListTexts[static_cast<std::size_t>(s.ObjListCurrent)].text);
  w->RichHeadBold(RichBox::ActiveList);
  w->FgObjectShow(db, layer, kind, dms);
  w->ActiveListTagSet(QString::number(kind));
  w->LayerReset();
  return db::Ok();
}

// The list rows ----------------------------------------------------------------

void ObjListAdd(const ObjListEntry& entry) {
  ObjListState& s = ObjList();
  s.ObjListTexts.push_back(entry);
  if (s.window) s.window->richAdd(entry.text, static_cast<int32_t>(s.ObjListTexts.size() - 1));
}

void ObjListSortedAdd(const ObjListEntry& entry) { SortedInsert(ObjList().sorted, entry); }

namespace {

// The collation key of each text, kept from one sort to the next: a list
// is sorted again after every build and most of its texts were there before.
class SortKeys {
 public:
  explicit SortKeys(const std::vector<ObjListEntry>& in) {
    thread_local QHash<QString, QCollatorSortKey> known;
    // Keys of texts no longer listed are let go once they outnumber the list.
    if (known.size() > 2 * static_cast<qsizetype>(in.size()) + 1024) known.clear();
    // Most of the list's keys still to be made (a project just opened): the
    // table sized for them at once rather than grown step by step.
    if (known.size() < static_cast<qsizetype>(in.size()) / 2)
      known.reserve(known.size() + static_cast<qsizetype>(in.size()));
    keys_.reserve(in.size());
    for (const ObjListEntry& e : in) {
      auto it = known.find(e.text);
      if (it == known.end()) it = known.insert(e.text, text::ListBoxCollator().sortKey(e.text));
      keys_.push_back(*it);
    }
  }
  bool Less(size_t a, size_t b) const { return keys_[a].compare(keys_[b]) < 0; }

 private:
  std::vector<QCollatorSortKey> keys_;
};

// The entries in text order: a stable sort, which gives the order of
// inserting them one by one after the last equal text. The last sort's
// entries and order are kept: a list built again unchanged (select all) or
// with entries only taken out (delete) needs no sort. Taking entries out of
// a list keeps the order of the others: the order is by text, then by place
// in the list, and both stay as they were among the entries left.
std::vector<ObjListEntry> SortedByText(const std::vector<ObjListEntry>& in) {
  struct Memo {
    std::vector<ObjListEntry> in;
    std::vector<uint32_t> order;  // in sorted order, the index of each entry in `in`
  };
  static Memo memo;
  std::vector<uint32_t> order;
  if (in == memo.in) {
    order = memo.order;
  } else if (in.size() < memo.in.size()) {
    // Whether `in` is `memo.in` with entries taken out: the first match of
    // each entry in turn (a greedy walk finds a subsequence when there is one).
    std::vector<int64_t> now(memo.in.size(), -1);  // by old index, the new one
    size_t j = 0;
    for (size_t i = 0; i < memo.in.size() && j < in.size(); ++i)
      if (memo.in[i] == in[j]) now[i] = static_cast<int64_t>(j++);
    if (j == in.size()) {
      order.reserve(in.size());
      for (const uint32_t old : memo.order)
        if (now[old] >= 0) order.push_back(static_cast<uint32_t>(now[old]));
    }
  }
  if (order.size() != in.size()) {
    order.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) order[i] = static_cast<uint32_t>(i);
    // Each text's key made once rather than at every comparison.
    const SortKeys keys(in);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys.Less(a, b); });
  }
  std::vector<ObjListEntry> out;
  out.reserve(in.size());
  for (const uint32_t i : order) out.push_back(in[i]);
  memo.in = in;
  memo.order = std::move(order);
  return out;
}

}  // namespace

void ObjListSort() {
  ObjListState& s = ObjList();
  s.sorted = SortedByText(s.ObjListTexts);
  s.ObjListTexts = s.sorted;
}

void ObjListRowsSet(const ObjListEntry& current) {
  ObjListState& s = ObjList();
  if (s.sorted.size() != s.ObjListTexts.size()) {
    s.sorted = s.ObjListTexts;
    std::stable_sort(s.sorted.begin(), s.sorted.end(), TextLess);
  }
  for (std::size_t i = 0; i < s.ObjListTexts.size(); ++i) {
    s.ObjListTexts[i] = s.sorted[i];
    if (s.ObjListTexts[i] == current && i <= static_cast<std::size_t>(std::numeric_limits<int16_t>::max()))
      s.ObjListCurrent = static_cast<int16_t>(i);
  }
  if (s.window) s.window->RowsEntriesSet(s.ObjListTexts);
}

void ObjListRowSet(int32_t row, const QString& text) {
  ObjListState& s = ObjList();
  if (!s.window) return;
  s.window->RowEntrySet(row, text);
  s.window->RowLabelsPlace(row);
}

void ObjectListWindow::RowsRewrite(const std::vector<ObjListEntry>& entries, int32_t oldCount) {
  const auto newCount = static_cast<int32_t>(entries.size());
  if (newCount > oldCount) RowsLoad(newCount);
  for (int32_t i = 0; i < newCount; ++i) {
    const QString& text = entries[static_cast<size_t>(i)].text;
    if (i < oldCount) {
      RowEntrySet(i, text);
      RowLabelsPlace(i);
    } else {
      richAdd(text, i);
    }
  }
  // Rows beyond a shortened list would still show objects that are gone.
  for (int32_t i = newCount; i < oldCount; ++i) RowLabelsSet(i, QString(), QString());
}

void ObjectListWindow::RowsEntriesSet(const std::vector<ObjListEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) RowEntrySet(static_cast<int32_t>(i), entries[i].text);
}

void ObjectListWindow::RowEntrySet(int32_t row, const QString& text) {
  const RowLabelTexts t = ObjListRowSplit(text);
  RowLabelsSet(row, t.head, t.rest);
}

RowLabelTexts ObjListRowSplit(const QString& text) {
  const qsizetype p = text.indexOf(u' ');
  if (p < 0) return {QString(), text};
  return {text.left(p + 1), text.mid(p + 1)};
}

LabelPlace SecondLabelPlace(int32_t headWidth, int32_t frameWidth) {
  if (headWidth >= frameWidth) return {headWidth, 720};
  return {headWidth, frameWidth - headWidth};
}

int32_t RichHeadLength(const QString& text) {
  const qsizetype p = text.indexOf(u' ');
  return p < 0 ? 0 : static_cast<int32_t>(p);
}

db::Result<int16_t> LBCompact(db::Database& db, int16_t layer) {
  HGN_TRY(CheckLayer(layer));
  db::Savepoint sp(db);
  HGN_TRY(sp.status());
  HGN_TRY_ASSIGN(db::Recordset lb, db.OpenTable(LBTable(layer)));
  // 1. The displayed rows after row 0, in order.
  std::vector<std::pair<int16_t, int16_t>> kept;
  HGN_TRY(lb.MoveTo(1));
  while (!lb.Eof()) {
    HGN_TRY_ASSIGN(bool dsp, lb.Bool("Dsp"));
    if (dsp) {
      HGN_TRY_ASSIGN(int16_t obj, lb.Int16("Obj"));
      HGN_TRY_ASSIGN(int16_t dms, lb.Int16("Dms"));
      kept.emplace_back(obj, dms);
    }
    HGN_TRY(lb.MoveNext());
  }
  HGN_TRY_ASSIGN(int16_t count, model_detail::AsInteger(static_cast<int64_t>(kept.size())));
  // 2. Rows 1 ... k rewritten with them.
  HGN_TRY(lb.MoveTo(1));
  for (const auto& [obj, dms] : kept) {
    HGN_TRY(lb.Write({{"Obj", obj}, {"Dms", dms}, {"Fcs", false}, {"Dsp", true}}));
    HGN_TRY(lb.MoveNext());
  }
  // 3. Every row after row k deleted.
  while (!lb.Eof()) {
    HGN_TRY(lb.Delete());
    HGN_TRY(lb.MoveNext());
  }
  HGN_TRY(sp.Commit());
  return count;
}

}  // namespace hgn
