#pragma once
// The commissioning sheet laid out on A4 pages with Qt's text layout: the
// sheet's HTML (catalogue/SiteSheet.h) in DejaVu Sans, which has Cyrillic and
// is embedded in the PDF, so the sheet reads the same on any machine; every
// page's foot names the object, the fingerprint and "Страница n из N".
// Needs a QGuiApplication (the command-line tool makes one, offscreen, for
// its report).

#include <QByteArray>
#include <QString>

#include "catalogue/SiteSheet.h"

class QPagedPaintDevice;

// The family the sheet is set in; loaded from the font files of the package
// fonts-dejavu-core when the system's font list lacks it. Empty when neither
// has it (the layout then falls back to the default font).
QString SheetFontFamily();

// Lays the sheet out on the device's pages (a QPdfWriter, or the printer of
// a print or preview dialog). False when the device cannot be painted on.
bool PaintSiteSheet(const SiteSheet& sheet, QPagedPaintDevice* device);

// The sheet as a whole PDF file, A4; empty on failure.
QByteArray SiteSheetPdf(const SiteSheet& sheet);
