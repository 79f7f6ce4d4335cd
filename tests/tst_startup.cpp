// Start-up, welcome panel, tooltips, the change indicator and closing before the archive opened.
#include "formats/globl.h"
#include "editor/Key2.h"
#include "widgets/colors.h"
#include "widgets/desktop.h"
#include "tests/support/program_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using testsupport::ProgramFixture;

// Each slot builds its own ProgramFixture, so every test starts the program afresh and then checks
// the state that start leaves in FKey2, in the globl globals and in the platform layer.
class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void missingTextTableEndsBeforeAnyFolder()
    {
        // With utTxt = false the fixture writes no ut.txt, so start must fail, end the application
        // and show exactly this one message.
        ProgramFixture program({.utTxt = false});
        QVERIFY(!program.start());
        QVERIFY(platform::applicationTerminated());
        QCOMPARE(program.dialogs.messages(),
                 QStringList{"Das File \"ut.txt\" ist nicht vorhanden. Bitte kopieren Sie dieses File in den "
                             "Programmordner. Das Programm wird nun beendet"});
        // None of the three folders may exist afterwards, so the check for the text table has to
        // run before start-up creates any folder.
        for (const char* ordner : {"MyUSB_Playlists", "MyKeyb_Sicherungen_USB", "Copy_Keyboard_USB"})
            QVERIFY(!QFileInfo::exists(program.path(ordner)));
    }

    // There are three bad contents for ut.txt: text that is not XML, XML under another root
    // element, and a grid element without a version; each row runs the test below once.
    void damagedTextTableStopsStartUp_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::newRow("not XML") << QByteArray("this is no table");
        QTest::newRow("wrong root") << QByteArray("<TABLE><grid version=\"3\"/></TABLE>");
        QTest::newRow("no version") << QByteArray("<CONFIG><grid/></CONFIG>");
    }
    void damagedTextTableStopsStartUp()
    {
        QFETCH(QByteArray, inhalt);
        ProgramFixture program({.utTxt = false});
        // Unlike the test above, the file does exist here, so the failure comes from parsing it:
        // exactly one error that names ut.txt, and no playlist folder yet.
        testsupport::writeFile(program.path("ut.txt"), inhalt);
        QVERIFY(!program.start());
        QCOMPARE(program.dialogs.errors().size(), 1);
        QVERIFY2(program.dialogs.errors().first().contains("ut.txt"), qPrintable(program.dialogs.errors().first()));
        QVERIFY(!QFileInfo::exists(program.path("MyUSB_Playlists")));
    }

    void startUpMakesFoldersAndReadmes()
    {
        ProgramFixture program;
        // Copy_Keyboard_USB already exists and holds a user file; start must keep that file and
        // write no Readme into that folder, while the old Readme in MyUSB_Playlists gets replaced.
        QDir().mkpath(program.path("Copy_Keyboard_USB"));
        testsupport::writeFile(program.path("Copy_Keyboard_USB/mine.txt"), "keep me");
        testsupport::writeFile(program.path("MyUSB_Playlists/Readme.txt"), "old readme");
        QVERIFY(program.start());
        QVERIFY(program.dialogs.unexpected().isEmpty());

        QCOMPARE(testsupport::readFile(program.path("Copy_Keyboard_USB/mine.txt")), QByteArray("keep me"));
        QVERIFY(!QFileInfo::exists(program.path("Copy_Keyboard_USB/Readme.txt")));
        const struct {
            const char* datei;
            const char* key;
        } readmes[] = {{"MyKeyb_Sicherungen_USB/Readme.txt", "myrgt89"}, {"MyUSB_Playlists/Readme.txt", "myrgt90"}};
        for (const auto& r : readmes) {
            // Each Readme is checked as raw bytes: no UTF-8 byte-order mark, CRLF line ends with
            // no doubled CR, and the same text that UeS returns for its key once the CRs are
            // dropped and the ends trimmed.
            const QByteArray bytes = testsupport::readFile(program.path(r.datei));
            QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(bytes.endsWith("\r\n"));
            QVERIFY(!bytes.contains("\r\r"));
            QCOMPARE(QString::fromUtf8(bytes).remove('\r').trimmed(),
                     QString(FKey2->UeS(r.key)).remove('\r').trimmed());
            QVERIFY(bytes.count('\n') > 1); // the texts are several lines long
        }
        // After start the folder globals are built on the program folder, with its trailing
        // separator included, and rgt_Ordner starts out equal to the standard playlist folder.
        QCOMPARE(Key2::Programmordner, program.folder());
        QCOMPARE(Key2::Standard_Playlistordner, program.folder() + "Meine_Playlists/");
        QCOMPARE(Key2::Fundusordner, program.folder() + "Kadenzo_Fundus/");
        QCOMPARE(Key2::rgt_Ordner, Key2::Standard_Playlistordner);
        QCOMPARE(globl::Sprache, QString("de"));
        QVERIFY(globl::Kuerzel_Eingabe_Hinweis.startsWith("Geben Sie hier bitte ein Kürzel"));
        QCOMPARE(platform::hintPause(), 800);
        QVERIFY(!F_TagManip_visible());
    }

    void welcomeThenStartPanel()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        QVERIFY(FKey2->Pn_Begruessung_n->isVisible());
        FKey2->Bt_Start_Einverstanden->click();
        QVERIFY(!FKey2->Pn_Begruessung_n->isVisible());
        QVERIFY(FKey2->Pn_Dateiwahl_n->isVisible());
        QVERIFY(!platform::applicationTerminated());
    }

    void readingButtonLeavesTheWelcomePanelOnTop()
    {
        // "Playliste einlesen" in the top strip is live before the consent: the start panel it shows
        // stays behind the welcome panel until the user has agreed.
        ProgramFixture program;
        QVERIFY(program.start());
        FKey2->Bt_PL_einlesen->click();
        // The centre of the welcome panel is taken once and reused after the consent, so childAt
        // tests the same point both times to see which panel lies on top.
        const QPoint mitte = FKey2->Pn_Begruessung_n->geometry().center();
        QWidget* oben = FKey2->childAt(mitte);
        QVERIFY(oben);
        QVERIFY2(oben == FKey2->Pn_Begruessung_n || FKey2->Pn_Begruessung_n->isAncestorOf(oben),
                 qPrintable(oben->objectName()));

        FKey2->Bt_Start_Einverstanden->click();
        oben = FKey2->childAt(mitte);
        QVERIFY(oben == FKey2->Pn_Dateiwahl_n || FKey2->Pn_Dateiwahl_n->isAncestorOf(oben));
    }

    void refusalEndsProgram()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        FKey2->Bt_Nicht_einverstanden->click();
        QCOMPARE(program.dialogs.messages(), QStringList{"Schade!"});
        QVERIFY(platform::applicationTerminated());
    }

    void englishButtonReturnsToGerman()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        const QString deutsch = FKey2->Bt_Ende1->text();
        // The English button only shows a notice: the language stays "de" and the texts stay as
        // they were. Mm_Hallo holds LF line ends, so the CRLF text from UeS is converted before
        // the comparison.
        FKey2->Bt_eng->click();
        QCOMPARE(program.dialogs.messages(), QStringList{"coming soon ...   :-) "});
        QCOMPARE(globl::Sprache, QString("de"));
        QCOMPARE(FKey2->Bt_Ende1->text(), deutsch);
        QCOMPARE(FKey2->Mm_Hallo->toPlainText(), FKey2->UeS("a1").replace("\r\n", "\n"));
        FKey2->Bt_deu->click();
        QCOMPARE(globl::Sprache, QString("de"));
    }

    void noControlShowsMissingText()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        for (const char* sprache : {"de", "en"}) {
            globl::Sprache = sprache;
            FKey2->Auf_Englisch_2();
            QVERIFY(!FKey2->windowTitle().contains("??"));
            for (QWidget* w : FKey2->findChildren<QWidget*>()) {
                QString text;
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    text = b->text();
                else if (auto* l = qobject_cast<QLabel*>(w))
                    text = l->text();
                else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                    text = m->toPlainText();
                QVERIFY2(text != "??" && !w->toolTip().startsWith("??"), qPrintable(w->objectName()));
            }
        }
    }

    void tooltipSwitch()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        QVERIFY(platform::hintsEnabled());
        QCOMPARE(FKey2->Bt_Hints_abschalten->text(), FKey2->UeS("31"));
        QCOMPARE(platform::color(FKey2->Pn_Farbe_Tooltip), platform::clLime);
        // One click turns hints off, switches the caption from UeS "31" to "32" and turns the
        // colour panel from lime to red. Calling ToolTips_an_aus directly turns hints on again.
        FKey2->Bt_Hints_abschalten->click();
        QVERIFY(!platform::hintsEnabled());
        QCOMPARE(FKey2->Bt_Hints_abschalten->text(), FKey2->UeS("32"));
        QCOMPARE(platform::color(FKey2->Pn_Farbe_Tooltip), platform::clRed);
        FKey2->ToolTips_an_aus();
        QVERIFY(platform::hintsEnabled());
    }

    void changeIndicator()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        QCOMPARE(platform::color(FKey2->Pn_Warnung), platform::clGreen);
        // Marking a change turns Pn_Warnung red, and a left click on the panel itself sets it back
        // to green.
        FKey2->Aenderung_markieren();
        QCOMPARE(platform::color(FKey2->Pn_Warnung), platform::clRed);
        QTest::mouseClick(FKey2->Pn_Warnung, Qt::LeftButton);
        QCOMPARE(platform::color(FKey2->Pn_Warnung), platform::clGreen);
    }

    void closingBeforeArchiveEndsAtOnce()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        // A change is marked, but no archive is open, so the end button closes at once without
        // asking any question.
        FKey2->Aenderung_markieren();
        FKey2->Bt_Ende1->click();
        QVERIFY(platform::applicationTerminated());
        QVERIFY(program.dialogs.questions().isEmpty());
    }

    void closeBoxRunsClosingRoutine()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        FKey2->close();
        QVERIFY(platform::applicationTerminated());
    }

    void widthStaysFixed()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        // The heights lie below, inside and above the allowed range. The width stays 948 and the
        // height is clamped to 580..759. For example, a request for 500 gives a height of at least
        // 580, so Pn_untererTeil sits at y 206 or lower and DBGrid1 is at least 168 high.
        for (int h : {500, 580, 700, 759, 900}) {
            FKey2->resize(1200, h);
            QCOMPARE(FKey2->width(), 948);
            QVERIFY(FKey2->height() >= 580 && FKey2->height() <= 759);
            QCOMPARE(FKey2->Pn_untererTeil->y(), FKey2->height() - 374);
            QCOMPARE(FKey2->DBGrid1->height(), FKey2->height() - 412);
        }
    }

    void downloadButtonsOpenPages()
    {
        ProgramFixture program;
        QVERIFY(program.start());
        // Each button hands one address to program.desktop, which records it in opened; three
        // clicks give three entries, all with the same prefix.
        FKey2->Bt_DL_Kadenzo->click();
        FKey2->Bt_DL_Oskalin->click();
        FKey2->Bt_DL_Virello->click();
        QCOMPARE(program.desktop.opened.size(), 3);
        for (const QString& url : program.desktop.opened)
            QVERIFY(url.startsWith("https://example.org/"));
    }

private:
    static bool F_TagManip_visible();
};

#include "archive/u_TagManip.h"
// F_TagManip may still be null if the form was never created; a null form counts as not visible.
bool TstStartup::F_TagManip_visible()
{
    return F_TagManip && F_TagManip->isVisible();
}

// QTEST_MAIN supplies main and runs the private slots in the order they are declared. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
