/*
 * Implements the command-line tool. run dispatches on the first argument to one handler per
 * command. Each handler checks its options with parse, which uses the command's usage description,
 * and then either works on project files (show, diff, journal, report) or drives a SessionRunner
 * against a module (read, write, remote read/write). Results go to stdout through out and messages
 * to stderr through err, and the handler's return value is the process exit code. Around each
 * exchange with a module, the sessionStarted callback is handed the running session and then
 * nullptr.
 */
#include "cli/Commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "FileNames.h"
#include "KorvanConfig.h"
#include "catalogue/CatalogueText.h"
#include "catalogue/FieldCatalogue.h"
#include "catalogue/SiteSheet.h"
#include "cli/Progress.h"
#include "cli/SessionRunner.h"
#include "cli/Usage.h"
#include "eventlog/EventLog.h"
#include "eventlog/JournalCsv.h"
#include "image/ImageFingerprint.h"
#include "image/ProjectFile.h"
#include "image/SideFiles.h"
#include "image/Text.h"
#include "link/ModuleLink.h"
#include "sheet/SheetDocument.h"

namespace korvan {

namespace {

// Writes the bytes unchanged, with no newline added, and flushes so that output and stderr
// messages interleave in the order they were written.
void out(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// Every message gets the "korvan: " prefix and a trailing newline and is written as UTF-8.
void err(const QString& text) {
    const QByteArray bytes = (QStringLiteral("korvan: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// The options of one command line: flags, options with a value, and the
// positional arguments in order.
struct Arguments {
    // The arguments that are not options, including everything after "--".
    QStringList positional;
    // Only the options that take a value and were given, keyed by their long name.
    QMap<QString, QString> values;
    QStringList flags;
    // Non-empty when parse refused the command line; the other members are then left empty.
    QString error;

    bool has(const QString& flag) const { return flags.contains(flag); }
    std::optional<QString> value(const QString& name) const {
        if (!values.contains(name)) return std::nullopt;
        return values.value(name);
    }
};

// The usage tables hold UTF-8 text, and this decodes it into a QString.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The options `command` accepts are those its usage lists; each may be given
// once. QCommandLineParser reads them from a parser built from that list: a
// value is the next argument or follows "=", "-o" also takes one joined to it
// ("-ofile.prg"), and "--" ends the options. The parser says which names it
// did not know and which it found, not why it stopped, so each refusal is
// worked out from those.
Arguments parse(const QStringList& args, std::string_view command) {
    // A command that has no usage entry is refused before any parsing.
    Arguments a;
    const UsageCommand* described = FindUsageCommand(command);
    if (!described) {
        a.error = QStringLiteral("неизвестная команда «%1»").arg(text(command));
        return a;
    }
    QCommandLineParser parser;
    QStringList flags;
    QStringList valued;
    // Every name of an option to the name it is known by ("o" to "output").
    QHash<QString, QString> longName;
    // Flags first, then valued options. An option with a short name is registered under both
    // names, the short one first, and longName maps either name back to the long one.
    for (const bool takesValue : {false, true})
        for (std::string_view n : takesValue ? described->values : described->flags) {
            const QString name = text(n);
            const UsageOption* option = FindUsageOption(n);
            QStringList names{name};
            if (option && !option->shortName.empty()) names.prepend(text(option->shortName));
            for (const QString& each : names) longName.insert(each, name);
            (takesValue ? valued : flags) << name;
            // The parser tells an option that takes a value by the value's name.
            const QString valueName = !takesValue ? QString()
                                      : option    ? text(option->argument)
                                                  : QStringLiteral("VALUE");
            // An empty value name makes the parser treat the option as a flag.
            parser.addOption(QCommandLineOption(names, option ? text(option->text) : QString(), valueName));
        }
    // The parser takes its first argument as the program name, so one is put in front.
    const bool parsed = parser.parse(QStringList{QStringLiteral("korvan")} + args);
    // The arguments before "--": where an option can have been written.
    const QStringList written = args.mid(0, args.indexOf(QStringLiteral("--")));
    // The first "--name=value" among them.
    const auto withValue = [&](const QString& name) {
        for (const QString& arg : written)
            if (arg.startsWith(QLatin1String("--") + name + QLatin1Char('='))) return arg;
        return QString();
    };

    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        // A one-letter name comes from "-x" unless it was written "--x".
        const QString& name = unknown.first();
        // For example, "-x" is reported as "-x", while "--x" and "--x=1" are reported as "--x".
        const bool asLong =
            name.size() > 1 || written.contains(QLatin1String("--") + name) || !withValue(name).isEmpty();
        a.error =
            QStringLiteral("неизвестный параметр %1%2").arg(asLong ? QStringLiteral("--") : QStringLiteral("-"), name);
        return a;
    }
    QStringList found;
    // One entry per occurrence, as written by the user. "-o a --output b" gives "output" twice,
    // which is caught as a duplicate further down.
    for (const QString& n : parser.optionNames()) found << longName.value(n);
    for (const QString& name : valued)
        if (found.count(name) > parser.values(name).size()) {
            a.error = QStringLiteral("параметру --%1 нужно значение").arg(name);
            return a;
        }
    if (!parsed) {
        // Every name known and every value there: a flag was given a value ("--json=1").
        for (const QString& name : flags)
            if (const QString arg = withValue(name); !arg.isEmpty()) {
                a.error = QStringLiteral("неизвестный параметр %1").arg(arg);
                return a;
            }
        // Not expected; the parser's own words rather than none.
        a.error = parser.errorText();
        return a;
    }
    for (const QString& name : found)
        if (found.count(name) > 1) {
            a.error = QStringLiteral("параметр --%1 указан дважды; укажите его один раз").arg(name);
            return a;
        }
    // Positional arguments are taken only once every refusal has been ruled out, so a refused
    // command line leaves them empty.
    a.positional = parser.positionalArguments();
    for (const QString& name : flags)
        if (found.contains(name)) a.flags << name;
    for (const QString& name : valued)
        if (found.contains(name)) a.values[name] = parser.value(name);
    return a;
}

// Prints the message and a pointer to --help on stderr, and returns the bad-input exit code that
// callers pass straight on.
int usage(const QString& message) {
    err(message);
    err(QStringLiteral("подробнее: korvan --help"));
    return kBadInput;
}

// A project file as the module's memory: exactly 4096 bytes, the same rule
// the window opens projects by.
bool loadProject(const QString& file, Image& image) {
    // A failed load is reported with the loader's own error text, and the command then exits with
    // kBadInput.
    const ProjectFileResult result = LoadWholeProjectFile(pathOf(file), image);
    if (!result.ok) {
        err(QString::fromStdU16String(result.error));
        return false;
    }
    return true;
}

// An output file can be made where it is asked for: checked before a read of
// several seconds, so the read is not lost to a typing error.
bool outputWritable(const QString& file) {
    // Only the folder and the kind of an existing path are checked. An existing regular file
    // passes and is replaced later; the actual write can still fail.
    const QFileInfo info(file);
    const QFileInfo dir(info.absolutePath());
    if (!dir.isDir() || !dir.isWritable()) {
        err(QStringLiteral("в папку «%1» нельзя записать файл").arg(info.absolutePath()));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        err(QStringLiteral("«%1» не файл").arg(file));
        return false;
    }
    return true;
}

// Several session endings share the kNoAnswer exit code. The return after the switch covers values
// outside the listed enumerators.
int exitOf(Ending ending) {
    switch (ending) {
    case Ending::Done: return kOk;
    case Ending::PortError: return kPortError;
    case Ending::NoAnswer:
    case Ending::WriteFailed:
    case Ending::ModuleChanged:
    case Ending::Refused:
    case Ending::InputError: return kNoAnswer;
    case Ending::WrongPassword: return kWrongPassword;
    case Ending::Incompatible: return kIncompatible;
    case Ending::ListenError: return kListenError;
    case Ending::NoConnection: return kNoConnection;
    case Ending::OtherModule: return kOtherModule;
    case Ending::Interrupted: return kInterrupted;
    case Ending::BadSettings: return kBadInput;
    }
    return kNoAnswer;
}

int failed(const SessionRunner::Result& result, const QString& what) {
    QString message = result.message.trimmed();
    // Port failures are prefixed so the message says which side failed.
    if (result.ending == Ending::PortError) message = QStringLiteral("порт: ") + message;
    err(what + QStringLiteral(": ") + message);
    return exitOf(result.ending);
}

bool terminal(int fd) { return ::isatty(fd) == 1; }

// Where side files and COMn links are looked for.
// Empty without --program-dir: the session then looks where the window does.
QString programDirectory(const Arguments& a) { return a.value(QStringLiteral("program-dir")).value_or(QString()); }

// Side lists and zone as the window has them after its first engine tick.
struct Context {
    SideLists lists;
    CatalogueOptions options;
};

// A SessionRunner is made only to take its side lists and catalogue options for a file load. The
// lists are copied into the Context and the decode context's pointers are set to those copies.
Context fileContext(const Arguments& a) {
    Context c;
    SessionRunner::Options o;
    o.programDirectory = programDirectory(a);
    SessionRunner probe(o);
    c.lists = probe.session().Lists;
    c.options = probe.session().catalogueOptions(DecodeVariant::FileLoad);
    c.options.context.zoneTypeList = &c.lists.ZoneTypeList;
    c.options.context.eventTextList = &c.lists.EventTextList;
    return c;
}

// Masks every entry unless secrets were asked for.
std::vector<CatalogueEntry> forOutput(std::vector<CatalogueEntry> entries, bool showSecrets) {
    if (!showSecrets)
        for (CatalogueEntry& e : entries) e = Masked(std::move(e));
    return entries;
}

CatalogueDiff maskedDiff(CatalogueDiff diff, bool showSecrets) {
    if (showSecrets) return diff;
    // Only field differences are masked. Unnamed byte runs are passed on as they are.
    for (FieldDifference& d : diff.fields) {
        d.a = Masked(std::move(d.a));
        d.b = Masked(std::move(d.b));
    }
    return diff;
}

// --- show, diff, journal ---

int show(const QStringList& args) {
    const Arguments a = parse(args, "show");
    if (!a.error.isEmpty()) return usage(a.error);
    if (a.positional.size() != 1) return usage(QStringLiteral("show: нужен один файл проекта"));
    Image image{};
    if (!loadProject(a.positional[0], image)) return kBadInput;
    Context c = fileContext(a);
    std::vector<CatalogueEntry> entries = BuildCatalogue(image, c.options);
    // With --page, an unknown caption is refused with the list of pages, as trimmed captions
    // without repeats in catalogue order.
    if (const auto page = a.value(QStringLiteral("page"))) {
        if (!HasPage(entries, page->toStdU16String())) {
            QStringList pages;
            for (const CatalogueEntry& e : entries)
                if (!pages.contains(QString::fromStdU16String(e.page).trimmed()))
                    pages << QString::fromStdU16String(e.page).trimmed();
            return usage(
                QStringLiteral("страницы «%1» нет; страницы: %2").arg(*page, pages.join(QStringLiteral(", "))));
        }
        entries = OnPage(entries, page->toStdU16String());
    }
    entries = forOutput(std::move(entries), a.has(QStringLiteral("show-secrets")));
    // The fingerprint the commissioning sheet and the history list print.
    const std::string fingerprint = ImageFingerprint(image);
    if (a.has(QStringLiteral("json"))) {
        out(CatalogueJson(entries, a.positional[0].toStdString(), fingerprint));
    } else {
        std::string text = CatalogueText(entries, a.has(QStringLiteral("all")));
        // The fingerprint line is added to the text only for a full listing, not for a single
        // page.
        if (!a.value(QStringLiteral("page")))
            text += toUtf8(u"\n[Образ]\n  Отпечаток (SHA-256) = ") + fingerprint + "\n";
        out(text);
    }
    return kOk;
}

int diff(const QStringList& args) {
    const Arguments a = parse(args, "diff");
    if (!a.error.isEmpty()) return usage(a.error);
    if (a.positional.size() != 2) return usage(QStringLiteral("diff: нужны два файла проекта"));
    Image first{}, second{};
    if (!loadProject(a.positional[0], first) || !loadProject(a.positional[1], second)) return kBadInput;
    Context c = fileContext(a);
    const CatalogueDiff d = maskedDiff(DiffImages(first, second, c.options), a.has(QStringLiteral("show-secrets")));
    if (a.has(QStringLiteral("json")))
        out(DiffJson(d, a.positional[0].toStdString(), a.positional[1].toStdString()));
    else
        out(DiffText(d));
    // Any field or unnamed byte difference makes the exit code kDifferent.
    return d.same() ? kOk : kDifferent;
}

int journal(const QStringList& args) {
    const Arguments a = parse(args, "journal");
    if (!a.error.isEmpty()) return usage(a.error);
    if (a.positional.size() != 1) return usage(QStringLiteral("journal: нужен один файл проекта"));
    Image image{};
    if (!loadProject(a.positional[0], image)) return kBadInput;
    Context c = fileContext(a);
    // The journal is decoded with the same zone offset and event texts the catalogue uses.
    const std::vector<EventLogRow> rows =
        BuildEventLog(image, c.options.context.zoneOffsetHours, c.lists.EventTextList);
    // This check comes after the file is loaded and decoded, so a bad file is reported before this
    // option error.
    if (a.has(QStringLiteral("excel")) && !a.has(QStringLiteral("csv")))
        return usage(QStringLiteral("journal: --excel только вместе с --csv"));
    if (a.has(QStringLiteral("csv"))) {
        // --excel picks the spreadsheet dialect; otherwise the CSV follows RFC 4180.
        out(JournalCsv(rows, a.has(QStringLiteral("excel")) ? CsvDialect::Spreadsheet : CsvDialect::Rfc4180));
        return kOk;
    }
    // The plain form is one header line and then one tab-separated line per record.
    std::string text = toUtf8(u"Время\tКод\tСобытие\tРаздел/Прибор\tЗона/Код\n");
    for (const EventLogRow& r : rows)
        text += toUtf8(r.time + u'\t' + r.code + u'\t' + r.description + u'\t' + r.partition + u'\t' + r.zone) + "\n";
    out(text);
    return kOk;
}

// The commissioning sheet of a project file, as a PDF or one HTML file,
// written whole or not at all.
int report(const QStringList& args) {
    const Arguments a = parse(args, "report");
    if (!a.error.isEmpty()) return usage(a.error);
    if (a.positional.size() != 1) return usage(QStringLiteral("report: нужен один файл проекта"));
    const auto output = a.value(QStringLiteral("output"));
    if (!output || output->isEmpty()) return usage(QStringLiteral("укажите файл паспорта: -o ФАЙЛ.pdf"));
    const bool html = a.has(QStringLiteral("html"));
    // "-o -" sends the sheet to stdout, which is allowed only for HTML.
    const bool toStdout = *output == QLatin1String("-");
    if (toStdout && !html)
        return usage(QStringLiteral("PDF не выводится в стандартный вывод: укажите файл (-o ФАЙЛ.pdf) или --html"));
    // Checked before the project is loaded and the sheet built.
    if (!toStdout && !outputWritable(*output)) return kBadInput;
    Image image{};
    if (!loadProject(a.positional[0], image)) return kBadInput;
    Context c = fileContext(a);

    SheetOptions options;
    options.showSecrets = a.has(QStringLiteral("show-secrets"));
    options.journal = a.has(QStringLiteral("journal"));
    options.source = (QStringLiteral("файл ") + QFileInfo(a.positional[0]).fileName()).toStdU16String();
    // The local time when the sheet was made, in minutes.
    options.madeAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdU16String();
    options.toolVersion = KORVAN_VERSION;
    const SiteSheet sheet = BuildSiteSheet(image, c.options, options);

    std::string bytes;
    if (html) {
        // Not for printing, so the saved HTML carries its own footer line.
        bytes = SheetHtml(sheet, false);
    } else {
        // The layout needs the fonts of a GUI application (main makes one for "report").
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            err(QStringLiteral("PDF не составить без графической подсистемы Qt; --html составляет паспорт без неё"));
            return kBadInput;
        }
        const QByteArray pdf = SiteSheetPdf(sheet);
        if (pdf.isEmpty()) {
            err(QStringLiteral("не удалось составить PDF"));
            return kBadInput;
        }
        bytes.assign(pdf.constData(), std::size_t(pdf.size()));
    }
    if (toStdout) {
        out(bytes);
        return kOk;
    }
    // A sheet that shows the codes is as private as the project file.
    SaveOptions save;
    // Owner-only mode is set only when the sheet shows secrets; otherwise the save uses its
    // default mode.
    if (options.showSecrets) save.mode = kOwnerOnly;
    // SaveFileWhole writes the file whole or not at all, per the comment on report.
    const ProjectFileResult saved = SaveFileWhole(pathOf(*output), bytes, save);
    if (!saved.ok) {
        err(QStringLiteral("не удалось записать «%1»: %2").arg(*output, QString::fromStdU16String(saved.error)));
        return kBadInput;
    }
    return kOk;
}

// --- the module ---

struct LinkOptions {
    SessionRunner::Options session;
    bool ok = true;
};

// Each bad option is reported as it is found and clears ok. Checking goes on, so one run can
// report several bad options.
LinkOptions sessionOptions(const Arguments& a, bool remote, Progress* progress) {
    LinkOptions l;
    SessionRunner::Options& o = l.session;
    o.programDirectory = programDirectory(a);
    o.progress = progress;
    o.trace = a.has(QStringLiteral("trace"));
    o.fast = a.has(QStringLiteral("fast"));
    o.remote = remote;
    if (const auto port = a.value(QStringLiteral("port"))) {
        // A number is the window's port number; a device is named by its path.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // Digits alone mean a port number from 1 to 99, anything containing "/" is a device path,
        // and any other text is refused.
        if (digits.match(*port).hasMatch()) {
            bool number = false;
            const int n = port->toInt(&number);
            if (!number || n < 1 || n > 99) {
                usage(
                    QStringLiteral("--port: «%1» — номер порта от 1 до 99 или путь к устройству, например /dev/ttyUSB0")
                        .arg(*port));
                l.ok = false;
            }
            o.portNumber = n;
        } else if (port->contains(QLatin1Char('/'))) {
            o.device = *port;
        } else {
            usage(QStringLiteral("--port: «%1» — номер порта от 1 до 99 или путь к устройству, например /dev/ttyUSB0")
                      .arg(*port));
            l.ok = false;
        }
    }
    if (const auto listen = a.value(QStringLiteral("listen"))) {
        QString text = *listen;
        // "[HOST:]PORT": a host limits the server to one interface.
        if (const int colon = int(text.lastIndexOf(QLatin1Char(':'))); colon >= 0) {
            o.listenAddress = QHostAddress(text.left(colon));
            text = text.mid(colon + 1);
            if (o.listenAddress.isNull()) {
                usage(QStringLiteral("--listen: «%1» не адрес").arg(listen->left(colon)));
                l.ok = false;
            }
        }
        bool number = false;
        const int port = text.toInt(&number);
        if (!number || port < 1 || port > 65535) {
            usage(QStringLiteral("--listen: номер порта TCP — от 1 до 65535"));
            l.ok = false;
        }
        o.listenPort = quint16(port);
    }
    if (const auto timeout = a.value(QStringLiteral("timeout"))) {
        bool number = false;
        const int seconds = timeout->toInt(&number);
        // At least one second; there is no upper limit.
        if (!number || seconds < 1) {
            usage(QStringLiteral("--timeout: число секунд, не меньше 1"));
            l.ok = false;
        }
        o.timeoutSeconds = seconds;
    }
    return l;
}

// The read password: a decimal number 0..65535. No password is an empty
// password field, all sixteen bits set. False (said) for anything else.
bool passwordOf(const Arguments& a, std::uint16_t& password) {
    const auto text = a.value(QStringLiteral("password"));
    if (!text) {
        password = ReadPasswordFromText(u"");
        return true;
    }
    // At most five digits, and "99999" passes the pattern but fails the range check. Leading zeros
    // are accepted: "007" gives 7.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,5}$"));
    const unsigned value = text->toUInt();
    if (!decimal.match(*text).hasMatch() || value > 65535) {
        usage(QStringLiteral("--password: «%1» — пароль на чтение, число от 0 до 65535").arg(*text));
        return false;
    }
    password = std::uint16_t(value);
    return true;
}

int readModule(const QStringList& args, bool remote, void (*started)(SessionRunner*)) {
    const Arguments a = parse(args, remote ? "remote read" : "read");
    if (!a.error.isEmpty()) return usage(a.error);
    // read takes no positional arguments; the image goes only to the -o file.
    if (!a.positional.isEmpty()) return usage(QStringLiteral("лишние аргументы: %1").arg(a.positional.join(' ')));
    const auto output = a.value(QStringLiteral("output"));
    if (!output || output->isEmpty()) return usage(QStringLiteral("укажите файл для прочитанного: -o ФАЙЛ.prg"));
    std::uint16_t password = 0;
    if (!passwordOf(a, password)) return kBadInput;

    // Progress gets whether stderr is a terminal.
    Progress progress(terminal(STDERR_FILENO));
    const LinkOptions l = sessionOptions(a, remote, &progress);
    if (!l.ok) return kBadInput;
    // Checked before the session starts, so a bad path is found before the read begins.
    if (!outputWritable(*output)) return kBadInput;
    SessionRunner session(l.session);
    // The caller holds the session for the length of the read and is given nullptr once it ends.
    started(&session);
    if (!remote) progress.note(QStringLiteral("Чтение модуля: %1").arg(session.portDescription()));
    const SessionRunner::Result result = session.read(password);
    started(nullptr);
    if (!result.ok()) return failed(result, QStringLiteral("чтение"));
    if (remote) {
        // Which module the file came from; a module that replaced another
        // during the read was read again from its first block.
        const QString from = QStringLiteral("Прочитан модуль объекта %1").arg(session.moduleObject());
        progress.note(session.moduleChangedDuringRead()
                          ? from + QStringLiteral(" (модуль сменился во время чтения; файл — только от этого модуля)")
                          : from);
    }

    // The image as the module sent it, not re-encoded. It holds the module's
    // codes and passwords: readable by its owner alone.
    SaveOptions ownerOnly;
    ownerOnly.mode = kOwnerOnly;
    // The image is saved as received, with owner-only permissions.
    const ProjectFileResult saved = SaveProjectFile(pathOf(*output), session.receivedImage(), ownerOnly);
    if (!saved.ok) {
        err(QStringLiteral("не удалось записать «%1»: %2").arg(*output, QString::fromStdU16String(saved.error)));
        return kBadInput;
    }
    progress.note(QStringLiteral("Чтение данных завершено: %1 (%2 тактов)").arg(*output).arg(session.engineTicks()));
    return kOk;
}

enum class Answer { Yes, No, NoTerminal, Interrupted };

Answer confirmWrite(const QString& file, const QString& target) {
    // Without a terminal on stdin there is nobody to ask, so the write needs --yes.
    if (!terminal(STDIN_FILENO)) return Answer::NoTerminal;
    const QByteArray question =
        QStringLiteral("Записать настройки модуля ? (%1 -> %2) [да/нет]: ").arg(file, target).toUtf8();
    std::fwrite(question.constData(), 1, std::size_t(question.size()), stderr);
    std::fflush(stderr);
    char line[64] = {};
    // errno is cleared so that a failed read reports EINTR only when this read was interrupted.
    // End of input counts as "no".
    errno = 0;
    if (!std::fgets(line, sizeof line, stdin)) return errno == EINTR ? Answer::Interrupted : Answer::No;
    const QString answer = QString::fromUtf8(line).trimmed().toLower();
    // Case is ignored and blanks are trimmed. "y", "yes", "д" and "да" confirm; anything else
    // refuses.
    const bool yes = answer == QLatin1String("y") || answer == QLatin1String("yes") || answer == QStringLiteral("д") ||
                     answer == QStringLiteral("да");
    return yes ? Answer::Yes : Answer::No;
}

// The object number as the module reports it: the file's field without its
// blanks and zero bytes.
QString objectNumberOf(const Image& image) {
    QString number;
    // Blanks and zero bytes are dropped anywhere in the field, not only at its ends: "12 34" gives
    // "1234". Each byte is taken as a Latin-1 character.
    for (std::size_t i = mem::ObjectNumber.address; i < mem::ObjectNumber.end(); ++i) {
        const char c = char(image[i]);
        if (c != 0 && c != ' ') number += QLatin1Char(c);
    }
    return number;
}

bool fourDigits(const QString& text) {
    if (text.size() != 4) return false;
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > 0x7F) return false;
    return true;
}

// Remote write: the connected module must be the file's, unless the user
// names the module's number (--object) or takes any (--any-object).
int checkObject(const Arguments& a, const QString& fileObject, const QString& moduleObject) {
    // The checks run in order: --any-object, then --object against the module's number, then the
    // file's own number, which must be four digits before it is compared.
    if (a.has(QStringLiteral("any-object"))) return kOk;
    if (const auto named = a.value(QStringLiteral("object"))) {
        if (*named == moduleObject) return kOk;
        err(QStringLiteral("подключился модуль объекта %1, а --object называет %2: ничего не записано")
                .arg(moduleObject, *named));
        return kOtherModule;
    }
    if (!fourDigits(fileObject)) {
        err(QStringLiteral("номер объекта в файле «%1» не четыре цифры, как модули его сообщают; подключился модуль "
                           "объекта %2: укажите --object %2 или --any-object. Ничего не записано")
                .arg(fileObject, moduleObject));
        return kOtherModule;
    }
    if (fileObject == moduleObject) return kOk;
    err(QStringLiteral("подключился модуль объекта %1, а файл — для объекта %2: ничего не записано. "
                       "Чтобы записать файл в этот модуль, укажите --object %1 или --any-object")
            .arg(moduleObject, fileObject));
    return kOtherModule;
}

int writeModule(const QStringList& args, bool remote, void (*started)(SessionRunner*)) {
    const Arguments a = parse(args, remote ? "remote write" : "write");
    if (!a.error.isEmpty()) return usage(a.error);
    if (a.positional.size() != 1) return usage(QStringLiteral("write: нужен один файл проекта"));
    // The two options contradict each other, so the pair is refused before anything is loaded.
    if (a.has(QStringLiteral("any-object")) && a.value(QStringLiteral("object")))
        return usage(QStringLiteral("--object и --any-object вместе не задаются"));
    const QString file = a.positional[0];
    Image image{};
    if (!loadProject(file, image)) return kBadInput;

    Progress progress(terminal(STDERR_FILENO));
    const LinkOptions l = sessionOptions(a, remote, &progress);
    if (!l.ok) return kBadInput;
    SessionRunner session(l.session);
    QString target = session.portDescription();
    // Over the remote link the module must connect and pass the object check before the user is
    // asked.
    if (remote) {
        // The question names the module, so it waits until one has reported.
        started(&session);
        const SessionRunner::Result connected = session.waitForModule();
        started(nullptr);
        if (!connected.ok()) return failed(connected, QStringLiteral("запись"));
        if (const int refused = checkObject(a, objectNumberOf(image), session.moduleObject()); refused != kOk)
            return refused;
        target = QStringLiteral("модуль объекта %1").arg(session.moduleObject());
    }
    // --yes skips the question. A refusal exits with kRefused, an interrupted answer with
    // kInterrupted, and in both cases nothing has been written.
    if (!a.has(QStringLiteral("yes"))) {
        switch (confirmWrite(file, target)) {
        case Answer::Yes: break;
        case Answer::No: err(QStringLiteral("запись отменена")); return kRefused;
        case Answer::NoTerminal:
            err(QStringLiteral("запись не подтверждена: стандартный ввод не терминал; добавьте --yes"));
            return kRefused;
        case Answer::Interrupted: err(QStringLiteral("запись отменена")); return kInterrupted;
        }
    }
    started(&session);
    if (!remote) progress.note(QStringLiteral("Запись модуля: %1").arg(session.portDescription()));
    // --file-clock is passed to the write as a flag.
    SessionRunner::Result result = session.write(image, a.has(QStringLiteral("file-clock")));
    if (!result.ok()) {
        started(nullptr);
        return failed(result, QStringLiteral("запись"));
    }
    progress.note(QStringLiteral("Запись данных завершена (%1 тактов)").arg(session.engineTicks()));
    // Without --verify the write ends here; every return from this point on hands nullptr to
    // started first.
    if (!a.has(QStringLiteral("verify"))) {
        started(nullptr);
        return kOk;
    }

    progress.note(QStringLiteral("Проверка записи: чтение модуля"));
    VerifyReport report;
    // verify reads the module back and fills the report: pages checked, what the module changed by
    // itself, what it lacks, and how many jobs it did not acknowledge.
    result = session.verify(report);
    started(nullptr);
    if (!result.ok()) return failed(result, QStringLiteral("проверка записи"));
    QStringList pages;
    for (const std::u16string& page : report.pages) pages << QString::fromStdU16String(page);
    progress.note(QStringLiteral("Проверены страницы: %1").arg(pages.join(QStringLiteral(", "))));
    // What a running module changes by itself is said apart, for information.
    const CatalogueDiff changed = maskedDiff(report.changedByModule, a.has(QStringLiteral("show-secrets")));
    // Changes the module makes by itself are shown as notes and do not decide the exit code.
    if (!changed.same())
        progress.note(QStringLiteral("Для сведения, модуль изменил сам (записано -> в модуле):\n") +
                      QString::fromStdString(DiffText(changed)).trimmed());
    if (report.confirmed()) {
        out(toUtf8(u"Запись подтверждена\n"));
        return kOk;
    }
    // "written -> held by the module", field by field.
    const CatalogueDiff mismatch = maskedDiff(report.missing, a.has(QStringLiteral("show-secrets")));
    std::string text = toUtf8(u"Модуль не содержит записанного (записано -> в модуле):\n") + DiffText(mismatch);
    // The count of unacknowledged write blocks is added only when it is not zero.
    if (report.unacknowledgedJobs > 0)
        text += toUtf8(u"Модуль не подтвердил блоков записи: ") + std::to_string(report.unacknowledgedJobs) + "\n";
    out(text);
    // A write that could not be confirmed exits with kDifferent, the same code diff uses for
    // differing images.
    return kDifferent;
}

int remote(const QStringList& args, void (*started)(SessionRunner*)) {
    if (args.isEmpty()) return usage(QStringLiteral("remote: укажите read или write"));
    // The rest of the arguments goes to the read or write handler, which parses them as "remote
    // read" or "remote write".
    const QStringList rest = args.mid(1);
    if (args[0] == QLatin1String("read")) return readModule(rest, true, started);
    if (args[0] == QLatin1String("write")) return writeModule(rest, true, started);
    return usage(QStringLiteral("remote: неизвестная команда «%1»; есть read и write").arg(args[0]));
}

}  // namespace

QString helpText() { return QString::fromStdString(HelpText(KORVAN_VERSION)); }

int run(const QStringList& arguments, void (*sessionStarted)(SessionRunner*)) {
    // With no command the help goes to stderr, not stdout, and the exit code is kBadInput.
    if (arguments.isEmpty()) {
        err(QStringLiteral("укажите команду"));
        std::fputs(helpText().toUtf8().constData(), stderr);
        return kBadInput;
    }
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    // These are recognised only as the first argument; later they are handled as a command's own
    // --help below.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out(helpText().toStdString());
        return kOk;
    }
    if (command == QLatin1String("--version")) {
        out("korvan " KORVAN_VERSION "\n");
        return kOk;
    }
    // After "--" every argument is a file name, "--help" too.
    const QStringList options = rest.mid(0, rest.indexOf(QStringLiteral("--")));
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"))) {
        // A command's own part; for "remote" without read or write, both of its parts.
        std::string text;
        // rest.value(0) is empty when nothing follows. "remote --help" does not name a known
        // command either, so it prints the help of both remote commands.
        const QString remoteCommand = QStringLiteral("remote ") + rest.value(0);
        if (const UsageCommand* c =
                FindUsageCommand((command == QLatin1String("remote") ? remoteCommand : command).toStdString()))
            text = CommandHelpText(*c);
        else if (command == QLatin1String("remote"))
            text = CommandHelpText(*FindUsageCommand("remote read")) + "\n" +
                   CommandHelpText(*FindUsageCommand("remote write"));
        else
            return usage(QStringLiteral("неизвестная команда «%1»").arg(command));
        out(text);
        return kOk;
    }
    // Each handler gets the arguments after the command name and returns its own exit code.
    if (command == QLatin1String("show")) return show(rest);
    if (command == QLatin1String("diff")) return diff(rest);
    if (command == QLatin1String("journal")) return journal(rest);
    if (command == QLatin1String("report")) return report(rest);
    if (command == QLatin1String("read")) return readModule(rest, false, sessionStarted);
    if (command == QLatin1String("write")) return writeModule(rest, false, sessionStarted);
    if (command == QLatin1String("remote")) return remote(rest, sessionStarted);
    return usage(QStringLiteral("неизвестная команда «%1»").arg(command));
}

}  // namespace korvan
