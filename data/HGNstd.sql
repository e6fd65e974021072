-- Template of a drawing window's working database (HGNstd.dat).
--
-- Every table of a new working database with its rows: the project, shade and
-- layer settings, the eleven kind tables with their template row 0, the layer
-- object lists LB(1) to LB(10) with their row 0, the empty selection and undo
-- tables and the selection copies of the measurement lines.
--
-- Column order is the field order of the project-file records; whole rows are
-- copied column by column by position, so never reorder a column.
-- Kind tables: "id" is the row's position (row 0 is the template row).
-- Every other table: "_ord" keeps the append order and is hidden by the access
-- layer. No defaults and no triggers: every row holds all its values.
-- Types: INT16, INT32, SINGLE, DOUBLE, BOOL (-1/0), DATE (OLE date), TEXT, BLOB.

-- The project's description, print range and paper (one row).
-- Paper A3 (PaperSize 3) landscape (PaperForm 1); zoning and eaves class
-- as for a 第一種中高層住居専用地域 (UseZoning 2, EavesHeight 1).
CREATE TABLE "Project" (
  "_ord" INTEGER PRIMARY KEY,
  "FileName" TEXT,
  "Address" TEXT,
  "Company" TEXT,
  "Desighner" TEXT,
  "DrawDate" DATE,
  "EavesHeight" INT16,
  "PaperForm" INT16,
  "PaperSize" INT16,
  "ProjectName" TEXT,
  "ProjectNo" TEXT,
  "UseZoning" INT16,
  "SetBack" INT16,
  "PrnArea" INT16,
  "PrnStr" TEXT
);
INSERT INTO "Project" VALUES (
  0,         -- _ord
  'Project', -- FileName
  '',        -- Address
  '',        -- Company
  '',        -- Desighner
  45647.0,   -- DrawDate
  1,         -- EavesHeight
  1,         -- PaperForm
  3,         -- PaperSize
  '',        -- ProjectName
  '',        -- ProjectNo
  2,         -- UseZoning
  0,         -- SetBack
  0,         -- PrnArea
  ''         -- PrnStr
);

-- Parameters of the shadow computation (one row): winter solstice, Tokyo,
-- measurement plane 4 m (MsLevel 1), limits 3 h at 5 m and 2 h at 10 m.
CREATE TABLE "Shade" (
  "_ord" INTEGER PRIMARY KEY,
  "Declination" INT16,
  "Latitude" SINGLE,
  "Longitude" SINGLE,
  "MsLevel" INT16,
  "ObservedTime" DATE,
  "Restriction1" INT16,
  "Restriction5" INT16
);
INSERT INTO "Shade" VALUES (
  0,       -- _ord
  0,       -- Declination
  35.68,   -- Latitude
  139.77,  -- Longitude
  1,       -- MsLevel
  45647.5, -- ObservedTime
  0,       -- Restriction1
  0        -- Restriction5
);

