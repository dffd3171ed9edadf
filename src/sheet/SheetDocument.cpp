#include "sheet/SheetDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "image/Text.h"

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

QString qs(const std::u16string& text) { return QString::fromStdU16String(text); }

// A page's heading at the foot of a page, with its table on the next, starts
// that next page instead.
void keepHeadingsWithTheirTables(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 2) continue;
        const QRectF heading = layout->blockBoundingRect(block);
        const int page = int(heading.top() / pageHeight);
        const qreal room = (page + 1) * pageHeight - heading.bottom();
        // Room for a table's header row and two rows under the heading; a
        // heading across the page's end is moved on by the layout itself.
        if (room >= 0 && room < heading.height() * 3) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(format);
        }
    }
}

}  // namespace

QString SheetFontFamily() {
    static const QString family = [] {
        if (QFontDatabase::families().contains(QLatin1String(kFamily))) return QString::fromLatin1(kFamily);
        QString loaded;
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + QLatin1String(file));
            if (id >= 0 && loaded.isEmpty()) loaded = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return loaded;
    }();
    return family;
}

bool PaintSiteSheet(const SiteSheet& sheet, QPagedPaintDevice* device) {
    QPainter painter;
    if (!painter.begin(device)) return false;

    const QString family = SheetFontFamily();
    QFont font(family.isEmpty() ? QString::fromLatin1(kFamily) : family);
    font.setPointSizeF(8);

    QTextDocument document;
    // Laid out in the device's own units, so point sizes come out as points.
    document.documentLayout()->setPaintDevice(device);
    document.setDefaultFont(font);
    // A margin the layout keeps on every page: a line moved onto the next page
    // starts below its edge instead of on it, where the clip would cut it.
    document.setDocumentMargin(device->logicalDpiY() * 2 / 25.4);
    document.setHtml(QString::fromStdString(SheetHtml(sheet, true)));

    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    QFont footFont = font;
    footFont.setPointSizeF(7);
    const int footHeight = QFontMetrics(footFont, device).height() * 2;
    const QSizeF body(page.width(), page.height() - footHeight);
    document.setPageSize(body);
    keepHeadingsWithTheirTables(document, body.height());
    // The empty paragraph that follows the closing table can spill onto a
    // page of its own; the sheet ends with its last line of text.
    int pages = document.pageCount();
    QTextBlock last = document.lastBlock();
    while (last.isValid() && last.text().trimmed().isEmpty()) last = last.previous();
    if (last.isValid()) {
        const qreal bottom = document.documentLayout()->blockBoundingRect(last).bottom();
        pages = std::clamp(int(bottom / body.height()) + 1, 1, pages);
    }

    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device->newPage()) return false;
        painter.save();
        const QRectF view(0, i * body.height(), body.width(), body.height());
        painter.translate(0, -view.top());
        document.drawContents(&painter, view);
        painter.restore();

        painter.save();
        painter.setFont(footFont);
        painter.setPen(Qt::darkGray);
        const QRectF foot(0, page.height() - footHeight / 2.0, page.width(), footHeight / 2.0);
        painter.drawLine(QPointF(0, foot.top() - 2), QPointF(page.width(), foot.top() - 2));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, qs(sheet.footer));
        painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages));
        painter.restore();
    }
    return painter.end();
}

QByteArray SiteSheetPdf(const SiteSheet& sheet) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 12, 12),
                                         QPageLayout::Millimeter));
        writer.setTitle(qs(sheet.title));
        writer.setCreator(QStringLiteral("Programmer_Korvan"));
        if (!PaintSiteSheet(sheet, &writer)) return {};
    }
    return pdf;
}
