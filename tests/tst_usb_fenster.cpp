// The USB window between temporary folders standing in for the keyboard copy
// and the stick: the move with its backup, folder tree, converted playlists and
// mirror, the stick backup, their counts and the files that cannot be copied.
#include "archive/unit_Playlist_Fundus.h"
#include "editor/Key2.h"
#include "editor/unit_usb.h"
#include "tests/data/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/program_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using testsupport::folderTree;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Expected as the only message when the move finds nothing in Copy_Keyboard_USB. The messages use
// "\r\n" line breaks, so QCOMPARE needs the exact same bytes.
const QString Leer = "Sie müssen bitte erst die Daten Ihres Keyboards in das Verzeichnis \"/Copy_Keyboard_USB/\" kopieren!";
// First message of a move whenever the "auf USB-Stick" box is unticked, whether or not a drive was
// chosen.
const QString NurPC =
    "Die Keyboard-Daten, die sich im Verzeichnis\r\n\"/Copy_Keyboard_USB/\" befinden, werden nun erst einmal auf der "
    "Festplatte des Computers mit einem Zeitstempel gesichert.\r\n\r\nWenn Sie die Daten auch sofort auf einen "
    "USB-Stick schreiben wollen, dann muss das nebenstehende Feld \"angekreuzt\" und ein gültiger Laufwerks-Pfad "
    "eingegeben werden.";
// Follows NurPC when no drive was chosen. It stands first on its own when the box is ticked but
// the drive text ("/", or the root named through "..") counts as no drive.
const QString KeinLaufwerk =
    "Sie haben keinen Laufwerksbuchstaben für den USB-Stick ausgewählt.\r\nDie Dateien werden nur auf die "
    "PC-Festplatte in das Verzeichnis \"/Copy_Keyboard_USB/\" geschrieben.\r\n\r\nDiese Daten können jederzeit aber "
    "auch später vom PC später auf einen beliebigen USB-Stick kopiert werden";
// StickLaeuft and StickFertig bracket the mirror and come only after the backup and conversion
// messages.
const QString StickLaeuft = "Die Daten werden nun auf das USB-Laufwerk kopiert. Dies kann ein wenig dauern.";
const QString StickFertig = "Die Daten wurden auch auf das angegebene Laufwerk (USB-Stick) kopiert";
// Ends the messages when the backup is incomplete. The test appends the same list of missing items
// here as to the copy count message.
const QString StickUnveraendert =
    "Die Daten wurden NICHT auf das angegebene Laufwerk (USB-Stick) kopiert, der USB-Stick wurde nicht verändert."
    "\r\n\r\nDie Sicherung auf dem PC ist nicht vollständig; der USB-Stick wird nur aus einer vollständigen "
    "Sicherung beschrieben, weil dabei alles auf dem USB-Stick gelöscht wird, was die Sicherung nicht enthält.";

// The list of what a copy left out, as the messages name it.
QString ausgelassen(const QString& pfad)
{
    // Starts with a blank line so it can be appended to another message. The count is fixed at
    // "(1)" because each case here leaves out exactly one entry. The path is made native so the
    // comparison also holds on Windows.
    return "\r\n\r\nDiese Dateien und Ordner wurden ausgelassen, weil sie nicht gelesen werden konnten oder "
           "Verknüpfungen sind (1):\r\n"
        + QDir::toNativeSeparators(pfad);
}

QString kopiert(int n)
{
    // n is the number of files that reached the backup folder. For keyboard_fuellen it is 4 when
    // nothing fails.
    return "Übertragene Dateien auf den Sicherungsordner des PC:\r\n\"/MyKeyb_Sicherungen_USB/\" :  " + QString::number(n);
}

QString konvertiert(int dateien, int zeilen)
{
    // Counts converted playlists and their lines including the header. For keyboard_fuellen: A.tsv
    // has 3 lines and B.TSV has 2, so (2, 5). If A.tsv fails, only B counts: (1, 2).
    return "Die konvertierten Playlist-Dateinamen enthalten den Textzusatz:  \".._usb.tsv\"\r\n\r\n"
           "Bearbeitete PlayList-Dateien: "
        + QString::number(dateien) + "\r\nBearbeitete PlayList-Zeilen   : " + QString::number(zeilen);
}

