#pragma once
// The side files next to the program: param2 (port number), paramp (zone
// types), paramd (bus devices), parame (event descriptions). Windows-1251 text,
// one entry a line, fields separated by TAB.

#include <string>
#include <string_view>

// Field n (from 1) of a line: append one TAB, take the text between the
// (n-1)-th TAB and the n-th. A missing or empty field reads "FALSE".
std::u16string SideField(std::u16string_view line, int n);
