// The USB window: the keyboard's data moved to the stick through a
// time-stamped backup on the PC, the stick backed up to the PC, and the
// folder trees for registrations built where the user chooses.
#include "editor/unit_usb.h"

#include "formats/globl.h"
#include "archive/unit_Playlist_Fundus_ordnerbaum.h"
#include "editor/Key2.h"
#include "formats/playlist_zeilen.h"
#include "runs/usb_conversion.h"
#include "widgets/colors.h"
#include "widgets/desktop.h"
#include "widgets/dialogs.h"
#include "db/errors.h"
#include "widgets/guard.h"
#include "files/mirror.h"
#include "widgets/progress.h"
#include "widgets/screenfit.h"
#include "files/volumes.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

// Copies folder trees between the program folder, a time-stamped backup below it and a drive
// chosen in the window. The move copies "Copy_Keyboard_USB" into a new backup, calls the
// folder-structure step on it and converts its playlists. It mirrors that backup onto the stick's
// "MyKeyb" folder only when the box is ticked, a drive is chosen, and the copy and the conversion
// both ended whole. Where drives have no letters, the drive box is filled from the mounted
// removable volumes, and Laufwerk, Laufwerk_gewaehlt and Stickordner read its text. The global
// Form_USB points to the live window.
TForm_USB* Form_USB = nullptr;

namespace {

// The box's "no drive" entry: Laufwerk_gewaehlt never counts it, and the stick backup refuses it.
const QString kKeinLaufwerk = QStringLiteral("xx");
// The root entry: it is listed, but where drives have no letters Laufwerk_gewaehlt rejects it, so
// no mirror can target the file system's root.
const QString kWurzel = QStringLiteral("/");
// The longest list of names a message shows; the rest are counted.
constexpr int kNamenInMeldung = 20;

// The hourglass while files are copied.
struct Sanduhr {
    Sanduhr() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QGuiApplication::restoreOverrideCursor(); }
    // Not copyable, so each override the constructor pushes is restored exactly once.
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

QString Zeitstempel()
{
    return playlist::Zeitstempel_Playlist(QDateTime::currentDateTime());
}

// "\r\n\r\n" + head + the names, at most kNamenInMeldung of them; the empty text for no names.
QString Namensliste(const QString& kopf, const QStringList& namen)
{
    // No names give the empty text, so callers can append the result without checking.
    if (namen.isEmpty())
        return QString();
    // Example: 23 names give the head with "(23):", the first 20 names on their own lines, then
    // "... und 3 weitere".
    QString text = QStringLiteral("\r\n\r\n") + kopf + QStringLiteral(" (%1):").arg(namen.size());
    for (int i = 0; i < namen.size() && i < kNamenInMeldung; ++i)
        text += QStringLiteral("\r\n") + namen.at(i);
    if (namen.size() > kNamenInMeldung)
        text += QStringLiteral("\r\n... und %1 weitere").arg(namen.size() - kNamenInMeldung);
    return text;
}

// What a copy into the backup or from the stick left out or could not copy, for the message.
QString Meldungszusatz(const runs::TreeCopyResult& k)
{
    // Failed copies come first, then the left-out entries; a section with no names adds nothing.
    return Namensliste(QStringLiteral("Diese Dateien konnten nicht kopiert werden"), k.failed)
        + Namensliste(QStringLiteral("Diese Dateien und Ordner wurden ausgelassen, weil sie nicht gelesen werden "
                                     "konnten oder Verknüpfungen sind"),
                      k.leftOut);
}

// Everything below the folder as a copy must know it; nothing when there is no such folder.
platform::FolderTree Ordnerinhalt(const QString& ordner)
{
    // A missing path and a path that is not a folder both give an empty tree, which the move then
    // treats like an empty folder.
    return QFileInfo(ordner).isDir() ? platform::readFolderTree(ordner) : platform::FolderTree();
}

// Every file below von to the same relative path below nach, under the hourglass.
runs::TreeCopyResult Dateien_kopieren(const QString& von, const platform::FolderTree& baum, const QString& nach)
{
    const Sanduhr sanduhr;
    // The copy follows the tree read beforehand, not a new read of von.
    return runs::copyFolderTree(von, baum, nach);
}

// Every playlist below the folder rewritten for the stick, under the hourglass.
runs::PlaylistFilesResult Playlisten_konvertieren(const QString& ordner)
{
    const Sanduhr sanduhr;
    return runs::convertPlaylistFilesForStick(ordner);
}

} // namespace

