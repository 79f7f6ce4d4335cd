// The tag field of registration files: reading, writing back through a save
// file, the guard that lets only the file last read (with its field found) be
// written, and bad files that must be read or refused without harm.
#include "formats/globl.h"
#include "formats/globl_rgt.h"
#include "formats/globl_tags.h"
#include "files/textfile.h"
#include "db/errors.h"
#include "tests/support/program_fixture.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace globl;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Built with an explicit length of four so the trailing 0x02 byte belongs to the marker. The tests
// expect the field to begin six bytes after the marker's first byte: four marker bytes plus two
// more.
const QByteArray kMarker("BHd\x02", 4);

// A registration-like file: a head with 0x0E at offset 6 and bytes of every
// kind, the marker, two bytes, the field, and a tail.
struct Rgt {
    // The whole file image that the test writes to disk or passes to the byte reader.
    QByteArray bytes;
    qsizetype p = 0; // marker offset
    // Example with the default headSize of 41: p is 41, so the field spans offsets 47 to 554 and
    // the tail starts at 555.
    qsizetype fieldStart() const { return p + 6; }
};

// Deterministic bytes, so two calls with the same size and seed give identical arrays. Tests rely
// on this to rebuild an expected file, for example calling makeRgt(field) twice in readsFieldText.
QByteArray filler(int size, int seed)
{
    QByteArray b;
    b.reserve(size);
    for (int i = 0; i < size; ++i)
        b.append(char((i * 31 + seed * 7 + 3) & 0xFF));
    // Guards against a marker appearing by chance in head or tail, which would move where the
    // reader finds the field. Q_ASSERT only checks in debug builds.
    Q_ASSERT(!b.contains(kMarker));
    return b;
}

// fieldText fills the field's start; the rest of the 508 bytes is NUL unless
// the field is given whole. tail follows the 508 bytes.
Rgt makeRgt(const QByteArray& fieldText, const QByteArray& tail = filler(300, 2), int headSize = 41)
{
    Rgt r;
    // The head is exactly headSize bytes: six letters, the 0x0E at offset 6, then headSize - 7
    // filler bytes. headSize must therefore be at least 7.
    r.bytes = QByteArray("RGTfil", 6) + '\x0E' + filler(headSize - 7, 1);
    // p is the head's length, which is also where the marker starts.
    r.p = r.bytes.size();
    // The two bytes after the marker are given an explicit length so the embedded NUL is kept.
    r.bytes += kMarker + QByteArray("\xAB\x00", 2);
    QByteArray field = fieldText;
    // Only shorter text is padded. Text longer than 508 bytes is appended whole, so its excess
    // lands where the tail would begin.
    if (field.size() < 508)
        field.append(508 - field.size(), '\0');
    r.bytes += field + tail;
    return r;
}

} // namespace

// The tests share the tag code's module values (RGT_Kopf, RGT_Rest, RGT_Tagfeld) and the rule that
// only the file last read may be written. Each test therefore makes its own reads before any write
// it expects to succeed.
class TstRgtTagfield : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readsFieldText_data();
    void readsFieldText();
    void roundTrip_data();
    void roundTrip();
    void keepsModuleValuesOfLastFieldRead();

    void badInput_data();
    void badInput();
    void markerTwiceFirstCounts();
    void fileEndingInsideTheField();
    void fieldWithoutNul();
    void fieldNotUtf8();
    void rareCharactersKept_data();
    void rareCharactersKept();
    void largeFile();
    void hugeSparseFile();
    void missingFileAndFolder();

    void writeRefusedWithoutMatchingRead();
    void writeRefusedWhenFileChangedSinceRead();
    void writeRefusedForReadOnlyFile();
    void failedWriteLeavesFileWhole();
    void failedWriteInReadOnlyFolder();
    void writeKeepsPermissions();
    void sameBytesNotRewritten_data();
    void sameBytesNotRewritten();

private:
    // One temporary folder lives as long as the test object. Files from earlier functions and data
    // rows stay there, and rows that reuse a name overwrite the file through writeFile.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Reads the file and checks it reads as having a field.
    QString readFound(const QString& file);
};

void TstRgtTagfield::init()
{
    QVERIFY(m_dir.isValid());
}

// It checks both the returned text and the found flag in one call.
QString TstRgtTagfield::readFound(const QString& file)
{
    bool found = false;
    const QString tags = RGT_Tags_lesen(file, &found);
    // QTest::qFail records the failure but does not leave the calling test function. The text read
    // is still returned, and the caller's later checks run.
    if (!found)
        QTest::qFail("tag field not found", __FILE__, __LINE__);
    return tags;
}

