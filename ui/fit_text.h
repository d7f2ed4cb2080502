// Texts in controls placed from dialog templates: the templates were measured for a narrower dialog
// font than the desktop may have, so a text that does not fit its control gets a smaller font.
//
// Works on QLineEdit, QLabel (one line, several lines, word-wrapped) and QAbstractButton (push
// buttons with their icon, check boxes and radio buttons with their indicator). The font is the
// parent's font scaled down just enough, never below kSmallestTextScale of it and never above it.
#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

inline constexpr double kSmallestTextScale = 0.9;

// Gives `w` the largest font, from its parent's down to kSmallestTextScale of it, in which its text
// fits; a text that fits in the parent's font gets the parent's font back. Line edits show the start
// of their text. True when the text fits at the end.
bool FitTextToWidth(QWidget* w);

// As FitTextToWidth, but a left-aligned one-line text that does not fit even in the smallest font
// first widens `w` towards `rightEdge` (in its parent's coordinates), as far as the text needs and
// no further than the next control on its line.
bool FitTextWithin(QWidget* w, int rightEdge);

// FitTextWithin for every label, read-only line edit and button directly in `dialog`, with the
// dialog's inner edge as the limit: as far from its right side as the controls are from its left.
// A text that fits nowhere even in the smallest font makes the dialog grow across instead: every
// control spreads out by the same factor from the left margin, and the texts are fitted again.
void FitDialogTexts(QWidget* dialog);
// Spreads the controls of `dialog` across by `factor` from its left margin and widens the dialog
// to match (a fixed-size dialog keeps a fixed size).
void WidenDialog(QWidget* dialog, double factor);

// Where the text of `w` is drawn, in `w`'s coordinates; empty for a widget that shows no text.
QRect TextRoom(const QWidget* w);
// The size the text of `w` takes in `font`, laid out as `w` lays it out within TextRoom(w).
QSize TextExtent(const QWidget* w, const QFont& font);