-- Ten layers; row k-1 describes layer k. Scale 1/100 on A3 landscape with
-- the origin at the centre of the sheet; every result still to be computed.
-- A layer's own DispLayer flag is set so that changes of a project value
-- reach the lines of the layer itself that show it.
CREATE TABLE "Layer" (
  "_ord" INTEGER PRIMARY KEY,
  "LayerName" TEXT,
  "Azimuth" SINGLE,
  "DispLayer(1)" BOOL,
  "DispLayer(2)" BOOL,
  "DispLayer(3)" BOOL,
  "DispLayer(4)" BOOL,
  "DispLayer(5)" BOOL,
  "DispLayer(6)" BOOL,
  "DispLayer(7)" BOOL,
  "DispLayer(8)" BOOL,
  "DispLayer(9)" BOOL,
  "DispLayer(10)" BOOL,
  "DrawingName" TEXT,
  "DrawingNo" TEXT,
  "MergeLeft" SINGLE,
  "MergeTop" SINGLE,
  "MergeRight" SINGLE,
  "MergeBottom" SINGLE,
  "OriginCenter" BOOL,
  "OriginLeft" SINGLE,
  "OriginTop" SINGLE,
  "OriginVisible" BOOL,
  "LayerScale" INT16,
  "LayerZoom" INT16,
  "Sy6" INT16,
  "Zm7" INT16,
  "ZuLeft" INT16,
  "ZuTop" INT16,
  "NowObj" INT16,
  "NowLB" INT16,
  "NowEdg" INT16,
  "Zf" BOOL,
  "GL" SINGLE,
  "MLCng" BOOL,
  "SLCng" BOOL,
  "TLCng" BOOL,
  "PTCng" BOOL,
  "GLCng" BOOL,
  "BMLDsp" BOOL,
  "MSLDsp" BOOL,
  "MTLDsp" BOOL,
  "CanDsp" BOOL,
  "GpDsp" BOOL,
  "PSzDsp" BOOL,
  "Calculation" INT16,
  "MsInterval" INT16,
  "Zp(1)_X" SINGLE,
  "Zp(1)_Y" SINGLE,
  "Zp(2)_X" SINGLE,
  "Zp(2)_Y" SINGLE
);
-- layer 1
INSERT INTO "Layer" VALUES (
  0,      -- _ord
  'ﾚｲﾔ1', -- LayerName
  0.0,    -- Azimuth
  -1,     -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 2
INSERT INTO "Layer" VALUES (
  1,      -- _ord
  'ﾚｲﾔ2', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  -1,     -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 3
INSERT INTO "Layer" VALUES (
  2,      -- _ord
  'ﾚｲﾔ3', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  -1,     -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 4
INSERT INTO "Layer" VALUES (
  3,      -- _ord
  'ﾚｲﾔ4', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  -1,     -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 5
INSERT INTO "Layer" VALUES (
  4,      -- _ord
  'ﾚｲﾔ5', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  -1,     -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 6
INSERT INTO "Layer" VALUES (
  5,      -- _ord
  'ﾚｲﾔ6', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  -1,     -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 7
INSERT INTO "Layer" VALUES (
  6,      -- _ord
  'ﾚｲﾔ7', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  -1,     -- DispLayer(7)
  0,      -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 8
INSERT INTO "Layer" VALUES (
  7,      -- _ord
  'ﾚｲﾔ8', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  -1,     -- DispLayer(8)
  0,      -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 9
INSERT INTO "Layer" VALUES (
  8,      -- _ord
  'ﾚｲﾔ9', -- LayerName
  0.0,    -- Azimuth
  0,      -- DispLayer(1)
  0,      -- DispLayer(2)
  0,      -- DispLayer(3)
  0,      -- DispLayer(4)
  0,      -- DispLayer(5)
  0,      -- DispLayer(6)
  0,      -- DispLayer(7)
  0,      -- DispLayer(8)
  -1,     -- DispLayer(9)
  0,      -- DispLayer(10)
  '',     -- DrawingName
  '',     -- DrawingNo
  20.0,   -- MergeLeft
  10.0,   -- MergeTop
  10.0,   -- MergeRight
  10.0,   -- MergeBottom
  -1,     -- OriginCenter
  210.0,  -- OriginLeft
  148.5,  -- OriginTop
  -1,     -- OriginVisible
  100,    -- LayerScale
  0,      -- LayerZoom
  300,    -- Sy6
  100,    -- Zm7
  0,      -- ZuLeft
  0,      -- ZuTop
  0,      -- NowObj
  0,      -- NowLB
  0,      -- NowEdg
  0,      -- Zf
  0.0,    -- GL
  -1,     -- MLCng
  -1,     -- SLCng
  -1,     -- TLCng
  -1,     -- PTCng
  -1,     -- GLCng
  0,      -- BMLDsp
  0,      -- MSLDsp
  0,      -- MTLDsp
  0,      -- CanDsp
  0,      -- GpDsp
  0,      -- PSzDsp
  1,      -- Calculation
  0,      -- MsInterval
  0.0,    -- Zp(1)_X
  0.0,    -- Zp(1)_Y
  0.0,    -- Zp(2)_X
  0.0     -- Zp(2)_Y
);
-- layer 10
INSERT INTO "Layer" VALUES (
  9,       -- _ord
  'ﾚｲﾔ10', -- LayerName
  0.0,     -- Azimuth
  0,       -- DispLayer(1)
  0,       -- DispLayer(2)
  0,       -- DispLayer(3)
  0,       -- DispLayer(4)
  0,       -- DispLayer(5)
  0,       -- DispLayer(6)
  0,       -- DispLayer(7)
  0,       -- DispLayer(8)
  0,       -- DispLayer(9)
  -1,      -- DispLayer(10)
  '',      -- DrawingName
  '',      -- DrawingNo
  20.0,    -- MergeLeft
  10.0,    -- MergeTop
  10.0,    -- MergeRight
  10.0,    -- MergeBottom
  -1,      -- OriginCenter
  210.0,   -- OriginLeft
  148.5,   -- OriginTop
  -1,      -- OriginVisible
  100,     -- LayerScale
  0,       -- LayerZoom
  300,     -- Sy6
  100,     -- Zm7
  0,       -- ZuLeft
  0,       -- ZuTop
  0,       -- NowObj
  0,       -- NowLB
  0,       -- NowEdg
  0,       -- Zf
  0.0,     -- GL
  -1,      -- MLCng
  -1,      -- SLCng
  -1,      -- TLCng
  -1,      -- PTCng
  -1,      -- GLCng
  0,       -- BMLDsp
  0,       -- MSLDsp
  0,       -- MTLDsp
  0,       -- CanDsp
  0,       -- GpDsp
  0,       -- PSzDsp
  1,       -- Calculation
  0,       -- MsInterval
  0.0,     -- Zp(1)_X
  0.0,     -- Zp(1)_Y
  0.0,     -- Zp(2)_X
  0.0      -- Zp(2)_Y
);

-- Kind tables. Row 0 is the template row: the attributes a new object of
-- the kind takes, and the name it gets. Disp is True there because a new
-- object is a copy of it; LayerNo 0 keeps it out of every layer's scans.

-- Compas, kind 1: north arrow; CLeng and Pt in paper millimetres.
CREATE TABLE "Compas" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "CColor" INT32,
  "Pt_X" SINGLE,
  "Pt_Y" SINGLE,
  "CStyle" INT16,
  "Fn" TEXT,
  "Sz" SINGLE,
  "Sty" INT16,
  "Scn" BOOL,
  "Sud" BOOL,
  "CFColor" INT32,
  "CBColor" INT32,
  "CBStyle" INT16,
  "ObjIndex" INT16,
  "Cap" INT16,
  "CLeng" SINGLE,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Compas" VALUES (
  0,                 -- id
  '方位',            -- ObjName
  0,                 -- CColor
  0.0,               -- Pt_X
  0.0,               -- Pt_Y
  0,                 -- CStyle
  'ＭＳ Ｐゴシック', -- Fn
  10.5,              -- Sz
  0,                 -- Sty
  0,                 -- Scn
  0,                 -- Sud
  0,                 -- CFColor
  16777215,          -- CBColor
  0,                 -- CBStyle
  0,                 -- ObjIndex
  1,                 -- Cap
  15.0,              -- CLeng
  0,                 -- LayerNo
  -1                 -- Disp
);

-- Line, kind 2: straight segment with its caption or datum.
CREATE TABLE "Line" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "LAlign" INT16,
  "ESz" SINGLE,
  "LBColor" INT32,
  "LBStyle" INT16,
  "LColor" INT32,
  "LStyle" INT16,
  "BWidth" INT16,
  "Cap" TEXT,
  "LData" INT16,
  "LSide" INT16,
  "Edge(1)" INT16,
  "Edge(2)" INT16,
  "Fn" TEXT,
  "Sz" SINGLE,
  "Sty" INT16,
  "Scn" BOOL,
  "Sud" BOOL,
  "LFColor" INT32,
  "LForm" INT16,
  "ObjIndex" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "TFlag" BOOL,
  "Wt(1)_X" SINGLE,
  "Wt(1)_Y" SINGLE,
  "Wt(2)_X" SINGLE,
  "Wt(2)_Y" SINGLE,
  "Wt(3)_X" SINGLE,
  "Wt(3)_Y" SINGLE,
  "Wt(4)_X" SINGLE,
  "Wt(4)_Y" SINGLE,
  "Grp" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Line" VALUES (
  0,                 -- id
  '直線',            -- ObjName
  1,                 -- LAlign
  3.0,               -- ESz
  16777215,          -- LBColor
  0,                 -- LBStyle
  0,                 -- LColor
  1,                 -- LStyle
  1,                 -- BWidth
  '',                -- Cap
  0,                 -- LData
  0,                 -- LSide
  0,                 -- Edge(1)
  0,                 -- Edge(2)
  'ＭＳ Ｐゴシック', -- Fn
  10.5,              -- Sz
  0,                 -- Sty
  0,                 -- Scn
  0,                 -- Sud
  0,                 -- LFColor
  0,                 -- LForm
  0,                 -- ObjIndex
  0.0,               -- Pt(1)_X
  0.0,               -- Pt(1)_Y
  0.0,               -- Pt(2)_X
  0.0,               -- Pt(2)_Y
  0,                 -- TFlag
  0.0,               -- Wt(1)_X
  0.0,               -- Wt(1)_Y
  0.0,               -- Wt(2)_X
  0.0,               -- Wt(2)_Y
  0.0,               -- Wt(3)_X
  0.0,               -- Wt(3)_Y
  0.0,               -- Wt(4)_X
  0.0,               -- Wt(4)_Y
  0,                 -- Grp
  0,                 -- LayerNo
  -1                 -- Disp
);

-- Arc, kind 3: elliptical arc with its caption; At(4) holds the axis ratio.
CREATE TABLE "Arc" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "ALign" INT16,
  "At(1)_X" SINGLE,
  "At(1)_Y" SINGLE,
  "At(2)_X" SINGLE,
  "At(2)_Y" SINGLE,
  "At(3)_X" SINGLE,
  "At(3)_Y" SINGLE,
  "At(4)_X" SINGLE,
  "At(4)_Y" SINGLE,
  "AngDisp" BOOL,
  "RadDisp" BOOL,
  "ESz" SINGLE,
  "ABColor" INT32,
  "ABStyle" INT16,
  "AColor" INT32,
  "AStyle" INT16,
  "BWidth" INT16,
  "Cap" TEXT,
  "ARever" BOOL,
  "ASide" INT16,
  "Edge(1)" INT16,
  "Edge(2)" INT16,
  "Fn" TEXT,
  "Sz" SINGLE,
  "Sty" INT16,
  "Scn" BOOL,
  "Sud" BOOL,
  "AFColor" INT32,
  "AForm" INT16,
  "ObjIndex" INT16,
  "PathRoute" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "TFlag" BOOL,
  "Wt(1)_X" SINGLE,
  "Wt(1)_Y" SINGLE,
  "Wt(2)_X" SINGLE,
  "Wt(2)_Y" SINGLE,
  "Wt(3)_X" SINGLE,
  "Wt(3)_Y" SINGLE,
  "Wt(4)_X" SINGLE,
  "Wt(4)_Y" SINGLE,
  "Grp" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Arc" VALUES (
  0,                 -- id
  '円弧',            -- ObjName
  1,                 -- ALign
  0.0,               -- At(1)_X
  0.0,               -- At(1)_Y
  0.0,               -- At(2)_X
  0.0,               -- At(2)_Y
  0.0,               -- At(3)_X
  0.0,               -- At(3)_Y
  1.0,               -- At(4)_X
  0.0,               -- At(4)_Y
  0,                 -- AngDisp
  0,                 -- RadDisp
  3.0,               -- ESz
  16777215,          -- ABColor
  0,                 -- ABStyle
  0,                 -- AColor
  1,                 -- AStyle
  1,                 -- BWidth
  '',                -- Cap
  0,                 -- ARever
  0,                 -- ASide
  0,                 -- Edge(1)
  0,                 -- Edge(2)
  'ＭＳ Ｐゴシック', -- Fn
  10.5,              -- Sz
  0,                 -- Sty
  0,                 -- Scn
  0,                 -- Sud
  0,                 -- AFColor
  0,                 -- AForm
  0,                 -- ObjIndex
  0,                 -- PathRoute
  0.0,               -- Pt(1)_X
  0.0,               -- Pt(1)_Y
  0.0,               -- Pt(2)_X
  0.0,               -- Pt(2)_Y
  0,                 -- TFlag
  0.0,               -- Wt(1)_X
  0.0,               -- Wt(1)_Y
  0.0,               -- Wt(2)_X
  0.0,               -- Wt(2)_Y
  0.0,               -- Wt(3)_X
  0.0,               -- Wt(3)_Y
  0.0,               -- Wt(4)_X
  0.0,               -- Wt(4)_Y
  0,                 -- Grp
  0,                 -- LayerNo
  -1                 -- Disp
);

-- Path, kind 4: chain of lines, arcs and paths; members in PList(id).
CREATE TABLE "Path" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "PBColor" INT32,
  "PBStyle" INT16,
  "PColor" INT32,
  "PStyle" INT16,
  "BWidth" INT16,
  "PRect_Left" SINGLE,
  "PRect_Top" SINGLE,
  "PRect_Right" SINGLE,
  "PRect_Bottom" SINGLE,
  "PCSz" SINGLE,
  "PCStyle" INT16,
  "PFColor" INT32,
  "PFStyle" INT16,
  "ObjIndex" INT16,
  "Grp" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Path" VALUES (
  0,        -- id
  'ﾊﾟｽ',    -- ObjName
  16777215, -- PBColor
  0,        -- PBStyle
  0,        -- PColor
  1,        -- PStyle
  1,        -- BWidth
  0.0,      -- PRect_Left
  0.0,      -- PRect_Top
  0.0,      -- PRect_Right
  0.0,      -- PRect_Bottom
  1000.0,   -- PCSz
  0,        -- PCStyle
  0,        -- PFColor
  0,        -- PFStyle
  0,        -- ObjIndex
  0,        -- Grp
  0,        -- LayerNo
  -1        -- Disp
);

-- Plot, kind 5: one triangle of the site; Zp(4) = first outer side, 4 for none.
CREATE TABLE "Plot" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "KBColor" INT32,
  "KBStyle" INT16,
  "KColor" INT32,
  "KStyle(1)" INT16,
  "KStyle(2)" INT16,
  "KStyle(3)" INT16,
  "KWidth(1)" INT16,
  "KWidth(2)" INT16,
  "KWidth(3)" INT16,
  "KCap(1)" INT16,
  "KCap(2)" INT16,
  "KCap(3)" INT16,
  "KFColor" INT32,
  "KFStyle" INT16,
  "Fn" TEXT,
  "Sz" SINGLE,
  "Sty" INT16,
  "Scn" BOOL,
  "Sud" BOOL,
  "KRColor" INT32,
  "PBColor" INT32,
  "PBStyle" INT16,
  "KHiDisp" BOOL,
  "ObjIndex" INT16,
  "Cap" TEXT,
  "KLabDisp" BOOL,
  "KSiDisp(1)" BOOL,
  "KSiDisp(2)" BOOL,
  "KSiDisp(3)" BOOL,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Pt(3)_X" SINGLE,
  "Pt(3)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Zp(2)" SINGLE,
  "Zp(3)" SINGLE,
  "Zp(4)" SINGLE,
  "a_X" SINGLE,
  "a_Y" SINGLE,
  "a_Z" SINGLE,
  "d" SINGLE,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Plot" VALUES (
  0,                 -- id
  '敷地',            -- ObjName
  16777215,          -- KBColor
  0,                 -- KBStyle
  0,                 -- KColor
  1,                 -- KStyle(1)
  1,                 -- KStyle(2)
  1,                 -- KStyle(3)
  1,                 -- KWidth(1)
  1,                 -- KWidth(2)
  1,                 -- KWidth(3)
  0,                 -- KCap(1)
  0,                 -- KCap(2)
  0,                 -- KCap(3)
  0,                 -- KFColor
  0,                 -- KFStyle
  'ＭＳ Ｐゴシック', -- Fn
  10.5,              -- Sz
  0,                 -- Sty
  0,                 -- Scn
  0,                 -- Sud
  0,                 -- KRColor
  16777215,          -- PBColor
  0,                 -- PBStyle
  0,                 -- KHiDisp
  0,                 -- ObjIndex
  '',                -- Cap
  0,                 -- KLabDisp
  0,                 -- KSiDisp(1)
  0,                 -- KSiDisp(2)
  0,                 -- KSiDisp(3)
  0.0,               -- Pt(1)_X
  0.0,               -- Pt(1)_Y
  0.0,               -- Pt(2)_X
  0.0,               -- Pt(2)_Y
  0.0,               -- Pt(3)_X
  0.0,               -- Pt(3)_Y
  0.0,               -- Zp(1)
  0.0,               -- Zp(2)
  0.0,               -- Zp(3)
  4.0,               -- Zp(4)
  0.0,               -- a_X
  0.0,               -- a_Y
  1.0,               -- a_Z
  0.0,               -- d
  0,                 -- LayerNo
  -1                 -- Disp
);

-- Road, kind 6: road along a side of the site; RRef_X = Plot row, RRef_Y = its side.
CREATE TABLE "Road" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "RColor" INT32,
  "RStyle" INT16,
  "BWidth" INT16,
  "RDist_X" SINGLE,
  "RDist_Y" SINGLE,
  "ObjIndex" INT16,
  "RRef_X" INT32,
  "RRef_Y" INT32,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Zp(2)" SINGLE,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Road" VALUES (
  0,      -- id
  '道路', -- ObjName
  0,      -- RColor
  1,      -- RStyle
  1,      -- BWidth
  0.0,    -- RDist_X
  0.0,    -- RDist_Y
  0,      -- ObjIndex
  0,      -- RRef_X
  0,      -- RRef_Y
  0.0,    -- Pt(1)_X
  0.0,    -- Pt(1)_Y
  0.0,    -- Pt(2)_X
  0.0,    -- Pt(2)_Y
  0.0,    -- Zp(1)
  0.0,    -- Zp(2)
  0,      -- LayerNo
  -1      -- Disp
);

-- Plane, kind 7: four-cornered building face; point 5 is its centre.
CREATE TABLE "Plane" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "BColor" INT32,
  "BStyle" INT16,
  "DColor" INT32,
  "DStyle" INT16,
  "BWidth" INT16,
  "FColor" INT32,
  "FStyle" INT16,
  "ObjIndex" INT16,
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
  "PRect_Left" SINGLE,
  "PRect_Top" SINGLE,
  "PRect_Right" SINGLE,
  "PRect_Bottom" SINGLE,
  "a_X" SINGLE,
  "a_Y" SINGLE,
  "a_Z" SINGLE,
  "d" SINGLE,
  "Grp" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Plane" VALUES (
  0,        -- id
  '平面',   -- ObjName
  16777215, -- BColor
  0,        -- BStyle
  0,        -- DColor
  1,        -- DStyle
  1,        -- BWidth
  0,        -- FColor
  0,        -- FStyle
  0,        -- ObjIndex
  0.0,      -- Pt(1)_X
  0.0,      -- Pt(1)_Y
  0.0,      -- Pt(2)_X
  0.0,      -- Pt(2)_Y
  0.0,      -- Pt(3)_X
  0.0,      -- Pt(3)_Y
  0.0,      -- Pt(4)_X
  0.0,      -- Pt(4)_Y
  0.0,      -- Pt(5)_X
  0.0,      -- Pt(5)_Y
  0.0,      -- Zp(1)
  0.0,      -- Zp(2)
  0.0,      -- Zp(3)
  0.0,      -- Zp(4)
  0.0,      -- Zp(5)
  0.0,      -- PRect_Left
  0.0,      -- PRect_Top
  0.0,      -- PRect_Right
  0.0,      -- PRect_Bottom
  0.0,      -- a_X
  0.0,      -- a_Y
  1.0,      -- a_Z
  0.0,      -- d
  0,        -- Grp
  0,        -- LayerNo
  -1        -- Disp
);

-- Solid, kind 8: group of planes and solids; members in SList(id).
CREATE TABLE "Solid" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "SBColor" INT32,
  "SBStyle" INT16,
  "SColor" INT32,
  "SStyle" INT16,
  "BWidth" INT16,
  "SRect_Left" SINGLE,
  "SRect_Top" SINGLE,
  "SRect_Right" SINGLE,
  "SRect_Bottom" SINGLE,
  "SRz(1)" SINGLE,
  "SRz(2)" SINGLE,
  "SFColor" INT32,
  "SFStyle" INT16,
  "ObjIndex" INT16,
  "Grp" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Solid" VALUES (
  0,        -- id
  '立体',   -- ObjName
  16777215, -- SBColor
  0,        -- SBStyle
  0,        -- SColor
  1,        -- SStyle
  1,        -- BWidth
  0.0,      -- SRect_Left
  0.0,      -- SRect_Top
  0.0,      -- SRect_Right
  0.0,      -- SRect_Bottom
  0.0,      -- SRz(1)
  0.0,      -- SRz(2)
  0,        -- SFColor
  0,        -- SFStyle
  0,        -- ObjIndex
  0,        -- Grp
  0,        -- LayerNo
  -1        -- Disp
);

-- Marker, kind 9: measurement point; mSz in points.
CREATE TABLE "Marker" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "DColor" INT32,
  "Cap" TEXT,
  "DForm" INT16,
  "DPos" INT16,
  "mSz" SINGLE,
  "Fn" TEXT,
  "Sz" SINGLE,
  "Sty" INT16,
  "Scn" BOOL,
  "Sud" BOOL,
  "FColor" INT32,
  "FBColor" INT32,
  "FBStyle" INT16,
  "ObjIndex" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Rst" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Marker" VALUES (
  0,                 -- id
  '測定点',          -- ObjName
  0,                 -- DColor
  '',                -- Cap
  1,                 -- DForm
  4,                 -- DPos
  3.0,               -- mSz
  'ＭＳ Ｐゴシック', -- Fn
  10.5,              -- Sz
  0,                 -- Sty
  0,                 -- Scn
  0,                 -- Sud
  0,                 -- FColor
  16777215,          -- FBColor
  0,                 -- FBStyle
  0,                 -- ObjIndex
  0.0,               -- Pt(1)_X
  0.0,               -- Pt(1)_Y
  0,                 -- Rst
  0,                 -- LayerNo
  -1                 -- Disp
);

-- Table, kind 10: report table; CRect in paper millimetres.
CREATE TABLE "Table" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "BColor" INT32,
  "BStyle" INT16,
  "DColor" INT32,
  "BWidth" INT16,
  "Pos" INT16,
  "Knd" INT16,
  "FColor" INT32,
  "Vsb" BOOL,
  "ObjIndex" INT16,
  "CRect_Left" SINGLE,
  "CRect_Top" SINGLE,
  "CRect_Right" SINGLE,
  "CRect_Bottom" SINGLE,
  "CData" INT16,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Table" VALUES (
  0,        -- id
  '図表',   -- ObjName
  16777215, -- BColor
  0,        -- BStyle
  0,        -- DColor
  1,        -- BWidth
  0,        -- Pos
  0,        -- Knd
  0,        -- FColor
  -1,       -- Vsb
  0,        -- ObjIndex
  0.0,      -- CRect_Left
  0.0,      -- CRect_Top
  0.0,      -- CRect_Right
  0.0,      -- CRect_Bottom
  0,        -- CData
  0,        -- LayerNo
  -1        -- Disp
);

