#pragma once
// objectName "TForm1", the window's name in the module's documentation and the tests.
// The main window: the pages, the dialogs, the menu, the status bar and the
// trace memos over one module session (src/session), which owns the images,
// the write-job list, the engines, their timers and the side lists. The
// window's handlers keep their design names and call the session; the window
// shows what the session reports.
//
// How tests drive it: construct it with Options{.serial = &fake,
// .runTimers = false, .programDirectory = tempDir} so no QTimer fires and no
// real port is touched, then call the tick methods (Timer1Timer, Timer2Timer,
// Timer4Timer) and the handlers (N5Click, SpeedButton9Click, ...) directly,
// answering prompts and dialogs through Prompts' script. Widgets are found by
// their design names with findChild; state is in the public fields below.

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FindSetting.h"
#include "image/Decoder.h"
#include "image/DiagnosticLog.h"
#include "image/Image.h"
#include "image/PageValues.h"
#include "image/PageWrites.h"
#include "image/SideFiles.h"
#include "image/WriteJobs.h"
#include "remote/RemoteAccess.h"
#include "session/ModuleSession.h"

class QAction;
class QDialog;
class QMenu;
class QTabWidget;
class QTimer;
class PanelStatusBar;
class TraceMemo;
class SerialTransport;
class SerialPort;
class ModuleLink;
class RemoteServer;
class SettingsPage;
class ObjectPage;
class GsmPage;
class CodesPage;
class GsmNumberDialog;
class RearmCodeDialog;
class PortDialog;
class UserCodeDialog;
class SmsTextDialog;
class GsmSelectionDialog;
class SmsPage;
class SettingsTabPage;
class EventLogPage;
class PasswordDialog;
// The zone characteristics page, the hidden Contact ID events page and their dialogs.
class ZonesPage;
class EventsPage;
class ZoneEventDialog;
class ContactIdReference;
// The "Сервис" menu's windows and the module history (MainWindowService.cpp).
class CompareWindow;
class HistoryWindow;
class HistoryStore;
enum class HistoryKind;
class ChangeTracker;

class MainWindow : public QMainWindow, public SessionView {
    Q_OBJECT
    // First of all members: the images and lists below refer into it.
    std::unique_ptr<ModuleSession> session_;

public:
    // The session's options (the serial line, whether the timers run, where
    // the side files lie, the time-zone bias, the server's port), and the
    // window's own.
    struct Options : ModuleSession::Options {
        // Remote access on loopback only (tests).
        bool serverLoopbackOnly = false;
        // The module history's folder; empty for "history" in the user's data folder.
        QString historyDirectory;
    };

    static constexpr int kClientWidth = 750;
    static constexpr int kClientHeight = 433;

    explicit MainWindow(const Options& options);
    MainWindow() : MainWindow(Options{}) {}
    ~MainWindow() override;

    // --- the session's data, under the design's names ---
    Image& ReceivedImage;
    Image& ConfigImage;
    ::WriteJobList& WriteJobList;
    // The port-number list, ZoneTypeList, DeviceTypeList and EventTextList.
    SideLists& Lists;
    PageValues Pages;
    // The program's directory, the user's data folder, the shared folder.
    SideFolders sideFolders() const { return session_->sideFolders(); }
    ModuleSession& session() { return *session_; }

    // --- ticks: the session's QTimers run them in the program, tests call them directly ---
    // The serial receive pass (250 ms).
    void Timer1Timer();
    // The engine: side files on the first tick, then the write and read steps (300 ms).
    void Timer2Timer();
    // The remote access tick (1 s).
    void Timer4Timer();

    // --- menu commands ---
    // "Файл / Выйти"
    void N3Click();
    // "Файл / Сохранить в файл"
    void N5Click();
    // "Файл / Загрузить из файла"
    void N7Click();
    // "Считать / Настройки модуля"
    void N8Click();
    // "Настройки / Дополнительно"
    void N11Click();
    // "Записать / Настройки модуля"
    void N15Click();
    // "Настройки / Сменить пароль доступа"
    void N16Click();
    // "Удалённый доступ / Ожидание"
    void N18Click();
    // "Удалённый доступ / Разъединить"
    void N19Click();
    // "Настройки / Сброс настроек прибора"
    void N22Click();
    // "Настройки / Сброс / Состояние разделов" (hidden)
    void N25Click();
    // "Настройки / COM порт"
    void COM1Click();
    // "test" (hidden): starts or stops Timer3.
    void dad1Click();

    // SpeedButton5, a button of the toolbar that never shows: enables the
    // eleven write commands after a read or a load; nothing disables them again.
    void SpeedButton5Click();

