#pragma once
// What the main window asks of every settings page: show the decoded values,
// collect them back before a decode or an encode, and hear that a serial read
// has started. The window keeps a list of its pages and calls them in order.

#include "image/PageValues.h"

class SettingsPage {
public:
    virtual ~SettingsPage() = default;
    // Fills the page's widgets from `pages`, with the widgets' signals blocked.
    virtual void showValues(const PageValues& pages) = 0;
    // Writes what the page's widgets hold into its part of `pages`.
    virtual void collectValues(PageValues& pages) const = 0;
    // A serial read starts (the Contact ID event list is emptied then).
    virtual void readStarted() {}
};
