// korvan-manual: prints the manual page korvan(1), made from the same
// description as `korvan --help`. The package build runs it.
//
//   korvan-manual "December 2026" > korvan.1

#include <cstdio>
#include <string>

#include "KorvanConfig.h"
#include "cli/Usage.h"

int main(int argc, char** argv) {
    const std::string page = korvan::ManualPage(KORVAN_VERSION, argc > 1 ? argv[1] : "");
    return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() ? 0 : 1;
}