    // "Объект": "Записать" (the page's settings).
    void SpeedButton9Click();
    // "GSM номера": "Записать" (the numbers and their tables).
    void SpeedButton12Click();
    // "Коды и Разделы": "Записать" (codes, re-arm codes, partitions).
    void SpeedButton14Click();
    // "SMS сообщения": "Записать" (the texts and their recipients).
    void SpeedButton11Click();
    // "Настройки ": "Записать" of "Адреса внешних устройств".
    void SpeedButton16Click();
    // "Настройки ": "Записать" of " Дата / Время     " (asks nothing).
    void SpeedButton17Click();
    // "Журнал событий", the list's popup menu: "Очистить журнал событий".
    void N13Click();
    // The journal as the list shows it, saved as CSV (the event log's popup menu).
    void saveJournalCsv();

    // --- what the pages use ---
    // The start of every page write: unless the server is active, open the
    // port (false when that fails), then ask "Сохранить изменения ?". True
    // when the write may go on.
    bool confirmPageWrite();
    // The same, with the pages collected first and `refusal` (when given)
    // asked before the question: when it gives a text, that box is shown and
    // the write stops.
    bool confirmPageWrite(std::optional<std::u16string> (*refusal)(const PageValues&));
    // Shows the box of a refused write (caption " Запись"); true when refused.
    bool refusedWrite(const std::optional<std::u16string>& refusal);
    WriteTarget writeTarget();
    // After the jobs are queued: the engine sends the head job next tick.
    void startWrite();
    // Collects every page into Pages, decodes ReceivedImage into Pages and
    // ConfigImage, and shows every page again.
    void decodeReceived(DecodeVariant variant);
    void collectPages();
    void showPages();
    // Every tab's page widget is made in buildPages() inside its TabSheet and
    // registered here, so reads, loads, saves and writes collect and show it.
    void addSettingsPage(SettingsPage* page);
    // The start-up item of ComboBox18, from the computer's bias.
    int startZoneIndex() const { return session_->startZoneIndex(); }
    // Reloads "param2" into the port-number list and the port dialog.
    void reloadPortFile();

    void setStatus(int panel, const QString& text);
    QString statusText(int panel) const;
    TraceMemo* memo(Memo memo) const;

    // --- SessionView: what the session shows and reports ---
    void showStatus(int panel, const QString& text) override { setStatus(panel, text); }
    QString shownStatus(int panel) const override { return statusText(panel); }
    void showPortError(const QString& text, const QString& problem) override;
    void showWarning(const QString& text, const QString& caption) override;
    void sideFilesRead(const SideFilesLoad& load) override;
    void readStarted() override;
    void readEnded(ReadPurpose purpose, DecodeVariant variant, const LinkOutcome& outcome) override;
    void writeEnded(const LinkOutcome& outcome) override;
    void passwordChangeEnded(const LinkOutcome& outcome) override;
    void factoryResetEnded(const LinkOutcome& outcome) override;
    void moduleConnected(const LocalDateTime& now) override;
    std::optional<int> chosenZoneOffsetHours() const override { return zoneOffsetHours(); }
    void append(Memo memo, std::string_view line) override;
    void clear(Memo memo) override;

    bool serverActive() const { return session_->serverActive(); }
    // The zone offset chosen in ComboBox18 (hours; 0 with no selection).
    int zoneOffsetHours() const;
    // The side lists and the zone offset, as every decode and comparison takes them.
    DecodeContext decodeContext() const { return session_->decodeContext(); }

    ModuleLink& link() { return session_->link(); }

    // --- remote access (MainWindowRemote.cpp) ---
    RemoteServer* ServerSocket1 = nullptr;
    RemoteAccess& remote() { return session_->remote(); }
    // While the server listens, the tooltip of panel 2 says where the module
    // must connect (this computer's addresses and the port); empty otherwise.
    void showRemoteWhere();

    // --- widgets, by their design names ---
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QWidget* TabSheet11 = nullptr;
    QWidget* TabSheet8 = nullptr;
    QWidget* TabSheet9 = nullptr;
    QWidget* TabSheet10 = nullptr;
    PanelStatusBar* StatusBar1 = nullptr;

