// Our own platform pieces: the handler guard, file copy, text files and the file search.
#include "files/filewriter.h"
#include "widgets/desktop.h"
#include "db/errors.h"
#include "files/filesearch.h"
#include "widgets/guard.h"
#include "widgets/scripted_dialogs.h"
#include "files/textfile.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using testsupport::readFile;
using testsupport::writeFile;

// QtTest runs every private slot as a test, and each _data slot fills the rows for the slot of the
// same name without that suffix. Every test here makes its own dialogs object, widget or temporary
// folder.
class TstPlatform : public QObject {
    Q_OBJECT
private slots:
    void guardShowsErrorAndGoesOn()
    {
        // The errors that the guard reports while this object exists are collected here, and
        // dialogs.errors() reads them at the end.
        platform::ScriptedDialogs dialogs;
        QPushButton button;
        int runs = 0;
        // bindFn connects the click to the lambda, which throws every time. The test expects each
        // platform::Error to be caught and reported rather than carried out of the click. That is
        // why the second click still runs the handler: runs ends at 2 and the same message is
        // listed twice.
        platform::bindFn(&button, &QPushButton::clicked, &button, [&](bool) {
            ++runs;
            throw platform::Error("Die Datei fehlt.");
        });
        button.click();
        button.click();
        QCOMPARE(runs, 2);
        QCOMPARE(dialogs.errors(), (QStringList{"Die Datei fehlt.", "Die Datei fehlt."}));
    }

    void scriptedDialogsFlagUnansweredQuestions()
    {
        platform::ScriptedDialogs dialogs;
        // With no answer scripted, the question counts as a no and is logged as unexpected.
        // answerYes then scripts a single yes for the next question.
        QVERIFY(!platform::Sicherheitsabfrage("Weiter?"));
        QCOMPARE(dialogs.unexpected().size(), 1);
        dialogs.answerYes();
        QVERIFY(platform::Sicherheitsabfrage("Weiter?"));
        QCOMPARE(dialogs.shown().last().caption, QString("Sicherheitsabfrage"));
    }

    void copyReplacesAndReportsFailure()
    {
        QTemporaryDir dir;
        // writeFile returns the full path it wrote. The 11-byte source replaces a 26-byte
        // destination, so a copy that did not truncate would leave a tail of old bytes behind the
        // new content.
        const QString src = writeFile(dir.filePath("a.sqlite"), "new content");
        const QString dst = writeFile(dir.filePath("b.sqlite"), "old content that is longer");
        QVERIFY(platform::copyFile(src, dst));
        QCOMPARE(readFile(dst), QByteArray("new content"));

        // A failed copy returns false and must not touch the destination, which still holds the
        // earlier copy.
        QVERIFY(!platform::copyFile(dir.filePath("missing"), dst));
        QCOMPARE(readFile(dst), QByteArray("new content"));
        // A destination below a regular file cannot be made, also not for root.
        QVERIFY(!platform::copyFile(src, dir.filePath("a.sqlite/inside")));
        // A folder standing where the copy should go stays, and the copy fails.
        QDir(dir.path()).mkdir("c.sqlite");
        // copyFile must not remove or replace a folder that stands in the copy's place, so the
        // call returns false and the folder is still there.
        QVERIFY(!platform::copyFile(src, dir.filePath("c.sqlite")));
        QVERIFY(QFileInfo(dir.filePath("c.sqlite")).isDir());
    }

