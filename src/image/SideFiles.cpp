#include "image/SideFiles.h"

std::u16string SideField(std::u16string_view line, int n) {
    std::u16string withTab(line);
    withTab.push_back(u'\t');
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        std::size_t tab = withTab.find(u'\t', start);
        if (tab == std::u16string::npos) return u"FALSE";
        start = tab + 1;
    }
    std::size_t tab = withTab.find(u'\t', start);
    if (tab == std::u16string::npos || tab == start) return u"FALSE";
    return withTab.substr(start, tab - start);
}