// Rows show the reading rules. Blanks split tags, and runs or framing blanks make no empty tags.
// An underscore becomes a blank inside a tag. Tags keep their order and duplicates. A non-empty
// result is framed by bars, and an empty field gives an empty string.
void TstRgtTagfield::readsFieldText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two tags") << QByteArray("Ballad Slow") << "|Ballad|Slow|";
    QTest::newRow("underscores are blanks") << QByteArray("Rock_n_Roll") << "|Rock n Roll|";
    QTest::newRow("two blanks between") << QByteArray("a  b") << "|a|b|";
    QTest::newRow("framed by blanks") << QByteArray(" a b_c ") << "|a|b c|";
    QTest::newRow("empty field") << QByteArray() << "";
    QTest::newRow("UTF-8 umlauts") << QByteArray(" \xC3\x84pfel \xC3\x96l ") << "|Äpfel|Öl|";
    QTest::newRow("not sorted, duplicates kept") << QByteArray("b a b") << "|b|a|b|";
    // An explicit length keeps "b c" after the NUL, so the row shows the reader stopping there
    // instead of the array ending there.
    QTest::newRow("text stops at the first NUL") << QByteArray("a\0b c", 5) << "|a|";
}

void TstRgtTagfield::readsFieldText()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, expected);
    const QString file = writeFile(path(QStringLiteral("read.RGT")), makeRgt(field).bytes);
    QCOMPARE(readFound(file), expected);
    // After a successful read, the module value holds the same text that was returned.
    QCOMPARE(RGT_Tagfeld, expected);
    // The same from bytes alone.
    bool found = false;
    // The byte reader needs no file and no earlier read. It gets the same result from an identical
    // image built again.
    QCOMPARE(RGT_Tags_extrahieren(makeRgt(field).bytes, &found), expected);
    QVERIFY(found);
}

// fieldText is the exact text expected on disk. Bars become blanks, so the list is framed by
// blanks, and blanks inside a tag become underscores.
void TstRgtTagfield::roundTrip_data()
{
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QByteArray>("fieldText"); // the written text before the NUL padding
    QTest::addColumn<QString>("readBack");

    QTest::newRow("blank inside a tag") << "|a|b c|" << QByteArray(" a b_c ") << "|a|b c|";
    QTest::newRow("empty list") << "" << QByteArray() << "";
    // An underscore typed in a tag is written as is but reads back as a blank, so this list does
    // not survive a round trip unchanged.
    QTest::newRow("underscore typed") << "|a_b|" << QByteArray(" a_b ") << "|a b|";
    QTest::newRow("umlauts") << "|Äpfel|Öl|" << QByteArray(" \xC3\x84pfel \xC3\x96l ") << "|Äpfel|Öl|";
    // Each tag is "Tag" plus the list's current length in four digits: "|" becomes "|Tag0001|",
    // then "Tag0009|" is added, and so on. Each step adds 8 characters, so the loop stops at 601
    // characters after 75 tags.
    QString longList = QStringLiteral("|");
    while (longList.toUtf8().size() < 600)
        longList += QStringLiteral("Tag%1|").arg(longList.size(), 4, 10, QLatin1Char('0'));
    // The expected field is the list as Tags_auf_Laenge_kuerzen cuts it to 502, with bars turned
    // into blanks. The read-back value is that cut list.
    const QString cut = Tags_auf_Laenge_kuerzen(longList, 502);
    QByteArray cutField = cut.toUtf8();
    cutField.replace('|', ' ');
    QTest::newRow("600 bytes cut at a tag") << longList << cutField << cut;
    // A single 520-byte tag cannot fit, so no tag is kept. The field holds one blank and reads
    // back as empty.
    QTest::newRow("first tag longer than the field")
        << QString(QLatin1Char('|') + QString(520, QLatin1Char('x')) + QLatin1Char('|')) << QByteArray(" ") << "";
}

void TstRgtTagfield::roundTrip()
{
    QFETCH(QString, tags);
    QFETCH(QByteArray, fieldText);
    QFETCH(QString, readBack);
    // Every row's expected text stays within 502 bytes, so at least six NULs follow it in the
    // field.
    QVERIFY(fieldText.size() <= 502);

    // The old field is full of text, so every byte of it must be rewritten.
    const Rgt before = makeRgt(QByteArray(508, 'Z'), filler(400, 5) + kMarker + filler(20, 6));
    const QString file = writeFile(path(QStringLiteral("trip.RGT")), before.bytes);
    // This read is what allows the write below. Without it the write is refused, as
    // writeRefusedWithoutMatchingRead shows.
    readFound(file);
    // Preset to a non-empty value, so the check below proves a successful write clears the error
    // text.
    QString fehler = QStringLiteral("x");
    QVERIFY2(RGT_Tags_schreiben(file, tags, &fehler), qPrintable(fehler));
    QVERIFY(fehler.isEmpty());

    const QByteArray after = readFile(file);
    // The write changes only the 508 field bytes. Size, head and everything after the field stay
    // as before.
    QCOMPARE(after.size(), before.bytes.size());
    QCOMPARE(after.left(before.fieldStart()), before.bytes.left(before.fieldStart()));
    QCOMPARE(after.mid(before.fieldStart() + 508), before.bytes.mid(before.fieldStart() + 508));
    QByteArray expectedField = fieldText;
    expectedField.append(508 - fieldText.size(), '\0');
    QCOMPARE(after.mid(before.fieldStart(), 508), expectedField);

    QCOMPARE(readFound(file), readBack);
    // A second write without a read in between still keeps every byte outside the field.
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|z|"), &fehler));
    // Head and tail are compared with the original image, not with the file after the first write.
    // This shows that two writes together still left them unchanged.
    const QByteArray again = readFile(file);
    QCOMPARE(again.left(before.fieldStart()), before.bytes.left(before.fieldStart()));
    QCOMPARE(again.mid(before.fieldStart() + 508), before.bytes.mid(before.fieldStart() + 508));
    QCOMPARE(readFound(file), QStringLiteral("|z|"));
}

