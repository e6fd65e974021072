// Row access layer.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "model/rowaccess.h"
#include "platform/db_fixture.h"

namespace hgn {
namespace {

using Rows = hgn::testing::DbFixture;

// The braces fill LBRow by position: object, dms, fcs, dsp. The first two have the same type, so
// swapping them would still compile and silently change what the tests expect.
LBRow Lb(int16_t obj, int16_t dms, bool fcs, bool dsp) { return LBRow{obj, dms, fcs, dsp}; }

// ObjRowDuplicate takes the layer, the position of the source row and the ObjIndex for the copy,
// and returns the position of the new row. Those three arguments and id are the only values shown
// to differ from the source.
TEST_F(Rows, ObjRowDuplicateOnATableWithOnlyRowZero) {
  db::Recordset line = Open("Line");
  auto id = ObjRowDuplicate(line, 3, 0, 7);
  ASSERT_TRUE(id.ok()) << id.message().toStdString();
  EXPECT_EQ(*id, 1);
  EXPECT_EQ(line.RecordCount().value(), 2);
  // The new row is the current row.
  EXPECT_EQ(line.Position().value(), 1);
  // The id is set to the new row's own position. Copying it from row 0 would have left 0 here.
  EXPECT_EQ(line.Int16("id").value(), 1);
  EXPECT_EQ(line.Int16("LayerNo").value(), 3);
  EXPECT_EQ(line.Int16("ObjIndex").value(), 7);
  // Every other column equals row 0.
  EXPECT_EQ(line.Text("ObjName").value(), QStringLiteral("線"));
  EXPECT_EQ(line.Long("LColor").value(), 255);
  EXPECT_EQ(line.Int16("BWidth").value(), 1);
  // 0.5 and 0.25 have exact binary forms, so comparing floats with == is sound here.
  EXPECT_EQ(line.Single("Pt(1)_X").value(), 0.5f);
  EXPECT_EQ(line.Single("Pt(1)_Y").value(), 0.25f);
  EXPECT_FALSE(line.Bool("Disp").value());

  // Copying the current object: row 1 to row 2.
  ASSERT_TRUE(line.Write("BWidth", 4).ok());
  // BWidth was set to 4 on row 1 just before, while row 0 still holds 1. Finding 4 in the copy
  // shows that position 1 was really the source.
  auto id2 = ObjRowDuplicate(line, 2, 1, 0);
  ASSERT_TRUE(id2.ok());
  EXPECT_EQ(*id2, 2);
  EXPECT_EQ(line.Int16("BWidth").value(), 4);
  EXPECT_EQ(line.Int16("LayerNo").value(), 2);
  // A position past the end fails and appends nothing.
  EXPECT_FALSE(ObjRowDuplicate(line, 1, 9, 0).ok());
  EXPECT_EQ(line.RecordCount().value(), 3);
}

// ObjRowImport takes the new id, ObjIndex and layer, then a flag that resets Grp to 0. It reads
// the source's current row, appends to the target and steps the source forward, so a caller
// imports a run of rows by calling it again and again.
TEST_F(Rows, ObjRowImportClearGroupFlag) {
  // The source: a copy-store-like table holding two copied rows.
  QString storePath = MakeFile(QStringLiteral("store.dat"), hgn::testing::kFixtureSchema);
  auto store = db::Database::Open(storePath);
  ASSERT_TRUE(store.ok());
  // The fixture's schema may bring its own Line rows. With them gone, the row with id 5 is certain
  // to be the first one read.
  ASSERT_TRUE(store->Exec("DELETE FROM \"Line\"").ok());
  // Without a column list the values follow the schema's column order. The seventh is Grp: 9 in
  // the first row, which the import clears, and 6 in the second, which it keeps.
  ASSERT_TRUE(store->Exec("INSERT INTO \"Line\" VALUES (5, 'a', 1, 2, 3, 4, 9, 1, 1, -1), "
                          "(8, 'b', 1, 2, 3, 4, 6, 1, 1, -1)")
                  .ok());
  auto src = store->OpenTable("Line");
  ASSERT_TRUE(src.ok());
  db::Recordset dst = Open("Line");

  ASSERT_TRUE(ObjRowImport(*src, dst, 1, 3, 2, true).ok());
  EXPECT_EQ(src->Position().value(), 1);  // the source moved on
  EXPECT_EQ(dst.Position().value(), 0);   // the target's current row stayed
  // No MoveNext is needed in between, because the first import already left the source on its
  // second row.
  ASSERT_TRUE(ObjRowImport(*src, dst, 2, 4, 2, false).ok());
  EXPECT_TRUE(src->Eof());

  // The imports left the target on row 0, so the test has to move to the first imported row
  // itself.
  ASSERT_TRUE(dst.MoveTo(1).ok());
  // The store's ids 5 and 8 are not carried over; the rows get the ids 1 and 2 passed in the
  // calls.
  EXPECT_EQ(dst.Int16("id").value(), 1);
  EXPECT_EQ(dst.Int16("ObjIndex").value(), 3);
  EXPECT_EQ(dst.Int16("LayerNo").value(), 2);
  EXPECT_EQ(dst.Int16("Grp").value(), 0);  // cleared
  EXPECT_EQ(dst.Text("ObjName").value(), QStringLiteral("a"));
  ASSERT_TRUE(dst.MoveNext().ok());
  EXPECT_EQ(dst.Int16("id").value(), 2);
  EXPECT_EQ(dst.Int16("Grp").value(), 6);  // kept
  EXPECT_TRUE(dst.Bool("Disp").value());

  // A kind without Grp: the flag has nothing to clear.
  auto csrc = store->OpenTable("Compas");
  ASSERT_TRUE(csrc.ok());
  db::Recordset cdst = Open("Compas");
  ASSERT_TRUE(ObjRowImport(*csrc, cdst, 1, 0, 1, true).ok());
  // At the source's end the import fails and appends nothing.
  EXPECT_FALSE(ObjRowImport(*csrc, cdst, 2, 0, 1, true).ok());
  // Two rows are row 0 and the one successful import. The failed call must not leave a half-made
  // row behind.
  EXPECT_EQ(cdst.RecordCount().value(), 2);
}

// The last argument of LBRowRW chooses the work: append, read or rewrite through the named
// constants, while a positive n copies row n over the current row. The table starts with one row,
// so the three appended rows stand at positions 1, 2 and 3.
TEST_F(Rows, LBRowRWModes) {
  db::Recordset lb = Open("LB(1)");
  LBRow r = Lb(2, 1, true, true);
  ASSERT_TRUE(LBRowRW(r, lb, kLBAppend).ok());
  r = Lb(3, 1, false, true);
  ASSERT_TRUE(LBRowRW(r, lb, kLBAppend).ok());
  r = Lb(2, 2, true, false);
  ASSERT_TRUE(LBRowRW(r, lb, kLBAppend).ok());
  EXPECT_EQ(lb.Position().value(), 0);  // appends do not move

  LBRow got;
  ASSERT_TRUE(LBRowRW(got, lb, kLBRead).ok());
  EXPECT_EQ(got, Lb(0, 0, false, true));

  // Mode n equal to the current row's own position: unchanged.
  ASSERT_TRUE(lb.MoveTo(2).ok());
  LBRow unused;
  // For a positive mode the values come from the table itself, so a default LBRow is passed and
  // its content does not matter.
  ASSERT_TRUE(LBRowRW(unused, lb, 2).ok());
  EXPECT_EQ(lb.Position().value(), 2);
  ASSERT_TRUE(LBRowRW(got, lb, kLBRead).ok());
  EXPECT_EQ(got, Lb(3, 1, false, true));

  // Mode n: the current row becomes a copy of row n; the position stays.
  ASSERT_TRUE(LBRowRW(unused, lb, 3).ok());
  // Row 3 was appended as (2, 2, true, false). The read below must return exactly that, although
  // the recordset still stands on row 2.
  EXPECT_EQ(lb.Position().value(), 2);
  ASSERT_TRUE(LBRowRW(got, lb, kLBRead).ok());
  EXPECT_EQ(got, Lb(2, 2, true, false));

  // Mode 0 rewrites the current row.
  r = Lb(4, 9, false, false);
  ASSERT_TRUE(LBRowRW(r, lb, kLBRewrite).ok());
  // This reads the table by SQL rather than through the recordset, so it shows that the rewrite
  // reached the database. Offset 2 in _ord order is position 2, and 9 is the new Dms.
  EXPECT_EQ(Scalar("SELECT \"Dms\" FROM \"LB(1)\" ORDER BY \"_ord\" LIMIT 1 OFFSET 2").asInt(), 9);

  // Mode n past the end fails, writes nothing and keeps the position.
  EXPECT_FALSE(LBRowRW(unused, lb, 9).ok());
  EXPECT_EQ(lb.Position().value(), 2);
  ASSERT_TRUE(LBRowRW(got, lb, kLBRead).ok());
  EXPECT_EQ(got, Lb(4, 9, false, false));
  // There is no mode below -2.
  EXPECT_FALSE(LBRowRW(r, lb, -3).ok());
}

// The result counts rows from 1 so that 0 can mean "no match", which is a success and not an
// error. It is therefore one more than the zero-based position used elsewhere.
TEST_F(Rows, FindRowByObjDms) {
  db::Recordset sel = Open("FcsObj");
  auto empty = FindRowByObjDms(sel, 2, 1);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, 0);

