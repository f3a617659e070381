#pragma once
// The program's string table: the application's name, the document template
// string, the prompts and tooltips of the commands and the messages.
//
// A command's string holds the status-bar prompt, a line feed and the
// tooltip ("prompt\ntooltip"); either part may be missing.

#include <string_view>

// The text of string `id`; the empty text when the table has none.
std::string_view LoadResourceString(int id);

// Whether the table holds string `id`.
bool HasResourceString(int id);

// The status-bar prompt of command `id`: the text before the first line feed.
std::string_view CommandPrompt(int id);

// The tooltip of command `id`: the text after the first line feed; empty when
// the string has no line feed.
std::string_view CommandTooltip(int id);

// Field `index` (0-based) of the document template string 128, whose fields
// are separated by line feeds: 0 window title, 1 document name, 2 new-file
// name, 3 filter name, 4 filter extension, 5 registry type id, 6 registry
// type name. Empty for a field that is missing.
std::string_view DocumentTemplateField(int index);