-- Picture, kind 11: projected view of a layer; parts in Part(id), PRect in paper millimetres.
CREATE TABLE "Picture" (
  "id" INTEGER PRIMARY KEY,
  "ObjName" TEXT,
  "BStyle" INT16,
  "Cap" TEXT,
  "PData" INT16,
  "PRect_Left" SINGLE,
  "PRect_Top" SINGLE,
  "PRect_Right" SINGLE,
  "PRect_Bottom" SINGLE,
  "ObjIndex" INT16,
  "PRef" INT16,
  "PicScale" INT16,
  "PA_X" SINGLE,
  "PA_Y" SINGLE,
  "Pos" INT16,
  "Sy6" INT16,
  "HiDisp" BOOL,
  "LayerNo" INT16,
  "Disp" BOOL
);
INSERT INTO "Picture" VALUES (
  0,      -- id
  '図面', -- ObjName
  0,      -- BStyle
  '',     -- Cap
  0,      -- PData
  0.0,    -- PRect_Left
  0.0,    -- PRect_Top
  0.0,    -- PRect_Right
  0.0,    -- PRect_Bottom
  0,      -- ObjIndex
  0,      -- PRef
  100,    -- PicScale
  30.0,   -- PA_X
  0.0,    -- PA_Y
  0,      -- Pos
  300,    -- Sy6
  0,      -- HiDisp
  0,      -- LayerNo
  -1      -- Disp
);

