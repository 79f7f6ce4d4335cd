#pragma once
// The key filter of every tag input: each typed character passes globl::Kuerzel_Taste_filtern;
// a dropped key is not typed, "," and ";" are typed as "|".
class QKeyEvent;
class QWidget;

// The filter on one key press in a QLineEdit or QPlainTextEdit: true when it consumed the key
// (dropped it, or typed "|" in its place), false when the field takes the key as it is.
bool Kuerzel_Taste_behandeln(QWidget* feld, const QKeyEvent& taste);

// Installs the filter on a QLineEdit or QPlainTextEdit.
void Kuerzel_Tastenfilter_einbauen(QWidget* feld);