  const std::array<PointXY, 4> pt{};
  const std::array<float, 4> zp{};
  // Only Obj and Dms matter to the search, so the points stay zero. Lns numbers the rows 1 to 4
  // and tells the two (2, 5) rows apart afterwards.
  ASSERT_TRUE(AddFcsRow(sel, 3, 1, 1, 0, pt, zp).ok());
  ASSERT_TRUE(AddFcsRow(sel, 2, 5, 2, 0, pt, zp).ok());
  ASSERT_TRUE(AddFcsRow(sel, 2, 7, 3, 0, pt, zp).ok());
  ASSERT_TRUE(AddFcsRow(sel, 2, 5, 4, 0, pt, zp).ok());

  auto first = FindRowByObjDms(sel, 2, 5);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, 2);  // the first of two matches
  EXPECT_EQ(sel.Int16("Lns").value(), 2);  // left on the found row
  // A failed search leaves the recordset at its end, so a caller must reposition it before reading
  // a field.
  auto none = FindRowByObjDms(sel, 2, 6);  // Obj matches, Dms does not
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, 0);
  EXPECT_TRUE(sel.Eof());
}

// Rows go in one at a time through AddFcsRow and come back through FcsRowRead; CopyFcsRow then
// writes the same vector into another table, and the two tables are compared as text.
TEST_F(Rows, AddFcsRowWritesAllFourPointsAndCopyFcsRowTheSameBytes) {
  db::Recordset sel = Open("FcsObj");
  std::vector<FcsObjRow> rows(3);
  for (size_t k = 0; k < rows.size(); ++k) {
    FcsObjRow& row = rows[k];
    row.Obj = static_cast<int16_t>(6 - k);
    // The three rows get Dms 2, 3 and 32767, and the middle row gets Grp -32768, so both ends of
    // the 16-bit range pass through the database.
    row.Dms = k == 2 ? int16_t{32767} : static_cast<int16_t>(k + 2);
    row.Lns = static_cast<int16_t>(3 + k);
    row.Grp = k == 1 ? int16_t{-32768} : int16_t{0};
    for (int i = 0; i < 4; ++i) {
      // Values such as 0.1f have no exact binary form, so a detour through rounded text would show
      // up as a difference.
      row.P.Pt[i] = PtSet(0.1f * static_cast<float>(i + 1), -1.5f * static_cast<float>(i));
      row.P.Zp[i] = 100.0f + static_cast<float>(i);
    }
  }
  // These are float edge cases: a negative zero, a value near the largest float and, on the next
  // line, one so small that it is subnormal.
  rows[2].P.Pt[3] = PtSet(-0.0f, 3.0e38f);
  rows[2].P.Zp[0] = 1.0e-40f;
  for (const FcsObjRow& row : rows)
    ASSERT_TRUE(AddFcsRow(sel, row.Obj, row.Dms, row.Lns, row.Grp, row.P.Pt, row.P.Zp).ok());
  ASSERT_TRUE(sel.MoveFirst().ok());
  FcsObjRow back;
  ASSERT_TRUE(FcsRowRead(sel, back).ok());
  EXPECT_EQ(back, rows[0]);
  EXPECT_EQ(Scalar("SELECT count(*) FROM \"FcsObj\" WHERE \"Pt(4)_X\" IS NULL OR \"Zp(4)\" IS NULL").asInt(), 0);

  // The snapshot copy: the same rows in the same order, value for value of
  // the same type.
  ASSERT_TRUE(CopyFcsRow(work, "RetObj", rows).ok());
  // This turns a table into one string, writing the storage type and the literal value of each
  // column, so an Obj of 6 gives "integer6". An integer stored where a real is expected would
  // differ even if the numbers were equal.
  auto values = [&](const char* table) {
    std::string sql = "SELECT group_concat(v, ' ') FROM (SELECT ";
    std::string row = "typeof(\"Obj\") || quote(\"Obj\")";
    for (const char* c : {"Dms", "Lns", "Grp"}) row += db::Name(" || typeof(\"", c, "\") || quote(\"", c, "\")");
    for (int i = 1; i <= 4; ++i)
      for (const std::string c : {db::Name("Pt(", i, ")_X"), db::Name("Pt(", i, ")_Y"), db::Name("Zp(", i, ")")})
        row += " || ' ' || typeof(" + db::Quoted(c) + ") || quote(" + db::Quoted(c) + ")";
    // The inner ORDER BY feeds the rows to group_concat in row order, so a copy with the same rows
    // in another order does not match.
    return Scalar((sql + row + " AS v FROM " + db::Quoted(table) + " ORDER BY rowid)").c_str()).asText();
  };
  // Without this check two empty tables would compare equal and the next line would prove nothing.
  EXPECT_FALSE(values("FcsObj").isEmpty());
  EXPECT_EQ(values("RetObj"), values("FcsObj"));
  // Appended after what the table holds; nothing for no rows.
  ASSERT_TRUE(CopyFcsRow(work, "RetObj", std::span(rows).first(1)).ok());
  ASSERT_TRUE(CopyFcsRow(work, "RetObj", {}).ok());
  db::Recordset ret = Open("RetObj");
  ASSERT_TRUE(ret.MoveLast().ok());
  // Three rows, then one, then none make four, so the last position is 3.
  EXPECT_EQ(ret.Position().value(), 3);
  ASSERT_TRUE(FcsRowRead(ret, back).ok());
  EXPECT_EQ(back, rows[0]);
  EXPECT_FALSE(CopyFcsRow(work, "NoSuchTable", rows).ok());
}

