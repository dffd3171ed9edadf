// MainWindow's "Сервис" menu: comparing the pages with a project file or with
// the module, verifying the last write, and the module history.
//
// A read for a comparison or a verification runs exactly as "Считать" does
// (the password dialog, the engine and its pace, serial or remote, the same
// failure boxes) but fills the session's scratch image: ReceivedImage,
// ConfigImage, the pages and the enabling of the write commands stay as they
// were. Both compare with what write-all would send from the pages now.

#include <QAbstractItemView>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

#include "FileNames.h"
#include "app/ChangeTracker.h"
#include "app/CompareWindow.h"
#include "app/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "app/PasswordDialog.h"
#include "app/PortDialog.h"
#include "catalogue/FieldCatalogue.h"
#include "history/HistoryStore.h"
#include "image/Encoder.h"
#include "image/ProjectFile.h"
#include "image/Text.h"
#include "link/ModuleLink.h"
#include "pages/PageText.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"
#include "widgets/UserSettings.h"

namespace {

QString historyRoot(const QString& configured) {
    if (!configured.isEmpty()) return configured;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history");
}

const QString kVerifyAfterWriteAllKey = QStringLiteral("service/verifyAfterWriteAll");

}  // namespace

void MainWindow::buildServiceMenu() {
    history_ = std::make_unique<HistoryStore>(pathOf(historyRoot(options_.historyDirectory)));

    ServiceMenu = namedMenu(this, "ServiceMenu", QStringLiteral("Сервис"));
    const auto add = [this](const char* name, const QString& caption) {
        auto* a = named<QAction>(name, caption, this);
        ServiceMenu->addAction(a);
        return a;
    };
    CompareFileAction = add("CompareFileAction", QStringLiteral("Сравнить с файлом…"));
    CompareModuleAction = add("CompareModuleAction", QStringLiteral("Сравнить с модулем"));
    VerifyWriteAction = add("VerifyWriteAction", QStringLiteral("Проверить запись"));
    // Remembered between runs; off, write-all ends as it always has.
    VerifyAfterWriteAllAction =
        add("VerifyAfterWriteAllAction", QStringLiteral("Проверять сразу после «Записать → Настройки модуля»"));
    VerifyAfterWriteAllAction->setCheckable(true);
    VerifyAfterWriteAllAction->setChecked(userSettings().value(kVerifyAfterWriteAllKey, false).toBool());
    connect(VerifyAfterWriteAllAction, &QAction::toggled, this,
            [](bool on) { userSettings().setValue(kVerifyAfterWriteAllKey, on); });
    ServiceMenu->addSeparator();
    HistoryAction = add("HistoryAction", QStringLiteral("История…"));
    // Nothing to verify before a write has completed.
    VerifyWriteAction->setEnabled(false);
    menuBar()->addMenu(ServiceMenu);

    connect(CompareFileAction, &QAction::triggered, this, &MainWindow::CompareFileClick);
    connect(CompareModuleAction, &QAction::triggered, this, &MainWindow::CompareModuleClick);
    connect(VerifyWriteAction, &QAction::triggered, this, &MainWindow::VerifyWriteClick);
    connect(HistoryAction, &QAction::triggered, this, &MainWindow::HistoryClick);
}

// The comparison and history windows are built the first time they show.
CompareWindow* MainWindow::comparison() {
    if (compareWindow) return compareWindow;
    compareWindow = new CompareWindow(this);
    connect(compareWindow, &CompareWindow::fieldActivated, this, &MainWindow::focusField);
    return compareWindow;
}

HistoryWindow* MainWindow::historyList() {
    if (historyWindow) return historyWindow;
    historyWindow = new HistoryWindow(this);
    historyWindow->setStore(history_.get());
    historyWindow->setChangeCounter([this](const Image& before, const Image& after) -> std::optional<int> {
        const CatalogueDiff diff = session_->compare(before, after, DecodeVariant::FileLoad);
        return int(diff.fields.size() + diff.unnamed.size());
    });
    connect(historyWindow, &HistoryWindow::openRequested, this, [this](const QString& path) { loadProject(path); });
    connect(historyWindow, &HistoryWindow::comparePagesRequested, this, [this](const QString& path) {
        Image entry = pagesImage();
        if (const ProjectFileResult r = LoadWholeProjectFile(pathOf(path), entry); !r.ok) {
            Prompts::exclamation(historyWindow, toQt(r.error), QStringLiteral(" История"));
            return;
        }
        showComparison(QStringLiteral("Страницы и запись истории: %1").arg(HistoryWindow::entryText(path)),
                       QStringLiteral("В записи"), pagesImage(), entry, DecodeVariant::FileLoad);
    });
    connect(historyWindow, &HistoryWindow::compareEntriesRequested, this,
            [this](const QString& older, const QString& newer) {
                Image a{}, b{};
                a.fill(0xFF);
                b.fill(0xFF);
                for (const auto& [path, image] : {std::pair{older, &a}, std::pair{newer, &b}}) {
                    if (const ProjectFileResult r = LoadWholeProjectFile(pathOf(path), *image); !r.ok) {
                        Prompts::exclamation(historyWindow, toQt(r.error), QStringLiteral(" История"));
                        return;
                    }
                }
                comparison()->showComparison(QStringLiteral("Сравнение"),
                                             QStringLiteral("Записи истории: %1 и %2")
                                                 .arg(HistoryWindow::entryText(older), HistoryWindow::entryText(newer)),
                                             QStringLiteral("Раньше"), QStringLiteral("Позже"),
                                             CompareWindow::rowsOf(session_->compare(a, b, DecodeVariant::FileLoad)));
            });
    connect(historyWindow, &HistoryWindow::sheetRequested, this, &MainWindow::historySheet);
    return historyWindow;
}