void TstRgtTagfield::keepsModuleValuesOfLastFieldRead()
{
    // Framing blanks in the field are dropped on reading, giving "|x|y|".
    const Rgt r = makeRgt(" x y ");
    const QString file = writeFile(path(QStringLiteral("m.RGT")), r.bytes);
    QCOMPARE(readFound(file), QStringLiteral("|x|y|"));
    // RGT_Kopf holds everything before the field, including the marker and its two bytes. RGT_Rest
    // holds everything after the 508 field bytes.
    QCOMPARE(RGT_Kopf, r.bytes.left(r.fieldStart()));
    QCOMPARE(RGT_Rest, r.bytes.mid(r.fieldStart() + 508));
    QCOMPARE(RGT_Tagfeld, QStringLiteral("|x|y|"));

    // A read that finds no field leaves all three as they were.
    const QString none = writeFile(path(QStringLiteral("none.RGT")), QByteArray("short"));
    bool found = true;
    QCOMPARE(RGT_Tags_lesen(none, &found), QString());
    QVERIFY(!found);
    QCOMPARE(RGT_Kopf, r.bytes.left(r.fieldStart()));
    QCOMPARE(RGT_Rest, r.bytes.mid(r.fieldStart() + 508));
    QCOMPARE(RGT_Tagfeld, QStringLiteral("|x|y|"));
}

void TstRgtTagfield::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Bad images are made from a good one, so each row differs from a readable file in one
    // respect.
    const Rgt good = makeRgt(" a ");
    QByteArray wrongByte = good.bytes;
    wrongByte[6] = '\x0F';
    QByteArray noMarker = good.bytes;
    // Changing the marker's fourth byte from 0x02 to 0x03 leaves no marker anywhere, since filler
    // never holds one.
    noMarker[good.p + 3] = '\x03';
    // The shortest head that passes the offset-6 check, with nothing after it.
    QByteArray seven("RGTfil\x0E", 7);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("6 bytes") << QByteArray("RGTfil");
    QTest::newRow("7 bytes") << seven;
    // Starts with the marker's first three bytes but not its fourth, and ends in a valid 0x0E.
    QTest::newRow("7 bytes ending in the marker's start") << QByteArray("BHdxyz\x0E", 7);
    QTest::newRow("wrong byte at offset 6") << wrongByte;
    QTest::newRow("no marker") << noMarker;
    // A marker needs its two following bytes before the field can begin. With zero (this row) or
    // one (next row) of them present, no field is found. A file ending exactly at the field's
    // start is found, as fileEndingInsideTheField shows.
    QTest::newRow("marker at the end") << seven + filler(20, 3) + kMarker;
    QTest::newRow("marker and one byte at the end") << seven + filler(20, 3) + kMarker + 'x';
    // The field would begin at offset 6 and its first write would overwrite the 0x0E there.
    QTest::newRow("marker at offset 0")
        << QByteArray("BHd\x02\x01\x02\x0E", 7) + QByteArray(" a b ") + QByteArray(600, '\0');
}

// Files without a tag field read as no tags, leave the module values, and are never written.
void TstRgtTagfield::badInput()
{
    QFETCH(QByteArray, bytes);
    const QString file = writeFile(path(QStringLiteral("bad.RGT")), bytes);

    // A successful read of a good file comes first, so the checks below can show the bad read left
    // its module values alone.
    const Rgt known = makeRgt(" known ");
    const QString knownFile = writeFile(path(QStringLiteral("known.RGT")), known.bytes);
    QCOMPARE(readFound(knownFile), QStringLiteral("|known|"));

    bool found = true;
    const QString tags = RGT_Tags_lesen(file, &found);
    QVERIFY(!found);
    QCOMPARE(tags, QString());
    // The result compares equal to QString() yet must not be null: an empty, non-null string is
    // expected.
    QVERIFY(!tags.isNull());
    QCOMPARE(RGT_Kopf, known.bytes.left(known.fieldStart()));
    QCOMPARE(RGT_Rest, known.bytes.mid(known.fieldStart() + 508));
    QCOMPARE(RGT_Tagfeld, QStringLiteral("|known|"));

    QString fehler;
    QVERIFY(!RGT_Tags_schreiben(file, QStringLiteral("|a|"), &fehler));
    // The refusal's error text is checked for this phrase.
    QVERIFY2(fehler.contains(QLatin1String("kein Tag-Feld")), qPrintable(fehler));
    QCOMPARE(readFile(file), bytes);
    // Nor the file read before it.
    QVERIFY(!RGT_Tags_schreiben(knownFile, QStringLiteral("|a|"), &fehler));
    QCOMPARE(readFile(knownFile), known.bytes);
}

