-- Templates of the tables that a drawing window creates while it is open
-- (HGNtype.dat). A new table takes the columns of its template, in order, and
-- none of its rows; every column accepts a row appended with no values.
-- "_ord" keeps the append order and is hidden by the access layer.

-- Segments: boundary, measurement, equal-time and time-shadow lines (Ly<n>...).
CREATE TABLE "Sen" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);

-- Points of a ground-level polygon (Ly<n>Gp<k>), millimetres.
CREATE TABLE "D3" (
  "_ord" INTEGER PRIMARY KEY,
  "X" SINGLE,
  "Y" SINGLE,
  "Z" SINGLE
);

-- Members of a path or solid (PList(k), SList(k)).
CREATE TABLE "List" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Disp" BOOL
);

-- Plan-view parts of a layer (Ly<n>Part) and parts of a picture (Part(k)).
CREATE TABLE "Part" (
  "_ord" INTEGER PRIMARY KEY,
  "Dms" INT16,
  "Knd" INT16,
  "DStyle(1)" INT16,
  "DStyle(2)" INT16,
  "DStyle(3)" INT16,
  "DStyle(4)" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Pt(3)_X" SINGLE,
  "Pt(3)_Y" SINGLE,
  "Pt(4)_X" SINGLE,
  "Pt(4)_Y" SINGLE,
  "Pt(5)_X" SINGLE,
  "Pt(5)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Zp(2)" SINGLE,
  "Zp(3)" SINGLE,
  "Zp(4)" SINGLE,
  "Zp(5)" SINGLE,
  "a_X" SINGLE,
  "a_Y" SINGLE,
  "a_Z" SINGLE,
  "d" SINGLE
);

-- Shadow intervals of a measurement point (mS(k)): minutes after 8:00.
CREATE TABLE "mS" (
  "_ord" INTEGER PRIMARY KEY,
  "X" INT16,
  "Y" INT16
);