TForm_USB::TForm_USB(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    platform::fitToScreen(this, FKey2);
    // Set before the events are bound and FormCreate runs, so the global is valid while the drives
    // are first listed.
    Form_USB = this;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    platform::applyLayoutColors(this);
    // Binding comes before FormCreate: the box's own tooltip is saved first, and filling the box
    // then already updates the tooltip and the text field.
    Ereignisse_verbinden();
    FormCreate();
}

TForm_USB::~TForm_USB()
{
    // Cleared only when it still points here, so a newer window's pointer is kept.
    if (Form_USB == this)
        Form_USB = nullptr;
}

void TForm_USB::Ereignisse_verbinden()
{
    using platform::bind;
    bind(Bt_Umzug_USB, &QPushButton::clicked, this, &TForm_USB::Bt_Umzug_USBClick);
    bind(Bt_USB_Sichern, &QPushButton::clicked, this, &TForm_USB::Bt_USB_SichernClick);
    bind(Bt_Alphabet_ordner, &QPushButton::clicked, this, &TForm_USB::Bt_Alphabet_ordnerClick);
    bind(Bt_Alphabet_ordner1, &QPushButton::clicked, this, &TForm_USB::Bt_Alphabet_ordner1Click);
    bind(Bt_Prg_Ordner_oeffnen, &QPushButton::clicked, this, &TForm_USB::Bt_Prg_Ordner_oeffnenClick);
    bind(Bt_Fenster_zu, &QPushButton::clicked, this, &TForm_USB::Bt_Fenster_zuClick);
#ifndef Q_OS_WIN
    // Saved before Laufwerksfeld_zeigen first overwrites the tooltip; each later tooltip is built
    // from this hint, so paths never pile up.
    m_laufwerkHinweis = CB_LW_Buchstabe->toolTip();
    platform::bindFn(CB_LW_Buchstabe, &QComboBox::currentTextChanged, this,
                     [this](const QString&) { Laufwerksfeld_zeigen(); });
    // A typed path is only shown once editing finishes, not on each key press.
    platform::bindFn(CB_LW_Buchstabe->lineEdit(), &QLineEdit::editingFinished, this, [this] { Laufwerksfeld_zeigen(); });
#endif
}

void TForm_USB::FormCreate()
{
    CB_auf_USB_Stick->setChecked(false);
    Laufwerke_auflisten();
}

void TForm_USB::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs inside platform::guarded.
    platform::guarded([this] { FormShow(); });
}

void TForm_USB::FormShow()
{
    move(900, 50);
    resize(794, 657);
    // Equal minimum and maximum lock the window at this size.
    setMinimumSize(794, 657);
    setMaximumSize(794, 657);
    // A stick plugged in since the last showing is offered now.
    Laufwerke_auflisten();
}

void TForm_USB::Laufwerke_auflisten()
{
#ifndef Q_OS_WIN
    // The previous choice is kept across each new listing; the first listing, with no text yet,
    // selects "xx".
    const QString bisher = CB_LW_Buchstabe->currentText();
    CB_LW_Buchstabe->clear();
    CB_LW_Buchstabe->addItems(platform::removableVolumeRoots());
    CB_LW_Buchstabe->addItem(kKeinLaufwerk);
    CB_LW_Buchstabe->addItem(kWurzel);
    if (bisher.isEmpty())
        CB_LW_Buchstabe->setCurrentIndex(CB_LW_Buchstabe->findText(kKeinLaufwerk));
    else
        CB_LW_Buchstabe->setCurrentText(bisher);
    // The list shows the volumes' folders in full, however narrow the box.
    CB_LW_Buchstabe->view()->setMinimumWidth(CB_LW_Buchstabe->view()->sizeHintForColumn(0) + 24);
    Laufwerksfeld_zeigen();
#endif
}

