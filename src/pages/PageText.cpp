/*
 * Builds the small widgets and layouts that pages and dialogs share, each given its object name so
 * tests can find it. The helpers only create and wire. makeCodeBox and boxOverButtons together lay
 * out a whole code dialog, and numberEdit, namedUpDown and editWithUpDown together make a number
 * field. The one piece of shared state is the icon cache behind smallStandardIcon, which lasts for
 * the program's life.
 */
#include "pages/PageText.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "image/PageWrites.h"
#include "widgets/UpDown.h"
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

const QIcon& smallStandardIcon(QStyle::StandardPixmap which, const QWidget* widget) {
    // The cache is allocated once and never freed, so returned references stay valid until exit.
    // It is keyed only by the icon's enum value. The size and style come from whichever widget
    // asks first, and later callers get that same icon.
    static auto* const made = new QHash<int, QIcon>;
    auto it = made->find(int(which));
    if (it == made->end()) {
        const int size = widget->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
        it = made->insert(int(which), QIcon(widget->style()->standardIcon(which, nullptr, widget).pixmap(size)));
    }
    return *it;
}

QToolButton* makeWriteButton(QWidget* parent, const char* objectName) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    const std::u16string_view hint = WriteButtonHint(objectName);
    b->setToolTip(QString::fromUtf16(hint.data(), qsizetype(hint.size())));
    b->setText(QStringLiteral("Записать"));
    b->setIcon(smallStandardIcon(QStyle::SP_DialogSaveButton, b));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(false);
    b->setEnabled(false);
    return b;
}

void setTypingLimit(QLineEdit* edit, int limit) {
    const QValidator* old = edit->validator();
    // The pattern counts any characters, newlines included, and the validator must match the whole
    // text. With limit 6, a seventh typed character is rejected. setText is not validated by a
    // line edit, so the program can still put a longer text in.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(limit)), edit));
    // The new validator is installed before the old one is deleted, so the edit never points at a
    // freed validator. A validator owned by another object is left to its owner.
    if (old && old->parent() == edit) delete old;
    // typingLimit reads this property back; for an edit never passed here it returns 0.
    edit->setProperty("typingLimit", limit);
}

int typingLimit(const QLineEdit* edit) { return edit->property("typingLimit").toInt(); }

DialogButtons makeDialogButtons(QDialog* dialog, const char* okName, const char* cancelName,
                                const QString& cancelText) {
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QLatin1String(okName));
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    // The row has no parent; the caller adds it to a layout, which then owns it, as boxOverButtons
    // does.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel, row};
}

QMenu* namedMenu(QWidget* parent, const char* name, const QString& caption) {
    auto* m = named<QMenu>(name, caption, parent);
    m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
    return m;
}

QMenu* contextMenu(QWidget* parent, QAbstractScrollArea* view, const char* name) {
    auto* menu = named<QMenu>(name, parent);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so the connection ends when the menu is destroyed.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [menu, view](const QPoint& at) { menu->popup(view->viewport()->mapToGlobal(at)); });
    return menu;
}

CodeBox makeCodeBox(QDialog* dialog, const QString& checkText) {
    auto* box = named<QGroupBox>("GroupBox1", QStringLiteral("Код Пользователя"), dialog);
    auto* edit = named<QLineEdit>("Edit1", box);
    auto* check = named<QCheckBox>("CheckBox1", checkText, box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(edit);
    layout->addWidget(check);
    return {box, layout, edit, check};
}

DialogButtons boxOverButtons(QDialog* dialog, QGroupBox* box) {
    const DialogButtons buttons = makeDialogButtons(dialog, "BitBtn2", "BitBtn1", QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(box);
    layout->addLayout(buttons.row);
    // The fixed-size constraint pins the dialog to its layout's size hint, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
}

UpDown* namedUpDown(QLineEdit* edit, int min, int max, int position, QWidget* parent, const char* name, int increment) {
    auto* u = new UpDown(edit, min, max, position, parent);
    u->setObjectName(QLatin1String(name));
    u->setIncrement(increment);
    return u;
}

QHBoxLayout* editWithUpDown(QLineEdit* edit, UpDown* updown) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(updown);
    row->addStretch();
    return row;
}

void fitColumns(QTreeView* view, int columns) {
    constexpr int kGap = 16;
    for (int c = 0; c < columns; ++c) {
        view->resizeColumnToContents(c);
        // The gap is added after the fit, e.g. a column fitted to 60 pixels ends at 76.
        view->setColumnWidth(c, view->columnWidth(c) + kGap);
    }
}

void fillSheet(QWidget* sheet, QWidget* page) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}
