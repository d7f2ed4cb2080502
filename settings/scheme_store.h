// The scheme store: one record (name, NUL, variant string) per scheme, in creation order.
#pragma once

#include <string>

// Fixed below HKEY_CURRENT_USER, whatever the program file is called.
constexpr const char* kSchemesKeyPath = "Software\\Tarnwick Labs\\VELTRIX.INI\\Schemes";
// Readers take record data and value names into buffers of this size, terminator included.
constexpr int kSchemeBufferSize = 100;

// Case rule of names, variants and value names: A-Z equal a-z, every other byte exact.
bool SchemeTextEqual(const std::string& a, const std::string& b);

// A name without the blanks (spaces, tabs) around it, as the command line takes names, so that "abc",
// " abc" and "abc " are one name there and "   " is none. (The store itself, and the window's
// dialogs, keep a name as it was typed: blanks count as characters of it.)
std::string TrimmedSchemeName(const std::string& name);

bool EnumScheme(int index, std::string& name, std::string& variant, bool& more);
bool FindSchemeByName(const std::string& name, std::string& variant, std::string* valueName = nullptr,
                      const std::string* excludeValueName = nullptr);
bool FindSchemeByVariant(const std::string& variant, std::string& name, std::string* valueName = nullptr,
                         const std::string* excludeValueName = nullptr);
int CheckSchemeConflict(const std::string& name, const std::string& variant,
                        const std::string* excludeValueName = nullptr);
// The conflict test and the write (and, for the others, the lookup and the change) run in one
// exclusive transaction, so that several running copies keep names and variants unique.
int CreateScheme(const std::string& name, const std::string& variant);
int ModifyScheme(const std::string& oldName, const std::string& newName, const std::string& newVariant);
bool DeleteScheme(const std::string& nameOrVariant, bool byVariant);
bool NewSchemeValueName(std::string& valueName);

// The message of a create/modify result code 1..6 ("" for 0). The stores speak English; the programs
// show their texts in their own language (their catalogues hold them).
const char* SchemeResultMessage(int code);

// The other messages of the callers of the store, in English as well.
enum class SchemeMessage { CantDelete, ErrorReadingConfig, CantReadSchemes };
const char* SchemeStoreMessage(SchemeMessage which);