void TForm_USB::Laufwerksfeld_zeigen()
{
#ifndef Q_OS_WIN
    const QString text = CB_LW_Buchstabe->currentText();
    // Longer than one character, so "/" never gets a path line in its tooltip.
    const bool pfad = text.size() > 1 && QDir::isAbsolutePath(text);
    CB_LW_Buchstabe->setToolTip(pfad ? text + QStringLiteral("\n\n") + m_laufwerkHinweis : m_laufwerkHinweis);
    // While the user types, the cursor stays where it is; else the path's end is in view.
    QLineEdit* feld = CB_LW_Buchstabe->lineEdit();
    if (feld && !feld->hasFocus())
        feld->end(false);
#endif
}

QString TForm_USB::Laufwerk() const
{
    QString lw = CB_LW_Buchstabe->currentText();
#ifndef Q_OS_WIN
    // Only a chosen drive gets the slash, so "xx" and "/" are returned as they are; "/media/stick"
    // becomes "/media/stick/".
    if (Laufwerk_gewaehlt() && !lw.endsWith(QLatin1Char('/')))
        lw += QLatin1Char('/');
#endif
    return lw;
}

bool TForm_USB::Laufwerk_gewaehlt() const
{
    const QString lw = CB_LW_Buchstabe->currentText();
#ifdef Q_OS_WIN
    // "I:" and "I:/" count as chosen; "xx", "/" and the empty text do not.
    return lw.size() >= 2 && lw.at(1) == QLatin1Char(':');
#else
    // No drive letters here: a volume's root folder (or any folder the user typed) counts as a drive,
    // the root of the file system does not.
    // "/tmp/.." and a link to the root name the root as well.
    const QFileInfo info(lw);
    // The path must exist as a folder, and neither its cleaned form (so "/tmp/.." fails) nor its
    // resolved target (so a link to "/" fails) may be the root.
    return lw != kKeinLaufwerk && QDir::isAbsolutePath(lw) && info.isDir() && !QDir(QDir::cleanPath(lw)).isRoot()
        && !QDir(info.canonicalFilePath()).isRoot();
#endif
}

QString TForm_USB::Stickordner(const QString& name) const
{
    const QString lw = Laufwerk();
    // Only an absolute drive is searched; otherwise the name is simply appended.
    if (QDir::isAbsolutePath(lw)) {
        const QStringList ordner =
            QDir(lw).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        // Compared without case and returned in the folder's own spelling, so "Mykeyb" finds an
        // existing "MYKEYB"; the list is sorted by name and the first match wins.
        for (const QString& o : ordner)
            if (o.compare(QLatin1String("MyKeyb"), Qt::CaseInsensitive) == 0)
                return lw + o;
    }
    // With no match, the caller's spelling names the folder.
    return lw + name;
}

