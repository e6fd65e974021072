#pragma once
// The dialogs are laid out at their designed places; where the platform's
// fonts or frames are larger than the design's, these keep every text whole
// and every control inside its frame.

class QDialog;
class QGroupBox;
class QString;

namespace hgn {

// The controls of a frame that start above its contents area (under its
// title and top edge) move down by what they lack, the frame grows by as
// much, and so do the controls below it and the dialog's height.
void FrameContentsFit(QDialog& dialog, QGroupBox& frame);

// The width a dialog needs to show its caption whole beside the window
// manager's title buttons, pixels.
[[nodiscard]] int CaptionWidth(const QString& caption);

// The dialog is made wide enough that its caption shows whole beside the
// window manager's title buttons; its controls stay centred.
void CaptionFit(QDialog& dialog);

}  // namespace hgn
