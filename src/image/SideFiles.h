#pragma once
// The side files: param2 (port number), paramp (zone types), paramd (bus
// devices), parame (event descriptions). Windows-1251 text, one entry a line,
// fields separated by TAB; a file edited elsewhere may be UTF-8 or UTF-16
// after a byte-order mark, and param2 is saved as UTF-8 after a mark when
// Windows-1251 cannot give its lines back exactly (EncodeSideFile).
//
// Each file is looked for in a list of folders, in order: the program's own
// folder (a build folder or a portable copy), the user's data folder, the
// installed package's shared folder. param2 is saved to the first of them that
// takes it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DiagnosticLog;

// Field n (from 1) of a line: append one TAB, take the text between the
// (n-1)-th TAB and the n-th. A missing or empty field reads "FALSE".
std::u16string SideField(std::u16string_view line, int n);

using SideList = std::vector<std::u16string>;

// The lists the main window keeps for the program's lifetime.
struct SideLists {
    SideList portNumberList;  // param2: line 0 is the serial port number
    // Until paramp is loaded: names only, so their codes read "FALSE".
    SideList ZoneTypeList{u"Вход/Выход", u"Объём", u"Периметр", u"24х часовая", u"Пожарная"};
    SideList DeviceTypeList;
    SideList EventTextList;
};

// More than this is no side file; such a file is refused whole.
inline constexpr std::size_t kMaxSideFileBytes = 1024 * 1024;

enum class SideFileRead { Loaded, Missing, Failed };

// Where side files are looked for, in order.
struct SideFolders {
    std::vector<std::filesystem::path> folders;
    // One of `folders` that may be created when param2 is first saved (the
    // user's data folder); empty for none.
    std::filesystem::path makeable;

    SideFolders() = default;
    SideFolders(std::vector<std::filesystem::path> list, std::filesystem::path make = {})
        : folders(std::move(list)), makeable(std::move(make)) {}
    // One folder alone: the program's directory.
    SideFolders(const std::filesystem::path& only) : folders{only} {}
};

// The file `name` in the first folder that has something of that name; empty
// when none has.
std::filesystem::path FindSideFile(const SideFolders& where, std::string_view name);

// The lines of a side file. Windows-1251 unless the file starts with a UTF-8
// byte-order mark (read as UTF-8) or a UTF-16 one (read as UTF-16); lines end
// with CR LF, LF or CR. `lines` is replaced only when the result is Loaded: a
// missing file, one that is not a regular file, cannot be read, is larger than
// kMaxSideFileBytes or holds a NUL character (binary) leaves it as it was.
SideFileRead ReadSideFile(const std::filesystem::path& path, SideList& lines);

// What the window must refresh after the first engine tick.
struct SideFilesLoad {
    std::optional<int> portNumber;   // UpDown1 of PortDialog, when param2's line 0 is a number
    bool zoneTypesLoaded = false;    // refill ComboBox10 and Memo1 of ZoneEventDialog
    bool deviceTypesLoaded = false;  // refill ComboBox7
};

// The first engine tick: param2, parame, paramp, paramd in that order. Each
// file's trouble ends only that file's handling.
SideFilesLoad LoadSideFiles(const SideFolders& where, SideLists& lists, DiagnosticLog* log);

// param2 alone (first tick, port dialog, before every read): the list is
// replaced, line 0 goes to Memo2, and its number is returned. Empty when the
// file is missing or unreadable, empty, or line 0 is not a number.
std::optional<int> LoadPortFile(const SideFolders& where, SideLists& lists, DiagnosticLog* log);

// The bytes of a side file holding `lines`, each ended by CR LF, such that
// ReadSideFile gives the same lines back (for lines without CR, LF, NUL or an
// unpaired surrogate). Windows-1251 without a mark, as installers expect,
// whenever that is exact: every character has a Windows-1251 byte and the
// bytes do not begin like a byte-order mark (FF FE "яю", FE FF "юя",
// EF BB BF "п»ї"). Otherwise the whole file is UTF-8 after an EF BB BF mark.
std::string EncodeSideFile(const SideList& lines);

// The port dialog's save: line 0 becomes `typedText` (an empty list first
// gets one empty line) and the list is written back as EncodeSideFile gives
// it, through SaveFileWhole so a failed save leaves the old file. It goes to the first
// folder that takes it (the makeable one is created when missing); the path
// written, empty when no folder took it.
std::filesystem::path SavePortFile(const SideFolders& where, SideLists& lists, std::u16string_view typedText);

// Items for the widgets.
SideList ZoneTypeNames(const SideLists& lists);     // ComboBox10 of ZoneEventDialog: field 1 of each zone type
SideList ZoneTypeCidCodes(const SideLists& lists);  // Memo1 of ZoneEventDialog: field 2, on the same line index
SideList DeviceTypeItems(const SideLists& lists);   // ComboBox7: field 1 + " . Адрес " + field 2
