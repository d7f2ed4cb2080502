// Temporary folders and environment variables that are put back when a test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrix-aux-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place and makes the folder, so it needs the
    // string's own buffer.
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code form reports a failed removal instead of throwing, which would end the
    // program inside a destructor.
    std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

class ScopedEnv {
 public:
  // nullptr unsets the variable for the scope.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied at once, since a later setenv may overwrite what getenv points to.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
    else unsetenv(m_name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  // Without a value when the variable was not set, which differs from set to an empty string.
  std::optional<std::string> m_old;
};
