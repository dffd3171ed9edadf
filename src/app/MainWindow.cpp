#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "FileNames.h"
#include "app/PanelStatusBar.h"
#include "app/PasswordDialog.h"
#include "app/PortDialog.h"
#include "app/ProgramIcon.h"
#include "app/TraceMemo.h"
#include "desktop/DesktopPaths.h"
#include "history/HistoryStore.h"
#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/ProjectFile.h"
#include "image/Text.h"
#include "image/WriteChecks.h"
#include "link/ModuleLink.h"
#include "link/SerialPort.h"
#include "link/SerialTransport.h"
#include "pages/CodesPage.h"
#include "pages/GsmNumberDialog.h"
#include "pages/GsmPage.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/ObjectPage.h"
#include "pages/PageText.h"
#include "pages/RearmCodeDialog.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsPage.h"
#include "pages/SmsTextDialog.h"
#include "pages/UserCodeDialog.h"
#include "remote/RemoteServer.h"
#include "widgets/InputLimits.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

const char* const kWriteCommandButtons[] = {
    "SpeedButton9",  "SpeedButton11", "SpeedButton12", "SpeedButton13",
    "SpeedButton14", "SpeedButton16", "SpeedButton17", "SpeedButton18",
};

void separator(QMenu* m, const char* name) { m->addSeparator()->setObjectName(QString::fromLatin1(name)); }

}  // namespace

namespace {

ModuleSession::Options sessionOptions(const MainWindow::Options& options) {
    ModuleSession::Options o = options;
    // The timers start once the window stands (at the end of its constructor).
    o.runTimers = false;
    if (options.serverLoopbackOnly) o.serverAddress = QHostAddress(QHostAddress::LocalHost);
    return o;
}

}  // namespace

