// Build tool: makes one manual PDF from its Markdown source with Qt's own
// text layout and PDF writer. Every chapter (a heading of level 1) after the
// first begins on a new page; the pages are A4 and numbered. A picture named
// in the source ("![text](name.png)") is read from the picture folder; the
// pictures are taken at twice the screen size and printed at about 300 dpi.
// Numbered lists print the numbers of the source, and no page begins or ends
// with a lone line of a paragraph, nor holds a single line.
//
//   make_manual SOURCE.md PICTURE_FOLDER TARGET.pdf
//
// It needs a QGuiApplication for the fonts; the build runs it on the
// offscreen platform.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

int fehler(const QString& text)
{
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(text));
    return 1;
}

// Layout units are pixels of 96 dpi, the way Qt's own print of a document counts them.
constexpr qreal kQuellDpi = 96.0;
// 2 cm margins around the text.
const qreal kRand = std::floor(2 / 2.54 * kQuellDpi);
// A picture is printed at this part of its size on screen, at most as wide as the text
// and at most this high, so that a page keeps room for the step it belongs to.
constexpr qreal kBildMassstab = 0.62;
constexpr qreal kBildHoeheHoechstens = 520;

// The text of the first heading of level 1: the document's title.
QString Titel(const QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 1)
            return b.text();
    return QString();
}

void Kapitel_auf_neue_Seite(QTextDocument& doc)
{
    bool erstes = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat format = b.blockFormat();
        if (format.headingLevel() == 0)
            continue;
        format.setTopMargin(format.headingLevel() == 1 ? 0 : 14);
        format.setBottomMargin(6);
        if (format.headingLevel() == 1) {
            if (!erstes)
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            erstes = false;
        }
        QTextCursor(b).setBlockFormat(format);
    }
}

// The numbers of the numbered list items of the Markdown source, in their order.
QList<int> Nummern_der_Quelle(const QString& markdown)
{
    static const QRegularExpression nummer(QStringLiteral("^( *)(\\d+)[.)]\\s"));
    static const QRegularExpression aufzaehlung(QStringLiteral("^( *)[-*+]\\s"));
    QList<int> nummern;
    bool codeblock = false;
    for (const QString& zeile : markdown.split(QLatin1Char('\n'))) {
        if (zeile.trimmed().startsWith(QLatin1String("```"))) {
            codeblock = !codeblock;
            continue;
        }
        if (codeblock || aufzaehlung.match(zeile).hasMatch())
            continue;
        const QRegularExpressionMatch m = nummer.match(zeile);
        if (m.hasMatch())
            nummern << m.captured(2).toInt();
    }
    return nummern;
}

// Qt's Markdown import numbers every list from 1. Where a list of the source begins with
// another number (a list that goes on after a paragraph), its items get their numbers as text,
// in the place where the list would draw them.
QString Nummern_wie_in_der_Quelle(QTextDocument& doc, const QList<int>& quelle, QPaintDevice* geraet)
{
    QList<QTextBlock> punkte;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.textList() && b.textList()->format().style() == QTextListFormat::ListDecimal)
            punkte << b;
    if (punkte.size() != quelle.size())
        return QStringLiteral("the source has %1 numbered list items, the document %2")
            .arg(quelle.size())
            .arg(punkte.size());
    std::map<QTextList*, bool> anders;
    for (int i = 0; i < punkte.size(); ++i)
        if (punkte[i].textList()->itemNumber(punkte[i]) + 1 != quelle[i])
            anders[punkte[i].textList()] = true;
    for (int i = 0; i < punkte.size(); ++i) {
        QTextList* liste = punkte[i].textList();
        if (!anders.count(liste))
            continue;
        const QTextListFormat listenformat = liste->format();
        const QString marke = QString::number(quelle[i]) + QLatin1Char('.');
        liste->remove(punkte[i]);
        QTextCursor c(punkte[i]);
        QTextBlockFormat format = punkte[i].blockFormat();
        format.setIndent(listenformat.indent());
        // The number hangs left of the text, as a list draws it.
        const QFontMetricsF fm(doc.defaultFont(), geraet);
        format.setTextIndent(-fm.horizontalAdvance(marke + QLatin1Char(' ')));
        c.setBlockFormat(format);
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(marke + QLatin1Char(' '), punkte[i].charFormat());
    }
    return QString();
}

