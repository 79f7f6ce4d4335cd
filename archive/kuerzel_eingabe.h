#pragma once
// The key filter of every tag input: each typed character passes globl::Kuerzel_Taste_filtern;
// a dropped key is not typed, "," and ";" are typed as "|".
class QWidget;

// Installs the filter on a QLineEdit or QPlainTextEdit.
void Kuerzel_Tastenfilter_einbauen(QWidget* feld);
