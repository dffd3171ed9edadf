#pragma once
// What the link and remote access both show through the main window: the
// three status panels and a warning box. LinkHost and RemoteHost share this
// one base, so the window implements each call once.

#include <string_view>

class StatusHost {
public:
    virtual ~StatusHost() = default;
    // Status panel 0, 1 or 2 of StatusBar1.
    virtual void setStatusText(int panel, std::u16string_view text) = 0;
    // A box owned by the main window with the exclamation icon and OK.
    virtual void showWarning(std::u16string_view text, std::u16string_view caption) = 0;
};
