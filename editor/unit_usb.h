#pragma once
// The USB window: backups of the keyboard's data and the transfer to the stick.
#include "ui_unit_usb.h"

#include <QString>
#include <QWidget>

class TForm_USB : public QWidget, public Ui_TForm_USB {
    Q_OBJECT
public:
    explicit TForm_USB(QWidget* parent = nullptr);
    ~TForm_USB() override;

    void FormCreate();
    void FormShow();

    // The move: a time-stamped backup of "Copy_Keyboard_USB" with the folder tree and the
    // playlists converted for the stick, then (box ticked, drive chosen) the mirror to the stick.
    void Bt_Umzug_USBClick();
    // The stick's folder "MyKeyb" into a new time-stamped backup.
    void Bt_USB_SichernClick();
    void Bt_Alphabet_ordnerClick();
    void Bt_Alphabet_ordner1Click();
    void Bt_Prg_Ordner_oeffnenClick();
    void Bt_Fenster_zuClick();

    // The drive of the stick as chosen: a drive such as "I:/", "xx" (none), "/" (root of the
    // current drive) or, where drives have no letters, a volume's root folder ending with "/".
    QString Laufwerk() const;
    // A drive letter, or where drives have no letters a volume's root folder, is chosen.
    bool Laufwerk_gewaehlt() const;
    // The stick's folder "MyKeyb" on the chosen drive, in the case the drive holds it
    // (sticks ignore case, the folders standing in for them may not); else drive + name.
    QString Stickordner(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Ereignisse_verbinden();
    // Where drives have no letters: the mounted removable volumes, "xx" and "/".
    void Laufwerke_auflisten();
    // Where drives have no letters the box is narrower than a volume's path: it shows the path's
    // end, and its tooltip the whole path above the hint.
    void Laufwerksfeld_zeigen();

    QString m_laufwerkHinweis; // the box's own tooltip
};

extern TForm_USB* Form_USB;