void TForm_USB::Bt_Umzug_USBClick()
{
    // Read once, so every path of this run shares the same stamp.
    const QString stempel = Zeitstempel();
    const QString kopie = Key2::Programmordner + QStringLiteral("Copy_Keyboard_USB");
    const QString sicherung =
        Key2::Programmordner + QStringLiteral("MyKeyb_Sicherungen_USB/MyKeyb_USB_") + stempel + QStringLiteral("/MyKeyb");

    const platform::FolderTree gefunden = Ordnerinhalt(kopie);
    // Only files count: a folder holding nothing but empty subfolders stops here too.
    if (gefunden.files() == 0) {
        platform::ShowMessage(QStringLiteral(
            "Sie müssen bitte erst die Daten Ihres Keyboards in das Verzeichnis \"/Copy_Keyboard_USB/\" kopieren!"));
        return;
    }

    const bool aufStick = CB_auf_USB_Stick->isChecked();
    const QString lw = Laufwerk();
    if (!aufStick) {
        platform::ShowMessage(QStringLiteral(
            "Die Keyboard-Daten, die sich im Verzeichnis\r\n\"/Copy_Keyboard_USB/\" befinden, werden nun erst einmal auf "
            "der Festplatte des Computers mit einem Zeitstempel gesichert.\r\n\r\nWenn Sie die Daten auch sofort auf "
            "einen USB-Stick schreiben wollen, dann muss das nebenstehende Feld \"angekreuzt\" und ein gültiger "
            "Laufwerks-Pfad eingegeben werden."));
    } else if (QFileInfo(Stickordner(QStringLiteral("Mykeyb"))).isDir()) {
        // Declining returns before anything is copied.
        if (!platform::Sicherheitsabfrage(QStringLiteral("Den Ordner: \"") + lw + QStringLiteral("Mykeyb\" gibt es bereits.")
                                          + QStringLiteral("\r\n\r\n")
                                          + QStringLiteral("Möchten Sie ihn mit den neuen Daten ersetzen?")))
            return;
    }
    const bool gewaehlt = Laufwerk_gewaehlt();
    // No drive chosen: after this message the backup still runs, only the mirror is skipped.
    if (!gewaehlt)
        platform::ShowMessage(QStringLiteral(
            "Sie haben keinen Laufwerksbuchstaben für den USB-Stick ausgewählt.\r\nDie Dateien werden nur auf die "
            "PC-Festplatte in das Verzeichnis \"/Copy_Keyboard_USB/\" geschrieben.\r\n\r\nDiese Daten können jederzeit "
            "aber auch später vom PC später auf einen beliebigen USB-Stick kopiert werden"));

    // Copies by the tree read for the check above.
    const runs::TreeCopyResult kopiert = Dateien_kopieren(kopie, gefunden, sicherung);
    // Runs on the backup with a trailing separator, after the copy and before the conversion.
    unit_Playlist_Fundus::Dateistruktur_erstellen_Stage2(sicherung + QStringLiteral("/"));
    platform::ShowMessage(QStringLiteral("Übertragene Dateien auf den Sicherungsordner des PC:\r\n"
                                         "\"/MyKeyb_Sicherungen_USB/\" :  ")
                          + QString::number(kopiert.copied) + Meldungszusatz(kopiert));

    const runs::PlaylistFilesResult konvertiert = Playlisten_konvertieren(sicherung);
    platform::ShowMessage(QStringLiteral("Die konvertierten Playlist-Dateinamen enthalten den Textzusatz:  "
                                         "\".._usb.tsv\"\r\n\r\nBearbeitete PlayList-Dateien: ")
                          + QString::number(konvertiert.files) + QStringLiteral("\r\n")
                          + QStringLiteral("Bearbeitete PlayList-Zeilen   : ") + QString::number(konvertiert.lines)
                          + Namensliste(QStringLiteral("Diese Playlisten konnten nicht konvertiert werden"),
                                        konvertiert.failed));

    // Without the ticked box or a chosen drive the run ends after the backup on the PC.
    if (!aufStick || !gewaehlt)
        return;
    // The mirror deletes on the stick what the backup does not hold: it runs only from a whole backup.
    if (!kopiert.complete() || !konvertiert.failed.isEmpty()) {
        platform::ShowMessage(
            QStringLiteral("Die Daten wurden NICHT auf das angegebene Laufwerk (USB-Stick) kopiert, der USB-Stick "
                           "wurde nicht verändert.\r\n\r\nDie Sicherung auf dem PC ist nicht vollständig; der "
                           "USB-Stick wird nur aus einer vollständigen Sicherung beschrieben, weil dabei alles auf dem "
                           "USB-Stick gelöscht wird, was die Sicherung nicht enthält.")
            + Meldungszusatz(kopiert)
            + Namensliste(QStringLiteral("Diese Playlisten konnten nicht konvertiert werden"), konvertiert.failed));
        return;
    }
    platform::ShowMessage(
        QStringLiteral("Die Daten werden nun auf das USB-Laufwerk kopiert. Dies kann ein wenig dauern."));
    platform::MirrorResult ergebnis;
    {
        const Sanduhr sanduhr;
        // Without the main window the progress bar is left alone; the mirror runs all the same.
        if (FKey2)
            FKey2->ProgressBar1->setValue(0);
        ergebnis = platform::mirrorFolder(sicherung, Stickordner(QStringLiteral("MyKeyb")), [](int fertig, int gesamt) {
            // The bar is updated every tenth item and on the last; for 25 items: at 10, 20 and 25.
            if (!FKey2 || (fertig % 10 != 0 && fertig != gesamt))
                return;
            // The total is only known inside the callback, so the range is set at each update.
            platform::setProgressRange(FKey2->ProgressBar1, gesamt);
            FKey2->Fortschritt_zeigen(fertig);
        });
        if (FKey2)
            FKey2->ProgressBar1->setValue(0);
    }
    // A refusal is reported on its own, before complete() is looked at.
    if (!ergebnis.refused.isEmpty()) {
        platform::ShowMessage(
            QStringLiteral("Die Daten wurden NICHT auf das angegebene Laufwerk (USB-Stick) kopiert:\r\n\r\n")
            + ergebnis.refused);
    } else if (ergebnis.complete()) {
        platform::ShowMessage(QStringLiteral("Die Daten wurden auch auf das angegebene Laufwerk (USB-Stick) kopiert"));
    } else {
        QString text = QStringLiteral("Die Daten wurden nur zum Teil auf das angegebene Laufwerk (USB-Stick) kopiert.")
            + Namensliste(QStringLiteral("Diese Dateien und Ordner der Sicherung fehlen auf dem USB-Stick"),
                          ergebnis.notCopied);
        // Only noted when the mirror reports that it skipped deletions.
        if (ergebnis.deletionsSkipped)
            text += QStringLiteral("\r\n\r\nAuf dem USB-Stick wurde deshalb nichts gelöscht.");
        text += Namensliste(QStringLiteral("Diese Dateien und Ordner auf dem USB-Stick konnten nicht gelöscht werden"),
                            ergebnis.notDeleted);
        platform::ShowMessage(text);
    }
}