TEST_F(Rows, RowCopyLoopUntilTheSourceEnds) {
  db::Recordset lb = Open("LB(1)");
  // Together with the row the table starts with, this makes the four rows that the loop counts.
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(lb.Append({{"Obj", 2}, {"Dms", i}, {"Dsp", true}}).ok());
  ASSERT_TRUE(work.Exec("CREATE TABLE \"LB(2)\" (\"_ord\" INTEGER PRIMARY KEY, \"Obj\" INT16, \"Dms\" INT16, "
                        "\"Fcs\" BOOL, \"Dsp\" BOOL)")
                  .ok());
  db::Recordset lb2 = Open("LB(2)");
  ASSERT_TRUE(lb.MoveFirst().ok());
  int n = 0;
  // The loop has no MoveNext: RowCopy appends the current row to the target and advances the
  // source. If it stopped advancing, this loop would not end.
  while (!lb.Eof()) {
    ASSERT_TRUE(RowCopy(lb, lb2).ok());
    ++n;
  }
  EXPECT_EQ(n, 4);
  EXPECT_EQ(lb2.RecordCount().value(), 4);
  ASSERT_TRUE(lb2.MoveLast().ok());
  EXPECT_EQ(lb2.Int16("Dms").value(), 3);
  EXPECT_FALSE(RowCopy(lb, lb2).ok());  // at the end
}