// Every picture of the source from the picture folder, printed at its size.
QString Bilder_einsetzen(QTextDocument& doc, const QString& ordner, qreal textbreite)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        bool bild_im_block = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = f.charFormat().toImageFormat();
            const QString name = format.name();
            const QString pfad = QDir(ordner).filePath(name);
            QImage bild(pfad);
            if (bild.isNull())
                return QStringLiteral("the picture %1 cannot be read").arg(pfad);
            // The pictures are taken at twice the screen size.
            qreal breite = bild.width() / 2.0 * kBildMassstab;
            qreal hoehe = bild.height() / 2.0 * kBildMassstab;
            const qreal verkleinern = std::min({1.0, textbreite / breite, kBildHoeheHoechstens / hoehe});
            breite *= verkleinern;
            hoehe *= verkleinern;
            doc.addResource(QTextDocument::ImageResource, QUrl(name), bild);
            format.setWidth(breite);
            format.setHeight(hoehe);
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(format);
            bild_im_block = true;
        }
        if (bild_im_block) {
            QTextBlockFormat format = b.blockFormat();
            format.setAlignment(Qt::AlignHCenter);
            format.setTopMargin(6);
            format.setBottomMargin(10);
            QTextCursor(b).setBlockFormat(format);
        }
    }
    return QString();
}

struct Zeile {
    QTextBlock block;
    int seite;
};

// Every line of the laid-out document with its page, tables included, top to bottom.
QList<Zeile> Zeilen(QTextDocument& doc)
{
    QList<Zeile> zeilen;
    const qreal seitenhoehe = doc.pageSize().height();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l || b.length() <= 1)
            continue;
        const qreal oben = layout->blockBoundingRect(b).top();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine z = l->lineAt(i);
            zeilen << Zeile{b, int((oben + z.y() + z.height() / 2) / seitenhoehe)};
        }
    }
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const Zeile& a, const Zeile& b) { return a.seite < b.seite; });
    return zeilen;
}

bool In_Tabelle(const QTextBlock& b)
{
    return QTextCursor(b).currentTable() != nullptr;
}

// The block starts a new page, unless it does already; a table's cell moves its whole table.
bool Neue_Seite_vor(const QTextBlock& b)
{
    if (QTextTable* t = QTextCursor(b).currentTable()) {
        QTextTableFormat format = t->format();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return false;
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        t->setFormat(format);
        return true;
    }
    QTextBlockFormat format = b.blockFormat();
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return false;
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(b).setBlockFormat(format);
    return true;
}

// Keeps what belongs together on one page: no paragraph leaves one line alone at the foot or
// the head of a page, no heading ends a page, and no page holds a single line. Each fix moves
// a block to the next page; then the document is laid out anew and looked at again.
void Seiten_umbrechen(QTextDocument& doc)
{
    for (int runde = 0; runde < 500; ++runde) {
        const QList<Zeile> zeilen = Zeilen(doc);
        bool geaendert = false;
        for (int i = 0; i + 1 < zeilen.size() && !geaendert; ++i) {
            const Zeile& z = zeilen[i];
            const Zeile& naechste = zeilen[i + 1];
            if (z.seite == naechste.seite)
                continue;
            // A page break between line i and line i + 1.
            if (z.block == naechste.block && !In_Tabelle(z.block)) {
                const int davor = i == 0 || zeilen[i - 1].block != z.block ? 1 : 2;
                const int danach = i + 2 >= zeilen.size() || zeilen[i + 2].block != z.block ? 1 : 2;
                if (davor == 1 || danach == 1)
                    geaendert = Neue_Seite_vor(z.block);
            } else if (z.block.blockFormat().headingLevel() > 0) {
                geaendert = Neue_Seite_vor(z.block);
            }
        }
        // A page of one line: the block before it goes along.
        for (int i = 0; i < zeilen.size() && !geaendert; ++i) {
            const bool allein = (i == 0 || zeilen[i - 1].seite != zeilen[i].seite)
                                && (i + 1 == zeilen.size() || zeilen[i + 1].seite != zeilen[i].seite);
            if (allein && i > 0 && zeilen[i - 1].block.blockFormat().headingLevel() != 1)
                geaendert = Neue_Seite_vor(zeilen[i - 1].block);
        }
        if (!geaendert)
            return;
    }
}

