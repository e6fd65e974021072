-- Value lists of the coded properties and the names of the edit operations
-- (HGNlst.dat). The text of code n of a list is "head" of the list's row at
-- position n, so the rows of each list stand in code order ("_ord" = code).

-- EavesHeight: eaves-height class of the regulated buildings
CREATE TABLE "EVSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "EVSTR" VALUES
  (0, '軒高7m超又は地階を除く階数3以上'),
  (1, '高さ10m超');

-- UseZoning: use zoning of the site
CREATE TABLE "UZSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "UZSTR" VALUES
  (0, '第一種低層住居専用地域'),
  (1, '第二種低層住居専用地域'),
  (2, '第一種中高層住居専用地域'),
  (3, '第二種中高層住居専用地域'),
  (4, '第一種住居地域'),
  (5, '第二種住居地域'),
  (6, '準住居地域'),
  (7, '近隣商業地域'),
  (8, '準工業地域'),
  (9, '用途地域の指定のない区域');

-- PaperForm: paper orientation; the printer's orientation is the code + 1
CREATE TABLE "LASTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LASTR" VALUES
  (0, '縦'),
  (1, '横');

-- PaperSize: entry of the paper table
CREATE TABLE "PSSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "PSSTR" VALUES
  (0, 'A0'),
  (1, 'A1'),
  (2, 'A2'),
  (3, 'A3'),
  (4, 'A4'),
  (5, 'A5'),
  (6, 'A6');

-- Calculation: fineness of the equal-time shadow computation
CREATE TABLE "LZSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LZSTR" VALUES
  (0, '粗（2分刻み）'),
  (1, '標準（1分刻み）'),
  (2, '精密（30秒刻み）');

-- Declination: the day of the shadow computation
CREATE TABLE "DCSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "DCSTR" VALUES
  (0, '冬至'),
  (1, '春秋分'),
  (2, '夏至');

-- Interval: which equal-time shadow lines are drawn
CREATE TABLE "TVSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "TVSTR" VALUES
  (0, '規制時間のみ'),
  (1, '1時間ごと'),
  (2, '30分ごと');

-- MeasureLevel: height of the measurement plane above the average ground level
CREATE TABLE "MLSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "MLSTR" VALUES
  (0, '1.5m'),
  (1, '4m'),
  (2, '6.5m');

-- Restriction(10m): hours of shadow allowed beyond the 10 m line
CREATE TABLE "L1STR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "L1STR" VALUES
  (0, '2時間'),
  (1, '2.5時間'),
  (2, '3時間');

-- Restriction(5m): hours of shadow allowed between the 5 m and 10 m lines
CREATE TABLE "L5STR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "L5STR" VALUES
  (0, '3時間'),
  (1, '4時間'),
  (2, '5時間');

-- Alignment: where the text stands along a line or arc
CREATE TABLE "LGSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LGSTR" VALUES
  (0, '左揃え'),
  (1, '中央揃え'),
  (2, '右揃え');

-- PathRoute: direction in which a path runs through an arc
CREATE TABLE "LHSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LHSTR" VALUES
  (0, '順方向（始点→終点）'),
  (1, '逆方向（終点→始点）');

-- BorderStyle: line styles; 0 draws no line
CREATE TABLE "LSSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LSSTR" VALUES
  (0, 'なし'),
  (1, '実線'),
  (2, '破線'),
  (3, '点線'),
  (4, '一点鎖線'),
  (5, '二点鎖線');

-- EdgeStyle(1), EdgeStyle(2): end marks; 9 and 10 show the caption at the end
CREATE TABLE "LESTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LESTR" VALUES
  (0, 'なし'),
  (1, '黒丸'),
  (2, '白丸'),
  (3, '矢印'),
  (4, '白抜き矢印'),
  (5, '塗りつぶし矢印'),
  (6, '片矢印'),
  (7, '白抜き片矢印'),
  (8, '塗りつぶし片矢印'),
  (9, '文字（白地）'),
  (10, '文字（丸囲み）');

-- DispSide: side of the text (line: right, on, left; arc: outside, on, inside)
CREATE TABLE "LDSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LDSTR" VALUES
  (0, '右側（外側）'),
  (1, '線上'),
  (2, '左側（内側）');

-- DispData: the datum a line shows after its caption
CREATE TABLE "LPSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LPSTR" VALUES
  (0, 'なし'),
  (1, '所在地'),
  (2, '角度'),
  (3, '会社名'),
  (4, '日影時期'),
  (5, '設計者'),
  (6, '作成日'),
  (7, '図面名称'),
  (8, '図面番号'),
  (9, '経度'),
  (10, '規制対象建築物'),
  (11, '等時間日影線の間隔'),
  (12, '長さ'),
  (13, '測定面の高さ'),
  (14, '緯度'),
  (15, '観測日時'),
  (16, 'プロジェクト名'),
  (17, 'プロジェクト番号'),
  (18, '10mラインの規制時間'),
  (19, '5mラインの規制時間'),
  (20, '縮尺'),
  (21, '用途地域');

