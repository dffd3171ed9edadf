/*
 * Shows the differing settings as a two-level tree. rowsOf and bytesRow turn catalogue differences
 * into Row values, and setComparison stores them with the title and column headers. fill rebuilds
 * the tree from rows_ on every change, including each toggle of the secrets box. Each leaf item
 * carries its index into rows_, which activate uses to report the field's tab, control and row.
 * asText and asCsv render the same rows with values as they are currently shown, and saveTo picks
 * between them by the file name's extension.
 */
#include "app/CompareWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/FieldCatalogue.h"
#include "eventlog/JournalCsv.h"
#include "image/Text.h"
#include "pages/PageText.h"
#include "widgets/Prompts.h"

#include <algorithm>

namespace {

// Data role on leaf items that holds the index into rows_. Group items never set it, which is how
// activate tells them apart.
constexpr int kRowRole = Qt::UserRole + 1;

QString csvField(const QString& value) { return QString::fromStdString(CsvField(value.toStdU16String())); }

QString differences(int n) {
    // Russian plural of "различие" after a number.
    const int last2 = n % 100, last = n % 10;
    // For example, 21 ends in 1 but not in 11, giving the singular. 12 and 112 fall in 11–14,
    // giving the genitive plural. 3 and 23 give the 2–4 form.
    const char* word = (last2 >= 11 && last2 <= 14) ? "различий"
                       : last == 1                  ? "различие"
                       : (last >= 2 && last <= 4)   ? "различия"
                                                    : "различий";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

}  // namespace

CompareWindow::CompareWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CompareWindow"));
    setWindowTitle(QStringLiteral("Сравнение"));
    setSizeGripEnabled(true);

    TitleLabel = new QLabel;
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setWordWrap(true);
    CountLabel = new QLabel;
    CountLabel->setObjectName(QStringLiteral("CountLabel"));

    Tree = new QTreeWidget;
    Tree->setObjectName(QStringLiteral("CompareTree"));
    Tree->setColumnCount(4);
    Tree->setRootIsDecorated(true);
    Tree->setUniformRowHeights(true);
    Tree->setAlternatingRowColors(true);
    Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Tree->header()->setStretchLastSection(true);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { activate(item); });

    ShowSecrets = new QCheckBox(QStringLiteral("Показать секреты"));
    ShowSecrets->setObjectName(QStringLiteral("ShowSecrets"));
    // Toggling the box rebuilds the whole tree, so every secret row switches between masked and
    // plain text at once.
    connect(ShowSecrets, &QCheckBox::toggled, this, [this] { fill(); });

    SaveButton = new QPushButton(QStringLiteral("Сохранить…"));
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    connect(SaveButton, &QPushButton::clicked, this, &CompareWindow::save);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(CountLabel, 1);
    top->addWidget(ShowSecrets);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel);
    layout->addLayout(top);
    layout->addWidget(Tree, 1);
    layout->addLayout(bottom);
    resize(720, 440);
}

QList<CompareWindow::Row> CompareWindow::rowsOf(const CatalogueDiff& diff) {
    QList<Row> rows;
    for (const FieldDifference& d : diff.fields) {
        Row r;
        r.page = toQt(trimmed(d.a.page));
        // Page, title, tab and control come from side a only. Side b supplies just its value and
        // its secret flag.
        r.label = toQt(d.a.title());
        if (d.a.hidden) r.label += QStringLiteral(" (скрытое поле)");
        r.now = toQt(d.a.value);
        r.other = toQt(d.b.value);
        // A row is secret if either side is, so a secret on one side is never printed plainly from
        // the other.
        r.secret = d.a.secret || d.b.secret;
        r.tab = QString::fromStdString(d.a.tab);
        // Hidden fields carry no control name, since no control on the pages shows them.
        r.widget = d.a.hidden ? QString() : QString::fromStdString(d.a.widget);
        r.index = d.a.row;
        rows << r;
    }
    for (const UnnamedDifference& u : diff.unnamed)
        rows << bytesRow(QStringLiteral("Прочие байты"), u.address, u.a, u.b);
    return rows;
}

CompareWindow::Row CompareWindow::bytesRow(const QString& page, int address, const std::vector<std::uint8_t>& now,
                                           const std::vector<std::uint8_t>& other) {
    const auto hexText = [](const std::vector<std::uint8_t>& bytes) {
        QString out;
        for (std::uint8_t b : bytes) out += QString::fromStdString(hex2(b)) + QLatin1Char(' ');
        return out.trimmed();
    };
    Row r;
    r.page = page;
    // The range is inclusive: four bytes at 100 read as 100–103, and a single byte gets the
    // singular caption.
    r.label = now.size() == 1 ? QStringLiteral("Адрес %1").arg(address)
                              : QStringLiteral("Адреса %1–%2").arg(address).arg(address + int(now.size()) - 1);
    r.now = hexText(now);
    r.other = hexText(other);
    return r;
}

void CompareWindow::showComparison(const QString& caption, const QString& title, const QString& nowHeader,
                                   const QString& otherHeader, const QList<Row>& rows) {
    setWindowTitle(caption);
    setComparison(title, nowHeader, otherHeader, rows);
    show();
    raise();
}