// One page as Qt's own print draws it: the text in its margins, the page number at the foot.
void Seite_drucken(QPainter& p, QTextDocument& doc, int seite, const QSizeF& blatt, qreal skala)
{
    p.save();
    const QRectF ansicht(0, seite * blatt.height(), blatt.width(), blatt.height());
    p.translate(0, -ansicht.top());
    p.setClipRect(ansicht);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = ansicht;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.setClipping(false);
    p.setFont(doc.defaultFont());
    const QString nummer = QString::number(seite + 1);
    const QFontMetricsF fm(doc.defaultFont(), p.device());
    p.drawText(QPointF(blatt.width() - kRand * skala - fm.horizontalAdvance(nummer),
                       ansicht.top() + blatt.height() - kRand * skala + fm.ascent() + 5 * skala * kQuellDpi / 72.0),
               nummer);
    p.restore();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fehler(QStringLiteral("usage: make_manual SOURCE.md PICTURE_FOLDER TARGET.pdf"));

    QFile quelle(args.at(1));
    if (!quelle.open(QIODevice::ReadOnly))
        return fehler(QStringLiteral("cannot read %1: %2").arg(args.at(1), quelle.errorString()));
    const QString markdown = QString::fromUtf8(quelle.readAll());

    QTextDocument doc;
    QFont schrift = QGuiApplication::font();
    for (const char* familie : {"DejaVu Sans", "Liberation Sans", "Noto Sans"}) {
        if (QFontDatabase::hasFamily(QLatin1String(familie))) {
            schrift.setFamily(QLatin1String(familie));
            break;
        }
    }
    schrift.setPointSizeF(10.5);
    doc.setDefaultFont(schrift);
    doc.setMarkdown(markdown);
    Kapitel_auf_neue_Seite(doc);
    const QString titel = Titel(doc);
    if (titel.isEmpty())
        return fehler(QStringLiteral("%1 has no heading").arg(args.at(1)));
    const qreal textbreite = QPageSize(QPageSize::A4).size(QPageSize::Inch).width() * kQuellDpi - 2 * kRand;
    const QString problem = Bilder_einsetzen(doc, args.at(2), textbreite);
    if (!problem.isEmpty())
        return fehler(QStringLiteral("%1: %2").arg(args.at(1), problem));

    // Written beside the target and renamed at the end: a failed run leaves no half file.
    QSaveFile ziel(args.at(3));
    if (!ziel.open(QIODevice::WriteOnly))
        return fehler(QStringLiteral("cannot write %1: %2").arg(args.at(3), ziel.errorString()));
    {
        QPdfWriter pdf(&ziel);
        pdf.setTitle(titel);
        pdf.setCreator(QStringLiteral("Kadenzo"));
        pdf.setResolution(300);
        // The document keeps margins of 2 cm around its text and numbers the pages inside them.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        // Laid out on the writer itself, in its pixels, so that the breaks found are the printed ones.
        doc.documentLayout()->setPaintDevice(&pdf);
        const QString nummern = Nummern_wie_in_der_Quelle(doc, Nummern_der_Quelle(markdown), &pdf);
        if (!nummern.isEmpty())
            return fehler(QStringLiteral("%1: %2").arg(args.at(1), nummern));
        QTextFrameFormat rahmen = doc.rootFrame()->frameFormat();
        rahmen.setMargin(kRand);
        doc.rootFrame()->setFrameFormat(rahmen);
        const QSizeF blatt(pdf.width(), pdf.height());
        doc.setPageSize(blatt);
        Seiten_umbrechen(doc);

        QPainter p;
        if (!p.begin(&pdf))
            return fehler(QStringLiteral("cannot write %1").arg(args.at(3)));
        const qreal skala = pdf.logicalDpiY() / kQuellDpi;
        for (int seite = 0; seite < doc.pageCount(); ++seite) {
            if (seite > 0)
                pdf.newPage();
            Seite_drucken(p, doc, seite, blatt, skala);
        }
        p.end();
    }
    if (!ziel.commit())
        return fehler(QStringLiteral("cannot write %1: %2").arg(args.at(3), ziel.errorString()));
    return 0;
}
