// The Font dialog's faces: only those that draw every character of the
// grid windows in one cell width.
#pragma once

class QFontDialog;
class QString;

// Whether a face gives the printable ASCII characters one advance (fixed
// pitch; the Japanese faces that are fixed pitch at half and full width,
// such as IPAGothic, count too).
bool IsGridFace(const QString& family);
// Keeps the dialog's list of faces to the grid faces and selects the
// dialog's current face again; the list stays so when the writing system
// changes. Choosing another face keeps the current font's slant.
void OfferGridFacesOnly(QFontDialog& dialog);