-- Form: how the text is written against its line or arc
CREATE TABLE "LMSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LMSTR" VALUES
  (0, '沿って横書き'),
  (1, '沿って縦書き'),
  (2, '直交して横書き'),
  (3, '直交して縦書き');

-- BackStyle: back of a fill or a text
CREATE TABLE "LBSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LBSTR" VALUES
  (0, '透明'),
  (1, '不透明');

-- CornerStyle: corners between the member lines of a path
CREATE TABLE "LCSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LCSTR" VALUES
  (0, 'なし'),
  (1, '面取り'),
  (2, '丸め');

-- FillStyle: 0 no pattern, 1 to 19 the fill patterns
CREATE TABLE "LFSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LFSTR" VALUES
  (0, 'なし'),
  (1, '横線'),
  (2, '縦線'),
  (3, '右下がり斜線'),
  (4, '左下がり斜線'),
  (5, '格子'),
  (6, '斜め格子'),
  (7, '3本組斜線'),
  (8, '2本組斜線'),
  (9, '斜線と破線（右下がり）'),
  (10, '斜線と破線（左下がり）'),
  (11, 'れんが（横）'),
  (12, 'れんが（縦）'),
  (13, 'はしご（右下がり）'),
  (14, 'はしご（左下がり）'),
  (15, '網代'),
  (16, '杉綾'),
  (17, '草地'),
  (18, '波形'),
  (19, '砂目');

-- Caption(1) to Caption(3): caption of an outer side of a site triangle
CREATE TABLE "LKSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LKSTR" VALUES
  (0, 'なし'),
  (1, '隣地境界線'),
  (2, '道路境界線'),
  (3, '水路境界線');

-- DispStyle: design of a compass
CREATE TABLE "LTSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LTSTR" VALUES
  (0, '矢印'),
  (1, '十字'),
  (2, '線矢印'),
  (3, '日影方位');

-- Indication: caption drawn beyond the north tip of a compass
CREATE TABLE "LISTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LISTR" VALUES
  (0, 'なし'),
  (1, 'N'),
  (2, '真北'),
  (3, '北'),
  (4, 'TN');

-- DispForm: mark of a measurement point
CREATE TABLE "LVSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LVSTR" VALUES
  (0, '白丸'),
  (1, '黒丸'),
  (2, '白四角'),
  (3, '黒四角'),
  (4, '白三角'),
  (5, '黒三角');

-- DispPosition: where the caption of a measurement point stands
CREATE TABLE "DPSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "DPSTR" VALUES
  (0, '上'),
  (1, '下'),
  (2, '右'),
  (3, '左'),
  (4, '右上'),
  (5, '左上'),
  (6, '右下'),
  (7, '左下');

-- Position: placement of a table or picture on the sheet
CREATE TABLE "TPSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "TPSTR" VALUES
  (0, '任意'),
  (1, '左上'),
  (2, '上中央'),
  (3, '右上'),
  (4, '左中央'),
  (5, '中央'),
  (6, '右中央'),
  (7, '左下'),
  (8, '下中央'),
  (9, '右下');

-- Kind: contents of a report table
CREATE TABLE "LWSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LWSTR" VALUES
  (0, '敷地面積表'),
  (1, '平均地盤面算定表'),
  (2, '平均地盤面算定図'),
  (3, '測定点日影時間表');

-- Disp: shown or not
CREATE TABLE "LQSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "LQSTR" VALUES
  (0, '表示'),
  (1, '非表示');

-- Restriction: the limit that judges a measurement point
CREATE TABLE "MKSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "MKSTR" VALUES
  (0, '規制対象外'),
  (1, '5mライン'),
  (2, '10mライン');

-- Zoom: the zoom steps, in the order of the zoom options
CREATE TABLE "ZMSTR" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "ZMSTR" VALUES
  (0, '全体表示'),
  (1, '25 %'),
  (2, '50 %'),
  (3, '75 %'),
  (4, '100 %'),
  (5, '200 %'),
  (6, '400 %'),
  (7, '指定');

-- names of the edit operations, row r for undo and repeat code r
CREATE TABLE "ECom" ("_ord" INTEGER PRIMARY KEY, "head" TEXT);
INSERT INTO "ECom" VALUES
  (0, '作図'),
  (1, '切り取り'),
  (2, 'ｺﾋﾟｰ'),
  (3, '貼り付け'),
  (4, '条件付き貼り付け'),
  (5, '削除'),
  (6, 'すべて選択'),
  (7, '変形'),
  (8, '移動'),
  (9, '反転'),
  (10, 'ﾊﾟｽ登録'),
  (11, 'ﾊﾟｽ解除'),
  (12, '立体登録'),
  (13, '立体解除');
