// How veltrix-cli uses the settings and scheme store: its first use in a process, the consent an
// older store's replacement needs, and a read-only mode for shells' completions.
//
// A store of an older format is replaced (its foreign keys removed, the default schemes added) only
// with the user's consent: --yes, VELTRIX_UPGRADE=yes or a "y" typed on the terminal. Without one the
// store is left exactly as it is and every command that does not change schemes goes on, reading the
// schemes as the replacement would leave them; a change of schemes is refused with a message that
// says how to answer.
#pragma once

#include <string>
#include <vector>

#include "settings/stored_schemes.h"

// The answer to the replacement question given beforehand: --yes / --no, or VELTRIX_UPGRADE.
enum class UpgradeAnswer { Ask, Yes, No };
void SetUpgradeAnswer(UpgradeAnswer answer);
// Reads VELTRIX_UPGRADE ("yes"/"y"/"1" or "no"/"n"/"0"); an option given later wins. False for any
// other non-empty value (the caller reports it).
bool UpgradeAnswerFromEnvironment();

// --read-only: nothing is asked, written or created; a missing store reads as a fresh one.
void SetStoreReadOnly(bool readOnly);
bool StoreReadOnly();

// The first use of the store in this process, as the window's start-up does it: reports a store that
// cannot be used (once) and brings an older or fresh store into the current format where allowed.
// False only when the command cannot go on at all.
bool OpenStore();
// For a command that changes settings, or schemes (`ofSchemes`: the store must then be in the current
// format). Refused under --read-only. Reports why not and returns false.
bool OpenStoreForChange(bool ofSchemes);
// True once the store is in the current format (after OpenStore).
bool StoreIsCurrent();

// The schemes in list order, Windows-1251: the stored ones, and where the store is not yet in the
// current format, the default schemes its replacement would add (nothing is written).
std::vector<StoredScheme> ListedSchemes();
// The first listed scheme of this name (the store's case rule), as ListedSchemes lists them.
bool FindListedScheme(const std::string& name, std::string& variant);
