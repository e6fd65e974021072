#pragma once
// The font and text alignment of the selection: the common font, text
// colours and alignment of the selected texts (mixed values where they
// differ), the writers behind the edit palette's font cells, style and
// alignment buttons, and the apply of the font dialog. When a writer
// changes no object, the value becomes the drawing window's attribute for
// new texts instead.
//
// The text-bearing kinds: compass, line, arc, site triangle and marker
// carry a font and text colours ("font kinds"); a report table carries
// only its text colour. Lines and arcs carry an alignment.

#include <array>
#include <cstdint>

#include <QString>

#include "model/rows.h"
#include "platform/db/db.h"

namespace hgn {

// The font answers and the font dialog's values. Mixed: an empty name, size
// -1, and -1 for the rest. Strike-out and underline in the switch coding:
// 0 on, 1 off.
struct FontValues {
  QString Fn;
  float Sz = -1.0F;
  int16_t Sty = -1;
  int16_t Scn = -1;
  int16_t Sud = -1;
  int32_t CC = -1;
  int16_t CBS = -1;
  int32_t CBC = -1;
  friend bool operator==(const FontValues&, const FontValues&) = default;
};

// The values of a font record and text colours (nothing mixed).
[[nodiscard]] FontValues FontValuesOf(const FontRec& font, const TextColorRec& colour);
// Whether a kind carries the five font fields.
[[nodiscard]] bool IsFontKind(int16_t kind);

// What a writer did: the objects changed, and whether the layer's current
// object was among them (its grid rows show the new values).
struct FormatResult {
  int Count = 0;
  bool CurrentWritten = false;
  [[nodiscard]] bool Written() const { return Count > 0; }
};

// FontCheck: the common values of the selected texts; the window's
// attributes when no text was read.
[[nodiscard]] db::Result<FontValues> FcsFontGet(db::Database& db, const FontRec& font, const TextColorRec& colour);
// The font dialog opened from the grid: the values of the layer's current
// object when it is of a font kind, else the window's attributes.
[[nodiscard]] db::Result<FontValues> CurrentFontGet(db::Database& db, int16_t layer, const FontRec& font,
                                                    const TextColorRec& colour);
// AlignCheck: the common alignment of the selected lines and arcs (-1 when
// they differ or there are none); `nowAlg` for an empty selection.
[[nodiscard]] db::Result<int16_t> FcsAlignGet(db::Database& db, int16_t nowAlg);

// NewAlgSet: alignment `a` into every selected line and arc.
[[nodiscard]] db::Result<FormatResult> FcsAlignSet(db::Database& db, int16_t layer, int16_t a, int16_t& nowAlg);
// NewStySet: bold (k 0), italic (1) or underline (2) switched on or off on
// every selected text, each keeping its other style.
[[nodiscard]] db::Result<FormatResult> FcsFontStyleSet(db::Database& db, int16_t layer, int16_t k, bool on,
                                                       FontRec& font);
// NewFontSet: the face name (k 0) or the size (k 1) of every selected text.
[[nodiscard]] db::Result<FormatResult> FcsFontSet(db::Database& db, int16_t layer, int16_t k, const QString& name,
                                                  float size, FontRec& font);
// The font dialog's OK. `current`: onto the layer's current object only;
// otherwise onto the selection (the window's attributes take the values when
// no object changed). Mixed values are never written.
[[nodiscard]] db::Result<FormatResult> FontApply(db::Database& db, int16_t layer, const FontValues& v, bool current,
                                                 FontRec& font, TextColorRec& colour);

// The sizes of the font size lists, ascending.
[[nodiscard]] const std::array<float, 17>& FontSizes();
// A size as the shortest decimal text that reads back as the same single;
// empty for -1 (mixed).
[[nodiscard]] QString FontSizeText(float size);

// The style after switching bold (k 0) or italic (k 1) on or off.
[[nodiscard]] int16_t FontStyleStepped(int16_t k, bool on, int16_t style);

}  // namespace hgn