void TstRgtTagfield::markerTwiceFirstCounts()
{
    Rgt r = makeRgt(" first ");
    // Offset where the second marker begins, right after the first field's tail.
    const qsizetype second = r.bytes.size();
    // After the second marker come two bytes, then a full 508-byte field with text " second ",
    // then more tail. This is a second complete field that the reader must ignore.
    r.bytes += kMarker + QByteArray("\x01\x02", 2) + QByteArray(" second ") + QByteArray(500, '\0') + filler(50, 9);
    const QString file = writeFile(path(QStringLiteral("twice.RGT")), r.bytes);
    QCOMPARE(readFound(file), QStringLiteral("|first|"));
    // A null pointer for the error text is accepted.
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|neu|"), nullptr));
    const QByteArray after = readFile(file);
    QCOMPARE(after.size(), r.bytes.size());
    // The new text framed by blanks, then NUL padding.
    QCOMPARE(after.mid(r.fieldStart(), 6), QByteArray(" neu \0", 6));
    QCOMPARE(after.mid(second), r.bytes.mid(second)); // the second field untouched
    QCOMPARE(readFound(file), QStringLiteral("|neu|"));
}

void TstRgtTagfield::fileEndingInsideTheField()
{
    // The image is built with an empty tail, then cut 100 bytes into the field.
    Rgt r = makeRgt(" a b ", QByteArray());
    r.bytes.truncate(r.fieldStart() + 100);
    const QString file = writeFile(path(QStringLiteral("short.RGT")), r.bytes);
    QCOMPARE(readFound(file), QStringLiteral("|a|b|"));
    // QVERIFY is used here instead of QCOMPARE; the head comparison itself is the same.
    QVERIFY(RGT_Kopf == r.bytes.left(r.fieldStart()));
    QVERIFY(RGT_Rest.isEmpty());
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|c|"), nullptr));
    const QByteArray after = readFile(file);
    // The write fills the field to its full length. With the default head, fieldStart is 47, so a
    // 147-byte file grows to 555 bytes.
    QCOMPARE(after.size(), r.fieldStart() + 508);
    QCOMPARE(after.left(r.fieldStart()), r.bytes.left(r.fieldStart()));
    QCOMPARE(readFound(file), QStringLiteral("|c|"));

    // Ending right where the field begins: found, empty.
    const Rgt e = makeRgt(QByteArray(), QByteArray());
    // The file stops after the marker's two bytes, at fieldStart.
    const QString edge = writeFile(path(QStringLiteral("edge.RGT")), e.bytes.left(e.fieldStart()));
    QCOMPARE(readFound(edge), QString());
}

void TstRgtTagfield::fieldWithoutNul()
{
    // 508 bytes of text, a NUL among the four bytes after the field: read on up to it.
    QByteArray full(508, 'a');
    // Splits the text at offset 200. The 307 bytes from 201 to 507 form the second tag, which then
    // runs into the tail.
    full[200] = ' ';
    const Rgt onIntoTail = makeRgt(full, QByteArray("xy\0z", 4) + filler(30, 4));
    const QString file = writeFile(path(QStringLiteral("nonul.RGT")), onIntoTail.bytes);
    // The second tag is 307 'a' bytes plus "xy", the tail's bytes before its NUL at the third byte
    // after the field.
    const QString expected = QLatin1Char('|') + QString(200, QLatin1Char('a')) + QLatin1Char('|')
        + QString(307, QLatin1Char('a')) + QStringLiteral("xy|");
    QCOMPARE(readFound(file), expected);

    // No NUL in all 512 bytes: no tags, but the field is there and can be written.
    const Rgt noNul = makeRgt(QByteArray(508, 'b'), QByteArray("wxyz") + filler(30, 4));
    const QString file2 = writeFile(path(QStringLiteral("nonul2.RGT")), noNul.bytes);
    QCOMPARE(readFound(file2), QString());
    QVERIFY(RGT_Tags_schreiben(file2, QStringLiteral("|a|"), nullptr));
    const QByteArray after = readFile(file2);
    QCOMPARE(after.size(), noNul.bytes.size());
    // The write stops at 508 bytes, so the "wxyz" the reader looked into stays in the file.
    QCOMPARE(after.mid(noNul.fieldStart() + 508), noNul.bytes.mid(noNul.fieldStart() + 508));
    QCOMPARE(readFound(file2), QStringLiteral("|a|"));
}

