/*
 * Draws one fixed picture through an EmfDc and returns the bytes that Finish gives. The sheet's
 * frame and mapping go into the options before the device context is built, since the constructor
 * takes them. A selected pen, brush, clip or font stays in force until the next selection, so the
 * order of the blocks decides how each shape looks.
 */
#include "platform/emf_sample.h"

#include "platform/emf/emf_dc.h"
#include "platform/emf/metafile_sheet.h"

namespace emftest {

using namespace hgn;

QByteArray SamplePicture() {
  const emf::MetafileSheet sheet = emf::OrientSheet(210, 297, 0);
  emf::EmfOptions o;
  o.frame = sheet.frame;
  o.mapping = sheet.mapping;
  o.application = QStringLiteral("Hikagenomics");
  o.title = QStringLiteral("hikagenomics");
  emf::EmfDc dc(o);
  // A4 at 96 pixels per inch is about 794 by 1123 pixels.
  dc.SelectPen(gdi::SolidPen(1, 0));
  dc.MoveTo(40, 40);
  dc.LineTo(754, 40);
  dc.LineTo(754, 1083);
  dc.LineTo(40, 1083);
  dc.LineTo(40, 40);
  dc.SelectPen(gdi::SolidPen(4, gdi::MakeRgb(0, 0, 255)));
  // The length is passed by hand below, so a point added here needs the count changed too.
  const gdi::PointL zigzag[] = {{80, 120}, {200, 200}, {320, 120}, {440, 200}, {560, 120}};
  dc.Polyline(zigzag, 5);
  dc.SelectPen(gdi::Pen{gdi::PenStyle::Dash, 1, gdi::MakeRgb(0, 128, 0)});
  dc.MoveTo(80, 240);
  dc.LineTo(700, 240);

  dc.SelectPen(gdi::SolidPen(2, 0));
  dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(255, 0, 0)));
  const gdi::PointL triangle[] = {{100, 300}, {350, 300}, {225, 520}};
  dc.Polygon(triangle, 3);
  dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(255, 220, 0)));
  dc.Ellipse(420, 300, 700, 500);
  dc.SelectPen(gdi::SolidPen(3, gdi::MakeRgb(128, 0, 128)));
  // The box is centred on (560, 640). The arc runs counterclockwise from the right end (700, 640)
  // over the top to the left end.
  dc.Arc(420, 540, 700, 740, 700, 640, 420, 640);  // the upper half

  // Keeps the gaps between the hatch lines unpainted.
  dc.SetBkMode(gdi::BkMode::Transparent);
  dc.SelectBrush(gdi::HatchBrush(gdi::HatchStyle::DiagCross, gdi::MakeRgb(0, 0, 160)));
  dc.SelectPen(gdi::SolidPen(1, 0));
  const gdi::PointL box[] = {{100, 560}, {350, 560}, {350, 740}, {100, 740}};
  dc.Polygon(box, 4);

  const gdi::Region ring = gdi::Region::Combine(gdi::Region::FromRect(100, 780, 350, 900),
                                                gdi::Region::FromRect(150, 810, 300, 870), gdi::RegionOp::Diff);
  dc.FillRgn(ring, gdi::SolidBrush(gdi::MakeRgb(0, 160, 160)));
  dc.FrameRgn(ring, gdi::SolidBrush(0), 2, 2);

  dc.BeginPath();
  const gdi::PointL diamond[] = {{560, 780}, {640, 840}, {560, 900}, {480, 840}};
  dc.Polygon(diamond, 4);
  dc.EndPath();
  // The polygon above only went into the path, so this brush, chosen after EndPath, is the one
  // that colours it.
  dc.SelectBrush(gdi::SolidBrush(gdi::MakeRgb(0, 200, 0)));
  dc.FillPath();

  // Clipped fills: to a rectangle, then to two rectangles apart.
  const gdi::Region square = gdi::Region::FromRect(480, 940, 540, 1000);
  dc.SelectClipRgn(&square);
  dc.FillRgn(gdi::Region::FromRect(440, 900, 580, 1040), gdi::SolidBrush(gdi::MakeRgb(0, 0, 200)));
  const gdi::Region apart = gdi::Region::Combine(gdi::Region::FromRect(580, 940, 620, 980),
                                                 gdi::Region::FromRect(640, 980, 680, 1020), gdi::RegionOp::Or);
  // Replaces the square clip. An intersection of the two would be empty and nothing would show.
  dc.SelectClipRgn(&apart);
  dc.FillRgn(gdi::Region::FromRect(560, 920, 700, 1040), gdi::SolidBrush(gdi::MakeRgb(255, 128, 0)));
  // Both texts below start outside the two rectangles and would be clipped away.
  dc.SelectClipRgn(nullptr);

  gdi::LogFont font;
  font.faceName = QStringLiteral("ＭＳ Ｐゴシック");
  font.height = -32;
  font.charSet = 128;
  dc.SelectFont(font);
  dc.SetTextColor(0);
  dc.TextOut(80, 940, QStringLiteral("日影規制 測定線 5ｍ"));
  // Tenths of a degree: 900 turns the text a quarter circle.
  font.escapement = font.orientation = 900;
  font.height = -24;
  dc.SelectFont(font);
  dc.SetTextColor(gdi::MakeRgb(200, 0, 0));
  dc.TextOut(720, 1040, QStringLiteral("北"));
  return dc.Finish();
}

}  // namespace emftest