    QAction* N26 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N5 = nullptr;
    QAction* N7 = nullptr;
    QAction* N3 = nullptr;
    QMenu* N2 = nullptr;
    QAction* COM1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N16 = nullptr;
    QAction* N22 = nullptr;
    QMenu* N24 = nullptr;
    QAction* N25 = nullptr;
    QMenu* N4 = nullptr;
    QAction* N8 = nullptr;
    QAction* dad1 = nullptr;
    QMenu* N14 = nullptr;
    QAction* N15 = nullptr;
    QMenu* IP1 = nullptr;
    QAction* N18 = nullptr;
    QAction* N19 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // 15 s, stopped, with nothing connected: no work of the program runs on
    // it. It stays because the hidden "test" item (dad1) starts and stops it.
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;

    TraceMemo* Memo1 = nullptr;
    TraceMemo* Memo2 = nullptr;
    TraceMemo* Memo3 = nullptr;
    TraceMemo* Memo6 = nullptr;

    ObjectPage* objectPage = nullptr;
    GsmPage* gsmPage = nullptr;
    CodesPage* codesPage = nullptr;
    SmsPage* smsPage = nullptr;
    SettingsTabPage* settingsTabPage = nullptr;
    EventLogPage* eventLogPage = nullptr;

    // The dialogs (MainWindowDialogs.cpp). Each is built the first time it
    // opens, through its accessor, and kept: start-up builds none of them.
    // The fields are null until then; code and tests reach a dialog through
    // its accessor.
    GsmNumberDialog* Form2 = nullptr;
    GsmNumberDialog* gsmNumberDialog();
    RearmCodeDialog* Form3 = nullptr;
    RearmCodeDialog* rearmCodeDialog();
    // The port number lives in the link; the dialog shows it while open.
    PortDialog* Form4 = nullptr;
    PortDialog* portDialog();
    ZoneEventDialog* Form5 = nullptr;  // the Contact ID and zone type editor
    ZoneEventDialog* zoneEventDialog();
    // The Contact ID code list: no command shows it.
    ContactIdReference* Form6 = nullptr;
    ContactIdReference* contactIdReference();
    UserCodeDialog* Form7 = nullptr;
    UserCodeDialog* userCodeDialog();
    PasswordDialog* PasswordDlg = nullptr;
    PasswordDialog* passwordDialog();
    SmsTextDialog* Form9 = nullptr;  // the SMS text editor
    SmsTextDialog* smsTextDialog();
    GsmSelectionDialog* Form10 = nullptr;  // the GSM number selection
    GsmSelectionDialog* gsmSelectionDialog();

    // --- "Характеристики" and the hidden "События" (MainWindowZones.cpp) ---
    ZonesPage* zonesPage = nullptr;
    EventsPage* eventsPage = nullptr;
    // "Характеристики": "Записать" of "Настройки режима работы".
    void SpeedButton13Click();
    // "Характеристики": "Записать" of "Характеристики зон ".
    void SpeedButton18Click();
    // "События" (hidden tab): "Записать" of the Contact ID events, always over
    // the serial port, and only the parts whose change flags are set.
    void SpeedButton10Click();

    // --- "Сервис" (MainWindowService.cpp): compare, verify, history ---
    QMenu* ServiceMenu = nullptr;
    QAction* CompareFileAction = nullptr;    // "Сравнить с файлом…"
    QAction* CompareModuleAction = nullptr;  // "Сравнить с модулем"
    QAction* VerifyWriteAction = nullptr;    // "Проверить запись"
    QAction* HistoryAction = nullptr;        // "История…"
    // Checked: a completed write-all is verified at once (remembered between runs).
    QAction* VerifyAfterWriteAllAction = nullptr;
    // Built the first time they show (null until then); reached through
    // comparison() and historyList().
    CompareWindow* compareWindow = nullptr;
    HistoryWindow* historyWindow = nullptr;
    CompareWindow* comparison();
    HistoryWindow* historyList();
    // "Сервис / Сравнить с файлом…"
    void CompareFileClick();
    // "Сервис / Сравнить с модулем"
    void CompareModuleClick();
    // "Сервис / Проверить запись"
    void VerifyWriteClick();
    // "Сервис / История…"
    void HistoryClick();
    // What write-all would send from the pages now, built on a copy: the pages
    // and ConfigImage stay as they are.
    Image pagesImage();
    // Loads a project file into the pages as "Загрузить из файла" does.
    bool loadProject(const QString& fileName);
    // Brings up the tab `tab` with `widget` focused (its row `index` current).
    void focusField(const QString& tab, const QString& widget, int index);
    HistoryStore& history() { return *history_; }