void TstRgtTagfield::fieldNotUtf8()
{
    // The field mixes valid text with bytes that are not UTF-8: a lone lead byte and stray
    // continuation bytes.
    const Rgt r = makeRgt(QByteArray(" ok \xFF\xFE\xC3 x\x80y "));
    const QString file = writeFile(path(QStringLiteral("latin.RGT")), r.bytes);
    const QString tags = readFound(file);
    QVERIFY(tags.startsWith(QLatin1String("|ok|")));
    // Writing back what was read gives the same field, byte for byte.
    QVERIFY(RGT_Tags_schreiben(file, tags, nullptr));
    // The whole file matches the original, so the bytes that are not UTF-8 survived the trip
    // through a QString.
    QCOMPARE(readFile(file), r.bytes);
    QCOMPARE(readFound(file), tags);
    // A list without those bytes replaces them completely, while head and tail stay unchanged.
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|ok|"), nullptr));
    const QByteArray after = readFile(file);
    QCOMPARE(after.left(r.fieldStart()), r.bytes.left(r.fieldStart()));
    QCOMPARE(after.mid(r.fieldStart() + 508), r.bytes.mid(r.fieldStart() + 508));
    QCOMPARE(readFound(file), QStringLiteral("|ok|"));
}

// Characters that collide with the stand-ins for bytes that are not UTF-8, and U+FEFF, in a field
// that is valid UTF-8 and in one that is not: writing back what was read gives the same bytes.
void TstRgtTagfield::rareCharactersKept_data()
{
    // A null tags value means the row sets no expected read result. Only the write-back bytes are
    // checked for it.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("tags");
    const QByteArray f7a0("\xEF\x9E\xA0", 3);  // U+F7A0, valid UTF-8
    const QByteArray feff("\xEF\xBB\xBF", 3);  // U+FEFF
    QTest::newRow("U+F7A0 in valid UTF-8") << QByteArray(" a" + f7a0 + "b c ") << QString();
    QTest::newRow("U+F7A0 beside a raw byte") << QByteArray(" a" + f7a0 + "\xA0" "b c ") << QString();
    // U+FEFF is kept at the start of a tag and inside one, not dropped on reading.
    QTest::newRow("U+FEFF in valid UTF-8") << QByteArray(" " + feff + "x y" + feff + " ") << QString::fromUtf8("|\uFEFFx|y\uFEFF|");
    QTest::newRow("U+FEFF beside a raw byte") << QByteArray(" " + feff + "x\xFF y" + feff + " ") << QString();
    QTest::newRow("emoji") << QByteArray(" \xF0\x9F\x8E\xB9 ") << QString::fromUtf8("|🎹|");
}

void TstRgtTagfield::rareCharactersKept()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, tags);
    const Rgt r = makeRgt(field);
    const QString file = writeFile(path(QStringLiteral("rare.RGT")), r.bytes);
    const QString gelesen = readFound(file);
    // Only rows with a non-null expectation compare the read text.
    if (!tags.isNull())
        QCOMPARE(gelesen, tags);
    // Writing back exactly what was read must give the original file, field bytes included.
    QVERIFY(RGT_Tags_schreiben(file, gelesen, nullptr));
    QCOMPARE(readFile(file), r.bytes);
    // The same through the normaliser, which sorts and frames but keeps every character.
    readFound(file);
    QVERIFY(RGT_Tags_schreiben(file, Kuerzel_bereinigen(gelesen), nullptr));
    QCOMPARE(readFound(file), Kuerzel_bereinigen(gelesen));
    // Besides equal text, the byte forms of the read list and the normalised list must match.
    QCOMPARE(platform::textToBytes(readFound(file)), platform::textToBytes(Kuerzel_bereinigen(gelesen)));
}

void TstRgtTagfield::largeFile()
{
    // A 50 MiB tail checks that the write keeps size, head and tail for a file far larger than the
    // field.
    const Rgt r = makeRgt(" big ", filler(50 * 1024 * 1024, 8));
    const QString file = writeFile(path(QStringLiteral("big.RGT")), r.bytes);
    QCOMPARE(readFound(file), QStringLiteral("|big|"));
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|a|b|"), nullptr));
    const QByteArray after = readFile(file);
    QCOMPARE(after.size(), r.bytes.size());
    // QVERIFY compares the large arrays without QCOMPARE's report of their contents.
    QVERIFY(after.left(r.fieldStart()) == r.bytes.left(r.fieldStart()));
    QVERIFY(after.mid(r.fieldStart() + 508) == r.bytes.mid(r.fieldStart() + 508));
    QCOMPARE(readFound(file), QStringLiteral("|a|b|"));
}