void TForm_USB::Bt_USB_SichernClick()
{
    const QString lw = Laufwerk();
    // Only "xx" and the empty text stop here; any other text is used as the drive.
    if (lw == kKeinLaufwerk || lw.isEmpty()) {
        platform::ShowMessage(
            QStringLiteral("Bitte wählen Sie erst den Laufwerksbuchstaben, der Ihren USB-Stick anspricht."));
        return;
    }
    const QString stempel = Zeitstempel();
    const QString sicherung = Key2::Programmordner + QStringLiteral("MyKeyb_Sicherungen_USB/MyKeyb_USB_") + stempel;
    const QString stick = Stickordner(QStringLiteral("Mykeyb"));
    const QFileInfo stickInfo(stick);
    // A link or junction is refused before its tree is read, so nothing behind it is copied.
    if (stickInfo.isSymLink() || stickInfo.isJunction()) {
        platform::ShowMessage(QStringLiteral("Der Ordner \"%1\" ist eine Verknüpfung. Gesichert wird nur ein echter "
                                             "Ordner auf dem USB-Stick; es wurde nichts kopiert.")
                                  .arg(QDir::toNativeSeparators(stick)));
        return;
    }
    const platform::FolderTree gefunden = Ordnerinhalt(stick);
    // The stick's folder and everything below it reappear below the backup folder.
    const runs::TreeCopyResult kopiert = Dateien_kopieren(stick, gefunden, sicherung + QLatin1Char('/') + QFileInfo(stick).fileName());
    platform::ShowMessage(QStringLiteral("Übertragene Dateien: ") + QString::number(kopiert.copied)
                          + Meldungszusatz(kopiert));
}

void TForm_USB::Bt_Alphabet_ordnerClick()
{
    // The folder tree is built by the main window.
    FKey2->Alphabet_Ordner_neu_mit_Anwahl();
}

void TForm_USB::Bt_Alphabet_ordner1Click()
{
    FKey2->USB_Struktur_Ordner_neu_mit_Anwahl();
}

void TForm_USB::Bt_Prg_Ordner_oeffnenClick()
{
    platform::desktop().open(Key2::Programmordner);
}

void TForm_USB::Bt_Fenster_zuClick()
{
    // Hidden, not destroyed: Form_USB stays valid, and the next showing lists the drives again.
    hide();
}
