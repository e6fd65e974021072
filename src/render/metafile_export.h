#pragma once
// A layer leaves the program as an enhanced metafile whose frame is the
// sheet, with the layers it shows beneath it; the selected objects reach the
// clipboard as a picture. Both draw with the ordinary renderers after the
// conversion state is switched to the metafile's device, and switch it back
// whatever happens.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include "platform/db/db.h"
#include "geometry/coords.h"
#include "platform/emf/metafile_sheet.h"
#include "platform/gdi/dc.h"
#include "render/render_services.h"

namespace hgn {

// How the program's save dialog is set up for the export.
struct EmfSaveDialogSetup {
  QString InitDir;
  QString FileTitle;
  QString Filter;
  int16_t FilterIndex = 1;
  QString Caption;        // not "ﾌｧｲﾙを開く": save mode
  QString FolderLabel;    // Label1(0)
  QString OkCaption;      // Command1
  int32_t OkHelpTopic = 0;
  int32_t KindHelpTopic = 0;  // Label1(2), KindDai, KindPic, LButton(1)
};

// What the export needs of the windows: the save dialog and the message box.
class MetafileExportUi {
 public:
  virtual ~MetafileExportUi() = default;
  // The program's own save dialog, modal and top-level (with the modal
  // bracket while window subclassing is in use), the main window repainted
  // after it closes. False when cancelled; else the chosen file's full path.
  virtual bool RunSaveDialog(const EmfSaveDialogSetup& setup, QString& fileName) = 0;
  // The program's message box with the information icon and "OK".
  virtual void MsgShow(const QString& text) = 0;
};

// The refusal of a file that cannot be written for want of permission; any
// other failure shows db::kUnexpectedError.
inline const QString kEmfNoPermissionMsg = QStringLiteral("ファイルに書き込む権限がありません。");

// Puts the metafile's bytes at the path (replacing a file there only once
// they are all written); the file error, QFileDevice::NoError when written.
using EmfFileWriter = std::function<QFileDevice::FileError(const QString& path, const QByteArray& bytes)>;
// The writer the export uses: the seam through which tests make it fail.
EmfFileWriter& EmfWriterSeam();

// The description of every metafile of the program.
inline const QString kEmfApplication = QStringLiteral("Hikagenomics");
inline const QString kEmfTitle = QStringLiteral("hikagenomics");

// The sheet of the current conversion state turned by the Project's PaperForm.
[[nodiscard]] db::Result<emf::MetafileSheet> ExportSheet(db::Database& db);

// Switches the conversion state to a metafile of this sheet (device extents
// in twips, 15 twips per logical unit, PenScale = ScreenTpp.X / 15 / 3) for
// as long as it lives, and restores the whole state after.
class MetafileConvScope {
 public:
  explicit MetafileConvScope(const emf::MetafileSheet& sheet);
  MetafileConvScope(const MetafileConvScope&) = delete;
  MetafileConvScope& operator=(const MetafileConvScope&) = delete;

 private:
  ConvStateGuard restore_;
};

// The proposed file name: the layer's name, with ".emf" appended when it has
// no full stop.
[[nodiscard]] QString ProposedEmfName(const QString& layerName);

// The metafile of layer n (1 to 10) drawn over the layers it shows, framed by
// the whole sheet. A drawing failure gives no picture.
[[nodiscard]] db::Result<QByteArray> LayerEmfBytes(db::Database& db, int16_t layer, const RenderServices& services);

// The export command: proposes "<layer name>.emf" in the save dialog, draws
// the layer into the chosen file. Cancelling writes nothing and is no
// failure. A file that cannot be written (or a drawing that fails) shows the
// program's message and returns the failure with that text; an existing file
// is kept then.
[[nodiscard]] db::Status ExportLayerEmf(db::Database& db, int16_t layer, MetafileExportUi& ui,
                                        const RenderServices& services);

// The objects listed in FcsObj, in selection order: lines, arcs and paths
// that belong to a path only through that path; planes and solids not at all.
[[nodiscard]] db::Status DrawCopiedObjects(gdi::Dc& dc, db::Database& db, int16_t layer,
                                           const RenderServices& services);

// The selected objects as a metafile without a frame (plus SVG and PNG) on
// the clipboard. Fails when the program has no clipboard or the drawing fails.
[[nodiscard]] db::Status CopyEmfToClipboard(db::Database& db, int16_t layer, const RenderServices& services);

}  // namespace hgn