// A sparse file larger than 2 GiB with bytes beyond the 2 GiB mark: read and written in pieces,
// with little memory, every byte outside the field kept and the holes still holes.
void TstRgtTagfield::hugeSparseFile()
{
#ifndef Q_OS_LINUX
    QSKIP("peak memory and allocated blocks are read from Linux interfaces");
#else
    const Rgt r = makeRgt(" huge ", filler(1000, 3));
    // Just past the 2 GiB mark, so offsets beyond a 32-bit signed range must work.
    const qint64 ende = (qint64(1) << 31) + 12345;
    const QByteArray schluss = filler(5000, 11);
    const QString file = path(QStringLiteral("huge.RGT"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(r.bytes), r.bytes.size());
        // Resizing leaves a hole from the end of the 1000-byte tail up to where schluss begins, so
        // the file's middle takes no blocks.
        QVERIFY(f.resize(ende - schluss.size()));
        QVERIFY(f.seek(ende - schluss.size()));
        QCOMPARE(f.write(schluss), schluss.size());
    }
    // Allocated size in bytes from st_blocks, counted in 512-byte units, or -1 if stat fails.
    const auto belegt = [](const QString& name) {
        struct stat st {};
        return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : qint64(-1);
    };
    // If the freshly made file already holds more than 64 MiB of blocks, the hole was filled, and
    // the later checks could not tell anything.
    if (belegt(file) > (qint64(64) << 20))
        QSKIP("this file system keeps no sparse files");
    // The peak of resident memory from here on (writing 5 to clear_refs resets it).
    const auto spitze = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& zeile : status.readAll().split('\n'))
            if (zeile.startsWith("VmHWM:"))
                return zeile.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        return qint64(-1);
    };
    QFile zuruecksetzen(QStringLiteral("/proc/self/clear_refs"));
    // The peak check runs only if the reset succeeded and a peak could be read.
    const bool messbar = zuruecksetzen.open(QIODevice::WriteOnly) && zuruecksetzen.write("5") == 1;
    zuruecksetzen.close();
    const qint64 vorher = spitze();

    QCOMPARE(readFound(file), QStringLiteral("|huge|"));
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|neu|"), nullptr));
    if (messbar && vorher > 0)
        QVERIFY2(spitze() - vorher < (qint64(64) << 20), qPrintable(QString::number(spitze() - vorher)));

    QCOMPARE(QFileInfo(file).size(), ende);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(r.fieldStart()), r.bytes.left(r.fieldStart()));
    // Seven bytes: the framed new text and the first two bytes of NUL padding.
    QCOMPARE(f.read(7), QByteArray(" neu \0\0", 7));
    QVERIFY(f.seek(r.fieldStart() + 508));
    QCOMPARE(f.read(1000), filler(1000, 3));
    // The 10 bytes before schluss lie in the hole and read as zeros.
    QVERIFY(f.seek(ende - schluss.size() - 10));
    QCOMPARE(f.read(10 + schluss.size()), QByteArray(10, '\0') + schluss);
    // Allocation must stay under 64 MiB after the write, so the copy kept the hole instead of
    // writing zeros into it.
    QVERIFY2(belegt(file) < (qint64(64) << 20), qPrintable(QString::number(belegt(file))));
#endif
}

void TstRgtTagfield::missingFileAndFolder()
{
    const Rgt known = makeRgt(" k ");
    const QString knownFile = writeFile(path(QStringLiteral("k.RGT")), known.bytes);
    // Three paths: a missing file, a folder and an empty name.
    for (const QString& bad : {path(QStringLiteral("missing.RGT")), m_dir.path(), QString()}) {
        // The known file is read again on each pass, since the previous pass's failed read ended
        // its permission.
        readFound(knownFile);
        QVERIFY_THROWS_EXCEPTION(platform::Error, RGT_Tags_lesen(bad));
        // The throwing read leaves the module's tag text from the known file.
        QCOMPARE(RGT_Tagfeld, QStringLiteral("|k|"));
        QString fehler;
        QVERIFY(!RGT_Tags_schreiben(bad, QStringLiteral("|a|"), &fehler));
        QVERIFY(!fehler.isEmpty());
        // The failed read ended what the earlier read allowed.
        QVERIFY(!RGT_Tags_schreiben(knownFile, QStringLiteral("|a|"), &fehler));
    }
    // The refused write did not create the missing file.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing.RGT"))));
    QCOMPARE(readFile(knownFile), known.bytes);
    // Datei_in_String_laden also throws for a missing file, and its error text names the file.
    try {
        Datei_in_String_laden(path(QStringLiteral("missing.RGT")));
        QFAIL("no error");
    } catch (const platform::Error& e) {
        QVERIFY2(e.text().contains(QLatin1String("missing.RGT")), qPrintable(e.text()));
    }
}

