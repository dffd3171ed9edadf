#pragma once
// The module's dotted server addresses (IP 1, IP 2, the NTP server): fifteen
// characters, four groups of three digits with their dots, which the module
// reads at fixed character positions. One rule for all of them: a complete
// address is kept with every group zero-padded ("010.000.000.005"), an empty
// one as it stands, and anything else is a half-typed draft that a project
// file may keep but the module must not get.

#include <string>
#include <string_view>

enum class DottedAddressForm {
    Empty,       // no digit at all: blanks, dots, or nothing
    Complete,    // four groups of one to three digits, each at most 255
    Incomplete,  // anything else
};

struct DottedAddress {
    DottedAddressForm form = DottedAddressForm::Empty;
    std::u16string padded;  // the zero-padded address when Complete
};

// Reads an address as typed, as an entry mask shows it (blanks or "_" in the
// positions left empty: "10 .0  .0  .5  ") or as the module holds it. Blanks
// around a group's digits are ignored; a blank between digits is not.
DottedAddress ParseDottedAddress(std::u16string_view text);

// The text to store or show: a complete address zero-padded, anything else
// unchanged.
std::u16string PaddedDottedAddress(std::u16string_view text);
// What an address field shows of a text: a complete address zero-padded, an
// empty one as nothing, a half-typed one as it stands.
std::u16string ShownDottedAddress(std::u16string_view text);

// What an address edit with the entry mask "000.000.000.000" (NTP and
// programming server) shows of a stored text: each position takes a digit or
// a blank, a "." skips to the next group, any other character is dropped;
// unfilled positions are blanks. Fifteen characters, always.
std::u16string AddressEditText(std::u16string_view stored);