    void textFilesWithCrLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives a text and the exact bytes saveText must write. LF, CR and CRLF all
        // become CRLF, and the last line gets one too, so "a\nb" is written as 6 bytes.
        QTest::newRow("lf") << "a\nb" << QByteArray("a\r\nb\r\n");
        QTest::newRow("crlf and final break") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
        QTest::newRow("cr only") << "a\rb" << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty lines kept") << "a\n\nb" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("umlauts as UTF-8, no BOM") << "Grüße" << QByteArray("Gr\xC3\xBC\xC3\x9F" "e\r\n");
        // An empty text writes an empty file, not a lone CRLF.
        QTest::newRow("empty") << "" << QByteArray();
    }
    void textFilesWithCrLf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        platform::saveText(dir.filePath("Readme.txt"), text);
        QCOMPARE(readFile(dir.filePath("Readme.txt")), bytes);
    }

    void bytesSurviveTheTextRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Each row gives raw bytes and the text bytesToText must make of them. The test slot also
        // sends that text back through textToBytes and expects the same bytes, so no byte sequence
        // may be lost.
        QTest::newRow("UTF-8") << QByteArray("K\xC3\xB6nig \xF0\x9F\x8E\xB9") << QString::fromUtf8("König 🎹");
        // Rows whose bytes are not valid UTF-8 expect one character per byte, so textToBytes can
        // restore each byte exactly.
        QTest::newRow("Latin-1 byte") << QByteArray("K\xF6nig") << QString::fromUtf8("K\uF7F6nig");
        QTest::newRow("cut sequence at the end") << QByteArray("a\xC3") << QString::fromUtf8("a\uF7C3");
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QString::fromUtf8("\uF7C0\uF7AF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\uF7ED\uF7A0\uF780");
        QTest::newRow("empty") << QByteArray() << QString();
        // A character that is itself a stand-in reads as the stand-ins of its bytes, so it cannot
        // be taken for the single byte it would otherwise stand for.
        QTest::newRow("stand-in character in valid UTF-8")
            << QByteArray("a\xEF\x9E\xA0z") << QString::fromUtf8("a\uF7EF\uF79E\uF7A0z");
        QTest::newRow("stand-in character beside a raw byte")
            << QByteArray("\xEF\x9F\xBF\xA0") << QString::fromUtf8("\uF7EF\uF79F\uF7BF\uF7A0");
        QTest::newRow("neighbours of the stand-ins")
            << QByteArray("\xEF\x9E\x80\xEF\x9D\xBF\xEF\xA0\x80") << QString::fromUtf8("\uF7EF\uF79E\uF780\uF77F\uF800");
        // A byte-order mark is kept as an ordinary U+FEFF character, at the start or inside, so
        // the round trip writes it back.
        QTest::newRow("U+FEFF leading and inside") << QByteArray("\xEF\xBB\xBF" "a\xEF\xBB\xBF")
                                                 << QChar(0xFEFF) + QString::fromUtf8("a\uFEFF");
        QTest::newRow("U+FEFF in a file that is not UTF-8")
            << QByteArray("\xEF\xBB\xBF" "a\xFF\xEF\xBB\xBF") << QChar(0xFEFF) + QString::fromUtf8("a\uF7FF\uFEFF");
        QTest::newRow("U+FFFE and an emoji beside a raw byte")
            << QByteArray("\xEF\xBF\xBE\xF0\x9F\x8E\xB9\x80") << QString::fromUtf8("\uFFFE🎹\uF780");
    }
    void bytesSurviveTheTextRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(platform::bytesToText(bytes), text);
        QCOMPARE(platform::textToBytes(platform::bytesToText(bytes)), bytes);
    }

    void failedTextSaveThrowsAndKeepsOldFile()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("file"), "x");
        // The folder cannot be made below a regular file, so saveText throws platform::Error and
        // the existing file keeps its single byte.
        QVERIFY_THROWS_EXCEPTION(platform::Error, platform::saveText(dir.filePath("file/Readme.txt"), "text"));
        QCOMPARE(readFile(dir.filePath("file")), QByteArray("x"));
    }

    void fileSearch()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("top/a.RGT"), "1");
        writeFile(dir.filePath("top/b.rgt"), "2");
        writeFile(dir.filePath("top/c.txt"), "3");
        writeFile(dir.filePath("top/sub/d.Rgt"), "4");
        writeFile(dir.filePath("top/sub/deeper/e.RGT"), "5");
        // The folder named like a match and the link from sub/loop back to top check two things:
        // only files are returned, and the recursive search does not walk into the cycle, since no
        // path below sub/loop is expected.
        QDir(dir.path()).mkpath("top/folder.RGT");
        QFile::link(dir.filePath("top"), dir.filePath("top/sub/loop"));

        // Matching ignores case: d.Rgt fits neither mask exactly but is still found.
        const QStringList masks{"*.rgt", "*.RGT"};
        auto names = [&](bool sub) {
            QStringList out;
            for (const QString& f : platform::findFiles(dir.filePath("top"), masks, sub).files)
                out << QDir(dir.filePath("top")).relativeFilePath(f);
            out.sort();
            return out;
        };
        // Without subfolders, only the two files directly in top come back.
        QCOMPARE(names(false), (QStringList{"a.RGT", "b.rgt"}));
        QCOMPARE(names(true), (QStringList{"a.RGT", "b.rgt", "sub/d.Rgt", "sub/deeper/e.RGT"}));
        // A missing start folder gives an empty list rather than an error.
        QVERIFY(platform::findFiles(dir.filePath("missing"), masks, true).files.isEmpty());
    }
    // The program's messages show their text as it stands: line breaks kept, markup-like tags shown,
    // also for a text that looks like formatted text.
    void messagesShowTheirTextAsTyped()
    {
        const QString text = QStringLiteral("Das Kürzel: \"|<b>|\"\r\nist eingetragen\r\nin 3 Zeilen");
        QSize groesse;
        int zeile = 0;
        // The zero-delay timer fires inside the modal loop that message() runs. Only there can it
        // find the box, measure the label and close it; without the timer, message() would wait
        // for a click.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label);
            groesse = label->sizeHint();
            zeile = label->fontMetrics().height();
            box->close();
        });
        platform::dialogs().message(text);
        // Three lines need at least three line heights. A label that took the text as rich text
        // would join the CRLF lines into one.
        QVERIFY2(groesse.height() >= 3 * zeile, "the three lines ran into one");
    }
};

// QTEST_MAIN builds main() with a QApplication, which the buttons, labels and modal boxes above
// need.
QTEST_MAIN(TstPlatform)
#include "tst_platform.moc"