// RectFieldRW builds its column names from a prefix, here "Merge", and works on the current row.
// Its flag is true for writing, the reverse of the flag of FaceRowRW.
TEST_F(Rows, RectFieldRW) {
  db::Recordset layer = Open("Layer");
  ASSERT_TRUE(layer.MoveTo(1).ok());
  FrameRect r;
  ASSERT_TRUE(RectFieldRW(layer, "Merge", r, false).ok());
  EXPECT_EQ(r, (FrameRect{1, 2, 3, 4}));
  r = FrameRect{0.1f, 5, 6, 7};
  ASSERT_TRUE(RectFieldRW(layer, "Merge", r, true).ok());
  EXPECT_EQ(layer.Position().value(), 1);
  FrameRect back;
  ASSERT_TRUE(RectFieldRW(layer, "Merge", back, false).ok());
  EXPECT_EQ(back, r);
  EXPECT_FALSE(RectFieldRW(layer, "PRect_", back, false).ok());
  EXPECT_EQ(back, r);  // unchanged on failure
}

// FaceRowRW fills or reads a row that already exists, so two empty rows are appended first. Its
// flag is true for reading and false for writing.
TEST_F(Rows, FaceRowRWWritesRowsAppendedEmpty) {
  db::Recordset part = Open("Ly1Part");
  ASSERT_TRUE(part.Append({}).ok());
  ASSERT_TRUE(part.Append({}).ok());
  PartRow rows[2];
  for (int k = 0; k < 2; ++k) {
    rows[k].Dms = static_cast<int16_t>(k + 1);
    rows[k].Knd = k == 0 ? 5 : 7;
    for (int i = 0; i < 4; ++i) rows[k].DStyle[i] = static_cast<int16_t>(i + k);
    for (int i = 0; i < 5; ++i) {
      rows[k].Pt[i] = PtSet(1000.1f * static_cast<float>(i), 0.3f * static_cast<float>(k));
      rows[k].Zp[i] = 1.1f * static_cast<float>(i);
    }
    rows[k].a = Pt3Set(0, 0.6f, 0.8f);
    rows[k].d = -12.5f;
  }
  ASSERT_TRUE(part.MoveFirst().ok());
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(FaceRowRW(part, rows[k], false).ok());
    EXPECT_EQ(part.Position().value(), k);  // does not move
    // Moving on is the caller's task. Without this step the second write would overwrite the first
    // row.
    ASSERT_TRUE(part.MoveNext().ok());
  }
  ASSERT_TRUE(part.MoveFirst().ok());
  for (int k = 0; k < 2; ++k) {
    PartRow back;
    ASSERT_TRUE(FaceRowRW(part, back, true).ok());
    EXPECT_EQ(back, rows[k]);
    ASSERT_TRUE(part.MoveNext().ok());
  }
  PartRow bad;
  bad.DStyle[0] = 1;
  EXPECT_FALSE(FaceRowRW(part, bad, true).ok());  // at EOF
}