    // --- "Сервис": the commissioning sheet (MainWindowSheet.cpp) ---
    QAction* PrintSheetAction = nullptr;  // "Печать паспорта объекта…"
    QAction* SheetPdfAction = nullptr;    // "Паспорт объекта в PDF…"
    // "Сервис / Печать паспорта объекта…"
    void PrintSheetClick();
    // "Сервис / Паспорт объекта в PDF…"
    void SheetPdfClick();
    // The sheet of a history entry ("Паспорт объекта…" in "История…").
    void historySheet(const QString& path);

    // --- what would be lost (MainWindowChanges.cpp) ---
    // The pages hold changes neither written nor saved (checked now).
    bool pagesChanged();
    ChangeTracker& changes() { return *changes_; }
    // True when the pages may be replaced: nothing would be lost, or the
    // installer saved the changes or chose to drop them.
    bool mayReplacePages(const QString& caption);
    // Saves the pages as a project file through the save dialog; false when
    // cancelled or failed (a box has said why).
    bool saveProject();
    // Orders Tab top to bottom on the page shown (once per page).
    void orderTabs();

    // --- project files from the command line and the recent list (MainWindowRecent.cpp) ---
    QMenu* RecentMenu = nullptr;  // "Файл / Последние проекты"
    // Puts a project file just loaded or saved first in the recent list.
    void rememberRecentProject(const QString& path);
    // A file of the recent list, loaded as "Загрузить из файла" loads it; a
    // file no longer there is said so and leaves the list.
    void openRecentProject(const QString& path);
    // The file named on the command line, loaded once the side files are in.
    void openProjectOnStart(const QString& path);

    // --- "Сервис / Найти настройку…" (MainWindowFind.cpp) ---
    QAction* FindSettingAction = nullptr;  // Ctrl+F
    FindSetting* findSetting = nullptr;
    // "Сервис / Найти настройку…"
    void FindSettingClick();
    // Every setting the pages show now, as the search field lists them.
    QList<FindSetting::Item> findableSettings();

signals:
    // The first engine tick has loaded the side files into Lists.
    void sideFilesLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ctrl+A ("Выйти") closes the program from the window, the tabs and the
    // menu; a focused grid, list or text field takes it as its select-all.
    bool event(QEvent* event) override;

private:
    void buildMenu();
    void buildPages();
    void buildDialogs();
    void buildSmsSettingsAndLogPages();
    // MainWindowDesktop.cpp: menu accelerators, the read and write-all
    // shortcuts, the project-file folder and name.
    void setupDesktop();
    QString suggestedProjectName() const;
    // The object number the "Объект" page shows now, trimmed.
    QString shownObjectNumber() const;
    // MainWindowZones.cpp: the two pages into their sheets, ZoneEventDialog and ContactIdReference in
    // the window order, and the zone types into ZoneEventDialog on the first tick.
    void buildZonePages();
    void fillZoneTypeEditor();
    // The zone types came from the side files: the zone editor lists them once built.
    bool zoneTypesLoaded_ = false;
    void zonePagesDecoded(DecodeVariant variant);

    Options options_;
    std::vector<SettingsPage*> settingsPages_;

    // MainWindowFind.cpp.
    void buildFindSetting();
    // MainWindowRecent.cpp.
    void buildRecentMenu();
    void fillRecentMenu();

    // MainWindowService.cpp.
    void buildServiceMenu();
    void buildSheetMenu();
    // Asks what the sheet is made of and what to do with it, then prints it or
    // saves it; `historyEntry` fixes the source to that entry.
    void makeSiteSheet(bool pdf, const QString& historyEntry);
    void startScratchRead(ReadPurpose purpose);
    // The verification read after a write-all, without asking the password.
    void verifyWriteAll();
    bool writeAllPending_ = false;
    void scratchReadCompleted(ReadPurpose purpose, DecodeVariant variant);
    void keepHistory(const Image& image, HistoryKind kind, const Image* site = nullptr);
    void showComparison(const QString& title, const QString& otherHeader, const Image& now, const Image& other,
                        DecodeVariant variant);
    std::unique_ptr<HistoryStore> history_;

    // MainWindowChanges.cpp.
    void buildChangeTracking();
    // The pages now hold what the site keeps: read (no file), loaded or saved (`projectFile`).
    void pagesKept(const QString& projectFile, bool site = true);
    void showChangeState();
    ChangeTracker* changes_ = nullptr;
    QSet<QWidget*> tabsOrdered_;

    // MainWindowStatus.cpp: the progress bar and the fading of panel 1's tone.
    void buildStatusExtras();

    QString projectFile_;
    // The pages hold a site (read, loaded, saved or typed), not the start-up defaults.
    bool siteShown_ = false;
    bool historyFailureShown_ = false;
    bool centred_ = false;
};
