/*
 * Builds the window icon from the theme icon at five sizes, falling back to the style's
 * network-drive icon when the theme lacks it.
 */
#include "app/ProgramIcon.h"

#include <QStyle>

QIcon programIcon(const QStyle* style) {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("programmer-korvan"));
    if (themed.isNull()) return style->standardIcon(QStyle::SP_DriveNetIcon);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        const QPixmap pixmap = themed.pixmap(size);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}