// The two time stamps a command started now can take (the tests run well within a minute).
QStringList stempel()
{
    // Backup folders are stamped to the minute. Returning this minute and the next lets a test
    // prepare the folder of either stamp even if the minute turns before the click. At 12:59:50
    // this gives "…_1259" and "…_1300".
    const QDateTime jetzt = QDateTime::currentDateTime();
    return {jetzt.toString("yyyyMMdd_HHmm"), jetzt.addSecs(60).toString("yyyyMMdd_HHmm")};
}

// Couples the started program with a temporary directory that the tests give the window as the
// drive.
struct Usb {
    testsupport::ProgramFixture program;
    QTemporaryDir stick;

    // Fails if the fixture cannot start or if the global Form_USB was not created.
    bool starten() { return program.start() && Form_USB; }

    // Writes under Copy_Keyboard_USB, the folder the move reads from.
    void kopie(const QString& rel, const QByteArray& bytes) { writeFile(program.path("Copy_Keyboard_USB/" + rel), bytes); }
    QString sicherungen() const { return program.path("MyKeyb_Sicherungen_USB"); }
    // The backup folders made so far, by name.
    QStringList sicherungsordner() const
    {
        // Only folders matching the backup prefix. Because the names end in the time stamp,
        // sorting by name also sorts by time.
        return QDir(sicherungen()).entryList({"MyKeyb_USB_*"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The one backup folder that holds the file (relative to it).
    QString sicherungMit(const QString& rel) const
    {
        // Returns the first backup folder that holds rel, or an empty string if none does. It is
        // used where a test made folders under both stamps, so index 0 may not be the folder
        // actually filled.
        for (const QString& s : sicherungsordner())
            if (QFileInfo(sicherungen() + "/" + s + "/" + rel).isFile())
                return sicherungen() + "/" + s;
        return {};
    }
    // Sets the editable combo's text, which is what the window reads as the drive.
    void laufwerk(const QString& text) { Form_USB->CB_LW_Buchstabe->setCurrentText(text); }
    void aufStick(bool an) { Form_USB->CB_auf_USB_Stick->setChecked(an); }
    // Absolute and ending in "/", so callers can append relative names directly and the drive text
    // has the form of a volume folder.
    QString stickWurzel() const { return QDir(stick.path()).absolutePath() + "/"; }
    QString probleme() const { return program.problems(); }
};

// A keyboard copy with a registration, a style and two playlists in different folders.
void keyboard_fuellen(Usb& u)
{
    // Four files, so the copy count is 4. A.tsv has CRLF and a lower-case "c:/regist". B.TSV has
    // LF, no final line end and an upper-case extension, yet both are converted.
    u.kopie("Regs/Pop/Song.RGT", "RGT song");
    u.kopie("Styles/x.sty", "style");
    u.kopie("Listen/A.tsv", "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\nSong\tc:/regist/Pop/Song.RGT\t1\tOFF\r\n"
                            "Anders\tD:/Pop/Anders.RGT\t2\tOFF\r\n");
    u.kopie("Sub/Tief/B.TSV", "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\nRiff\tC:/REGIST/Rock/Riff.RGT\t1\tOFF");
}

// The C:/REGIST row is rewritten under I:/Mykeyb/MyRegists while the D:/ row stays as it was.
const QByteArray A_usb = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\nSong\tI:/Mykeyb/MyRegists/Pop/Song.RGT\t1\tOFF\r\n"
                         "Anders\tD:/Pop/Anders.RGT\t2\tOFF\r\n";
// Written with CRLF and a final line end although B.TSV had neither.
const QByteArray B_usb = "TITLE\tFILEPATH\tREGIST\tOPENVIEWER\r\nRiff\tI:/Mykeyb/MyRegists/Rock/Riff.RGT\t1\tOFF\r\n";

} // namespace

class TstUsbFenster : public QObject {
    Q_OBJECT
private slots:
    // The archive's Button1 opens the window at a fixed size. Unticked box and "xx" are the
    // defaults, and "/" is among the choices.
    void windowOpensFromTheArchiveAndCloses()
    {
        Usb u;
        QVERIFY(u.program.openArchive());
        QVERIFY(!Form_USB->isVisible());
        Form_Playlist_Fundus->Button1->click();
        QVERIFY(Form_USB->isVisible());
        QCOMPARE(Form_USB->size(), QSize(794, 657));
        QCOMPARE(Form_USB->minimumSize(), QSize(794, 657));
        QCOMPARE(Form_USB->maximumSize(), QSize(794, 657));
        QVERIFY(!Form_USB->CB_auf_USB_Stick->isChecked());
        QCOMPARE(Form_USB->CB_LW_Buchstabe->currentText(), QString("xx"));
        QVERIFY(Form_USB->CB_LW_Buchstabe->findText("/") >= 0);

        Form_USB->Bt_Prg_Ordner_oeffnen->click();
        // Opens the program folder once, with native separators.
        QCOMPARE(u.program.desktop.opened, QStringList{QDir::toNativeSeparators(u.program.folder())});
        Form_USB->Bt_Fenster_zu->click();
        QVERIFY(!Form_USB->isVisible());
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
    }

    // Where drives have no letters the narrow drive box holds a volume's folder: however long its
    // path, the box shows the path's end, its tooltip names the whole path beside the hint, and no
    // control of the window moves.
    void driveBoxShowsAWholeVolumePath_data()
    {
        QTest::addColumn<bool>("getippt");
        QTest::newRow("chosen from the list") << false;
        QTest::newRow("typed") << true;
    }
    void driveBoxShowsAWholeVolumePath()
    {
#ifdef Q_OS_WIN
        QSKIP("drives have letters here");
#endif
        QFETCH(bool, getippt);
        Usb u;
        QVERIFY(u.starten());
        Form_USB->show();
        auto* box = Form_USB->CB_LW_Buchstabe;
        // The default tooltip is taken before any drive is set. Later the tooltip must be the
        // path, a blank line, then this hint.
        const QString hinweis = box->toolTip();
        QVERIFY(hinweis.startsWith("Wählen Sie bitte den richtigen Laufwerksbuchstaben"));
        // Geometry of every direct child of the page, keyed by object name, to prove afterwards
        // that nothing moved.
        QMap<QString, QRect> lage;
        for (QWidget* w : box->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) // the window's page
            lage[w->objectName()] = w->geometry();
        // 64 pixels wide, far too narrow for the long path below.
        QCOMPARE(lage.value("CB_LW_Buchstabe"), QRect(617, 552, 64, 25));

        const QString pfad = u.stickWurzel() + "Ein_Stick_mit_langem_Namen/";
        QVERIFY(QDir().mkpath(pfad));
        if (getippt) {
            // Selecting all first makes the typed path replace "xx" instead of adding to it.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), pfad);
            // The user goes on to the next control; the box keeps the path.
            QTest::keyClick(box->lineEdit(), Qt::Key_Home);
            Form_USB->Bt_Umzug_USB->setFocus();
            emit box->lineEdit()->editingFinished();
        } else {
            // Choosing from the list reaches the same state without editingFinished.
            box->addItem(pfad);
            box->setCurrentIndex(box->count() - 1);
        }
        QCOMPARE(box->currentText(), pfad);
        QLineEdit* feld = box->lineEdit();
        // Grabbing renders the field so its scroll offset and cursor rectangle are computed before
        // they are read.
        feld->grab(); // lays out what the field shows
        QCOMPARE(feld->cursorPosition(), pfad.size());
        // The cursor rectangle's centre lies inside the field only if the end of the path is
        // scrolled into view.
        QVERIFY(feld->rect().contains(feld->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
        QCOMPARE(box->toolTip(), pfad + "\n\n" + hinweis);
        // Laufwerk() hands back the text unchanged, trailing "/" included.
        QCOMPARE(Form_USB->Laufwerk(), pfad);
        for (QWidget* w : box->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) // the window's page
            QCOMPARE(w->geometry(), lage.value(w->objectName()));

        // No drive: the hint alone.
        box->setCurrentText("xx");
        QCOMPARE(box->toolTip(), hinweis);
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
    }

    void anEmptyKeyboardCopyIsRefused()
    {
        Usb u;
        QVERIFY(u.starten());
        // With an empty copy folder the move stops after the one message and creates no backup
        // folder.
        Form_USB->Bt_Umzug_USB->click();
        QCOMPARE(u.program.dialogs.messages(), QStringList{Leer});
        QVERIFY(u.sicherungsordner().isEmpty());
    }

    // Without the box ticked the stick is never touched; without a drive the user is told so.
    void moveKeepsTheDataOnThePc_data()
    {
        QTest::addColumn<bool>("stickGewaehlt");
        QTest::newRow("no drive") << false;
        QTest::newRow("drive chosen") << true;
    }
    void moveKeepsTheDataOnThePc()
    {
        QFETCH(bool, stickGewaehlt);
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        // A file already on the stick. Together with both snapshots it shows that the move neither
        // touches the stick nor removes the copy.
        writeFile(u.stickWurzel() + "MyKeyb/alt.txt", "stays");
        const auto stickVorher = folderTree(u.stick.path());
        const auto kopieVorher = folderTree(u.program.path("Copy_Keyboard_USB"));
        if (stickGewaehlt)
            u.laufwerk(u.stickWurzel());

        Form_USB->Bt_Umzug_USB->click();
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        QStringList erwartet{NurPC};
        if (!stickGewaehlt)
            erwartet << KeinLaufwerk;
        // kopiert(4) and konvertiert(2, 5) come from keyboard_fuellen, as traced at kopiert and
        // konvertiert.
        erwartet << kopiert(4) << konvertiert(2, 5);
        QCOMPARE(u.program.dialogs.messages(), erwartet);

        QCOMPARE(u.sicherungsordner().size(), 1);
        const QString s = u.sicherungen() + "/" + u.sicherungsordner()[0];
        // Folder name is the prefix, an eight-digit date, "_" and a four-digit time.
        QVERIFY(QRegularExpression("^MyKeyb_USB_\\d{8}_\\d{4}$").match(u.sicherungsordner()[0]).hasMatch());
        // The stamped folder holds only MyKeyb.
        QCOMPARE(QDir(s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"MyKeyb"});
        const auto gesichert = folderTree(s + "/MyKeyb");
        QCOMPARE(gesichert.value("Regs/Pop/Song.RGT"), QByteArray("RGT song"));
        QCOMPARE(gesichert.value("Styles/x.sty"), QByteArray("style"));
        // Converted playlists take the suffix "_usb" and a lower-case ".tsv", and their originals
        // are left out of the backup.
        QCOMPARE(gesichert.value("Listen/A_usb.tsv"), A_usb);
        QCOMPARE(gesichert.value("Sub/Tief/B_usb.tsv"), B_usb);
        QVERIFY(!gesichert.contains("Listen/A.tsv"));
        QVERIFY(!gesichert.contains("Sub/Tief/B.TSV"));
        // Beside the keyboard data: the full folder tree (156 folders), nothing else.
        int ordner = 0, dateien = 0;
        // folderTree marks folders with a trailing '/'.
        for (const QString& k : gesichert.keys())
            (k.endsWith('/') ? ordner : dateien) += 1;
        QCOMPARE(dateien, 4);
        // Six folders come from the copy. The sum holds only because none of them shares a name
        // with a folder of the tree, since folderTree keys are unique.
        QCOMPARE(ordner, 156 + 6); // the tree; Regs, Regs/Pop, Styles, Listen, Sub, Sub/Tief
        QVERIFY(gesichert.contains("Z_MyStyles_orig/Classic&Events/"));
        QVERIFY(gesichert.contains("Zz_Sonst/"));

        QCOMPARE(folderTree(u.program.path("Copy_Keyboard_USB")), kopieVorher);
        QCOMPARE(folderTree(u.stick.path()), stickVorher);
        // The busy cursor set during the move must be restored.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Box ticked and a volume chosen: the stick's folder becomes the backup; what only the stick held goes.
    void moveMirrorsTheBackupToTheStick()
    {
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        // alt.txt exists only on the stick and must vanish. Song.RGT holds old content and must be
        // replaced. Anderes lies outside MyKeyb and must survive.
        writeFile(u.stickWurzel() + "MyKeyb/alt.txt", "only on the stick");
        writeFile(u.stickWurzel() + "MyKeyb/Regs/Pop/Song.RGT", "RGT old song");
        writeFile(u.stickWurzel() + "Anderes/bleibt.txt", "beside MyKeyb");
        u.aufStick(true);
        u.laufwerk(u.stickWurzel());

        // Queues the answer to the question about replacing the existing folder.
        u.program.dialogs.answerYes();
        Form_USB->Bt_Umzug_USB->click();
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        // The question joins the drive text and "Mykeyb" as written in the message.
        QCOMPARE(u.program.dialogs.questions(),
                 QStringList{"Den Ordner: \"" + u.stickWurzel()
                             + "Mykeyb\" gibt es bereits.\r\n\r\nMöchten Sie ihn mit den neuen Daten ersetzen?"});
        QCOMPARE(u.program.dialogs.messages(),
                 (QStringList{kopiert(4), konvertiert(2, 5), StickLaeuft, StickFertig}));

        const QString s = u.sicherungen() + "/" + u.sicherungsordner().value(0);
        // Equal trees mean the stick lost alt.txt and got the new Song.RGT.
        QCOMPARE(folderTree(u.stickWurzel() + "MyKeyb"), folderTree(s + "/MyKeyb"));
        QCOMPARE(readFile(u.stickWurzel() + "Anderes/bleibt.txt"), QByteArray("beside MyKeyb"));
        // The progress bar is back at 0 after the copy.
        QCOMPARE(FKey2->ProgressBar1->value(), 0);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void declinedReplacementCopiesNothing()
    {
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        writeFile(u.stickWurzel() + "MyKeyb/alt.txt", "only on the stick");
        const auto stickVorher = folderTree(u.stick.path());
        u.aufStick(true);
        u.laufwerk(u.stickWurzel());
        // Declining stops everything: no message, no backup, and an unchanged stick. So the
        // question comes before any copying.
        u.program.dialogs.answerNo();
        Form_USB->Bt_Umzug_USB->click();
        QCOMPARE(u.program.dialogs.questions().size(), 1);
        QVERIFY(u.program.dialogs.messages().isEmpty());
        QVERIFY(u.sicherungsordner().isEmpty());
        QCOMPARE(folderTree(u.stick.path()), stickVorher);
    }

    // Box ticked and "/": no drive letter, so no mirror.
    void rootOfTheCurrentDriveIsNoStick()
    {
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        u.aufStick(true);
        // "/" is offered in the list, yet it is treated as no drive. The check below makes sure no
        // MyKeyb exists at the root before the move.
        u.laufwerk("/");
        QVERIFY(!QFileInfo::exists("/Mykeyb") && !QFileInfo::exists("/MyKeyb"));
        Form_USB->Bt_Umzug_USB->click();
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        // With the box ticked, NurPC is dropped and KeinLaufwerk comes first.
        QCOMPARE(u.program.dialogs.messages(), (QStringList{KeinLaufwerk, kopiert(4), konvertiert(2, 5)}));
    }

    // A file that cannot be copied and a playlist that cannot be written are named; the counts
    // count what was done; the playlist that failed keeps its original, the other is converted.
    void filesThatCannotBeCopiedOrConvertedAreNamed()
    {
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        for (const QString& st : stempel()) {
            const QString s = u.sicherungen() + "/MyKeyb_USB_" + st + "/MyKeyb/";
            // A folder at a target file's path makes writing that file fail, and it is made under
            // both possible stamps.
            QVERIFY(QDir().mkpath(s + "Styles/x.sty"));     // a folder where the style goes
            QVERIFY(QDir().mkpath(s + "Listen/A_usb.tsv")); // and where the converted playlist goes
        }
        Form_USB->Bt_Umzug_USB->click();
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        const QStringList m = u.program.dialogs.messages();
        // Box unticked and no drive: NurPC, KeinLaufwerk, copy count, conversion count.
        QCOMPARE(m.size(), 4);
        // Three of the four files arrive, and the failed style is named by its source path.
        QCOMPARE(m[2], kopiert(3) + "\r\n\r\nDiese Dateien konnten nicht kopiert werden (1):\r\n"
                           + QDir::toNativeSeparators(u.program.path("Copy_Keyboard_USB/Styles/x.sty")));
        // Only B counts: one playlist, two lines.
        QVERIFY2(m[3].startsWith(konvertiert(1, 2) + "\r\n\r\nDiese Playlisten konnten nicht konvertiert werden (1):\r\n"),
                 qPrintable(m[3]));
        QVERIFY2(m[3].contains("A_usb.tsv"), qPrintable(m[3]));

        // Two stamp folders exist here, so the one actually filled is found by its content.
        const QString s = u.sicherungMit("MyKeyb/Regs/Pop/Song.RGT");
        QVERIFY(!s.isEmpty());
        const auto gesichert = folderTree(s + "/MyKeyb");
        // The playlist that failed to convert is kept in the backup in its original form.
        QCOMPARE(gesichert.value("Listen/A.tsv"), readFile(u.program.path("Copy_Keyboard_USB/Listen/A.tsv")));
        QCOMPARE(gesichert.value("Sub/Tief/B_usb.tsv"), B_usb);
    }

    // The stick is changed only from a whole backup: a link, a pipe or a file the backup folder had no
    // room for leaves it as it was (the mirror would delete what the backup lacks), and the messages
    // name what is missing and say that the stick was not changed.
    void anIncompleteBackupLeavesTheStickAlone_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("link to a folder") << "ordner";
        QTest::newRow("link to a file") << "datei";
        QTest::newRow("dangling link") << "nirgends";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("full disk") << "voll";
    }
    void anIncompleteBackupLeavesTheStickAlone()
    {
        QFETCH(QString, art);
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        // Links point into this folder. Its snapshot proves nothing was written through them.
        QTemporaryDir aussen;
        writeFile(aussen.filePath("Voices/a.voc"), "a voice");
        writeFile(aussen.filePath("y.sty"), "a style");
        // The stick holds what the user put there, and the old versions of the keyboard's files.
        writeFile(u.stickWurzel() + "MyKeyb/alt.txt", "only on the stick");
        writeFile(u.stickWurzel() + "MyKeyb/Voices/a.voc", "the voice on the stick");
        writeFile(u.stickWurzel() + "MyKeyb/Styles/y.sty", "the style on the stick");
        writeFile(u.stickWurzel() + "MyKeyb/Styles/gross.sty", "the big style on the stick");
        writeFile(u.stickWurzel() + "MyKeyb/Regs/Pop/Song.RGT", "RGT old song");
        const QString kopie = u.program.path("Copy_Keyboard_USB/");
        QString name; // what the messages must name
        QString zusatz;
        if (art == "ordner") {
            // Each branch records in name the path the messages must report.
            QVERIFY(QFile::link(aussen.filePath("Voices"), name = kopie + "Voices"));
        } else if (art == "datei") {
            QVERIFY(QFile::link(aussen.filePath("y.sty"), name = kopie + "Styles/y.sty"));
        } else if (art == "nirgends") {
            QVERIFY(QFile::link(aussen.filePath("fehlt.sty"), name = kopie + "Styles/y.sty"));
        } else if (art == "pipe") {
#ifdef Q_OS_UNIX
            // A named pipe in place of a file. It cannot be copied like a regular file.
            QCOMPARE(::mkfifo(QFile::encodeName(name = kopie + "Styles/y.sty").constData(), 0666), 0);
#else
            QSKIP("no pipes in folders here");
#endif
        } else {
            // 200000 bytes, beyond the 65536 limit set below.
            writeFile(name = kopie + "Styles/gross.sty", QByteArray(200000, 'g'));
        }
        // A full disk is reported as "could not be copied". Links and pipes are reported as left
        // out.
        zusatz = art == "voll" ? "\r\n\r\nDiese Dateien konnten nicht kopiert werden (1):\r\n" + QDir::toNativeSeparators(name)
                               : ausgelassen(name);
        const auto stickVorher = folderTree(u.stick.path());
        const auto aussenVorher = folderTree(aussen.path());
        u.aufStick(true);
        u.laufwerk(u.stickWurzel());
        u.program.dialogs.answerYes();
        {
            // A full disk for the backup folder: no file beyond 64 KB.
            testsupport::FileSizeLimit voll(art == "voll" ? 65536 : qint64(1) << 40);
            if (!voll.active())
                QSKIP("no file size limit on this system");
            Form_USB->Bt_Umzug_USB->click();
        }
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        const QStringList m = u.program.dialogs.messages();
        // kopiert(4) holds for every row: the copy has five entries to back up, and one of them is
        // missing from the backup.
        QCOMPARE(m, (QStringList{kopiert(4) + zusatz, konvertiert(2, 5), StickUnveraendert + zusatz}));
        // The stick and the link targets stay exactly as they were.
        QCOMPARE(folderTree(u.stick.path()), stickVorher);
        QCOMPARE(folderTree(aussen.path()), aussenVorher);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A drive text that names the root through ".." is the root: no mirror, nothing made there.
    void theRootNamedThroughDotsIsNoStick_data()
    {
        QTest::addColumn<QString>("laufwerk");
        // Both texts resolve to the root.
        QTest::newRow("/tmp/..") << "/tmp/..";
        QTest::newRow("/tmp/./../") << "/tmp/./../";
    }
    void theRootNamedThroughDotsIsNoStick()
    {
#ifdef Q_OS_WIN
        QSKIP("drive letters here");
#endif
        QFETCH(QString, laufwerk);
        QVERIFY(QFileInfo("/tmp").isDir());
        QVERIFY(!QFileInfo::exists("/Mykeyb") && !QFileInfo::exists("/MyKeyb"));
        Usb u;
        QVERIFY(u.starten());
        keyboard_fuellen(u);
        u.aufStick(true);
        u.laufwerk(laufwerk);
        QCOMPARE(Form_USB->CB_LW_Buchstabe->currentText(), laufwerk);
        // The text stands in the box, yet it does not count as a chosen drive.
        QVERIFY(!Form_USB->Laufwerk_gewaehlt());
        Form_USB->Bt_Umzug_USB->click();
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
        QCOMPARE(u.program.dialogs.messages(), (QStringList{KeinLaufwerk, kopiert(4), konvertiert(2, 5)}));
        // Nothing may be created at the root.
        QVERIFY(!QFileInfo::exists("/Mykeyb") && !QFileInfo::exists("/MyKeyb"));
    }

    // The stick backup reads only a real folder: a "MyKeyb" that is a link to elsewhere is refused.
    void stickBackupRefusesALinkedFolder()
    {
        Usb u;
        QVERIFY(u.starten());
        QTemporaryDir aussen;
        writeFile(aussen.filePath("Privat/brief.txt"), "a private letter");
        // The stick's MyKeyb is a link to a private folder outside.
        QVERIFY(QFile::link(aussen.filePath("Privat"), u.stickWurzel() + "MyKeyb"));
        u.laufwerk(u.stickWurzel());
        Form_USB->Bt_USB_Sichern->click();
        QCOMPARE(u.program.dialogs.messages(),
                 QStringList{"Der Ordner \"" + QDir::toNativeSeparators(u.stickWurzel() + "MyKeyb")
                             + "\" ist eine Verknüpfung. Gesichert wird nur ein echter Ordner auf dem USB-Stick; es "
                               "wurde nichts kopiert."});
        // Refused before any backup folder is made.
        QVERIFY(u.sicherungsordner().isEmpty());
    }

    void stickBackupCopiesTheStickFolder()
    {
        Usb u;
        QVERIFY(u.starten());
        // Without a drive text the stick backup only asks for one.
        Form_USB->Bt_USB_Sichern->click();
        QCOMPARE(u.program.dialogs.messages(),
                 QStringList{"Bitte wählen Sie erst den Laufwerksbuchstaben, der Ihren USB-Stick anspricht."});

        // No folder on the stick: nothing to copy, no backup folder.
        u.program.dialogs.clear();
        u.laufwerk(u.stickWurzel());
        Form_USB->Bt_USB_Sichern->click();
        // A drive without a MyKeyb folder gives a count of 0 and creates no backup folder.
        QCOMPARE(u.program.dialogs.messages(), QStringList{"Übertragene Dateien: 0"});
        QVERIFY(u.sicherungsordner().isEmpty());

        // Lower-case "Mykeyb" is found too, and the backup keeps that spelling. Anderes is not
        // copied.
        writeFile(u.stickWurzel() + "Mykeyb/Styles/x.sty", "style");
        writeFile(u.stickWurzel() + "Mykeyb/Regs/Song.RGT", "RGT");
        writeFile(u.stickWurzel() + "Anderes/nicht.txt", "not below Mykeyb");
        u.program.dialogs.clear();
        Form_USB->Bt_USB_Sichern->click();
        QCOMPARE(u.program.dialogs.messages(), QStringList{"Übertragene Dateien: 2"});
        const QString s = u.sicherungMit("Mykeyb/Styles/x.sty");
        QVERIFY(!s.isEmpty());
        QCOMPARE(folderTree(s), (QMap<QString, QByteArray>{{"Mykeyb/", {}},
                                                       {"Mykeyb/Regs/", {}},
                                                       {"Mykeyb/Regs/Song.RGT", "RGT"},
                                                       {"Mykeyb/Styles/", {}},
                                                       {"Mykeyb/Styles/x.sty", "style"}}));
    }

    void stickBackupNamesWhatCannotBeCopied()
    {
        Usb u;
        QVERIFY(u.starten());
        writeFile(u.stickWurzel() + "MyKeyb/Styles/x.sty", "style");
        writeFile(u.stickWurzel() + "MyKeyb/Regs/Song.RGT", "RGT");
        QTemporaryDir aussen;
        QVERIFY(QFile::link(aussen.path(), u.stickWurzel() + "MyKeyb/Verweis"));
        // A folder at x.sty's target makes that copy fail under either stamp.
        for (const QString& st : stempel())
            QVERIFY(QDir().mkpath(u.sicherungen() + "/MyKeyb_USB_" + st + "/MyKeyb/Styles/x.sty"));
        u.laufwerk(u.stickWurzel());
        Form_USB->Bt_USB_Sichern->click();
        // Song.RGT alone is copied. The failed file is listed before the left-out link.
        QCOMPARE(u.program.dialogs.messages(),
                 QStringList{"Übertragene Dateien: 1\r\n\r\nDiese Dateien konnten nicht kopiert werden (1):\r\n"
                             + QDir::toNativeSeparators(u.stickWurzel() + "MyKeyb/Styles/x.sty")
                             + ausgelassen(u.stickWurzel() + "MyKeyb/Verweis")});
        // The backup still holds the file that could be copied.
        QVERIFY(!u.sicherungMit("MyKeyb/Regs/Song.RGT").isEmpty());
    }

    void folderTreeButtonsBuildWhereTheUserChooses()
    {
        Usb u;
        QVERIFY(u.starten());
        QTemporaryDir ziel;
        // Each click asks for a folder through the queued answer and builds 27, then 17 subfolders
        // in it.
        u.program.dialogs.answerFolder(ziel.filePath("ABC"));
        Form_USB->Bt_Alphabet_ordner->click();
        QCOMPARE(QDir(ziel.filePath("ABC")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 27);
        u.program.dialogs.answerFolder(ziel.filePath("Baum"));
        Form_USB->Bt_Alphabet_ordner1->click();
        QCOMPARE(QDir(ziel.filePath("Baum")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 17);
        QVERIFY2(u.probleme().isEmpty(), qPrintable(u.probleme()));
    }
};

// One QApplication for all slots, so each test builds its own Usb fixture.
QTEST_MAIN(TstUsbFenster)
#include "tst_usb_fenster.moc"
