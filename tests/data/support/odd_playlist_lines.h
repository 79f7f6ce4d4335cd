#pragma once
// Playlist lines of odd shapes, for the tests of loading many lines at once.
#include <QChar>
#include <QString>

namespace testsupport {

// A line of the kind given, numbered n: 1 odd blanks and characters beyond ASCII around the
// fields, 3 a title only, 4 a short path and empty fields, 5 control characters around a path
// and extra fields, 6 a DEL and quotes in the title and a drive alone, 7 characters beyond 16
// bits, 8 a NUL and a line separator; any other kind blanks and tabs only before the number.
inline QString seltsameZeile(int art, const QString& n)
{
    const QString note = QString::fromUtf8("\U0001F3B5");
    switch (art) {
    case 1: return QString::fromUtf8("  Café Ä ö ß ") + n + "  \t  I:/Pop/Lied " + n + ".RGT  \t 3 \t SCORE ";
    case 3: return "Nur Titel " + n;
    case 4: return "Titel " + n + "\tI:/\t\t";
    case 5: return "Titel " + n + "\t\x01I:/A/B/C/D/E " + n + ".RGT\x02\t9\tTEXT\t5\t6\t7\t8\t9\t10\t11";
    case 6: return "Titel\x7f " + n + " 'apo' \"q\"\tI:\t1\tOFF";
    case 7: return note + " " + n + "\t" + note + ":/Ordner/Datei " + n + ".RGT\t2\tOFF";
    case 8: return "Null " + n + QChar(0) + "Rest\tI:/N/" + n + ".RGT\t0\t" + QChar(0x2028) + "X";
    default: return "   \t   \t   \t  " + n;
    }
}

} // namespace testsupport