void CompareWindow::setComparison(const QString& title, const QString& nowHeader, const QString& otherHeader,
                                  const QList<Row>& rows) {
    title_ = title;
    nowHeader_ = nowHeader;
    otherHeader_ = otherHeader;
    rows_ = rows;
    TitleLabel->setText(title);
    // Secrets are shown only for the comparison the user asked it for.
    {
        // Blocked so that unchecking does not start a fill of its own. fill runs once, below.
        const QSignalBlocker block(ShowSecrets);
        ShowSecrets->setChecked(false);
    }
    fill();
    // Wide enough for every column's text, within the screen.
    int wanted = Tree->frameWidth() * 2 + 40;
    for (int c = 0; c < Tree->columnCount(); ++c) wanted += Tree->columnWidth(c);
    if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width() - 40);
    // The window only grows here and never shrinks, so a wider size the user chose is kept.
    if (wanted > width()) resize(wanted, height());
}

QString CompareWindow::shown(const Row& row, bool other) const {
    // A masked secret on both sides would look unchanged: the other side says it changed.
    if (row.secret && !ShowSecrets->isChecked())
        return other ? QString::fromStdU16String(std::u16string(kSecretChanged)) : QString::fromLatin1(kMask);
    return other ? row.other : row.now;
}

void CompareWindow::fill() {
    Tree->clear();
    Tree->setHeaderLabels({QStringLiteral("Страница"), QStringLiteral("Параметр"), nowHeader_, otherHeader_});
    CountLabel->setText(rows_.isEmpty() ? QStringLiteral("Нет различий")
                                        : QStringLiteral("Найдено: %1").arg(differences(int(rows_.size()))));
    QTreeWidgetItem* group = nullptr;
    int inGroup = 0;
    const auto closeGroup = [&] {
        if (group) group->setText(1, differences(inGroup));
    };
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        // Groups follow the order of rows_. A page's rows must be consecutive, or that page gets a
        // second group header.
        if (!group || group->text(0) != r.page) {
            closeGroup();
            group = new QTreeWidgetItem(Tree, {r.page});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            inGroup = 0;
        }
        // Column 0 stays empty on leaves, because the page name is shown on the group.
        auto* item = new QTreeWidgetItem(group, {QString(), r.label, shown(r, false), shown(r, true)});
        // The index refers to rows_, not to the masked text, so activation reaches the real row.
        item->setData(0, kRowRole, i);
        item->setToolTip(1, r.label);
        item->setToolTip(2, shown(r, false));
        item->setToolTip(3, shown(r, true));
        ++inGroup;
    }
    closeGroup();
    Tree->expandAll();
    fitColumns(Tree, Tree->columnCount());
    SaveButton->setEnabled(!rows_.isEmpty());
}

void CompareWindow::activate(QTreeWidgetItem* item) {
    if (!item) return;
    const QVariant v = item->data(0, kRowRole);
    // Group headers carry no row index and are ignored.
    if (!v.isValid()) return;
    const Row& r = rows_.at(v.toInt());
    emit fieldActivated(r.tab, r.widget, r.index);
}

QString CompareWindow::asText() const {
    QString out = title_ + QLatin1Char('\n');
    out += (rows_.isEmpty() ? QStringLiteral("Нет различий")
                            : QStringLiteral("Найдено: %1").arg(differences(int(rows_.size())))) +
           QLatin1Char('\n');
    QString page;
    for (const Row& r : rows_) {
        // A page caption is written once, before the first of a run of its rows, mirroring the
        // grouping in the tree.
        if (r.page != page) {
            page = r.page;
            out += QLatin1Char('\n') + page + QLatin1Char('\n');
        }
        // Each row is one indented line. With label Zone and headers Now and File it reads: Zone:
        // Now: «1»; File: «2».
        out += QStringLiteral("  %1: %2: «%3»; %4: «%5»\n")
                   .arg(r.label, nowHeader_, shown(r, false), otherHeader_, shown(r, true));
    }
    return out;
}

QString CompareWindow::asCsv() const {
    QStringList lines;
    lines << QStringList(
                 {QStringLiteral("Страница"), QStringLiteral("Параметр"), csvField(nowHeader_), csvField(otherHeader_)})
                 .join(QLatin1Char(','));
    // Every value and both headers go through csvField. The two fixed captions contain no comma or
    // quote and are written as they are.
    for (const Row& r : rows_)
        lines << QStringList({csvField(r.page), csvField(r.label), csvField(shown(r, false)), csvField(shown(r, true))})
                     .join(QLatin1Char(','));
    // Lines end in CRLF, including the last.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool CompareWindow::saveTo(const QString& fileName, QString* error) const {
    // The format follows the name in any case: report.CSV gets CSV, and any other name gets text.
    const bool csv = fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was. The errorString of the failing step is reported.
    if (!file.open(QIODevice::WriteOnly) || file.write((csv ? asCsv() : asText()).toUtf8()) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

void CompareWindow::save() {
    const QString fileName =
        Prompts::saveFileName(this, QStringLiteral("Текст (*.txt)|*.txt|Таблица CSV (*.csv)|*.csv|Все файлы (*.*)|*.*"),
                              QStringLiteral("txt"));
    // An empty name ends without writing.
    if (fileName.isEmpty()) return;
    QString error;
    if (!saveTo(fileName, &error))
        Prompts::exclamation(this, QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(fileName, error),
                             QStringLiteral(" Сравнение"));
}