MainWindow::MainWindow(const Options& options)
    : QMainWindow(nullptr), session_(std::make_unique<ModuleSession>(sessionOptions(options), *this, this)),
      ReceivedImage(session_->ReceivedImage), ConfigImage(session_->ConfigImage), WriteJobList(session_->WriteJobList),
      Lists(session_->Lists), options_(options) {
    setObjectName(QStringLiteral("TForm1"));
    // The side lists start empty but for the five default zone types
    // (SideLists' own defaults), which "paramp" replaces.

    // The frame: fixed client area, minimise but no maximise.
    setWindowTitle(QStringLiteral("Programmer_Korvan"));
    // The installed icon theme has the program's own icon; a build folder has not.
    setWindowIcon(programIcon(style()));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // An 8-point window font: the pages' fixed 750 x 433 area was
    // laid out for it, and larger text would clip the tabs and grids.
    QFont windowFont = font();
    windowFont.setPointSize(8);
    setFont(windowFont);

    Memo1 = new TraceMemo(QStringLiteral("Memo1"), true, this);
    Memo2 = new TraceMemo(QStringLiteral("Memo2"), true, this);
    Memo3 = new TraceMemo(QStringLiteral("Memo3"), false, this);
    Memo6 = new TraceMemo(QStringLiteral("Memo6"), true, this);

    buildMenu();

    // The client area and the tabs are in the window before the pages are
    // built: every widget then takes the window's font as it is made,
    // instead of all of them being given it again, each with a relayout,
    // when a finished page is put into the window.
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("Client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    buildPages();

    StatusBar1 = new PanelStatusBar;
    StatusBar1->setPanelText(2, QStringLiteral("110313"));
    layout->addWidget(StatusBar1);
    layout->activate();
    adjustSize();
    setFixedSize(sizeHint());

    // "Объект" is the page the window opens on.
    PageControl1->setCurrentIndex(0);

    // The time zone the clock page starts with: the computer's standard
    // offset, daylight saving not counted.
    Pages.dateTime.timeZoneIndex = session_->startZoneIndex();
    settingsTabPage->ComboBox18->setCurrentIndex(session_->startZoneIndex());

    // The session's server and timers under their design names.
    ServerSocket1 = session_->server();
    ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
    Timer1 = session_->receiveTimer();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = session_->engineTimer();
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(15000);
    Timer4 = session_->remoteTimer();
    Timer4->setObjectName(QStringLiteral("Timer4"));

    buildDialogs();
    buildServiceMenu();
    buildSheetMenu();
    buildRecentMenu();
    buildFindSetting();
    setupDesktop();
    buildChangeTracking();
    buildStatusExtras();
    // Every text field of the pages and dialogs says its limit before it cuts.
    SayInputLimits(this);
    if (options.runTimers) session_->startTimers();
}

MainWindow::~MainWindow() {
    // The session's engines report to this window until they stop.
    session_.reset();
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    N26 = named<QAction>("N26", QStringLiteral("."), this);
    N26->setEnabled(false);
    N26->setVisible(false);
    bar->addAction(N26);

    N1 = namedMenu(this, "N1", QStringLiteral("Файл"));
    N5 = named<QAction>("N5", QStringLiteral("Сохранить в файл"), this);
    N7 = named<QAction>("N7", QStringLiteral("Загрузить из файла"), this);
    N3 = named<QAction>("N3", QStringLiteral("Выйти"), this);
    N3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    N1->addAction(N5);
    N1->addAction(N7);
    separator(N1, "N6");
    N1->addAction(N3);
    bar->addMenu(N1);

    N2 = namedMenu(this, "N2", QStringLiteral("Настройки"));
    COM1 = named<QAction>("COM1", QStringLiteral("COM порт"), this);
    N11 = named<QAction>("N11", QStringLiteral("Дополнительно"), this);
    N11->setCheckable(true);
    N16 = named<QAction>("N16", QStringLiteral("Сменить пароль доступа"), this);
    N16->setEnabled(false);
    N22 = named<QAction>("N22", QStringLiteral("Сброс настроек прибора"), this);
    N24 = namedMenu(this, "N24", QStringLiteral("Сброс"));
    N25 = named<QAction>("N25", QStringLiteral("Состояние разделов"), this);
    N24->addAction(N25);
    N2->addAction(COM1);
    separator(N2, "N10");
    N2->addAction(N11);
    separator(N2, "N17");
    N2->addAction(N16);
    separator(N2, "N21");
    N2->addAction(N22);
    separator(N2, "N23");
    N2->addMenu(N24);
    N24->menuAction()->setVisible(false);
    bar->addMenu(N2);

    N4 = namedMenu(this, "N4", QStringLiteral("Считать"));
    N8 = named<QAction>("N8", QStringLiteral("Настройки модуля"), this);
    N4->addAction(N8);
    bar->addMenu(N4);

    dad1 = named<QAction>("dad1", QStringLiteral("test"), this);
    dad1->setVisible(false);
    bar->addAction(dad1);

    N14 = namedMenu(this, "N14", QStringLiteral("Записать"));
    N15 = named<QAction>("N15", QStringLiteral("Настройки модуля"), this);
    N14->addAction(N15);
    bar->addMenu(N14);
    N14->menuAction()->setEnabled(false);

    IP1 = namedMenu(this, "IP1", QStringLiteral("Удалённый доступ"));
    N18 = named<QAction>("N18", QStringLiteral("Ожидание"), this);
    N19 = named<QAction>("N19", QStringLiteral("Разъединить"), this);
    IP1->addAction(N18);
    separator(IP1, "N20");
    IP1->addAction(N19);
    bar->addMenu(IP1);

    connect(N5, &QAction::triggered, this, &MainWindow::N5Click);
    connect(N7, &QAction::triggered, this, &MainWindow::N7Click);
    connect(N3, &QAction::triggered, this, &MainWindow::N3Click);
    connect(COM1, &QAction::triggered, this, &MainWindow::COM1Click);
    connect(N11, &QAction::triggered, this, &MainWindow::N11Click);
    connect(N16, &QAction::triggered, this, &MainWindow::N16Click);
    connect(N22, &QAction::triggered, this, &MainWindow::N22Click);
    connect(N25, &QAction::triggered, this, &MainWindow::N25Click);
    connect(N8, &QAction::triggered, this, &MainWindow::N8Click);
    connect(dad1, &QAction::triggered, this, &MainWindow::dad1Click);
    connect(N15, &QAction::triggered, this, &MainWindow::N15Click);
    connect(N18, &QAction::triggered, this, &MainWindow::N18Click);
    connect(N19, &QAction::triggered, this, &MainWindow::N19Click);
}

void MainWindow::buildPages() {
    // The sheets first, in the tabs' order; the pages are built into them.
    TabSheet1 = named<QWidget>("TabSheet1");
    TabSheet2 = named<QWidget>("TabSheet2");
    TabSheet3 = named<QWidget>("TabSheet3");
    TabSheet4 = named<QWidget>("TabSheet4");
    TabSheet5 = named<QWidget>("TabSheet5");
    TabSheet6 = named<QWidget>("TabSheet6");
    TabSheet7 = named<QWidget>("TabSheet7");
    TabSheet11 = named<QWidget>("TabSheet11");
    TabSheet8 = named<QWidget>("TabSheet8");
    TabSheet9 = named<QWidget>("TabSheet9");
    TabSheet10 = named<QWidget>("TabSheet10");

    const struct {
        QWidget* sheet;
        const char* caption;
        bool shown;
    } tabs[] = {
        {TabSheet1, "Объект", true},         {TabSheet2, "GSM номера", true},      {TabSheet3, "Коды и Разделы", true},
        {TabSheet4, "События", false},       {TabSheet5, "Тревоги", false},        {TabSheet6, "SMS сообщения", true},
        {TabSheet7, "Extra", false},         {TabSheet11, "Характеристики", true}, {TabSheet8, "Настройки ", true},
        {TabSheet9, "Журнал событий", true}, {TabSheet10, "TabSheet10", false},
    };
    for (const auto& t : tabs) {
        const int index = PageControl1->addTab(t.sheet, QString::fromUtf8(t.caption));
        PageControl1->setTabVisible(index, t.shown);
    }

    objectPage = new ObjectPage(TabSheet1);
    fillSheet(TabSheet1, objectPage);
    gsmPage = new GsmPage(TabSheet2);
    fillSheet(TabSheet2, gsmPage);
    codesPage = new CodesPage(ReceivedImage, TabSheet3);
    fillSheet(TabSheet3, codesPage);

    buildZonePages();

    addSettingsPage(objectPage);
    addSettingsPage(gsmPage);
    addSettingsPage(codesPage);

    buildSmsSettingsAndLogPages();

    connect(objectPage->SpeedButton9, &QAbstractButton::clicked, this, &MainWindow::SpeedButton9Click);
    connect(gsmPage->SpeedButton12, &QAbstractButton::clicked, this, &MainWindow::SpeedButton12Click);
    connect(codesPage->SpeedButton14, &QAbstractButton::clicked, this, &MainWindow::SpeedButton14Click);
    // The hidden "Считать" button reads without asking the password.
    connect(objectPage->SpeedButton7, &QAbstractButton::clicked, this, [this] {
        if (mayReplacePages(QStringLiteral(" Чтение"))) session_->startRead(std::nullopt, ReadPurpose::Pages);
    });
}

void MainWindow::addSettingsPage(SettingsPage* page) {
    if (page) settingsPages_.push_back(page);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first page is laid out once the window shows.
    QTimer::singleShot(0, this, &MainWindow::orderTabs);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

bool MainWindow::event(QEvent* event) {
    // A shortcut is only taken when the focused widget and its parents leave
    // the key alone; the grids and lists do not claim Ctrl+A for themselves,
    // so it is claimed for them here, and every unsaved edit is not lost to a
    // select-all meant for a list.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* focus = QApplication::focusWidget();
        const auto* combo = qobject_cast<const QComboBox*>(focus);
        const bool selectsAll = qobject_cast<const QAbstractItemView*>(focus) ||
                                qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
                                qobject_cast<const QPlainTextEdit*>(focus) ||
                                qobject_cast<const QAbstractSpinBox*>(focus) || (combo && combo->isEditable());
        if (selectsAll && QKeySequence(key->keyCombination()) == N3->shortcut()) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

// --- status and memos ---

void MainWindow::setStatus(int panel, const QString& text) { StatusBar1->setPanelText(panel, text); }

QString MainWindow::statusText(int panel) const { return StatusBar1->panelText(panel); }

TraceMemo* MainWindow::memo(Memo m) const {
    switch (m) {
    case Memo::Memo1: return Memo1;
    case Memo::Memo2: return Memo2;
    case Memo::Memo3: return Memo3;
    case Memo::Memo6: return Memo6;
    }
    return Memo1;
}

void MainWindow::append(Memo m, std::string_view line) {
    // Trace lines can carry raw module bytes: the code page keeps every byte readable.
    memo(m)->append(QString::fromStdU16String(fromCp1251(line.substr(0, TraceMemo::kMaxLineLength))));
}

void MainWindow::clear(Memo m) { memo(m)->clear(); }

// --- what the session shows ---

void MainWindow::showPortError(const QString& text, const QString& problem) {
    // The box keeps its text; panel 1 says which device failed and why.
    if (!problem.isEmpty()) setStatus(1, QStringLiteral(" ") + problem);
    Prompts::plain(nullptr, text, QStringLiteral("Vevudor1"));
}

void MainWindow::showWarning(const QString& text, const QString& caption) { Prompts::exclamation(this, text, caption); }

void MainWindow::readStarted() {
    for (SettingsPage* page : settingsPages_) page->readStarted();
}

// --- pages ---

void MainWindow::collectPages() {
    for (SettingsPage* page : settingsPages_) page->collectValues(Pages);
}

void MainWindow::showPages() {
    for (SettingsPage* page : settingsPages_) page->showValues(Pages);
}

int MainWindow::zoneOffsetHours() const { return settingsTabPage->zoneOffsetHours(); }

void MainWindow::decodeReceived(DecodeVariant variant) {
    collectPages();
    DecodeImage(variant, ReceivedImage, ConfigImage, Pages, decodeContext());
    showPages();
    zonePagesDecoded(variant);
}

WriteTarget MainWindow::writeTarget() { return session_->writeTarget(); }

void MainWindow::startWrite() { session_->startWrite(); }

bool MainWindow::confirmPageWrite() { return confirmPageWrite(nullptr); }

bool MainWindow::confirmPageWrite(std::optional<std::u16string> (*refusal)(const PageValues&)) {
    if (!session_->openPortUnlessRemote()) return false;
    if (refusal) {
        collectPages();
        if (refusedWrite(refusal(Pages))) return false;
    }
    return Prompts::confirm(this, QStringLiteral("Сохранить изменения ?"), QStringLiteral(" Запись"));
}

bool MainWindow::refusedWrite(const std::optional<std::u16string>& refusal) {
    if (!refusal) return false;
    Prompts::exclamation(this, toQt(*refusal), QStringLiteral(" Запись"));
    return true;
}

// --- ticks ---

void MainWindow::Timer1Timer() { session_->receivePass(); }

void MainWindow::Timer2Timer() { session_->engineTick(); }

void MainWindow::sideFilesRead(const SideFilesLoad& load) {
    // The session has given the link the port number already.
    if (load.portNumber && Form4) Form4->UpDown1->setPosition(*load.portNumber);
    if (load.zoneTypesLoaded) {
        zoneTypesLoaded_ = true;
        if (Form5) fillZoneTypeEditor();
    }
    if (load.deviceTypesLoaded) settingsTabPage->setDeviceTypes(Lists.DeviceTypeList);
    emit sideFilesLoaded();
}

void MainWindow::reloadPortFile() {
    const std::optional<int> port = session_->reloadPortFile();
    if (!port) return;
    link().setPortNumber(*port);
    if (Form4) Form4->UpDown1->setPosition(*port);
}

// --- menu commands ---

void MainWindow::N3Click() { close(); }

void MainWindow::N5Click() { saveProject(); }

bool MainWindow::saveProject() {
    const QString fileName = Prompts::saveFileName(this, suggestedProjectName());
    if (fileName.isEmpty()) return false;
    collectPages();
    const ProjectFileResult result = SaveProjectFile(pathOf(fileName), session_->projectImage(Pages));
    if (!result.ok) {
        Prompts::exclamation(this, toQt(result.error), QStringLiteral(" Сохранить в файл"));
        return false;
    }
    setStatus(1, QStringLiteral(" Сохранено: ") + QFileInfo(fileName).fileName());
    StatusBar1->showOutcome(true);
    rememberRecentProject(fileName);
    pagesKept(fileName);
    return true;
}

void MainWindow::N7Click() {
    const QString fileName = Prompts::openFileName(this);
    if (fileName.isEmpty()) return;
    if (loadProject(fileName)) rememberRecentProject(fileName);
}

bool MainWindow::loadProject(const QString& fileName) {
    // Read whole into a copy first: a file that is no project, or a load the
    // installer cancels, leaves the images and the pages as they were.
    Image file = ReceivedImage;
    const ProjectFileResult result = LoadWholeProjectFile(pathOf(fileName), file);
    if (!result.ok) {
        Prompts::exclamation(this, toQt(result.error) + QStringLiteral(".\nНастройки на страницах не изменены."),
                             QStringLiteral(" Загрузить из файла"));
        return false;
    }
    if (!mayReplacePages(QStringLiteral(" Загрузить из файла"))) return false;
    ReceivedImage = file;
    SpeedButton5Click();
    decodeReceived(DecodeVariant::FileLoad);
    setStatus(1, QStringLiteral(" Загружено: ") + QFileInfo(fileName).fileName());
    StatusBar1->showOutcome(true);
    pagesKept(fileName);
    return true;
}

void MainWindow::N8Click() {
    if (!mayReplacePages(QStringLiteral(" Чтение"))) return;
    PasswordDialog* dialog = passwordDialog();
    dialog->setNewPasswordVisible(false);
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    const std::uint16_t password = ReadPasswordFromText(toU16(dialog->Password->text()));
    if (!serverActive()) reloadPortFile();
    session_->startRead(password, ReadPurpose::Pages);
}

void MainWindow::N11Click() { objectPage->setAdvancedVisible(N11->isChecked()); }

void MainWindow::N15Click() {
    if (!session_->openPortUnlessRemote()) return;
    collectPages();
    // What a page's own write refuses, the write-all refuses alike, before its
    // question and before anything is stored.
    if (refusedWrite(ModuleSession::writeEverythingRefusal(Pages))) return;
    if (!Prompts::confirm(this, QStringLiteral("Записать настройки модуля ?"), QStringLiteral(" Запись"))) return;
    writeAllPending_ = !session_->writeEverything(Pages);
}

void MainWindow::N16Click() {
    if (!session_->openPortUnlessRemote()) return;
    PasswordDialog* dialog = passwordDialog();
    dialog->setNewPasswordVisible(true);
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    session_->changePassword(toU16(dialog->Password->text()), toU16(dialog->Edit1->text()),
                             toU16(dialog->Edit2->text()));
}

void MainWindow::N22Click() {
    if (!session_->openPortUnlessRemote()) return;
    // The one question whose OK destroys the module's settings: a stray Enter
    // must not answer it.
    if (Prompts::message(this, QStringLiteral("Сброс настроек модуля"), QStringLiteral(" Настройки"),
                         Prompts::Icon::Exclamation, Prompts::Buttons::OkCancel,
                         Prompts::Answer::Cancel) != Prompts::Answer::Ok)
        return;
    session_->factoryReset();
}

void MainWindow::N25Click() { session_->resetPartitionStates(); }

void MainWindow::COM1Click() {
    reloadPortFile();
    PortDialog* dialog = portDialog();
    Prompts::execDialog(dialog);
    setStatus(0, QStringLiteral("COM%1").arg(link().portNumber()));
    // The text as typed is saved, not the up-down's position.
    if (SavePortFile(sideFolders(), Lists, toU16(dialog->Edit1->text())).empty())
        Prompts::exclamation(this, QStringLiteral("Не удалось сохранить номер порта в файл param2"),
                             QStringLiteral(" COM порт"));
}

void MainWindow::dad1Click() {
    if (Timer3->isActive())
        Timer3->stop();
    else
        Timer3->start();
}

void MainWindow::SpeedButton5Click() {
    N16->setEnabled(true);
    N14->menuAction()->setEnabled(true);
    N15->setEnabled(true);
    if (auto* n13 = findChild<QAction*>(QStringLiteral("N13"))) n13->setEnabled(true);
    for (const char* name : kWriteCommandButtons)
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setEnabled(true);
}

// --- the write buttons of the first three pages ---

void MainWindow::SpeedButton9Click() {
    if (!confirmPageWrite([](const PageValues& pages) { return ObjectWriteRefusal(pages.object); })) return;
    StoreObjectPage(Pages.object, Pages.codes.codeDigitCount, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton12Click() {
    if (!confirmPageWrite()) return;
    collectPages();
    StoreGsmPage(Pages.gsm, writeTarget());
    startWrite();
}

void MainWindow::SpeedButton14Click() {
    if (!confirmPageWrite()) return;
    collectPages();
    StoreCodesPage(Pages, ReceivedImage, writeTarget());
    startWrite();
}