// SQLite itself ignores ASCII case in table names, so TableExists has to compare the stored
// spelling to tell "ly1part" from "Ly1Part".
TEST_F(Rows, TableExistsIsCaseSensitive) {
  EXPECT_TRUE(TableExists(work, "Ly1Part"));
  EXPECT_FALSE(TableExists(work, "ly1part"));
  EXPECT_FALSE(TableExists(work, "Ly2Part"));
}

TEST(RowsFont, LogFontToRec) {
  LogFontFields lf;
  // The explicit length of 10 keeps the zero byte and the text behind it in the array. The name
  // must end at that zero byte.
  lf.lfFaceName = QByteArray("Arial\0junk", 10);
  lf.lfHeight = -16;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  FontRec f;
  LogFontToRec(lf, 15.0f, f);
  EXPECT_EQ(f.Fn, QStringLiteral("Arial"));
  // Italic adds 1 and a weight of 700 adds 2, which makes 3. The cases below show that the weight
  // must be exactly 700: 600 gives 0, and 800 with italic gives only 1.
  EXPECT_EQ(f.Sty, 3);
  // 16 pixels at 15 twips are 240 twips, and with 20 twips to a point that is 12 points.
  EXPECT_EQ(f.Sz, 12.0f);
  EXPECT_FALSE(f.Scn);
  EXPECT_FALSE(f.Sud);

  lf.lfItalic = 0;
  lf.lfWeight = 600;
  LogFontToRec(lf, 15.0f, f);
  EXPECT_EQ(f.Sty, 0);
  lf.lfWeight = 800;
  lf.lfItalic = 1;
  lf.lfStrikeOut = 1;
  lf.lfUnderline = 1;
  LogFontToRec(lf, 15.0f, f);
  EXPECT_EQ(f.Sty, 1);
  EXPECT_TRUE(f.Scn);
  EXPECT_TRUE(f.Sud);
  lf.lfUnderline = 2;  // only exactly 1 counts
  LogFontToRec(lf, 15.0f, f);
  EXPECT_FALSE(f.Sud);

  lf.lfHeight = 16;  // |lfHeight|
  // This overload takes the factor from shared conversion state that the test does not set, so the
  // result also depends on that state still holding 15.
  LogFontToRec(lf, f);  // the conversion state's 15 twips per pixel
  EXPECT_EQ(f.Sz, 12.0f);

  // The face name in the platform's code page.
  lf.lfFaceName = QByteArray("\x82\x6c\x82\x72 \x96\xbe\x92\xa9\0", 10);
  LogFontToRec(lf, 15.0f, f);
  EXPECT_EQ(f.Fn, QStringLiteral("ＭＳ 明朝"));
}

