#pragma once
// The catalogue as text for people and as JSON for programs; UTF-8 out.
//
// JSON schema (version 1; fields are added, never renamed or removed):
//
//   show:  {"format":"korvan-show","version":1,"file":F,
//           "fingerprint":"3f2a9c01b7de","fields":[FIELD, ...]}
//   diff:  {"format":"korvan-diff","version":1,"a":A,"b":B,"same":bool,
//           "differences":[{FIELD without value/hex, "a":SIDE,"b":SIDE}, ...],
//           "unnamed":[{"address":N,"a":HEX,"b":HEX}, ...]}
//   FIELD: {"key":"zone.partition","index":3,"page":"Характеристики",
//           "item":"Зона № 3","label":"Раздел","value":"2","hex":"01",
//           "secret":false,"masked":false,"hidden":false,"absent":false,
//           "bytes":[{"name":"ZonePartitions","address":1245,"size":1,"mask":"FF"}],
//           "tab":"TabSheet11","widget":"ValueListEditor8","row":2,"column":-1}
//   SIDE:  {"value":"2","hex":"01"}
//
// `index` is 0 for a single field; `hex` is the entry's bits of its bytes,
// upper-case, no separators; a masked secret has "value":"****" and "hex":"",
// and so both sides of its difference; an entry sharing bits with a secret
// (the PIN switch) keeps its value, is "masked" and has "hex":"".
// "absent" marks a row the window's list does not have (a device after the
// last one); the text leaves such rows out.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/FieldCatalogue.h"

// "Page" blocks of "title = value" lines. `withHidden` adds the fields of
// controls the window never shows.
std::string CatalogueText(const std::vector<CatalogueEntry>& entries, bool withHidden);
// `fingerprint` (ImageFingerprint) is left out when empty.
std::string CatalogueJson(const std::vector<CatalogueEntry>& entries, std::string_view file,
                          std::string_view fingerprint = {});

// "page / title: A -> B" lines ("page / title: изменён" for a masked secret),
// then the unnamed bytes; "Нет различий" when same.
std::string DiffText(const CatalogueDiff& diff);
std::string DiffJson(const CatalogueDiff& diff, std::string_view a, std::string_view b);

// Page names are matched without case and surrounding blanks ("настройки"
// finds "Настройки "). False when no entry has that page.
bool HasPage(const std::vector<CatalogueEntry>& entries, std::u16string_view page);
std::vector<CatalogueEntry> OnPage(const std::vector<CatalogueEntry>& entries, std::u16string_view page);

// A JSON string literal, quotes included.
std::string jsonString(std::string_view utf8);