Image MainWindow::pagesImage() {
    collectPages();
    return session_->writeEverythingImage(Pages);
}

void MainWindow::showComparison(const QString& title, const QString& otherHeader, const Image& now, const Image& other,
                                DecodeVariant variant) {
    comparison()->showComparison(QStringLiteral("Сравнение"), title, QStringLiteral("Сейчас"), otherHeader,
                                 CompareWindow::rowsOf(session_->compare(now, other, variant)));
}

// --- compare with a file ---

void MainWindow::CompareFileClick() {
    const QString fileName = Prompts::openFileName(this);
    if (fileName.isEmpty()) return;
    const Image now = pagesImage();
    Image file = now;
    const ProjectFileResult result = LoadWholeProjectFile(pathOf(fileName), file);
    if (!result.ok) {
        Prompts::exclamation(this, toQt(result.error), QStringLiteral(" Сравнить с файлом"));
        return;
    }
    showComparison(QStringLiteral("Страницы и файл «%1»").arg(QFileInfo(fileName).fileName()),
                   QStringLiteral("В файле"), now, file, DecodeVariant::FileLoad);
}

// --- reads that compare ---

void MainWindow::startScratchRead(ReadPurpose purpose) {
    PasswordDialog* dialog = passwordDialog();
    dialog->setNewPasswordVisible(false);
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    const std::uint16_t password = ReadPasswordFromText(toU16(dialog->Password->text()));
    if (!serverActive()) reloadPortFile();
    // What the read does not reach (past the remote read's 1920 bytes) then
    // shows no difference.
    const Image seed = pagesImage();
    session_->startRead(password, purpose, &seed);
}

void MainWindow::verifyWriteAll() {
    // The module now holds the written image's read password; what the read
    // does not reach is taken as written. The link keeps the port number the
    // port dialog and param2 last gave it.
    const Image seed = ConfigImage;
    session_->startRead(session_->writtenReadPassword(), ReadPurpose::Verify, &seed);
}

void MainWindow::CompareModuleClick() { startScratchRead(ReadPurpose::Compare); }

void MainWindow::VerifyWriteClick() {
    if (session_->record().empty()) {
        Prompts::exclamation(this, QStringLiteral("Нет записи после последнего чтения: проверять нечего."),
                             QStringLiteral(" Проверить запись"));
        return;
    }
    startScratchRead(ReadPurpose::Verify);
}

void MainWindow::readEnded(ReadPurpose purpose, DecodeVariant variant, const LinkOutcome& outcome) {
    StatusBar1->showOutcome(outcome.done());
    // A failed read has shown its text and box already; nothing changes.
    if (!outcome.done()) return;
    if (purpose != ReadPurpose::Pages) {
        scratchReadCompleted(purpose, variant);
        return;
    }
    SpeedButton5Click();
    decodeReceived(variant);
    pagesKept(QString());
    VerifyWriteAction->setEnabled(!session_->record().empty());
    keepHistory(ReceivedImage, HistoryKind::Read);
}