-- Object lists of the ten layers, in drawing order. Row 0 stands for the
-- layer itself and is never drawn, saved or selected.
CREATE TABLE "LB(1)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(1)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(2)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(2)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(3)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(3)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(4)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(4)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(5)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(5)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(6)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(6)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(7)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(7)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(8)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(8)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(9)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(9)" VALUES (0, 0, 0, 0, 0);
CREATE TABLE "LB(10)" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Fcs" BOOL,
  "Dsp" BOOL
);
INSERT INTO "LB(10)" VALUES (0, 0, 0, 0, 0);

-- The selection, its undo snapshot and the redo snapshot of the grouping
-- commands; the same columns in the same order, since whole rows move
-- between them. Empty; never saved.
CREATE TABLE "FcsObj" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Lns" INT16,
  "Grp" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Zp(2)" SINGLE,
  "Pt(3)_X" SINGLE,
  "Pt(3)_Y" SINGLE,
  "Zp(3)" SINGLE,
  "Pt(4)_X" SINGLE,
  "Pt(4)_Y" SINGLE,
  "Zp(4)" SINGLE
);
CREATE TABLE "RetObj" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Lns" INT16,
  "Grp" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Zp(2)" SINGLE,
  "Pt(3)_X" SINGLE,
  "Pt(3)_Y" SINGLE,
  "Zp(3)" SINGLE,
  "Pt(4)_X" SINGLE,
  "Pt(4)_Y" SINGLE,
  "Zp(4)" SINGLE
);
CREATE TABLE "AnsObj" (
  "_ord" INTEGER PRIMARY KEY,
  "Obj" INT16,
  "Dms" INT16,
  "Lns" INT16,
  "Grp" INT16,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Zp(1)" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE,
  "Zp(2)" SINGLE,
  "Pt(3)_X" SINGLE,
  "Pt(3)_Y" SINGLE,
  "Zp(3)" SINGLE,
  "Pt(4)_X" SINGLE,
  "Pt(4)_Y" SINGLE,
  "Zp(4)" SINGLE
);

-- Copies of the current layer's boundary and measurement lines that move
-- with a selected site or road (Fcs...), and their undo copies (Ret...).
CREATE TABLE "FcsBL0" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "FcsML0" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "FcsML5" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "FcsML10" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "RetBL0" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "RetML0" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "RetML5" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
CREATE TABLE "RetML10" (
  "_ord" INTEGER PRIMARY KEY,
  "Pt(1)_X" SINGLE,
  "Pt(1)_Y" SINGLE,
  "Pt(2)_X" SINGLE,
  "Pt(2)_Y" SINGLE
);