TEST(RowsFont, FontRecSet) {
  FontRec f;
  // The two flags differ on purpose, so exchanging strikeout and underline would be noticed.
  FontRecSet(QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 2, true, false, f);
  EXPECT_EQ(f, (FontRec{QStringLiteral("ＭＳ Ｐゴシック"), 10.5f, 2, true, false}));
}

}  // namespace
}  // namespace hgn

namespace hgn {
namespace {

// The real templates built from data/*.sql, when this build has them: every
// kind table takes a new object from row 0, goes to the copy store by
// position and comes back.
TEST(RowsDataFiles, KindRowsThroughTheCopyStore) {
  const QString std_ = db::DataFilePath(QStringLiteral("HGNstd.dat"));
  const QString copy = db::DataFilePath(QStringLiteral("HGNcopy.dat"));
  // The data files are optional for a build, so their absence skips the test instead of failing
  // it.
  if (!QFileInfo::exists(std_) || !QFileInfo::exists(copy)) GTEST_SKIP() << "no data files";
  auto work = db::Database::CopyOfTemplate(std_);
  ASSERT_TRUE(work.ok()) << work.message().toStdString();
  auto store = db::Database::CopyOfTemplate(copy, QStringLiteral("twc"));
  ASSERT_TRUE(store.ok()) << store.message().toStdString();
  for (const char* kind : {"Compas", "Line", "Arc", "Path", "Plot", "Road", "Plane", "Solid", "Marker", "Table",
                           "Picture"}) {
    SCOPED_TRACE(kind);
    auto k = work->OpenTable(kind);
    ASSERT_TRUE(k.ok()) << k.message().toStdString();
    EXPECT_EQ(k->RecordCount().value(), 1);
    auto id = ObjRowDuplicate(*k, 2, 0, 0);
    ASSERT_TRUE(id.ok()) << id.message().toStdString();
    EXPECT_EQ(*id, 1);
    // ObjIndex 1 marks this second object; the check on the store's first row uses it to recognise
    // the object.
    auto id2 = ObjRowDuplicate(*k, 2, 1, 1);
    ASSERT_TRUE(id2.ok()) << id2.message().toStdString();
    EXPECT_EQ(*id2, 2);
    // Copy object 2, then object 1, into the store: copy order is kept.
    auto s = store->OpenTable(kind);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    EXPECT_EQ(s->FieldCount(), k->FieldCount());
    ASSERT_TRUE(k->MoveTo(2).ok());
    // RowCopy leaves id as it was in the drawing, so the store's first row holds 2. Only
    // ObjRowImport renumbers.
    ASSERT_TRUE(RowCopy(*k, *s).ok());
    ASSERT_TRUE(k->MoveTo(1).ok());
    ASSERT_TRUE(RowCopy(*k, *s).ok());
    ASSERT_TRUE(s->MoveFirst().ok());
    EXPECT_EQ(s->Int16("id").value(), 2);
    EXPECT_EQ(s->Int16("ObjIndex").value(), 1);
    // Paste both back as objects 3 and 4 of layer 5.
    ASSERT_TRUE(ObjRowImport(*s, *k, 3, 0, 5, true).ok());
    ASSERT_TRUE(ObjRowImport(*s, *k, 4, 0, 5, true).ok());
    // The store held exactly the two copied rows, so two imports use it up.
    EXPECT_TRUE(s->Eof());
    ASSERT_TRUE(k->MoveTo(3).ok());
    EXPECT_EQ(k->Int16("id").value(), 3);
    EXPECT_EQ(k->Int16("LayerNo").value(), 5);
  }
}

}  // namespace
}  // namespace hgn
