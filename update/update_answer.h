// What the update check makes of the server's answer, and the texts it shows. No widgets here.
#pragma once

#include <string>
#include <string_view>

// The number at the start of `bytes`, read as the C library's atoi reads it (leading blanks and a
// sign allowed, digits up to the first non-digit) over at most the first four bytes, taken unsigned.
unsigned AnswerVersion(std::string_view bytes);
// The program's own version number (1500 for version 1.5).
unsigned OwnVersion();
// Appends what one read delivered, as a zero-terminated string: up to its first zero byte.
void AppendDescription(std::string& description, std::string_view bytes);

enum class UpdateText { CantInitialize, CantConnect, CantRead, NoNewVersion, NewVersionFound, GoHome };
// The text in the code's English (the catalogue's source text).
const char* UpdateMessage(UpdateText text);

// The update endpoint of a server address ("https://host:8080" or with a trailing "/").
std::string UpdateEndpoint(const std::string& serverAddress);
