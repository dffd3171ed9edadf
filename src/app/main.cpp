#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/MainWindow.h"
#include "desktop/DesktopPaths.h"
#include "image/SideFiles.h"
#include "widgets/Prompts.h"

namespace {

// An error that escapes a handler is shown and the program goes on, so an
// installer never loses the settings on screen to one faulty command.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Prompts::exclamation(activeWindow(), QString::fromLocal8Bit(e.what()), QStringLiteral("Programmer_Korvan"));
        } catch (...) {
            Prompts::exclamation(activeWindow(), QStringLiteral("Неизвестная ошибка"),
                                 QStringLiteral("Programmer_Korvan"));
        }
        return false;
    }
};

constexpr const char* kUsage =
    "Использование: programmer-korvan [ФАЙЛ.prg | --version | --side-files | --help]\n"
    "  ФАЙЛ.prg      открыть окно с этим файлом проекта, как \"Загрузить из файла\"\n"
    "  --version     версия программы\n"
    "  --side-files  открыть окно, загрузить вспомогательные файлы, показать, откуда они взяты, и выйти\n";

// --side-files: the window starts as usual; once its first engine tick has
// loaded the side files, says where each one came from and ends. A package
// check runs it to see that an installed copy finds its files.
int reportSideFiles(MainWindow& window, QApplication& app) {
    int missing = 0;
    QObject::connect(&window, &MainWindow::sideFilesLoaded, &app, [&] {
        const SideFolders where = window.sideFolders();
        for (const char* name : {"param2", "paramp", "paramd", "parame"}) {
            const std::filesystem::path found = FindSideFile(where, name);
            std::printf("%s: %s\n", name, found.empty() ? "нет" : found.string().c_str());
            // param2 is written by the port dialog and may well not exist yet.
            if (found.empty() && std::strcmp(name, "param2") != 0) ++missing;
        }
        std::printf("zone types: %zu, devices: %zu, event texts: %zu\n", window.Lists.ZoneTypeList.size(),
                    window.Lists.DeviceTypeList.size(), window.Lists.EventTextList.size());
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [&] { app.exit(missing ? 1 : 0); });
    });
    return app.exec();
}

// The project file named on the command line (the desktop entry's %f): the
// first argument that is no option, or the one after "--"; absolute, since the
// window's file dialogs and recent list outlive the working folder.
QString projectArgument(const QStringList& arguments) {
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a.isEmpty() || (!optionsEnded && a.startsWith(QLatin1Char('-')))) continue;
        return QFileInfo(a).absoluteFilePath();
    }
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    // Asked before any window exists, so they work without a display.
    bool sideFiles = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("programmer-korvan %s\n", qPrintable(DesktopPaths::version()));
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--side-files") == 0) sideFiles = true;
    }

    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("programmer-korvan"));
    QApplication::setApplicationVersion(DesktopPaths::version());
    QGuiApplication::setDesktopFileName(QStringLiteral("programmer-korvan"));
    // The window is Russian: so are the standard buttons, file dialogs and calendars.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    DesktopPaths::installRussianTranslations(app);
    try {
        // The main window creates the pages and the nine dialogs in their fixed
        // order; closing it ends the program without a question.
        MainWindow window;
        window.show();
        if (sideFiles) return reportSideFiles(window, app);
        if (const QString project = projectArgument(app.arguments()); !project.isEmpty())
            window.openProjectOnStart(project);
        return app.exec();
    } catch (const std::exception& e) {
        Prompts::exclamation(nullptr, QString::fromLocal8Bit(e.what()), QStringLiteral("Programmer_Korvan"));
        return 1;
    }
}
