#pragma once
// The all-tags list: every tag of the archive, to pick one into a tag field.
#include "ui_unit_alle_kuerzel_und_tags.h"

#include <QWidget>

class TForm_ALLE_Kuerzel_und_Tags : public QWidget, public Ui_TForm_ALLE_Kuerzel_und_Tags {
    Q_OBJECT
public:
    explicit TForm_ALLE_Kuerzel_und_Tags(QWidget* parent = nullptr);
    ~TForm_ALLE_Kuerzel_und_Tags() override;

    void FormCreate();
    // Fills the list with every tag of the archive, sorted and unique, sizes and shows the window.
    void Alle_Kuerzel_zeigen();
};

extern TForm_ALLE_Kuerzel_und_Tags* Form_ALLE_Kuerzel_und_Tags;