void TstRgtTagfield::writeRefusedWithoutMatchingRead()
{
    const Rgt a = makeRgt(" a ");
    // File b has a 77-byte head and a 123-byte tail, so its layout differs from a's.
    const Rgt b = makeRgt(" b ", filler(123, 7), 77);
    const QString fileA = writeFile(path(QStringLiteral("a.RGT")), a.bytes);
    const QString fileB = writeFile(path(QStringLiteral("b.RGT")), b.bytes);
    QString fehler;

    // Another file than the one read: refused, whatever its field.
    readFound(fileA);
    QVERIFY(!RGT_Tags_schreiben(fileB, QStringLiteral("|x|"), &fehler));
    // The refusal's message names the file that was refused.
    QVERIFY2(fehler.contains(QLatin1String("b.RGT")), qPrintable(fehler));
    QCOMPARE(readFile(fileB), b.bytes);

    // A read of another file in between ends what the first read allowed.
    readFound(fileB);
    QVERIFY(!RGT_Tags_schreiben(fileA, QStringLiteral("|x|"), &fehler));
    QCOMPARE(readFile(fileA), a.bytes);

    // Bytes read from no named file allow no write at all.
    readFound(fileA);
    // A read from bytes alone also ends the permission of the file read before it.
    RGT_Tags_extrahieren(a.bytes);
    QVERIFY(!RGT_Tags_schreiben(fileA, QStringLiteral("|x|"), &fehler));
    QCOMPARE(readFile(fileA), a.bytes);

    // Changing the module values between read and write cannot graft another head onto the file.
    readFound(fileA);
    // Puts b's head and an empty rest into the module values after a's read.
    RGT_Kopf = b.bytes.left(b.fieldStart());
    RGT_Rest.clear();
    // The path is spelled with "./" yet is accepted as the file read. The checks below show the
    // write kept a's own head and tail, not the changed module values.
    QVERIFY(RGT_Tags_schreiben(path(QStringLiteral("./a.RGT")), QStringLiteral("|x|"), &fehler));
    const QByteArray after = readFile(fileA);
    QCOMPARE(after.left(a.fieldStart()), a.bytes.left(a.fieldStart()));
    QCOMPARE(after.mid(a.fieldStart() + 508), a.bytes.mid(a.fieldStart() + 508));
}

void TstRgtTagfield::writeRefusedWhenFileChangedSinceRead()
{
    const Rgt r = makeRgt(" a ");
    const QString file = writeFile(path(QStringLiteral("changed.RGT")), r.bytes);
    readFound(file);
    QByteArray changed = r.bytes;
    // Flipping bits of the last tail byte keeps the size. The refusal below therefore comes from
    // the content having changed, not just the length.
    changed[changed.size() - 1] = char(changed.at(changed.size() - 1) ^ 0x55);
    writeFile(file, changed);
    QString fehler;
    QVERIFY(!RGT_Tags_schreiben(file, QStringLiteral("|x|"), &fehler));
    // The refusal's error text is checked for this phrase.
    QVERIFY2(fehler.contains(QStringLiteral("verändert")), qPrintable(fehler));
    QCOMPARE(readFile(file), changed);

    // Replaced by a folder after the read: refused, nothing made.
    readFound(writeFile(path(QStringLiteral("gone.RGT")), r.bytes));
    QVERIFY(QFile::remove(path(QStringLiteral("gone.RGT"))));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("gone.RGT")));
    QVERIFY(!RGT_Tags_schreiben(path(QStringLiteral("gone.RGT")), QStringLiteral("|x|"), &fehler));
    // The refused write left the folder in place instead of putting a file there.
    QVERIFY(QFileInfo(path(QStringLiteral("gone.RGT"))).isDir());
}

void TstRgtTagfield::writeRefusedForReadOnlyFile()
{
    const Rgt r = makeRgt(" a ");
    const QString file = writeFile(path(QStringLiteral("ro.RGT")), r.bytes);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(file, readOnly));
    // Missing write permission does not stop a read, so a read-only file can be read.
    QCOMPARE(readFound(file), QStringLiteral("|a|")); // reading is fine
    QString fehler;
    QVERIFY(!RGT_Tags_schreiben(file, QStringLiteral("|x|"), &fehler));
    QVERIFY2(fehler.contains(QStringLiteral("schreibgeschützt")), qPrintable(fehler));
    QCOMPARE(readFile(file), r.bytes);
    // The refused write did not add write permission to the file.
    QVERIFY(!(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    // Owner write is given back so the file is left like the other test files.
    QFile::setPermissions(file, readOnly | QFile::WriteOwner);
}

// The save file cannot be made beside the file (its temporary name would be
// longer than a file name may be), which stops even a user who may write anywhere.
void TstRgtTagfield::failedWriteLeavesFileWhole()
{
    // 251 letters plus ".RGT" make a 255-character name, so any longer name beside it would be too
    // long.
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".RGT");
    const Rgt r = makeRgt(" alt ");
    QFile probe(path(name));
    // Skips where the file system refuses a 255-character name, because then the test file could
    // not exist.
    if (!probe.open(QIODevice::WriteOnly))
        QSKIP("this file system takes no 255-byte file names");
    probe.close();
    const QString file = writeFile(path(name), r.bytes);
    QCOMPARE(readFound(file), QStringLiteral("|alt|"));
    QString fehler;
    QVERIFY(!RGT_Tags_schreiben(file, QStringLiteral("|neu|"), &fehler));
    // The error text is checked for this phrase.
    QVERIFY2(fehler.contains(QStringLiteral("unverändert")), qPrintable(fehler));
    QCOMPARE(readFile(file), r.bytes);
    // Exactly one file containing "nnnn" remains: the original, with no save file left behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("nnnn")).size(), 1);
}

