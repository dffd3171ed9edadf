#pragma once
// The comparison window of the "Сервис" menu: the fields whose values differ
// between what the pages hold now and a project file, the module, or a history
// entry, grouped by page, with a count. Secrets (user codes, the read password,
// the PIN, the GPRS password, the last code) are masked unless "Показать
// секреты" is checked; the other side of a masked row says "изменён", so the
// row never shows the same text twice. Double-clicking a
// field asks the main window to bring up its page with the field's control
// focused (fieldActivated). The list can be saved as text or CSV.
//
// One window serves every comparison; setComparison() replaces what it shows.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

struct CatalogueDiff;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    // One differing field.
    struct Row {
        QString page;   // the tab's caption
        QString label;  // the field's caption on the page
        QString now;    // the value on the left ("Сейчас")
        QString other;  // the value on the right ("В модуле", "В файле", ...)
        bool secret = false;
        QString tab;     // objectName of the field's tab sheet
        QString widget;  // objectName of the control that shows it
        int index = -1;  // its row in a grid or list, -1 for a single control
    };

    static constexpr const char* kMask = "******";

    explicit CompareWindow(QWidget* parent = nullptr);

    // The catalogue's differences as rows. Hidden fields (held by controls the
    // window never shows) and bytes no field names are listed too: a write
    // that did not land there is as real as any other.
    static QList<Row> rowsOf(const CatalogueDiff& diff);
    // A run of bytes at `address` under `page`, both sides in hex.
    static Row bytesRow(const QString& page, int address, const std::vector<std::uint8_t>& now,
                        const std::vector<std::uint8_t>& other);

    // `title` says what is compared; `nowHeader` and `otherHeader` head the two
    // value columns.
    void setComparison(const QString& title, const QString& nowHeader, const QString& otherHeader,
                       const QList<Row>& rows);
    // The same under the window title `caption`, then brought up.
    void showComparison(const QString& caption, const QString& title, const QString& nowHeader,
                        const QString& otherHeader, const QList<Row>& rows);

    const QList<Row>& rows() const { return rows_; }
    // The rows as saved: one line per field, values masked as shown.
    QString asText() const;
    // RFC 4180, a header row, the values as shown.
    QString asCsv() const;
    // Asks for a file name and writes the text or, for a ".csv" name, the CSV.
    void save();
    // Writes without asking; false with `error` set when the file cannot be written.
    bool saveTo(const QString& fileName, QString* error = nullptr) const;
    // What double-clicking `item` does.
    void activate(QTreeWidgetItem* item);

    QLabel* TitleLabel = nullptr;
    QLabel* CountLabel = nullptr;
    QTreeWidget* Tree = nullptr;
    QCheckBox* ShowSecrets = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;

signals:
    void fieldActivated(const QString& tab, const QString& widget, int index);

private:
    void fill();
    QString shown(const Row& row, bool other) const;

    QString title_;
    QString nowHeader_;
    QString otherHeader_;
    QList<Row> rows_;
};
