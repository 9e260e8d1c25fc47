// Passwords as the catalog keeps them: never the text itself, but a salted
// hash of it (PBKDF2 with HMAC-SHA-256). Passwords compare without regard
// to letter case, as the server's did: the hash is of the upper-case text.
#pragma once

#include <string>

namespace ocisub {

// The stored form of a new password, with a fresh salt.
std::string HashPassword(const std::string& password);
// Whether `password` is the one `stored` keeps.
bool PasswordMatches(const std::string& password, const std::string& stored);
// Whether `stored` is a hash (files written before hashing kept the text).
bool IsPasswordHash(const std::string& stored);

}  // namespace ocisub