void TstRgtTagfield::failedWriteInReadOnlyFolder()
{
    QTemporaryDir outer;
    QVERIFY(outer.isValid());
    const QString folder = outer.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const Rgt r = makeRgt(" alt ");
    const QString file = writeFile(folder + QStringLiteral("/f.RGT"), r.bytes);
    // Read and search but no write for the owner, so no new file can be made in the folder.
    const QFile::Permissions rx = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    QVERIFY(QFile::setPermissions(folder, rx));
    QFile probe(folder + QStringLiteral("/probe"));
    // If a file can still be made, the permission bits do not apply to this user. The folder is
    // made writable again and the test is skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QFile::setPermissions(folder, rx | QFile::WriteOwner | QFile::WriteUser);
        QSKIP("permission bits do not stop writes for this user (root); the long-name test covers the failure");
    }
    QCOMPARE(readFound(file), QStringLiteral("|alt|"));
    QString fehler;
    const bool ok = RGT_Tags_schreiben(file, QStringLiteral("|neu|"), &fehler);
    // Write permission is restored before any check. A failing QVERIFY leaves the function at
    // once, and the folder must be writable again in every case.
    QFile::setPermissions(folder, rx | QFile::WriteOwner | QFile::WriteUser);
    QVERIFY(!ok);
    QVERIFY(!fehler.isEmpty());
    QCOMPARE(readFile(file), r.bytes);
    // Only f.RGT remains, so no save file was left in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TstRgtTagfield::writeKeepsPermissions()
{
    const Rgt r = makeRgt(" a ");
    const QString file = writeFile(path(QStringLiteral("perm.RGT")), r.bytes);
    // A mix of bits other than a default, so that a copy made with default bits would show up.
    const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
        | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(file, perms));
    readFound(file);
    QVERIFY(RGT_Tags_schreiben(file, QStringLiteral("|b|"), nullptr));
    QCOMPARE(QFile::permissions(file), perms);
    // Only perm.RGT itself matches, so no hidden or temporary copy stayed behind.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("perm.RGT*")}, QDir::Files | QDir::Hidden).size(), 1);
}


// A field that already holds the bytes a write would put there is left as it is (the file keeps
// its time); any other difference, a cut long list included, is written and said.
void TstRgtTagfield::sameBytesNotRewritten_data()
{
    QTest::addColumn<QByteArray>("feld");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<bool>("geschrieben");
    // Sixty tags of 10 characters, such as "lang000tag", make a list of 1 + 60 × 11 = 661
    // characters, longer than the field.
    QStringList lang;
    for (int i = 0; i < 60; ++i)
        lang << QStringLiteral("lang%1tag").arg(i, 3, 10, QChar('0'));
    const QString liste = QLatin1Char('|') + lang.join(QLatin1Char('|')) + QLatin1Char('|');
    // The file already holds the cut list, so writing the full 661-character list puts the same
    // bytes there and must not write.
    QByteArray gekuerzt = Tags_auf_Laenge_kuerzen(liste, 502).toUtf8();
    gekuerzt.replace('|', ' ');
    QTest::newRow("same list") << QByteArray(" a b_c ") << "|a|b c|" << false;
    QTest::newRow("long list, its cut in the file") << gekuerzt << liste << false;
    QTest::newRow("empty list, empty field") << QByteArray() << "" << false;
    // The same tags, but "a  b" differs from the bytes " a b " that a write would put there, so
    // the write happens.
    QTest::newRow("same tags, other blanks") << QByteArray("a  b") << "|a|b|" << true;
    QTest::newRow("other tags") << QByteArray(" a ") << "|b|" << true;
}

void TstRgtTagfield::sameBytesNotRewritten()
{
    QFETCH(QByteArray, feld);
    QFETCH(QString, tags);
    QFETCH(bool, geschrieben);
    const QString file = writeFile(path("gleich.RGT"), makeRgt(feld).bytes);
    // A fixed old time, far from now, so an actual write is sure to change it.
    const QDateTime alt(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(alt, QFileDevice::FileModificationTime));
    }
    readFound(file);
    QString fehler;
    // Preset to the opposite of the expected value, so the call must set the flag itself.
    bool geaendert = !geschrieben;
    QVERIFY(RGT_Tags_schreiben(file, tags, &fehler, &geaendert));
    QCOMPARE(fehler, QString());
    QCOMPARE(geaendert, geschrieben);
    // The modification time stays unchanged exactly when no write took place.
    QCOMPARE(QFileInfo(file).lastModified().toUTC() == alt, !geschrieben);
    // Either way, the file ends up as a fresh image whose field is RGT_Feldbytes(tags), the same
    // bytes a write would put there.
    QCOMPARE(readFile(file), makeRgt(RGT_Feldbytes(tags)).bytes);
}

// Runs the test object without creating an application object.
QTEST_APPLESS_MAIN(TstRgtTagfield)
#include "tst_rgt_tagfield.moc"