void MainWindow::scratchReadCompleted(ReadPurpose purpose, DecodeVariant variant) {
    const Image& module = session_->scratchImage();
    keepHistory(module, purpose == ReadPurpose::Compare ? HistoryKind::CompareRead : HistoryKind::VerifyRead,
                &ReceivedImage);
    if (purpose == ReadPurpose::Compare) {
        showComparison(QStringLiteral("Страницы и модуль"), QStringLiteral("В модуле"), pagesImage(), module, variant);
        return;
    }

    const VerifyReport report = session_->verify(module, variant);
    QStringList pages;
    for (const std::u16string& page : report.pages) pages << toQt(page);
    // The bytes a running module changes by itself are no fault of the write:
    // said apart, for information.
    QList<CompareWindow::Row> changedByModule = CompareWindow::rowsOf(report.changedByModule);
    QStringList changedTitles;
    for (CompareWindow::Row& r : changedByModule) {
        changedTitles << r.label;
        r.page = QStringLiteral("Меняется модулем (для сведения)");
    }
    QString tip = QStringLiteral("Проверены страницы: %1").arg(pages.join(QStringLiteral(", ")));
    if (!changedTitles.isEmpty())
        tip += QStringLiteral("\nМодуль изменил сам (для сведения): %1").arg(changedTitles.join(QStringLiteral(", ")));
    StatusBar1->setToolTip(tip);
    if (report.confirmed()) {
        setStatus(1, QStringLiteral("Запись подтверждена"));
        StatusBar1->showOutcome(true);
        return;
    }
    QList<CompareWindow::Row> rows = CompareWindow::rowsOf(report.missing);
    const Image& expected = session_->record().expected();
    for (const mem::Field& range : report.unacknowledged)
        rows << CompareWindow::bytesRow(QStringLiteral("Не подтверждено модулем"), range.address,
                                        {expected.begin() + range.address, expected.begin() + range.end()},
                                        {module.begin() + range.address, module.begin() + range.end()});
    rows << changedByModule;
    QString status = QStringLiteral("Запись не подтверждена, различий: %1")
                         .arg(report.missing.fields.size() + report.missing.unnamed.size());
    if (report.unacknowledgedJobs > 0)
        status += QStringLiteral("; модуль не подтвердил блоков записи: %1").arg(report.unacknowledgedJobs);
    setStatus(1, status);
    StatusBar1->showOutcome(false);
    comparison()->showComparison(QStringLiteral("Проверка записи"),
                                 QStringLiteral("Чего модуль не хранит из записанного после последнего чтения (%1)")
                                     .arg(pages.join(QStringLiteral(", "))),
                                 QStringLiteral("Записано"), QStringLiteral("В модуле"), rows);
}

// --- history ---

void MainWindow::writeEnded(const LinkOutcome& outcome) {
    StatusBar1->showOutcome(outcome.done());
    VerifyWriteAction->setEnabled(!session_->record().empty());
    // What the module acknowledged is kept: those changes are no longer at risk.
    for (const WrittenJob& job : outcome.jobs)
        if (job.acknowledged) changes_->acknowledge(job.address, job.bytes);
    changes_->checkNow();
    // The history keeps what a completed write left in the module.
    // Filed with the site the pages were read (or loaded) from, even when the
    // write changed the object number.
    if (outcome.done()) keepHistory(ConfigImage, HistoryKind::Write, &ReceivedImage);
    const bool wroteEverything = writeAllPending_;
    writeAllPending_ = false;
    if (outcome.done() && wroteEverything && VerifyAfterWriteAllAction->isChecked()) verifyWriteAll();
}

void MainWindow::keepHistory(const Image& image, HistoryKind kind, const Image* site) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    HistoryKeepResult result;
    try {
        result = history_->keep(image, kind, {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}, site);
    } catch (const std::exception& e) {
        // Whatever goes wrong with the copy, the read or write it records stands.
        result.error = u"История: " + u16(e.what());
    }
    if (result.ok) {
        if (historyWindow && historyWindow->isVisible()) historyWindow->refresh();
        return;
    }
    // The read or write itself has succeeded; only its copy is missing.
    append(Memo::Memo1, "History^ " + toCp1251(result.error));
    if (historyFailureShown_) return;
    historyFailureShown_ = true;
    setStatus(1, statusText(1) + QStringLiteral(" (копия в историю не сохранена)"));
}

void MainWindow::HistoryClick() {
    HistoryWindow* window = historyList();
    window->refresh();
    window->show();
    window->raise();
}

// --- bringing a field into view ---

void MainWindow::focusField(const QString& tab, const QString& widget, int index) {
    QWidget* sheet = tab.isEmpty() ? nullptr : findChild<QWidget*>(tab);
    if (!sheet) return;
    const int tabIndex = PageControl1->indexOf(sheet);
    if (tabIndex < 0 || !PageControl1->isTabVisible(tabIndex)) return;
    PageControl1->setCurrentIndex(tabIndex);
    raise();
    activateWindow();
    QWidget* control = widget.isEmpty() ? nullptr : sheet->findChild<QWidget*>(widget);
    if (!control) return;
    if (index >= 0) {
        if (auto* table = qobject_cast<QTableWidget*>(control)) {
            table->setCurrentCell(index, std::max(0, table->columnCount() - 1));
            table->scrollToItem(table->currentItem());
        } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
            if (QTreeWidgetItem* item = tree->topLevelItem(index)) tree->setCurrentItem(item);
        }
    }
    control->setFocus(Qt::OtherFocusReason);
}
