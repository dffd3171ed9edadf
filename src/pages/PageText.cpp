#include "pages/PageText.h"

#include <QStyle>
#include <QToolButton>

QToolButton* makeWriteButton(QWidget* parent, const char* objectName) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setToolTip(QStringLiteral("Записать"));
    b->setText(QStringLiteral("Записать"));
    b->setIcon(b->style()->standardIcon(QStyle::SP_DialogSaveButton));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(false);
    b->setEnabled(false);
    return b;
}
