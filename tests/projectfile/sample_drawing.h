#pragma once
// A drawing with every kind, deleted rows, groups, roads on sites, markers
// with interval tables, pictures with parts and per-layer result tables.

#include "model/part_tables.h"
#include "pf_fixture.h"

namespace hgn::testing {

inline void AddPart(db::Database& db, const std::string& table, int dms, int knd, float x) {
  Exec(db, "INSERT INTO " + db::Quoted(table) +
               " (\"Dms\", \"Knd\", \"DStyle(1)\", \"DStyle(2)\", \"DStyle(3)\", \"DStyle(4)\", \"Pt(1)_X\", \"Pt(1)_Y\","
               " \"Pt(2)_X\", \"Pt(2)_Y\", \"Pt(3)_X\", \"Pt(3)_Y\", \"Pt(4)_X\", \"Pt(4)_Y\", \"Pt(5)_X\", \"Pt(5)_Y\","
               " \"Zp(1)\", \"Zp(2)\", \"Zp(3)\", \"Zp(4)\", \"Zp(5)\", \"a_X\", \"a_Y\", \"a_Z\", \"d\")"
               " VALUES (?1, ?2, 1, 2, 3, 0, ?3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 200, 300, 400, 500, 0, 0, 1, -1500)",
       {dms, knd, x});
}

inline void AddSegment(db::Database& db, const std::string& table, float x) {
  Exec(db, "INSERT INTO " + db::Quoted(table) + " (\"Pt(1)_X\", \"Pt(1)_Y\", \"Pt(2)_X\", \"Pt(2)_Y\") VALUES (?1, 2.5, ?2, -4.25)",
       {x, x + 1000.0f});
}

inline void AddGround(db::Database& db, const std::string& table, float z) {
  Exec(db, "INSERT INTO " + db::Quoted(table) + " (\"X\", \"Y\", \"Z\") VALUES (1.5, 2.5, ?1)", {z});
}

inline void BuildSampleDrawing(db::Database& db) {
  Exec(db, "UPDATE \"Project\" SET \"ProjectName\" = '集合住宅計画', \"Address\" = '東京都千代田区', \"Company\" = 'ﾃｽﾄ設計'");
  Exec(db, "UPDATE \"Shade\" SET \"Latitude\" = 35.5, \"Restriction5\" = 2");
  AddObject(db, "Compas", {{"ObjName", "方位"}, {"Cap", 2}, {"Pt_X", 120.5}});
  // Paths 1 and 3 live, 2 deleted; path 3 belongs to path 1.
  AddObject(db, "Path", {{"ObjName", "外形"}});
  AddObject(db, "Path", {{"Disp", false}});
  AddObject(db, "Path", {{"Grp", 1}, {"PCStyle", 2}, {"PCSz", 500.0}});
  // Lines: 2 deleted; 4 in the deleted path.
  AddObject(db, "Line", {{"Grp", 1}, {"Cap", "寸法"}, {"Pt(2)_X", 6000.0}, {"TFlag", true}});
  AddObject(db, "Line", {{"Disp", false}, {"Grp", 1}});
  AddObject(db, "Line", {{"Grp", 3}, {"Pt(1)_Y", -2500.25}});
  AddObject(db, "Line", {{"Grp", 2}, {"LayerNo", 2}});
  AddObject(db, "Arc", {{"Grp", 1}, {"At(4)_X", 0.5}, {"Cap", "R"}, {"AngDisp", true}});
  CreateFromType(db, "PList(1)", "List");
  AddMember(db, "PList(1)", 2, 1);
  AddMember(db, "PList(1)", 2, 2, false);
  AddMember(db, "PList(1)", 3, 1);
  AddMember(db, "PList(1)", 4, 3);
  CreateFromType(db, "PList(2)", "List");
  AddMember(db, "PList(2)", 2, 4);
  CreateFromType(db, "PList(3)", "List");
  AddMember(db, "PList(3)", 2, 3);
  // Sites 2 and 3 live; roads on sites 2, 1 (deleted) and 3.
  AddObject(db, "Plot", {{"Disp", false}});
  AddObject(db, "Plot", {{"Cap", "A"}, {"Pt(2)_X", 30000.0}, {"Zp(4)", 1.0}});
  AddObject(db, "Plot", {{"Cap", "B"}, {"Pt(3)_Y", 20000.0}, {"Zp(4)", 4.0}});
  AddObject(db, "Road", {{"RRef_X", 2}, {"RRef_Y", 1}, {"RDist_X", 6000.0}});
  AddObject(db, "Road", {{"RRef_X", 1}, {"RRef_Y", 2}});
  AddObject(db, "Road", {{"RRef_X", 3}, {"RRef_Y", 3}});
  AddObject(db, "Road", {{"RRef_X", -1}, {"RRef_Y", 3}});
  // Solids 1 and 2 (2 inside 1); planes 2 and 3 live, 1 deleted.
  AddObject(db, "Solid", {{"ObjName", "建物"}});
  AddObject(db, "Solid", {{"Grp", 1}, {"SRz(1)", 15000.0}});
  AddObject(db, "Plane", {{"Disp", false}});
  AddObject(db, "Plane", {{"Grp", 1}, {"Zp(1)", 15000.0}});
  AddObject(db, "Plane", {{"Grp", 2}, {"Zp(5)", 9000.0}});
  CreateFromType(db, "SList(1)", "List");
  AddMember(db, "SList(1)", 7, 2);
  AddMember(db, "SList(1)", 8, 2);
  AddMember(db, "SList(1)", 7, 1);
  CreateFromType(db, "SList(2)", "List");
  AddMember(db, "SList(2)", 7, 3);
  // Markers: 1 with intervals, 2 deleted, 3 with an empty table, 4 without.
  AddObject(db, "Marker", {{"Cap", "P1"}});
  AddObject(db, "Marker", {{"Disp", false}});
  AddObject(db, "Marker", {{"Cap", "P3"}, {"Rst", 1}});
  AddObject(db, "Marker", {{"Cap", "P4"}});
  for (int m : {1, 2, 3}) CreateFromType(db, db::Indexed("mS", m), "mS");
  Exec(db, "INSERT INTO \"mS(1)\" (\"X\", \"Y\") VALUES (0, 90), (300, 480)");
  Exec(db, "INSERT INTO \"mS(2)\" (\"X\", \"Y\") VALUES (10, 20)");
  AddObject(db, "Table", {{"Knd", 3}, {"CData", 2}});
  // Pictures: 1 deleted; 2 on plane 3.
  AddObject(db, "Picture", {{"Disp", false}});
  AddObject(db, "Picture", {{"PRef", 3}, {"Cap", "立面図"}, {"HiDisp", true}});
  CreateFromType(db, "Part(1)", "Part");
  CreateFromType(db, "Part(2)", "Part");
  AddPart(db, "Part(2)", 3, 5, 1.0f);
  AddPart(db, "Part(2)", 3, 7, 2.0f);
  AddPart(db, "Part(2)", 0, 12, 3.0f);
  // Layer lists: layer 1 shows lines 1 and 3 (line 2 hidden), paths, arcs,
  // sites, roads, the compass, markers, table, picture; layer 2 the building.
  AddListRow(db, 1, 1, 1);
  AddListRow(db, 1, 4, 1);
  AddListRow(db, 1, 2, 1, true, true);
  AddListRow(db, 1, 2, 2, false);
  AddListRow(db, 1, 2, 3);
  AddListRow(db, 1, 3, 1);
  AddListRow(db, 1, 4, 3);
  AddListRow(db, 1, 5, 2);
  AddListRow(db, 1, 5, 3);
  AddListRow(db, 1, 6, 1);
  AddListRow(db, 1, 6, 3);
  AddListRow(db, 1, 6, 4);
  AddListRow(db, 1, 9, 1);
  AddListRow(db, 1, 9, 3);
  AddListRow(db, 1, 9, 4);
  AddListRow(db, 1, 10, 1);
  AddListRow(db, 1, 11, 2);
  AddListRow(db, 2, 8, 1);
  AddListRow(db, 2, 7, 1, false);
  AddListRow(db, 2, 8, 2);
  AddListRow(db, 2, 7, 2);
  AddListRow(db, 2, 7, 3);
  AddListRow(db, 2, 2, 4);
  AddListRow(db, 3, 2, 2, false);
  // The current row of layer 1 is row 5 (line 3), the fourth shown row.
  Exec(db, "UPDATE \"Layer\" SET \"NowLB\" = 5 WHERE \"_ord\" = 0");
  Exec(db, "UPDATE \"Layer\" SET \"NowLB\" = 7, \"LayerName\" = '建物' WHERE \"_ord\" = 1");
  // Per-layer results.
  // The plan parts of the sites (layer 1) and of the building (layer 2), as
  // the program builds them, so that reading keeps them as they are.
  for (int16_t layer : {1, 2}) EXPECT_TRUE(BuildLayerParts(db, layer).ok());
  for (const char* t : {"Ly1Gp1", "Ly1Gp2", "Ly1Gp4"}) CreateFromType(db, t, "D3");
  AddGround(db, "Ly1Gp1", 100.0f);
  AddGround(db, "Ly1Gp1", 200.0f);
  AddGround(db, "Ly1Gp2", 300.0f);
  AddGround(db, "Ly1Gp4", 400.0f);
  for (const char* t : {"Ly1BL0", "Ly1ML5", "Ly1MTL3", "Ly1MTL4", "Ly2MSL16", "Ly10ML10"}) CreateFromType(db, t, "Sen");
  AddSegment(db, "Ly1BL0", 1.0f);
  AddSegment(db, "Ly1ML5", 2.0f);
  AddSegment(db, "Ly1MTL3", 3.0f);
  AddSegment(db, "Ly1MTL3", 4.0f);
  AddSegment(db, "Ly2MSL16", 5.0f);
  AddSegment(db, "Ly10ML10", 6.0f);
}

}  // namespace hgn::testing
