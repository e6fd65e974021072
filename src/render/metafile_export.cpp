/*
 * Turns drawings into enhanced metafiles, either a whole layer written to a file or the selected
 * objects put on the clipboard. Both routes work out the sheet from the project, switch the shared
 * conversion state with MetafileConvScope and then run the ordinary renderers on a metafile
 * device. The renderers read that shared state, so the scope has to live for as long as they draw.
 * The file route finishes the picture in memory before the writer is called, so a failed drawing
 * never reaches the chosen path.
 */
#include "render/metafile_export.h"

#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "geometry/coords.h"
#include "model/rows.h"
#include "model/rowaccess.h"
#include "platform/emf/clipboard_picture.h"
#include "platform/emf/emf_dc.h"
#include "render/layer_drawing.h"
#include "render/line_objects.h"
#include "render/object_rows.h"
#include "render/path_objects.h"
#include "render/primitives.h"

namespace hgn {

namespace {

db::Status ExportLayerInRange(int16_t layer) {
  if (layer < 1 || layer > 10) return db::Status::Error(QStringLiteral("layer %1 out of range").arg(layer));
  return db::Ok();
}

db::Result<QString> LayerName(db::Database& db, int16_t layer) {
  if (db::Status s = ExportLayerInRange(layer); !s.ok()) return s;
  auto rs = db.OpenTable("Layer");
  if (!rs.ok()) return rs.status();
  // Layers count from 1 and rows from 0, so layer 1 is row 0; the range check above keeps the
  // position within 0 to 9.
  if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
  return rs->Text("LayerName");
}

// The layer's margin frame in device pixels, right and bottom one further out.
db::Result<gdi::Region> MergeRgnCreate(db::Database& db, int16_t layer) {
  if (db::Status s = ExportLayerInRange(layer); !s.ok()) return s;
  auto rs = db.OpenTable("Layer");
  if (!rs.ok()) return rs.status();
  if (db::Status s = rs->MoveTo(layer - 1); !s.ok()) return s;
  FrameRect m;
  if (db::Status s = RectFieldRW(*rs, "Merge", m, false); !s.ok()) return s;
  return MarginRegion(MarginRect{m.Left, m.Top, m.Right, m.Bottom});
}

emf::EmfOptions SheetOptions(const emf::MetafileSheet& sheet, bool framed) {
  emf::EmfOptions o;
  // Only the layer export sets a frame; for the clipboard the option keeps its default.
  if (framed) o.frame = sheet.frame;
  o.application = kEmfApplication;
  o.title = kEmfTitle;
  o.mapping = sheet.mapping;
  return o;
}

// The program's text for a file that could not be written at the path.
QString WriteFailureText(const QString& path, QFileDevice::FileError error) {
  if (error == QFileDevice::PermissionsError) return kEmfNoPermissionMsg;
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  // The reported error may be of another kind although permission is the cause, so the folder and
  // an existing file are tested as well. A folder that does not exist falls through to the general
  // message.
  if (folder.isDir() && (!folder.isWritable() || (info.exists() && !info.isWritable()))) return kEmfNoPermissionMsg;
  return db::kUnexpectedError;
}

}  // namespace

db::Result<emf::MetafileSheet> ExportSheet(db::Database& db) {
  auto rs = db.OpenTable("Project");
  if (!rs.ok()) return rs.status();
  auto form = rs->Int16("PaperForm");
  if (!form.ok()) return form.status();
  return emf::OrientSheet(Conv().PaperW, Conv().PaperH, *form);
}

// The guard member is built before this body runs, so it holds the state as it was before the
// changes below.
MetafileConvScope::MetafileConvScope(const emf::MetafileSheet& sheet) {
  ConvState& c = Conv();
  c.DevExtX = sheet.devExtX;
  c.DevExtY = sheet.devExtY;
  c.DeviceTpp = PtSet(15.0f, 15.0f);  // 14400 / 960: 96 logical units per inch
  // Uses the DeviceTpp set just above, so the order matters. A screen of 15 twips per pixel gives
  // 15 / 15 / 3, a pen scale of one third.
  c.PenScale = Sng(static_cast<double>(c.ScreenTpp.X) / c.DeviceTpp.X / 3);
}

// Returns a reference to one lasting writer, so an assignment through it holds for every later
// export until it is set back.
EmfFileWriter& EmfWriterSeam() {
  static EmfFileWriter writer = emf::SaveEmfFile;
  return writer;
}

QString ProposedEmfName(const QString& layerName) {
  return layerName.contains(QLatin1Char('.')) ? layerName : layerName + QStringLiteral(".emf");
}

db::Result<QByteArray> LayerEmfBytes(db::Database& db, int16_t layer, const RenderServices& services) {
  if (db::Status s = ExportLayerInRange(layer); !s.ok()) return s;
  auto sheet = ExportSheet(db);
  if (!sheet.ok()) return sheet.status();
  emf::EmfDc dc(SheetOptions(*sheet, true));
  {
    // The inner block gives the conversion state back before the metafile is finished, and also on
    // the early return.
    MetafileConvScope metafile(*sheet);
    DrawReport report;
    // The other layers come first so that the exported layer lies on top. Both are attempted, but
    // a failure in either gives up the picture.
    report.Note(DrawOtherLayers(dc, db, layer, services));
    report.Note(DrawLayer(dc, db, layer, services));
    if (!report.ok()) return report.status();
  }
  return dc.Finish();
}

db::Status ExportLayerEmf(db::Database& db, int16_t layer, MetafileExportUi& ui, const RenderServices& services) {
  // Read before the dialog opens because the proposed file name is made from it.
  auto name = LayerName(db, layer);
  if (!name.ok()) {
    ui.MsgShow(db::kUnexpectedError);
    return name.status();
  }
  EmfSaveDialogSetup setup;
  setup.InitDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
  setup.FileTitle = ProposedEmfName(*name);
  setup.Filter = QStringLiteral("拡張メタファイル (*.emf)|*.emf");
  setup.FilterIndex = 1;
  setup.Caption = QStringLiteral("ﾌｧｲﾙ名を付けて保存");
  setup.FolderLabel = QStringLiteral("保存する場所(&I):");
  setup.OkCaption = QStringLiteral("保存(&S)");
  setup.OkHelpTopic = 1046;
  setup.KindHelpTopic = 1044;
  QString path;
  if (!ui.RunSaveDialog(setup, path)) return db::Ok();  // cancelled: nothing is written

  // Drawn only after a path is chosen, so cancelling costs no drawing.
  auto bytes = LayerEmfBytes(db, layer, services);
  if (!bytes.ok()) {
    ui.MsgShow(db::kUnexpectedError);
    return bytes.status();
  }
  if (const QFileDevice::FileError error = EmfWriterSeam()(path, *bytes); error != QFileDevice::NoError) {
    const QString text = WriteFailureText(path, error);
    ui.MsgShow(text);
    return db::Status::Error(text);
  }
  return db::Ok();
}

db::Status DrawCopiedObjects(gdi::Dc& dc, db::Database& db, int16_t layer, const RenderServices& services) {
  auto margin = MergeRgnCreate(db, layer);
  if (!margin.ok()) return margin.status();
  auto lines = db.OpenTable("Line");
  if (!lines.ok()) return lines.status();
  auto arcs = db.OpenTable("Arc");
  if (!arcs.ok()) return arcs.status();
  auto paths = db.OpenTable("Path");
  if (!paths.ok()) return paths.status();
  auto sel = db.OpenTable("FcsObj");
  if (!sel.ok()) return sel.status();
  DrawReport report;
  // The step to the next row sits in the loop header, so each continue below still advances and
  // one bad entry does not stop the rest.
  for (; !sel->Eof(); (void)sel->MoveNext()) {
    FieldReader f(*sel);
    const int16_t kind = f.Int("Obj");
    const int16_t dms = f.Int("Dms");
    if (!f.status().ok()) {
      report.Note(f.status());
      continue;
    }
    if (kind == 2 || kind == 3 || kind == 4) {
      // The chosen record set is moved to the object's row here because DrawLineObj and DrawArcObj
      // read the row it stands on.
      db::Recordset& rs = kind == 2 ? *lines : (kind == 3 ? *arcs : *paths);
      if (db::Status s = rs.MoveTo(dms); !s.ok()) {
        report.Note(s);
        continue;
      }
      FieldReader g(rs);
      const int16_t grp = g.Int("Grp");
      if (!g.status().ok()) {
        report.Note(g.status());
        continue;
      }
      if (grp != 0) continue;  // drawn only as part of its path
      // Only lines with Grp 0 get this far, so no path supplies a corner style or size and both
      // are passed as 0.
      if (kind == 2)
        report.Note(DrawLineObj(dc, *lines, db, dms, 0, 0.0f, true, services));
      else if (kind == 3)
        report.Note(DrawArcObj(dc, *arcs, db, true));
      else
        report.Note(DrawPathObj(dc, *margin, *paths, *lines, *arcs, db, dms, true, services));
      continue;
    }
    report.Note(DrawObjectByKind(dc, db, layer, kind, dms, true, services));
  }
  return report.status();
}

db::Status CopyEmfToClipboard(db::Database& db, int16_t layer, const RenderServices& services) {
  if (db::Status s = ExportLayerInRange(layer); !s.ok()) return s;
  auto sheet = ExportSheet(db);
  if (!sheet.ok()) return sheet.status();
  // Has to outlive the clipboard call below, since the drawing callback runs inside it and needs
  // the metafile's conversion state.
  MetafileConvScope metafile(*sheet);
  DrawReport report;
  // The drawing runs once for each form of the picture; its first failure is kept.
  const bool put = emf::PutPictureOnClipboard(SheetOptions(*sheet, false), [&](gdi::Dc& dc) {
    // A fresh report for each run keeps the result of one form apart from the next before it is
    // added to the outer report.
    DrawReport once;
    once.Note(DrawCopiedObjects(dc, db, layer, services));
    report.Note(once.status());
  });
  if (!put) return db::Status::Error(QStringLiteral("no clipboard"));
  return report.status();
}

}  // namespace hgn
