// Build tool: makes one manual PDF from its Markdown source with Qt's own
// text layout and PDF writer. Every chapter (a heading of level 1) after the
// first begins on a new page; the pages are A4 and numbered.
//
//   make_manual SOURCE.md TARGET.pdf
//
// It needs a QGuiApplication for the fonts; the build runs it on the
// offscreen platform.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

int fehler(const QString& text)
{
    std::fprintf(stderr, "make_manual: %s\n", qPrintable(text));
    return 1;
}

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

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return fehler(QStringLiteral("usage: make_manual SOURCE.md TARGET.pdf"));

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

    // Written beside the target and renamed at the end: a failed run leaves no half file.
    QSaveFile ziel(args.at(2));
    if (!ziel.open(QIODevice::WriteOnly))
        return fehler(QStringLiteral("cannot write %1: %2").arg(args.at(2), ziel.errorString()));
    {
        QPdfWriter pdf(&ziel);
        pdf.setTitle(titel);
        pdf.setCreator(QStringLiteral("Kadenzo"));
        pdf.setResolution(300);
        // The document keeps margins of 2 cm around its text and numbers the pages inside them.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        doc.print(&pdf);
    }
    if (!ziel.commit())
        return fehler(QStringLiteral("cannot write %1: %2").arg(args.at(2), ziel.errorString()));
    return 0;
}
