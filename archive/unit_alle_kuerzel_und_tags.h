#pragma once
// The all-tags list: every tag of the archive, to pick one into a tag field.
#include "ui_unit_alle_kuerzel_und_tags.h"

#include <QString>
#include <QWidget>

class TForm_ALLE_Kuerzel_und_Tags : public QWidget, public Ui_TForm_ALLE_Kuerzel_und_Tags {
    Q_OBJECT
public:
    explicit TForm_ALLE_Kuerzel_und_Tags(QWidget* parent = nullptr);
    ~TForm_ALLE_Kuerzel_und_Tags() override;

    void FormCreate();
    // Fills the list with every tag of the archive, sorted and unique, sizes and shows the window.
    void Alle_Kuerzel_zeigen();

    // Picks the tag at the list's caret and sends it to the free selection or the field Ziel_Feld names.
    void Mm_Alle_TAGSClick();
    // The middle button deletes the tag picked last from every archive row.
    void Mm_Alle_TAGSMouseUp(Qt::MouseButton button);
    void Bt_kuerzel__loeschenClick();
    void Bt_Tags_invisibleClick();
    void Bt_Schrift_AClick();
    void Bt_Schrift_BClick();
    void Bt_Schrift_CClick();
    void Bt_Schrift_DClick();

    // The framed tag around a caret position of a tag list ("|" when the caret stands before the
    // first separator or between two neighbouring ones); the empty text when the caret is at the end.
    static QString Kuerzel_an_Position(const QString& liste, int caret);

private:
    void Kuerzel_loeschen();
    void Schrift(int groesse);
};

extern TForm_ALLE_Kuerzel_und_Tags* Form_ALLE_Kuerzel_und_Tags;

// What the tag fields of the other windows ask of the list; both do nothing before the window exists.
// The list filled and shown (Alle_Kuerzel_zeigen) for the field Ziel_Feld names.
void Alle_Kuerzel_Liste_zeigen();
// The window to the front while it is shown.
void Alle_Kuerzel_nach_vorne();
